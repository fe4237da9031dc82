// The page view: loading and saving the page, the three zoom modes, and keeping the
// chosen mode applied when the window changes size.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QMimeData>
#include <QToolButton>
#include <QUrl>

#include "file_filters.h"
#include "main_window.h"
#include "image_box.h"
#include "page_image.h"
#include "scroll_box.h"
#include "zoom.h"

namespace lexavo {
namespace {

void PlaceImage(ImageBox& image, const ImageBounds& bounds) {
  image.SetStretch(true);
  image.SetAutoSize(false);
  image.setGeometry(bounds.left, bounds.top, bounds.width, bounds.height);
}

// The one local file a drag carries, or an empty string.
QString DraggedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) return {};
  const QUrl url = data->urls().front();
  return url.isLocalFile() ? url.toLocalFile() : QString();
}

}  // namespace

QString MainWindow::ChooseFile(QFileDialog& dialog, const QString& filter, const QString& default_suffix) {
  dialog.selectFile(QString());
  dialog.setNameFilters(NameFiltersOf(filter));
  dialog.setDefaultSuffix(default_suffix);
  return RunFileDialog(dialog);
}

void MainWindow::BtnLoadPageClick() {
  const QString file_name = ChooseFile(*OpenDialog, kPageFilter);
  if (file_name.isEmpty()) return;
  LoadPage(file_name);
}

void MainWindow::LoadPage(const QString& file_name) {
  // Reading raises before anything changes, so a bad file keeps the page and the zoom.
  ImagePage->SetPicture(LoadPageImage(file_name));
  BtnZToFit->setChecked(true);
  BtnZToFitClick();
}

void MainWindow::BtnSavePageClick() {
  // No default extension: a name typed without one is written as a bitmap all the same.
  const QString file_name = ChooseFile(*SaveDialog, kPageFilter);
  if (file_name.isEmpty()) return;
  SavePageImage(ImagePage->Picture(), file_name);
}

void MainWindow::BtnZToFitClick() {
  const QImage& page = ImagePage->Picture();
  const std::optional<ImageBounds> bounds =
      FitToWindowBounds(page.width(), page.height(), ScrollBox->width(), ScrollBox->height());
  if (bounds) PlaceImage(*ImagePage, *bounds);
}

void MainWindow::BtnZ100x100Click() {
  ImagePage->move(0, 0);
  ImagePage->SetStretch(false);
  ImagePage->SetAutoSize(true);
}

void MainWindow::BtnZPageWClick() {
  const QImage& page = ImagePage->Picture();
  PlaceImage(*ImagePage, PageWidthBounds(page.width(), page.height(), ScrollBox->width()));
}

void MainWindow::FormResize() {
  if (BtnZToFit->isChecked()) {
    BtnZToFitClick();
  } else if (BtnZPageW->isChecked()) {
    BtnZPageWClick();
  }
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  // Only when Load Page itself could run (not during a learning pass).
  if (BtnLoadPage->isEnabled() && !DraggedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const QString file_name = DraggedFile(event->mimeData());
  if (file_name.isEmpty() || !BtnLoadPage->isEnabled()) return;
  event->acceptProposedAction();
  Guard([&] { LoadPage(file_name); });
}

}  // namespace lexavo
