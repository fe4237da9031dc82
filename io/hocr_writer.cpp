/*
 * Streams page readings through one XML writer into a single document, so elements must be closed
 * in the reverse of the order they were opened. SaveHocr writes the head, then calls WritePage for
 * each page, which walks its blocks, lines and words and puts boxes, baselines and confidences
 * into title attributes. The output goes through QSaveFile, so the target path changes only when
 * the commit at the end succeeds.
 */
#include "io/hocr_writer.h"

#include <QSaveFile>
#include <QXmlStreamWriter>
#include <stdexcept>

#include "engine/base/codepage_1252.h"

namespace lexavo {
namespace {

QString BoxTitle(const Rect& box) {
  return QStringLiteral("bbox %1 %2 %3 %4").arg(box.left).arg(box.top).arg(box.right).arg(box.bottom);
}

// fromStdString expects UTF-8, so the Windows-1252 bytes are converted first; a lone 0xE9 would
// not decode as é.
QString Unicode(const std::string& text) { return QString::fromStdString(Utf8From1252(text)); }

// The line's baseline as hOCR has it: slope and offset from the box's bottom.
QString LineTitle(const ReadLine& line) {
  // y grows downwards: baseline 95 in a box with bottom 100 gives -5, above the bottom edge. A
  // baseline of 0 or less counts as unknown and gives 0.
  const std::int32_t offset = line.baseline > 0 ? line.baseline - line.box.bottom : 0;
  return BoxTitle(line.box) + QStringLiteral("; baseline 0 %1").arg(offset);
}

// A word's confidence (x_wconf, 0 to 100) from its glyphs' distances: 100 at distance 0.
int Confidence(const ReadWord& word) {
  // Avoids a division by zero below. Distances 10, 21 and 30 have the mean 20 and give 80; a mean
  // of 100 or more gives 0.
  if (word.glyphs.empty()) return 0;
  std::int64_t total = 0;
  for (const ReadGlyph& glyph : word.glyphs) total += glyph.distance;
  const std::int64_t mean = total / static_cast<std::int64_t>(word.glyphs.size());
  return static_cast<int>(std::clamp<std::int64_t>(100 - mean, 0, 100));
}

// page_number counts from 1 and is part of each id, which keeps ids unique in the file although
// the counters restart on each page; ppageno counts from 0.
void WritePage(QXmlStreamWriter& xml, const HocrPage& page, int page_number) {
  const PageReading& reading = page.reading;
  const QString page_id = QString::number(page_number);
  QString image = page.image_name;
  // The name stands between double quotes inside the title, where a bare quote would end it early.
  // The writer's own XML escaping does not help, as a parser undoes it before the title is read.
  image.replace(QLatin1Char('"'), QLatin1String("\\\""));
  xml.writeStartElement(QStringLiteral("div"));
  xml.writeAttribute(QStringLiteral("class"), QStringLiteral("ocr_page"));
  xml.writeAttribute(QStringLiteral("id"), QStringLiteral("page_") + page_id);
  // Each arg fills only its own literal, so a "%1" in the image name is not taken for a
  // placeholder.
  xml.writeAttribute(QStringLiteral("title"), QStringLiteral("image \"%1\"; ").arg(image) +
                                                  BoxTitle({0, 0, reading.width, reading.height}) +
                                                  QStringLiteral("; ppageno %1").arg(page_number - 1));
  int blocks = 0, lines = 0, words = 0;
  for (const ReadBlock& block : reading.blocks) {
    xml.writeStartElement(QStringLiteral("div"));
    xml.writeAttribute(QStringLiteral("class"), QStringLiteral("ocr_carea"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("block_%1_%2").arg(page_id).arg(++blocks));
    xml.writeAttribute(QStringLiteral("title"), BoxTitle(block.box));
    for (const ReadLine& line : block.lines) {
      // Skipped before the counter moves, so line numbers have no gaps.
      if (line.words.empty()) continue;
      xml.writeStartElement(QStringLiteral("span"));
      xml.writeAttribute(QStringLiteral("class"), QStringLiteral("ocr_line"));
      xml.writeAttribute(QStringLiteral("id"), QStringLiteral("line_%1_%2").arg(page_id).arg(++lines));
      xml.writeAttribute(QStringLiteral("title"), LineTitle(line));
      bool first = true;
      for (const ReadWord& word : line.words) {
        // The space goes between the word spans, which keeps it out of the words' own text.
        if (!first) xml.writeCharacters(QStringLiteral(" "));
        first = false;
        xml.writeStartElement(QStringLiteral("span"));
        xml.writeAttribute(QStringLiteral("class"), QStringLiteral("ocrx_word"));
        xml.writeAttribute(QStringLiteral("id"), QStringLiteral("word_%1_%2").arg(page_id).arg(++words));
        xml.writeAttribute(QStringLiteral("title"), BoxTitle(word.box) + QStringLiteral("; x_wconf %1").arg(Confidence(word)));
        xml.writeCharacters(Unicode(word.text()));
        xml.writeEndElement();
      }
      xml.writeEndElement();
    }
    xml.writeEndElement();
  }
  xml.writeEndElement();
}

}  // namespace

void SaveHocr(const std::vector<HocrPage>& pages, const QString& path) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error(QStringLiteral("Cannot create file %1").arg(path).toStdString());
  QXmlStreamWriter xml(&file);
  xml.setAutoFormatting(true);
  xml.writeStartDocument();
  xml.writeDTD(QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
                              "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">"));
  xml.writeStartElement(QStringLiteral("html"));
  xml.writeDefaultNamespace(QStringLiteral("http://www.w3.org/1999/xhtml"));
  xml.writeStartElement(QStringLiteral("head"));
  xml.writeTextElement(QStringLiteral("title"), QString());
  // Attributes written after writeEmptyElement still belong to that element, and it takes no
  // writeEndElement.
  const auto meta = [&](const QString& name, const QString& content) {
    xml.writeEmptyElement(QStringLiteral("meta"));
    xml.writeAttribute(QStringLiteral("name"), name);
    xml.writeAttribute(QStringLiteral("content"), content);
  };
  xml.writeEmptyElement(QStringLiteral("meta"));
  xml.writeAttribute(QStringLiteral("http-equiv"), QStringLiteral("Content-Type"));
  xml.writeAttribute(QStringLiteral("content"), QStringLiteral("text/html; charset=utf-8"));
  meta(QStringLiteral("ocr-system"), QStringLiteral("lexavo"));
  // Names the classes WritePage emits; keep the two in step.
  meta(QStringLiteral("ocr-capabilities"), QStringLiteral("ocr_page ocr_carea ocr_line ocrx_word"));
  xml.writeEndElement();  // head
  xml.writeStartElement(QStringLiteral("body"));
  for (std::size_t i = 0; i < pages.size(); ++i) WritePage(xml, pages[i], static_cast<int>(i + 1));
  xml.writeEndElement();  // body
  xml.writeEndElement();  // html
  xml.writeEndDocument();
  // After a write error commit is not reached, and a QSaveFile destroyed without a commit drops
  // its data, leaving an existing file at the path as it was.
  if (xml.hasError() || !file.commit()) {
    throw std::runtime_error(QStringLiteral("Cannot write file %1: %2").arg(path, file.errorString()).toStdString());
  }
}

}  // namespace lexavo
