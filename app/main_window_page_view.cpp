// The page view: loading and saving the page, the three zoom modes, and keeping the
// chosen mode applied when the window changes size.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <algorithm>

#include "app/counted.h"
#include "app/file_filters.h"
#include "app/image_box.h"
#include "app/main_window.h"
#include "app/scroll_box.h"
#include "app/zoom.h"
#include "io/page_file.h"
#include "io/page_image.h"

namespace lexavo {
namespace {

void PlaceImage(ImageBox& image, const ImageBounds& bounds) {
  image.set_stretch(true);
  image.set_auto_size(false);
  image.setGeometry(bounds.left, bounds.top, bounds.width, bounds.height);
}

// Each Zoom In or Zoom Out changes the page's scale by this factor, within these bounds.
constexpr double kZoomStep = 1.25;
constexpr double kSmallestScale = 0.02;
constexpr double kLargestScale = 8.0;

// The scale the page is shown at: the image's width over the page's.
double ScaleShown(const ImageBox& image) {
  return static_cast<double>(image.width()) / std::max(1, image.picture().width());
}

// The one local file a drag carries, or an empty string.
QString DraggedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) return {};
  const QUrl url = data->urls().front();
  return url.isLocalFile() ? url.toLocalFile() : QString();
}

}  // namespace

void MainWindow::load_page() {
  const QString file_name =
      choose_file(FileKind::page, *ui_.open_dialog, PageFilesFilter() + u'|' + kPageFilter, {}, tr("Load Page"));
  if (file_name.isEmpty()) return;
  load_page_file(file_name);
}

void MainWindow::open_page_file(const QString& file_name) {
  guarded([&] { load_page_file(file_name); }, tr("Load Page"));
}

void MainWindow::create_page_selector() {
  ui_.page_selector = new QWidget(ui_.status_bar);
  ui_.page_selector->setObjectName(QStringLiteral("pageSelector"));
  auto* layout = new QHBoxLayout(ui_.page_selector);
  layout->setContentsMargins(0, 0, 0, 0);
  ui_.previous_page_button = new QToolButton(ui_.page_selector);
  ui_.previous_page_button->setObjectName(QStringLiteral("previousPageButton"));
  ui_.previous_page_button->setArrowType(Qt::LeftArrow);
  ui_.previous_page_button->setToolTip(tr("Previous page of the file"));
  ui_.page_label = new QLabel(ui_.page_selector);
  ui_.page_label->setObjectName(QStringLiteral("pageLabel"));
  ui_.next_page_button = new QToolButton(ui_.page_selector);
  ui_.next_page_button->setObjectName(QStringLiteral("nextPageButton"));
  ui_.next_page_button->setArrowType(Qt::RightArrow);
  ui_.next_page_button->setToolTip(tr("Next page of the file"));
  layout->addWidget(ui_.previous_page_button);
  layout->addWidget(ui_.page_label);
  layout->addWidget(ui_.next_page_button);
  // No taller than the status bar's other controls: the bar takes the height of all of
  // them, hidden ones too, and a taller bar would make the window's minimum taller.
  ui_.page_selector->setMaximumHeight(ui_.stop_button->sizeHint().height());
  ui_.status_bar->addPermanentWidget(ui_.page_selector);
  ui_.page_selector->hide();
}

void MainWindow::load_page_file(const QString& file_name) {
  // Reading raises before anything changes, so a bad file keeps the page and the zoom.
  auto file = std::make_unique<PageFile>(file_name);
  ui_.page_image->set_picture(file->page(0));
  const int pages = file->page_count();
  page_file_ = pages > 1 ? std::move(file) : nullptr;
  page_index_ = 0;
  note_source(file_name);
  page_file_name_ = file_name;
  show_page_selector();
  // The page is what was asked for: it comes to the front, from whichever sheet.
  ui_.sheets->setCurrentWidget(ui_.recognize_sheet);
  ui_.zoom_fit_button->setChecked(true);
  zoom_to_fit();
  report(pages > 1 ? tr("Loaded %1: %2").arg(QFileInfo(file_name).fileName(), Counted(pages, tr("page"), tr("pages")))
                   : tr("Loaded %1").arg(QFileInfo(file_name).fileName()));
  update_title();
}

void MainWindow::show_previous_page() { show_page(page_index_ - 1); }

