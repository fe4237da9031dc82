/*
 * Probes the disk for a shipped file in two places, and signals a miss only by returning a path
 * where no file stands.
 */
#include "io/shipped_files.h"

#include <QDir>
#include <QFileInfo>

namespace lexavo {

QString ShippedFile(const QString& program_folder, const QString& name) {
  const QDir folder(program_folder);
  const QString beside = folder.filePath(name);
  if (QFileInfo(beside).isFile()) return beside;
  // From a program folder /opt/x/bin this gives /opt/x/share/lexavo/ and the name, with the ".."
  // folded away.
  const QString installed = QDir::cleanPath(folder.filePath(QStringLiteral("../share/lexavo/") + name));
  return QFileInfo(installed).isFile() ? installed : beside;
}

}  // namespace lexavo
