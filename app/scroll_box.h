// A scroll box: scrolls over whatever its children cover beyond its client area.
#pragma once

#include <QScrollArea>

namespace lexavo {

class ScrollBox : public QScrollArea {
  Q_OBJECT
 public:
  explicit ScrollBox(QWidget* parent);

  // The widget children are placed on; their positions are relative to its client area.
  QWidget* client() const { return client_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void update_range();

  QWidget* client_;
};

}  // namespace lexavo
