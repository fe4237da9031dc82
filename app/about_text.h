// What the About box says: the program, its version and its licence.
#pragma once

#include <QString>

namespace lexavo {

QString AboutText();

}  // namespace lexavo
