#include "app/char_grid.h"

#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

#include "app/qt_platform.h"
#include "engine/base/codepage_1252.h"

namespace lexavo {
namespace {

// The codes without a character (DEL and the five the code page leaves undefined) show
// as empty cells, not as the missing-glyph boxes of their control characters.
QString CellText(Char1252 ch) { return QChar::isPrint(UnicodeOf(ch)) ? QStringFromChar(ch) : QString(); }

}  // namespace

CharGrid::CharGrid(QWidget* parent) : QTableWidget(kRows, kColumns, parent) { fill(); }

void CharGrid::scale_cells(double scale) {
  scale = std::max(1.0, scale);
  const int width = static_cast<int>(kCellWidth * scale);
  const int height = static_cast<int>(kCellHeight * scale);
  horizontalHeader()->setDefaultSectionSize(width);
  verticalHeader()->setDefaultSectionSize(height);
  QFont letters = font();
  letters.setPixelSize(static_cast<int>(kFontPixels * scale));
  setFont(letters);
  const int frame = 2 * frameWidth();
  resize(kColumns * width + frame, kRows * height + frame);
}

void CharGrid::fill() {
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      auto* cell = new QTableWidgetItem(CellText(char_at(column, row)));
      cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      cell->setTextAlignment(Qt::AlignCenter);
      setItem(row, column, cell);
    }
  }
}

void CharGrid::mousePressEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  QTableWidget::mousePressEvent(event);
  if (index.isValid() && event->button() == Qt::LeftButton) emit char_chosen(char_at(index.column(), index.row()));
}

void CharGrid::keyPressEvent(QKeyEvent* event) {
  // A printable character is an answer, never a search by the view (which ignores case).
  if (choose_typed(event->text())) return;
  const QModelIndex before = currentIndex();
  QTableWidget::keyPressEvent(event);
  const QModelIndex after = currentIndex();
  if (after.isValid() && after != before) emit char_chosen(char_at(after.column(), after.row()));
}

void CharGrid::inputMethodEvent(QInputMethodEvent* event) {
  // Characters composed from dead keys or by an input method arrive here.
  if (choose_typed(event->commitString())) {
    event->accept();
    return;
  }
  QTableWidget::inputMethodEvent(event);
}

bool CharGrid::choose_typed(const QString& text) {
  const QList<uint> code_points = text.toUcs4();
  if (code_points.size() != 1) return false;
  const std::optional<Char1252> ch = Char1252Of(code_points.front());
  if (!ch || !QChar::isPrint(code_points.front())) return false;
  const int index = *ch - 32;
  setCurrentCell(index / kColumns, index % kColumns);
  emit char_chosen(*ch);
  return true;
}

}  // namespace lexavo
