#include "app/speed_button.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace lexavo {

SpeedButton::SpeedButton(QWidget* parent) : QToolButton(parent) {
  setAutoRaise(true);
  // Clicking one leaves the keyboard focus where it was (on the grid, in the text).
  setFocusPolicy(Qt::NoFocus);
}

void SpeedButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionToolButton option;
  initStyleOption(&option);

  // The style draws the flat panel (raised under the mouse, sunken when down) ...
  QStyleOptionToolButton panel = option;
  panel.text.clear();
  panel.icon = QIcon();
  painter.drawComplexControl(QStyle::CC_ToolButton, panel);

  // ... and the picture and the caption go in the middle, as one group.
  const bool show_icon = !option.icon.isNull() && toolButtonStyle() != Qt::ToolButtonTextOnly;
  const bool show_text = !option.text.isEmpty() && toolButtonStyle() != Qt::ToolButtonIconOnly;
  const QSize icon_size = show_icon ? option.iconSize : QSize();
  const int gap = show_icon && show_text ? 4 : 0;
  const int text_width = show_text ? option.fontMetrics.horizontalAdvance(option.text) : 0;
  QRect content(0, 0, icon_size.width() + gap + text_width, std::max(icon_size.height(), option.fontMetrics.height()));
  content.moveCenter(rect().center());
  if (isDown() || isChecked()) {
    content.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                      style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
  }
  if (show_icon) {
    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    const QRect icon_rect(content.left(), content.center().y() - icon_size.height() / 2 + 1, icon_size.width(),
                          icon_size.height());
    painter.drawPixmap(icon_rect, option.icon.pixmap(icon_size, devicePixelRatio(), mode));
  }
  if (show_text) {
    const QRect text_rect(content.left() + icon_size.width() + gap, content.top(), text_width, content.height());
    painter.drawItemText(text_rect, Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isEnabled(), option.text,
                         QPalette::ButtonText);
  }
}

}  // namespace lexavo
