// The grid of the characters a glyph can be answered with: Windows-1252 codes 32 to 255,
// 32 to a row. It reports every choice of a character by the user: each mouse click on a
// cell (also on the cell already selected), each move of the current cell by a key, and
// each character typed, which is taken exactly as the keyboard gives it (Shift, Caps Lock,
// dead keys and input methods included).
#pragma once

#include <QTableWidget>

#include "engine/base/codepage_1252.h"

namespace lexavo {

class CharGrid : public QTableWidget {
  Q_OBJECT
 public:
  static constexpr int kColumns = 32;
  static constexpr int kRows = 7;
  // The design's cells and letters.
  static constexpr int kCellWidth = 18;
  static constexpr int kCellHeight = 20;
  static constexpr int kFontPixels = 13;

  explicit CharGrid(QWidget* parent);

  static Char1252 char_at(int column, int row) { return static_cast<Char1252>(32 + kColumns * row + column); }

  // Cells and letters `scale` times the design's (1 or more), the grid sized to hold them.
  void scale_cells(double scale);

 signals:
  void char_chosen(Char1252 ch);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;

 private:
  void fill();
  // Makes the cell of the typed text current and reports it; false when the text is not
  // one character of the grid.
  bool choose_typed(const QString& text);
};

}  // namespace lexavo
