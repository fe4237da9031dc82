// The window's file-type filters, written as "Description|*.EXT|Description|*.*" pairs,
// turned into the name filters of Qt's file dialogs.
#pragma once

#include <QString>
#include <QStringList>

namespace lexavo {

// "Images Files|*.BMP|All Files|*.*" -> {"Images Files (*.BMP *.bmp)", "All Files (*)"}.
// Extensions match in either case, as they would on the file systems the names come from.
QStringList NameFiltersOf(const QString& filter);

// "All Page Files|*.BMP;*.PNG;...;*.PDF": every format the page files are read in.
QString PageFilesFilter();

inline const QString kPageFilter = QStringLiteral("Images Files|*.BMP|All Files|*.*");
inline const QString kBankFilter = QStringLiteral("OCR Bank Files|*.OCR|All Files|*.*");
inline const QString kBankExtension = QStringLiteral("OCR");
inline const QString kTextFilter = QStringLiteral("Text Files|*.TXT|Rich Text Files|*.RTF|All Files|*.*");
// Open: both kinds of text at once first.
inline const QString kOpenTextFilter = QStringLiteral("Text and Rich Text Files|*.TXT;*.RTF|") + kTextFilter;
// Save As once a page has been read: the page as a searchable PDF besides.
inline const QString kTextOrPdfFilter =
    QStringLiteral("Text Files|*.TXT|Rich Text Files|*.RTF|PDF (searchable)|*.PDF|All Files|*.*");
inline const QString kTextExtension = QStringLiteral("RTF");

}  // namespace lexavo
