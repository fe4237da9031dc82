#include "app/scroll_box.h"

#include <QEvent>
#include <algorithm>

namespace lexavo {

ScrollBox::ScrollBox(QWidget* parent) : QScrollArea(parent), client_(new QWidget) {
  setWidgetResizable(false);
  setWidget(client_);
  client_->installEventFilter(this);
}

bool ScrollBox::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ChildAdded:
      if (watched == client_) static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
      break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
      if (watched != client_) update_range();
      break;
    default:
      break;
  }
  return QScrollArea::eventFilter(watched, event);
}

void ScrollBox::update_range() {
  // The client reaches as far as its children do; parts of children left of or above its
  // origin stay out of reach, and the scroll bars appear only when the children need them.
  int right = 0;
  int bottom = 0;
  for (const QWidget* child : client_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isHidden()) continue;
    right = std::max(right, child->geometry().right() + 1);
    bottom = std::max(bottom, child->geometry().bottom() + 1);
  }
  client_->resize(right, bottom);
}

}  // namespace lexavo
