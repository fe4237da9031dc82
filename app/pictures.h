// The pictures of the window's speed buttons, drawn as SVG and shipped as resources.
#pragma once

#include <QIcon>
#include <QString>

namespace lexavo {

// The picture ":/pictures/<name>.svg" at the sizes the buttons use; a null icon when the
// program was built without it.
QIcon Picture(const QString& name);

}  // namespace lexavo
