// The window's "Description|*.EXT" filters as Qt dialog name filters.
#include "app/file_filters.h"

#include <QTest>

// Qt Test runs Converts once for each row of Converts_data, pairing the two by the _data suffix,
// and each failure is reported under its row's name.
class FileFiltersTest : public QObject {
  Q_OBJECT
 private slots:
  void Converts_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("name_filters");
    QTest::newRow("pages") << lexavo::kPageFilter << QStringList{"Images Files (*.BMP *.bmp)", "All Files (*)"};
    QTest::newRow("banks") << lexavo::kBankFilter << QStringList{"OCR Bank Files (*.OCR *.ocr)", "All Files (*)"};
    QTest::newRow("one pair") << QStringLiteral("Images Files|*.BMP") << QStringList{"Images Files (*.BMP *.bmp)"};
    // Each mask is followed by its other case, whichever was written: *.TXT adds *.txt, and *.rtf
    // adds *.RTF.
    QTest::newRow("several masks in one pair")
        << QStringLiteral("Texts|*.TXT;*.rtf") << QStringList{"Texts (*.TXT *.txt *.rtf *.RTF)"};
    QTest::newRow("a description without masks is dropped") << QStringLiteral("Lonely") << QStringList{};
  }
  void Converts() {
    QFETCH(QString, filter);
    QFETCH(QStringList, name_filters);
    QCOMPARE(lexavo::NameFiltersOf(filter), name_filters);
  }
};

// No application object is created, as only strings are compared.
QTEST_APPLESS_MAIN(FileFiltersTest)
#include "file_filters_test.moc"
