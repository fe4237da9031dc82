#include "text_encoding.h"

#include <QList>
#include <QString>
#include <QStringDecoder>
#include <stdexcept>

#include "codepage_1252.h"

namespace lexavo::cli {

std::string Utf8Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += Utf8From1252(line);
    text += '\n';
  }
  return text;
}

std::string Utf8Char(unsigned char ch) { return Utf8From1252(std::string_view(reinterpret_cast<char*>(&ch), 1)); }

std::vector<std::string> Lines1252FromUtf8(std::string_view text, const std::string& file_name) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  std::vector<std::string> lines;
  if (text.empty()) return lines;

  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(start, end - start);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    const std::string where = file_name + ": line " + std::to_string(lines.size() + 1);

    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(QByteArrayView(raw.data(), static_cast<qsizetype>(raw.size())));
    if (decoder.hasError()) throw std::runtime_error(where + " is not UTF-8 text");
    std::string line;
    for (const char32_t code_point : decoded.toUcs4()) {
      const auto ch = Char1252Of(code_point);
      if (!ch) {
        const QString shown = QString::fromUcs4(&code_point, 1);
        const QString code = QString::number(code_point, 16).toUpper().rightJustified(4, u'0');
        throw std::runtime_error(where + " holds " + shown.toStdString() + " (U+" + code.toStdString() +
                                 "), which the bank's character set (Windows-1252) lacks");
      }
      line.push_back(static_cast<char>(*ch));
    }
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

}  // namespace lexavo::cli
