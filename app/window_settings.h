// What the window remembers between runs: its place and size, the sheet in front, and for
// each kind of file the last one chosen in a file dialog. Kept in the user's settings of
// the program (QSettings); tests point QSettings at a folder of their own.
#pragma once

#include <QByteArray>
#include <QString>

namespace lexavo {

enum class FileKind { page, bank, text };

class WindowSettings {
 public:
  static QByteArray geometry();
  static void set_geometry(const QByteArray& geometry);
  // The index of the sheet that was in front, or -1.
  static int sheet();
  static void set_sheet(int index);
  // The full name of the last file of that kind, or an empty string.
  static QString last_file(FileKind kind);
  static void set_last_file(FileKind kind, const QString& file_name);
  // The full name of the last file of that kind saved to, or an empty string: what a save
  // dialog may offer (never a file only read from).
  static QString last_saved_file(FileKind kind);
  static void set_last_saved_file(FileKind kind, const QString& file_name);
};

}  // namespace lexavo
