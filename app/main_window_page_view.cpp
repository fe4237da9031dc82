// The page view: loading and saving the page, the three zoom modes, and keeping the
// chosen mode applied when the window changes size.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QMimeData>
#include <QToolButton>
#include <QUrl>

#include "file_filters.h"
#include "image_box.h"
#include "main_window.h"
#include "page_image.h"
#include "scroll_box.h"
#include "zoom.h"

namespace lexavo {
namespace {

void PlaceImage(ImageBox& image, const ImageBounds& bounds) {
  image.SetStretch(true);
  image.SetAutoSize(false);
  image.setGeometry(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
}

// The one local file a drag carries, or an empty string.
QString DraggedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) return {};
  const QUrl url = data->urls().front();
  return url.isLocalFile() ? url.toLocalFile() : QString();
}

}  // namespace

QString MainWindow::choose_file(QFileDialog& dialog, const QString& filter, const QString& default_suffix) {
  dialog.selectFile(QString());
  dialog.setNameFilters(NameFiltersOf(filter));
  dialog.setDefaultSuffix(default_suffix);
  return run_file_dialog(dialog);
}

void MainWindow::load_page() {
  const QString file_name = choose_file(*ui_.open_dialog, kPageFilter);
  if (file_name.isEmpty()) return;
  load_page_file(file_name);
}

void MainWindow::open_page_file(const QString& file_name) {
  guarded([&] { load_page_file(file_name); });
}

void MainWindow::load_page_file(const QString& file_name) {
  // Reading raises before anything changes, so a bad file keeps the page and the zoom.
  ui_.page_image->SetPicture(LoadPageImage(file_name));
  ui_.zoom_fit_button->setChecked(true);
  zoom_to_fit();
}

void MainWindow::save_page() {
  // No default extension: a name typed without one is written as a bitmap all the same.
  const QString file_name = choose_file(*ui_.save_dialog, kPageFilter);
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
