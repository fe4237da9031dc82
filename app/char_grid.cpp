#include "char_grid.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace lexavo {

CharGrid::CharGrid(int columns, int rows, QWidget* parent) : QTableWidget(rows, columns, parent) {}

void CharGrid::mousePressEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  QTableWidget::mousePressEvent(event);
  if (index.isValid() && event->button() == Qt::LeftButton) emit SelectCell(index.column(), index.row());
}

void CharGrid::keyPressEvent(QKeyEvent* event) {
  const QModelIndex before = currentIndex();
  QTableWidget::keyPressEvent(event);
  const QModelIndex after = currentIndex();
  if (after.isValid() && after != before) emit SelectCell(after.column(), after.row());
}

}  // namespace lexavo
