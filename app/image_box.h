// An image control: shows a picture stretched to its bounds, centred in them, or at its
// own size when it sizes itself to the picture.
#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QWidget>
#include <vector>

namespace lexavo {

// A frame drawn over the picture, in the picture's pixels: a text block or line that a
// reading found, shown where it lies on the page.
struct PictureOutline {
  QRect box;
  QColor colour;
};

class ImageBox : public QWidget {
  Q_OBJECT
 public:
  explicit ImageBox(QWidget* parent);

  const QImage& picture() const { return picture_; }
  void set_picture(QImage picture);

  // The picture is scaled to the control's size.
  bool stretch() const { return stretch_; }
  void set_stretch(bool stretch);
  // The control takes the picture's own size, now and whenever the picture changes.
  bool auto_size() const { return auto_size_; }
  void set_auto_size(bool auto_size);
  // An unstretched picture smaller than the control sits in its middle.
  bool center() const { return center_; }
  void set_center(bool center);

  // Frames drawn over the picture, scaled and placed with it; a new picture drops them.
  const std::vector<PictureOutline>& outlines() const { return outlines_; }
  void set_outlines(std::vector<PictureOutline> outlines);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void fit_to_picture();
  void changed();
  const QImage& scaling_source();

  QImage picture_;
  bool stretch_ = false;
  bool auto_size_ = false;
  bool center_ = false;
  // What the picture is scaled from: Qt hands a smooth scaling of a 1-bit or palette picture
  // back in that format, which turns the greys of a shrunk page into broken strokes. A
  // 32-bit copy, made once per picture, keeps the greys and spares a conversion at every
  // resize. What the engine reads is the picture itself.
  QImage scaling_source_;
  // The picture scaled to the control's size, kept between repaints.
  QPixmap scaled_;
  std::vector<PictureOutline> outlines_;
};

}  // namespace lexavo
