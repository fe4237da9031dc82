#include "image_box.h"

#include <QPainter>

namespace lexavo {

ImageBox::ImageBox(QWidget* parent) : QWidget(parent) {}

void ImageBox::SetPicture(QImage picture) {
  picture_ = std::move(picture);
  FitToPicture();
  Changed();
}

void ImageBox::SetStretch(bool stretch) {
  stretch_ = stretch;
  Changed();
}

void ImageBox::SetAutoSize(bool auto_size) {
  auto_size_ = auto_size;
  FitToPicture();
  Changed();
}

void ImageBox::SetCenter(bool center) {
  center_ = center;
  Changed();
}

void ImageBox::FitToPicture() {
  if (auto_size_ && !picture_.isNull()) resize(picture_.size());
}

void ImageBox::Changed() {
  scaled_ = QPixmap();
  update();
}

void ImageBox::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter painter(this);
  if (stretch_) {
    if (scaled_.size() != size()) {
      scaled_ = QPixmap::fromImage(
          picture_.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    painter.drawPixmap(0, 0, scaled_);
    return;
  }
  QPoint origin(0, 0);
  if (center_) origin = QPoint((width() - picture_.width()) / 2, (height() - picture_.height()) / 2);
  painter.drawImage(origin, picture_);
}

}  // namespace lexavo
