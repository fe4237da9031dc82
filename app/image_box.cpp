/*
 * Paints a picture with outlines over it, using two caches that stretched painting fills on
 * demand: a source fit for smooth scaling, and the pixmap scaled to the control. Setters that
 * change how the picture is shown drop the pixmap through changed(); only a new picture drops the
 * source too.
 */
#include "app/image_box.h"

#include <QPainter>

namespace lexavo {

ImageBox::ImageBox(QWidget* parent) : QWidget(parent) {}

void ImageBox::set_picture(QImage picture) {
  picture_ = std::move(picture);
  scaling_source_ = QImage();
  outlines_.clear();
  fit_to_picture();
  changed();
}

void ImageBox::set_stretch(bool stretch) {
  stretch_ = stretch;
  changed();
}

void ImageBox::set_auto_size(bool auto_size) {
  auto_size_ = auto_size;
  fit_to_picture();
  changed();
}

void ImageBox::set_center(bool center) {
  center_ = center;
  changed();
}

void ImageBox::set_outlines(std::vector<PictureOutline> outlines) {
  outlines_ = std::move(outlines);
  // Outlines are drawn afresh at each paint, so the scaled pixmap stays valid.
  update();
}

void ImageBox::fit_to_picture() {
  if (auto_size_ && !picture_.isNull()) resize(picture_.size());
}

void ImageBox::changed() {
  scaled_ = QPixmap();
  update();
}

const QImage& ImageBox::scaling_source() {
  if (!scaling_source_.isNull()) return scaling_source_;
  switch (picture_.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
      scaling_source_ = picture_.convertToFormat(picture_.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                            : QImage::Format_RGB32);
      break;
    default:
      // QImage shares its data implicitly, so this assignment copies no pixels.
      scaling_source_ = picture_;
  }
  return scaling_source_;
}

void ImageBox::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter painter(this);
  if (stretch_) {
    // An emptied pixmap measures 0 by 0, so this test catches a reset by changed() as well as a
    // resize.
    if (scaled_.size() != size()) {
      scaled_ = QPixmap::fromImage(scaling_source().scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    painter.drawPixmap(0, 0, scaled_);
    // Set only after the pixmap, which is already scaled, is drawn. It maps outlines from picture
    // pixels: for a picture 1000 wide in a control 500 wide, x = 200 lands at 100.
    painter.scale(static_cast<double>(width()) / picture_.width(), static_cast<double>(height()) / picture_.height());
  } else {
    QPoint origin(0, 0);
    if (center_) origin = QPoint((width() - picture_.width()) / 2, (height() - picture_.height()) / 2);
    painter.drawImage(origin, picture_);
    painter.translate(origin);
  }
  for (const PictureOutline& outline : outlines_) {
    // Two screen pixels wide at any zoom.
    QPen pen(outline.colour, 2);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(outline.box);
  }
}

}  // namespace lexavo
