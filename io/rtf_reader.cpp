// Reading rich text in three steps: the parser splits it into groups, control words and
// text; the interpreter gives them their meaning and collects paragraphs; the builder
// makes the document of them, so a failure part-way leaves the document untouched.
#include "io/rtf_reader.h"

#include <stdexcept>

#include "io/rtf_document_builder.h"
#include "io/rtf_interpreter.h"
#include "io/rtf_parser.h"

namespace lexavo {

bool IsRichText(const QByteArray& bytes) {
  qsizetype i = 0;
  if (bytes.startsWith("\xEF\xBB\xBF")) i = 3;
  while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n')) ++i;
  return QByteArrayView(bytes).sliced(i).startsWith("{\\rtf");
}

void ReadRtf(const QByteArray& rtf, QTextDocument& document) {
  if (!IsRichText(rtf)) throw std::runtime_error("not rich text (no {\\rtf at the start)");
  rtf::Interpreter interpreter;
  rtf::Parse(rtf, interpreter);
  rtf::BuildDocument(interpreter.paragraphs(), interpreter.fonts(), interpreter.colours(), document);
}

}  // namespace lexavo
