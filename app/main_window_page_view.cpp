// The page view: loading and saving the page, the three zoom modes, and keeping the
// chosen mode applied when the window changes size.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QStatusBar>
#include <QToolButton>
#include <QUrl>
#include <algorithm>

#include "app/file_filters.h"
#include "app/image_box.h"
#include "app/main_window.h"
#include "io/page_file.h"
#include "io/page_image.h"
#include "app/scroll_box.h"
#include "app/zoom.h"

namespace lexavo {
namespace {

void PlaceImage(ImageBox& image, const ImageBounds& bounds) {
  image.SetStretch(true);
  image.SetAutoSize(false);
  image.setGeometry(bounds.left, bounds.top, bounds.width, bounds.height);
}

// Each Zoom In or Zoom Out changes the page's scale by this factor, within these bounds.
constexpr double kZoomStep = 1.25;
constexpr double kSmallestScale = 0.02;
constexpr double kLargestScale = 8.0;

// The scale the page is shown at: the image's width over the page's.
double ScaleShown(const ImageBox& image) {
  return static_cast<double>(image.width()) / std::max(1, image.Picture().width());
}

// The one local file a drag carries, or an empty string.
QString DraggedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) return {};
  const QUrl url = data->urls().front();
  return url.isLocalFile() ? url.toLocalFile() : QString();
}

}  // namespace

void MainWindow::load_page() {
  const QString file_name = choose_file(FileKind::page, *ui_.open_dialog, PageFilesFilter() + u'|' + kPageFilter);
  if (file_name.isEmpty()) return;
  load_page_file(file_name);
}

void MainWindow::open_page_file(const QString& file_name) {
  guarded([&] { load_page_file(file_name); });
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
  ui_.page_image->SetPicture(file->page(0));
  page_file_ = file->page_count() > 1 ? std::move(file) : nullptr;
  page_index_ = 0;
  show_page_selector();
  ui_.zoom_fit_button->setChecked(true);
  zoom_to_fit();
}

void MainWindow::show_previous_page() { show_page(page_index_ - 1); }

void MainWindow::show_next_page() { show_page(page_index_ + 1); }

void MainWindow::show_page(int index) {
  if (!page_file_ || index < 0 || index >= page_file_->page_count()) return;
  const double scale = ScaleShown(*ui_.page_image);
  // A damaged page raises here and the page shown stays.
  ui_.page_image->SetPicture(page_file_->page(index));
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
  show_page_selector();
}

void MainWindow::show_page_selector() {
  const int pages = page_file_ ? page_file_->page_count() : 1;
  ui_.page_selector->setVisible(pages > 1);
  ui_.page_label->setText(tr("page %1 of %2").arg(page_index_ + 1).arg(pages));
  ui_.previous_page_button->setEnabled(page_index_ > 0);
  ui_.next_page_button->setEnabled(page_index_ + 1 < pages);
}

void MainWindow::save_page() {
  // No default extension: a name typed without one is written as a bitmap all the same.
  const QString file_name = choose_file(FileKind::page, *ui_.save_dialog, kPageFilter);
  if (file_name.isEmpty()) return;
  SavePageImage(ui_.page_image->Picture(), file_name);
}

void MainWindow::zoom_to_fit() {
  const QImage& page = ui_.page_image->Picture();
  const std::optional<ImageBounds> bounds =
      FitToWindowBounds(page.width(), page.height(), ui_.page_scroll->width(), ui_.page_scroll->height());
  if (bounds) PlaceImage(*ui_.page_image, *bounds);
}

void MainWindow::zoom_to_actual_size() {
  ui_.page_image->move(0, 0);
  ui_.page_image->SetStretch(false);
  ui_.page_image->SetAutoSize(true);
}

void MainWindow::zoom_to_page_width() {
  const QImage& page = ui_.page_image->Picture();
  PlaceImage(*ui_.page_image, PageWidthBounds(page.width(), page.height(), ui_.page_scroll->width()));
}

void MainWindow::zoom_in() { zoom_to_scale(ScaleShown(*ui_.page_image) * kZoomStep); }

void MainWindow::zoom_out() { zoom_to_scale(ScaleShown(*ui_.page_image) / kZoomStep); }

void MainWindow::zoom_to_scale(double scale) {
  const QImage& page = ui_.page_image->Picture();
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
  guarded([&] { load_page_file(file_name); });
}

}  // namespace lexavo
