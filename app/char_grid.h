// A string grid that reports every cell selection by the user: each mouse click on a
// cell, also on the cell already selected, and each move of the current cell by a key.
#pragma once

#include <QTableWidget>

namespace lexavo {

class CharGrid : public QTableWidget {
  Q_OBJECT
 public:
  CharGrid(int columns, int rows, QWidget* parent);

 signals:
  void SelectCell(int column, int row);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace lexavo
