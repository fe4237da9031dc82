// "1 line", "2 lines": a number with its noun in the form the number takes.
#pragma once

#include <QString>

namespace lexavo {

inline QString Counted(long long count, const QString& one, const QString& many) {
  return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? one : many);
}

}  // namespace lexavo
