/*
 * Renders one SVG resource into an icon of four sizes, clearing each pixmap to transparent first
 * because a new QPixmap starts with undefined pixels.
 */
#include "app/pictures.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace lexavo {

QIcon Picture(const QString& name) {
  QSvgRenderer renderer(QStringLiteral(":/pictures/%1.svg").arg(name));
  if (!renderer.isValid()) return {};
  QIcon icon;
  for (const int size : {16, 20, 24, 32}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace lexavo
