// Generated text pages with their transcriptions: prose set in a font file at 300 dpi,
// one-bit black on white, optionally turned, speckled, or laid out in two columns with a
// picture and a black scanner margin. The same options give the same page, bit for bit.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace lexavo::pages {

inline constexpr int kPageDpi = 300;
inline constexpr int kPageWidth = 2480;   // A4 at 300 dpi
inline constexpr int kPageHeight = 3508;
inline constexpr double kMaxSkewDegrees = 10.0;

struct PageOptions {
  QString font_file;        // TrueType, OpenType or Type 1
  double point_size = 12.0;
  QStringList paragraphs;   // the text to set, paragraph by paragraph
  int columns = 1;          // 1 or 2
  bool picture = false;     // a picture box at the top of one column (which one: by seed)
  int margin_edges = 0;     // black scanner margins: 0, 1 (left) or 2 (left and top)
  double skew_degrees = 0;  // the page turned by this much; positive: lines rise to the right
  double specks = 0;        // salt-and-pepper noise: specks per thousand pixels, 0 to 10
  std::uint32_t seed = 1;   // picks the picture, the margins' ragged edges and the specks
};

struct Page {
  QImage image;       // QImage::Format_Mono, kPageWidth x kPageHeight, 300 dpi; ink is black
  QStringList lines;  // the printed lines in reading order (a column top to bottom, left first)
  QString replaced;   // the characters of the text that the face lacks, set as plain stand-ins
};

// Sets the paragraphs left-aligned, first lines indented, as far as the page holds them
// (the lines that do not fit are left out of page and transcription alike). A character
// the face lacks is set as its plain stand-in (see PlainStandIn), in the page and the
// transcription alike. Needs a QGuiApplication. Raises std::invalid_argument for options
// out of range and std::runtime_error naming the font file when it cannot be loaded or
// lacks a character of the text that has no stand-in in the face.
Page MakePage(const PageOptions& options);

// Writes the page image (PNG, or PBM for a name ending in .pbm) and its transcription
// (UTF-8, one line per printed line, each ending in a newline). Raises std::runtime_error
// naming the file that could not be written.
void SavePage(const Page& page, const QString& image_path, const QString& text_path);

}  // namespace lexavo::pages
