/*
 * Turns mask lists into the patterns Qt's file dialogs take, and builds the page filter from the
 * image formats Qt can read at run time, plus PDF.
 */
#include "app/file_filters.h"

#include <QImageReader>

namespace lexavo {
namespace {

QStringList PatternsOf(const QString& masks) {
  QStringList patterns;
  for (const QString& mask : masks.split(u';', Qt::SkipEmptyParts)) {
    const QString trimmed = mask.trimmed();
    // Qt would match *.* only against names with a dot; a lone * takes every name.
    if (trimmed == u"*.*") {
      patterns << QStringLiteral("*");
      continue;
    }
    patterns << trimmed;
    // *.BMP yields *.BMP and *.bmp; the check drops a variant equal to a pattern already listed.
    for (const QString& variant : {trimmed.toLower(), trimmed.toUpper()}) {
      if (!patterns.contains(variant)) patterns << variant;
    }
  }
  return patterns;
}

}  // namespace

QString PageFilesFilter() {
  QStringList masks;
  for (const QByteArray& format : QImageReader::supportedImageFormats()) {
    masks << QStringLiteral("*.") + QString::fromLatin1(format).toUpper();
  }
  // PDF pages are rendered by the page files themselves, not by an image reader.
  if (!masks.contains(QStringLiteral("*.PDF"))) masks << QStringLiteral("*.PDF");
  return QStringLiteral("All Page Files|") + masks.join(u';');
}

QStringList NameFiltersOf(const QString& filter) {
  const QStringList parts = filter.split(u'|');
  QStringList name_filters;
  // Steps over pairs of description and masks; a last description without masks is left out.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    name_filters << QStringLiteral("%1 (%2)").arg(parts[i], PatternsOf(parts[i + 1]).join(u' '));
  }
  return name_filters;
}

}  // namespace lexavo
