// The character and paragraph properties a control word sets, in the text, in a style or
// in the document's defaults.
#pragma once

#include "io/rtf_content.h"
#include "io/rtf_keywords.h"

namespace lexavo::rtf {

// \plain \b \i \ul \ulnone \strike \v \fs \f \cf \cb \highlight \super \sub \nosupersub:
// sets `props`; \plain returns them to `defaults`. False when `keyword` is none of these.
bool ApplyCharacterProperty(Keyword keyword, bool has_param, int param, CharProps& props,
                            const CharProps& defaults);

// \pard \ql \qc \qr \qj \li \ri \fi \ls \ilvl: sets `props`; \pard returns them to
// `defaults`. Indents are kept within 22 inches. False when `keyword` is none of these.
bool ApplyParagraphProperty(Keyword keyword, int param, ParaProps& props, const ParaProps& defaults);

}  // namespace lexavo::rtf
