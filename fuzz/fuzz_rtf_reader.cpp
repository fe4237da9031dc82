// libFuzzer target of the rich-text reader (io/rtf_reader.h, io/rtf_*.cpp). Any input
// either reads or ends in std::runtime_error; what was read must write (io/rtf_writer.cpp)
// and read again to the same paragraphs.
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextDocument>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "io/rtf_reader.h"
#include "io/rtf_writer.h"

namespace {

QStringList Paragraphs(const QTextDocument& document) {
  QStringList texts;
  for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) texts << b.text();
  return texts;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Fonts and text documents need a QGuiApplication; Qt must not see libFuzzer's options.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "fuzz_rtf_reader";
  static char* argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  if (!lexavo::IsRichText(bytes)) bytes.prepend("{\\rtf1 ");  // spend the time inside the reader
  QTextDocument document;
  try {
    lexavo::ReadRtf(bytes, document);
  } catch (const std::runtime_error&) {
    return 0;
  }
  const QByteArray written = lexavo::WriteRtf(document);
  QTextDocument again;
  lexavo::ReadRtf(written, again);  // our own output never fails
  if (Paragraphs(again) != Paragraphs(document)) std::abort();
  return 0;
}
