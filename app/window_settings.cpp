/*
 * Keeps the window's state and the last files chosen in an INI file of the user. Each getter and
 * setter works on its own short-lived QSettings object, so no state is held here between calls.
 * File names are stored under one key for each kind, and names saved to under a second key derived
 * from it.
 */
#include "app/window_settings.h"

#include <QSettings>
#include <QVariant>
#include <memory>

namespace lexavo {
namespace {

// Opened anew for each use, so that the file always holds what was last set.
std::unique_ptr<QSettings> Settings() {
  // The object lives until the end of the caller's statement, and its destructor writes pending
  // changes out.
  return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Lexavo"),
                                     QStringLiteral("Lexavo"));
}

QString KeyOf(FileKind kind) {
  switch (kind) {
    case FileKind::page:
      return QStringLiteral("files/page");
    case FileKind::bank:
      return QStringLiteral("files/bank");
    case FileKind::text:
      return QStringLiteral("files/text");
  }
  return {};
}

}  // namespace

QByteArray WindowSettings::geometry() { return Settings()->value(QStringLiteral("window/geometry")).toByteArray(); }

void WindowSettings::set_geometry(const QByteArray& geometry) {
  Settings()->setValue(QStringLiteral("window/geometry"), geometry);
}

int WindowSettings::sheet() { return Settings()->value(QStringLiteral("window/sheet"), -1).toInt(); }

void WindowSettings::set_sheet(int index) { Settings()->setValue(QStringLiteral("window/sheet"), index); }

QString WindowSettings::last_file(FileKind kind) { return Settings()->value(KeyOf(kind)).toString(); }

void WindowSettings::set_last_file(FileKind kind, const QString& file_name) {
  Settings()->setValue(KeyOf(kind), file_name);
}

QString WindowSettings::last_saved_file(FileKind kind) {
  // The suffix keeps both names apart: a page uses "files/page" and "files/page_saved".
  return Settings()->value(KeyOf(kind) + QStringLiteral("_saved")).toString();
}

void WindowSettings::set_last_saved_file(FileKind kind, const QString& file_name) {
  Settings()->setValue(KeyOf(kind) + QStringLiteral("_saved"), file_name);
}

}  // namespace lexavo