void MainWindow::show_next_page() { show_page(page_index_ + 1); }

void MainWindow::show_page(int index) {
  if (!page_file_ || index < 0 || index >= page_file_->page_count()) return;
  const double scale = ScaleShown(*ui_.page_image);
  // A damaged page raises here and the page shown stays.
  ui_.page_image->set_picture(page_file_->page(index));
  page_index_ = index;
  show_page_selector();
  // The zoom chosen holds for the new page: a mode as it fits this page, a free scale as it was.
  if (ui_.zoom_fit_button->isChecked() || ui_.zoom_page_width_button->isChecked()) {
    reapply_zoom();
  } else if (!ui_.zoom_actual_size_button->isChecked()) {
    zoom_to_scale(scale);
  }
}

void MainWindow::close_page_file() {
  page_file_.reset();
  page_index_ = 0;
  page_file_name_.clear();
  show_page_selector();
  update_title();
}

void MainWindow::show_page_selector() {
  const int pages = page_file_ ? page_file_->page_count() : 1;
  ui_.page_selector->setVisible(pages > 1);
  ui_.page_label->setText(tr("page %1 of %2").arg(page_index_ + 1).arg(pages));
  ui_.previous_page_button->setEnabled(page_index_ > 0);
  ui_.next_page_button->setEnabled(page_index_ + 1 < pages);
}

void MainWindow::save_page() {
  // Filter "Images Files" first: a name typed without an extension becomes a bitmap.
  const QString file_name = choose_save_file(FileKind::page, kPageFilter, QStringLiteral("BMP"), tr("Save Page"));
  if (file_name.isEmpty()) return;
  SavePageImage(ui_.page_image->picture(), file_name);
  // Saved over the page file shown, at the user's word: the file holds this page alone now.
  if (!page_file_name_.isEmpty() && QFileInfo(file_name) == QFileInfo(page_file_name_)) {
    close_page_file();
    page_file_name_ = file_name;
    update_title();
  }
  report(tr("Saved the page to %1").arg(QFileInfo(file_name).fileName()));
}

void MainWindow::zoom_to_fit() {
  const QImage& page = ui_.page_image->picture();
  const std::optional<ImageBounds> bounds =
      FitToWindowBounds(page.width(), page.height(), ui_.page_scroll->width(), ui_.page_scroll->height());
  if (bounds) PlaceImage(*ui_.page_image, *bounds);
}

void MainWindow::zoom_to_actual_size() {
  ui_.page_image->move(0, 0);
  ui_.page_image->set_stretch(false);
  ui_.page_image->set_auto_size(true);
}

void MainWindow::zoom_to_page_width() {
  const QImage& page = ui_.page_image->picture();
  PlaceImage(*ui_.page_image, PageWidthBounds(page.width(), page.height(), ui_.page_scroll->width()));
}

void MainWindow::zoom_in() { zoom_to_scale(ScaleShown(*ui_.page_image) * kZoomStep); }

void MainWindow::zoom_out() { zoom_to_scale(ScaleShown(*ui_.page_image) / kZoomStep); }

void MainWindow::zoom_to_scale(double scale) {
  const QImage& page = ui_.page_image->picture();
  if (page.isNull()) return;
  scale = std::clamp(scale, kSmallestScale, kLargestScale);
  // A free scale is none of the three modes: no button stays down.
  zoom_group_->setExclusive(false);
  for (QAbstractButton* button : zoom_group_->buttons()) button->setChecked(false);
  zoom_group_->setExclusive(true);
  PlaceImage(*ui_.page_image, ImageBounds{0, 0, std::max(1, RoundHalfToEven(page.width() * scale)),
                                          std::max(1, RoundHalfToEven(page.height() * scale))});
}

void MainWindow::reapply_zoom() {
  if (ui_.zoom_fit_button->isChecked()) {
    zoom_to_fit();
  } else if (ui_.zoom_page_width_button->isChecked()) {
    zoom_to_page_width();
  }
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  // Only when Load Page itself could run (not during a learning pass).
  if (ui_.load_page_button->isEnabled() && !DraggedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const QString file_name = DraggedFile(event->mimeData());
  if (file_name.isEmpty() || !ui_.load_page_button->isEnabled()) return;
  event->acceptProposedAction();
  guarded([&] { load_page_file(file_name); }, tr("Load Page"));
}

}  // namespace lexavo
