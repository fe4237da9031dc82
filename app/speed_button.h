// A flat button whose picture and caption sit side by side in its middle, as the window's
// speed buttons show them (Qt's tool buttons put them at the left edge).
#pragma once

#include <QToolButton>

namespace lexavo {

class SpeedButton : public QToolButton {
  Q_OBJECT
 public:
  explicit SpeedButton(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace lexavo
