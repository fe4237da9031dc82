// Widgets in io: the check must refuse it.
#include <QWidget>
