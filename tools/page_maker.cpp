#include "tools/page_maker.h"

#include <QFile>
#include <QPainter>
#include <QSaveFile>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "tools/font_face.h"
#include "tools/line_setting.h"
#include "tools/page_marks.h"
#include "tools/page_prose.h"

namespace lexavo::pages {
namespace {

constexpr int kPageMargin = kPageDpi;  // one inch on every side
constexpr int kColumnGap = kPageDpi / 4;
constexpr int kDotsPerMeter = 11811;   // 300 dpi
constexpr int kInkBelow = 128;         // grey levels below this are ink

void Check(const PageOptions& options) {
  if (!(options.point_size >= 4 && options.point_size <= 72))
    throw std::invalid_argument("point size " + std::to_string(options.point_size) + " is out of range (4 to 72)");
  if (options.columns != 1 && options.columns != 2)
    throw std::invalid_argument("columns " + std::to_string(options.columns) + " is out of range (1 or 2)");
  if (options.margin_edges < 0 || options.margin_edges > 2)
    throw std::invalid_argument("margin edges " + std::to_string(options.margin_edges) + " is out of range (0 to 2)");
  if (!(std::abs(options.skew_degrees) <= kMaxSkewDegrees))
    throw std::invalid_argument("skew " + std::to_string(options.skew_degrees) + " degrees is out of range (-10 to 10)");
  if (!(options.specks >= 0 && options.specks <= 10))
    throw std::invalid_argument("specks " + std::to_string(options.specks) + " per thousand is out of range (0 to 10)");
}

// The paragraphs with every character that the face lacks replaced by its stand-in; the
// replaced characters go to `replaced`.
QStringList WithStandIns(const FontFace& face, const QString& font_file, const QStringList& paragraphs,
                         QString& replaced) {
  replaced = face.missing(paragraphs.join(QLatin1Char(' ')));
  if (replaced.isEmpty()) return paragraphs;
  QStringList result = paragraphs;
  for (const QChar ch : replaced) {
    const QString stand_in = PlainStandIn(ch);
    if (stand_in.isEmpty() || !face.missing(stand_in).isEmpty()) {
      throw std::runtime_error(font_file.toStdString() + ": the face has no glyph for \"" + QString(ch).toStdString() +
                               "\"");
    }
    for (QString& paragraph : result) paragraph.replace(ch, stand_in);
  }
  return result;
}

QImage BlankGreyPage() {
  QImage page(kPageWidth, kPageHeight, QImage::Format_Grayscale8);
  page.fill(Qt::white);
  page.setDotsPerMeterX(kDotsPerMeter);
  page.setDotsPerMeterY(kDotsPerMeter);
  return page;
}

// The column frames of the page; with a picture, its box heads one column (which one by
// seed) and that column's text starts below it.
std::vector<QRectF> ColumnFrames(const PageOptions& options, QRect* picture, PageRandom& random) {
  const int text_width = kPageWidth - 2 * kPageMargin;
  const int text_height = kPageHeight - 2 * kPageMargin;
  const int column_width = (text_width - (options.columns - 1) * kColumnGap) / options.columns;
  std::vector<QRectF> frames;
  for (int c = 0; c < options.columns; ++c) {
    frames.emplace_back(kPageMargin + c * (column_width + kColumnGap), kPageMargin, column_width, text_height);
  }
  if (options.picture) {
    QRectF& frame = frames[static_cast<std::size_t>(random.between(0, options.columns - 1))];
    *picture = QRect(static_cast<int>(frame.left()), static_cast<int>(frame.top()), column_width,
                     text_height / 5 + random.between(0, text_height / 10));
    frame.setTop(picture->bottom() + kPageDpi / 6);
  }
  return frames;
}

// With more than one column, the columns end on one line, as high as still holds all the
// text that the full columns hold, so that every column gets its share of a short text.
std::vector<QRectF> Balanced(std::vector<QRectF> frames, const FontFace& face, const QStringList& paragraphs) {
  if (frames.size() < 2) return frames;
  const auto lines_held = [&](qreal bottom) {
    std::vector<QRectF> cut = frames;
    for (QRectF& frame : cut) frame.setBottom(std::min(frame.bottom(), bottom));
    return SetParagraphs(face, paragraphs, cut).size();
  };
  const std::size_t all = lines_held(kPageHeight);
  int low = kPageMargin;  // holds fewer lines than all
  int high = kPageHeight - kPageMargin;
  while (high - low > 1) {
    const int middle = (low + high) / 2;
    (lines_held(middle) < all ? low : high) = middle;
  }
  for (QRectF& frame : frames) frame.setBottom(std::min<qreal>(frame.bottom(), high));
  return frames;
}

// Turning by `degrees` about the page's centre. Qt turns clockwise on a y-down page; a
// positive skew lifts the lines' right ends.
QTransform Turning(double degrees) {
  const QPointF centre(kPageWidth / 2.0, kPageHeight / 2.0);
  return QTransform().translate(centre.x(), centre.y()).rotate(-degrees).translate(-centre.x(), -centre.y());
}

QImage Turned(const QImage& page, double degrees) {
  QImage turned = BlankGreyPage();
  QPainter painter(&turned);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setTransform(Turning(degrees));
  painter.drawImage(0, 0, page);
  return turned;
}

void Threshold(QImage& page) {
  for (int y = 0; y < page.height(); ++y) {
    std::uint8_t* row = page.scanLine(y);
    for (int x = 0; x < page.width(); ++x) row[x] = row[x] < kInkBelow ? 0 : 255;
  }
}

QImage OneBit(const QImage& grey) {
  QImage mono(grey.width(), grey.height(), QImage::Format_Mono);
  mono.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  mono.setDotsPerMeterX(kDotsPerMeter);
  mono.setDotsPerMeterY(kDotsPerMeter);
  for (int y = 0; y < grey.height(); ++y) {
    const std::uint8_t* in = grey.constScanLine(y);
    uchar* out = mono.scanLine(y);
    std::fill_n(out, mono.bytesPerLine(), 0);
    for (int x = 0; x < grey.width(); ++x) {
      if (in[x] == 0) out[x / 8] |= static_cast<uchar>(0x80 >> (x % 8));
    }
  }
  return mono;
}

}  // namespace

Page MakePage(const PageOptions& options) {
  Check(options);
  const FontFace face(options.font_file, options.point_size, kPageDpi);
  Page page;
  const QStringList paragraphs = WithStandIns(face, options.font_file, options.paragraphs, page.replaced);
  PageRandom random(options.seed);

  QImage grey = BlankGreyPage();
  QRect picture;
  const std::vector<QRectF> frames =
      Balanced(ColumnFrames(options, &picture, random), face, paragraphs);
  // A turned sheet is scanned once: its text is drawn turned, from the outlines, as the
  // scanner sees it. Turning the drawn page would blur every stroke a second time (thin
  // ones break), which no scan does and which the level page is spared. The picture is a
  // raster of its own and is turned as one.
  if (options.picture) {
    DrawPicture(grey, picture, random);
    if (options.skew_degrees != 0) grey = Turned(grey, options.skew_degrees);
  }

  {
    QPainter painter(&grey);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::black);
    painter.setTransform(Turning(options.skew_degrees));
    for (const PlacedLine& line : SetParagraphs(face, paragraphs, frames)) {
      face.draw(painter, line.origin, line.text);
      page.lines.append(line.text);
    }
  }
  Threshold(grey);
  // The scanner's margins and dust do not turn with the page.
  DrawScannerMargins(grey, options.margin_edges, random);
  ScatterSpecks(grey, options.specks, random);
  page.image = OneBit(grey);
  return page;
}

void SavePage(const Page& page, const QString& image_path, const QString& text_path) {
  const bool pbm = image_path.endsWith(QLatin1String(".pbm"), Qt::CaseInsensitive);
  QSaveFile image(image_path);
  if (!image.open(QIODevice::WriteOnly) || !page.image.save(&image, pbm ? "PBM" : "PNG") || !image.commit()) {
    throw std::runtime_error(image_path.toStdString() + ": cannot write the page image");
  }
  QSaveFile text(text_path);
  QByteArray bytes;
  for (const QString& line : page.lines) bytes += line.toUtf8() + '\n';
  if (!text.open(QIODevice::WriteOnly) || text.write(bytes) != bytes.size() || !text.commit()) {
    throw std::runtime_error(text_path.toStdString() + ": cannot write the transcription");
  }
}

}  // namespace lexavo::pages
