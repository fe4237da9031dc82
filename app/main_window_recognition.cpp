// Recognition: reading the page into the text view, slowed down to the chosen scan speed
// when asked, with the character and its glyph shown as they are read.
#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QLabel>
#include <QLocale>
#include <QSlider>
#include <QStatusBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QStringList>
#include <QTimer>
#include <cstdlib>

#include "app/counted.h"
#include "app/image_box.h"
#include "app/main_window.h"
#include "app/qt_platform.h"
#include "engine/base/codepage_1252.h"
#include "engine/layout/page_layout.h"
#include "engine/reading/page_segmentation.h"
#include "engine/scanner/exact_reading.h"
#include "io/page_image.h"

namespace lexavo {
namespace {

// The busy pointer for as long as a pass runs, also when it ends with an error. The
// window still answers meanwhile (Stop, the sheets), so not the hourglass.
class BusyCursor {
 public:
  BusyCursor() { QApplication::setOverrideCursor(Qt::BusyCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

int LineCount(const QTextDocument& document) { return document.isEmpty() ? 0 : document.blockCount(); }

// The text lines of the page as the text passes find them.
int PageTextLines(const lexavo::ImagePage& page) {
  GreyRaster raster;
  if (!page.copy_into(raster)) return 0;
  const PageLayout layout = AnalyseLayout(raster);
  int lines = 0;
  for (const auto& block : SegmentPage(layout.page, layout.blocks)) lines += static_cast<int>(block.size());
  return lines;
}

}  // namespace

void MainWindow::recognize_page() {
  // One pass at a time: Recognize clicked while a pass lets Qt handle events does nothing.
  if (scanner_->busy()) return;
  if (scanner_->bank().size() == 0) {
    report(empty_bank_text());
    return;
  }
  if (!text_may_be_replaced()) return;
  Canvas* preview = ui_.show_char_check->isChecked() ? ui_.glyph_box : nullptr;
  const BusyCursor busy;
  ui_.text_edit->clear();
  scan_delay_ = ui_.scan_speed_slider->value();
  TextEditLines lines(ui_.text_edit);
  const QImage picture = ui_.page_image->picture();
  const lexavo::ImagePage page(picture);
  begin_pass();
  reading_ = true;
  try {
    if (ui_.exact_reading_check->isChecked()) {
      page_reading_ = ReadPageExactly(*scanner_, page, preview, &lines);
    } else {
      page_reading_ = scanner_->read_text(&page);
      lines.clear();
      for (const std::string& line : page_reading_.lines()) lines.append(line);
    }
  } catch (...) {
    reading_ = false;
    end_pass();
    throw;
  }
  reading_ = false;
  end_pass();
  read_page_ = picture;
  // What was read is not an edit of the user's.
  ui_.text_edit->document()->setModified(false);
  const QString seconds = QLocale().toString(static_cast<double>(pass_clock_.elapsed()) / 1000.0, 'f', 1);
  const QString text = ui_.text_edit->toPlainText();
  const auto characters = text.size() - text.count(u' ') - text.count(u'\n');
  const int line_count = LineCount(*ui_.text_edit->document());
  const QString read = Counted(line_count, tr("line"), tr("lines")) + QStringLiteral(", ") +
                       Counted(characters, tr("character"), tr("characters"));
  report(stop_requested_ ? tr("Stopped after %1 in %2 s").arg(read, seconds)
                         : tr("Read %1 in %2 s").arg(read, seconds));
  show_layout();
}

void MainWindow::learn_from_text() {
  if (scanner_->busy()) return;
  const BusyCursor busy;
  // The text view holds the page's transcription, line for line, as the user corrected it;
  // a blank line stands for no line of the page.
  std::vector<std::string> texts;
  for (const QString& line : ui_.text_edit->toPlainText().split(u'\n')) {
    std::string text;
    // A character the bank cannot hold stands for no glyph: as a space, it is passed over.
    for (const uint code_point : line.toUcs4()) text.push_back(static_cast<char>(Char1252Of(code_point).value_or(' ')));
    if (text.find_first_not_of(' ') != std::string::npos) texts.push_back(std::move(text));
  }
  const int text_lines = static_cast<int>(texts.size());
  const lexavo::ImagePage page(ui_.page_image->picture());
  // A text of other lines would teach glyphs under the wrong characters: it must have as
  // many lines as the page has text lines, as the pass will find them, give or take one in
  // ten (a page number, a stray mark read as a line), which pairing the lines leaves out.
  const int page_lines = PageTextLines(page);
  if (std::abs(text_lines - page_lines) > page_lines / 10) {
    show_error(tr("Learn from Text"),
               tr("The text does not fit the page: the Text View holds %1, the page %2. Learn from Text needs the "
                  "page's own text, one line for each text line of the page. Nothing was learned.")
                   .arg(Counted(text_lines, tr("line of text"), tr("lines of text")),
                        Counted(page_lines, tr("text line"), tr("text lines"))));
    return;
  }
  begin_pass();
  TranscriptReport learned;
  try {
    learned = scanner_->learn_text(&page, texts, ui_.learn_slow_check->isChecked(), ui_.tolerance_slider->value());
  } catch (...) {
    end_pass();
    throw;
  }
  end_pass();
  note_learned(learned.learned);
  QString what = tr("Learned %1, left out %2")
                     .arg(Counted(learned.learned, tr("glyph"), tr("glyphs")),
                          Counted(learned.left_out, tr("character"), tr("characters")));
  if (!learned.unplaced.empty()) {
    QStringList lines;
    for (const auto& unplaced : learned.unplaced) lines << QString::number(unplaced.first);
    what += (lines.size() == 1 ? tr("; nothing of the text fits the page's line %1") 
                               : tr("; nothing of the text fits the page's lines %1"))
                .arg(lines.join(QStringLiteral(", ")));
  }
  report(stop_requested_ ? tr("Stopped. %1").arg(what) : what);
}

void MainWindow::show_layout() {
  if (!ui_.show_layout_check->isChecked()) {
    ui_.page_image->set_outlines({});
    return;
  }
  GreyRaster raster;
  if (!lexavo::ImagePage(ui_.page_image->picture()).copy_into(raster)) return;
  const LayoutOutline layout = OutlineLayout(raster);
  std::vector<PictureOutline> outlines;
  const auto add = [&](const Rect& box, const QColor& colour) {
    outlines.push_back({QRect(box.left, box.top, box.width(), box.height()), colour});
  };
  for (const LeftOutRegion& region : layout.left_out) add(region.box, QColor(200, 0, 0));
  for (const Rect& line : layout.lines) add(line, QColor(0, 150, 0));
  for (const Rect& block : layout.blocks) add(block, QColor(0, 70, 220));
  ui_.page_image->set_outlines(std::move(outlines));
}

void MainWindow::show_char_read(Char1252 ch) {
  ui_.character_box->setText(QStringFromChar(ch));
  pass_progressed();
  if (scan_delay_ <= 0 || stop_requested_) return;
  // The user's chosen slow motion; the window goes on answering meanwhile, and Stop ends
  // the wait at once.
  QEventLoop pause;
  pause_loop_ = &pause;
  QTimer::singleShot(scan_delay_, &pause, &QEventLoop::quit);
  pause.exec();
  pause_loop_ = nullptr;
}

}  // namespace lexavo
