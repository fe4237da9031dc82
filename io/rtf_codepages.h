// The code pages of rich text: which one a font's character set means, and turning bytes
// written in one into Unicode.
#pragma once

#include <QByteArray>
#include <QString>

namespace lexavo::rtf {

// The Windows code page of a font's \fcharsetN; `document_code_page` for the charsets that
// name none (default, symbol) and for unknown ones.
int CodePageOfCharset(int charset, int document_code_page);

// `bytes` in `code_page` as Unicode. Windows-1252, and any code page without a decoder,
// goes through the engine's one Windows-1252 table.
QString DecodeBytes(const QByteArray& bytes, int code_page);

}  // namespace lexavo::rtf
