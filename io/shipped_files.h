// Where the programs find the files shipped with them (the default bank).
#pragma once

#include <QString>

namespace lexavo {

// `name` beside the program (a build tree), else in share/lexavo of the install prefix
// (bin/../share/lexavo); the path beside the program when neither holds it.
QString ShippedFile(const QString& program_folder, const QString& name);

}  // namespace lexavo
