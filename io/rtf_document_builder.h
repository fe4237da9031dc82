// Building the QTextDocument from what the rich-text reader read.
#pragma once

#include <QColor>
#include <QTextDocument>
#include <vector>

#include "io/rtf_content.h"
#include "io/rtf_tables.h"

namespace lexavo::rtf {

// Replaces the content of `document` with `paragraphs`, their runs' fonts and colours
// looked up in `fonts` and `colours`. The document's default font is kept, its undo
// history is cleared and it is left unmodified.
void BuildDocument(const std::vector<Paragraph>& paragraphs, const FontTable& fonts,
                   const std::vector<QColor>& colours, QTextDocument& document);

}  // namespace lexavo::rtf
