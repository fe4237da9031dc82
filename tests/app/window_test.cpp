// The window as a whole: how it starts, its controls, its hints, the default bank, the
// bank commands, and the error box that ends a failing command.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QSlider>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include "image_box.h"
#include "qt_platform.h"
#include "scroll_box.h"
#include "zoom.h"
#include "window_fixture.h"

using lexavo::MainWindow;
using lexavo::testing::LetterPage;
using lexavo::testing::WindowUnderTest;

namespace {

// Learns the lines of a page formatted ("A" on the first line, "B" on the second, ...).
void LearnFormatted(MainWindow& window, const QStringList& lines) {
  window.ImagePage->SetPicture(LetterPage(lines));
  window.CheckBoxLearnFormat->setChecked(true);
  window.BtnLearnPageClick();
  window.CheckBoxLearnFormat->setChecked(false);
}

// Writes a bank of the letters of `lines`, learned formatted, to `file_name`; returns the
// number of its patterns.
int WriteBank(const QString& file_name, const QStringList& lines) {
  QTemporaryDir folder;
  MainWindow window(folder.path());
  LearnFormatted(window, lines);
  window.Scanner->save_bank(QFile::encodeName(file_name).toStdString());
  return window.Scanner->bank.size();
}

void WriteFile(const QString& file_name, const QByteArray& bytes) {
  QFile file(file_name);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

bool StripIsWhite(const lexavo::PaintBox& box) {
  const lexavo::GreyRaster& raster = box.backing();
  for (int y = 0; y < raster.height(); ++y) {
    for (int x = 0; x < raster.width(); ++x) {
      if (raster.scan_line(y)[x] != lexavo::kWhite) return false;
    }
  }
  return true;
}

}  // namespace

class WindowTest : public QObject {
  Q_OBJECT
 private slots:
  void StartsAsDesigned() {
    QTemporaryDir folder;
    WindowUnderTest under_test(folder.path());
    MainWindow& w = under_test.window;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    QCOMPARE(w.windowTitle(), QStringLiteral("Lexavo  V 1.0"));
    QCOMPARE(w.size(), QSize(640, 480));
    QCOMPARE(w.PageControl->count(), 3);
    QCOMPARE(w.PageControl->tabText(0), QStringLiteral("Recognize"));
    QCOMPARE(w.PageControl->tabText(1), QStringLiteral("Text View"));
    QCOMPARE(w.PageControl->tabText(2), QStringLiteral("Learn"));
    QCOMPARE(w.PageControl->currentWidget(), w.TabSheetRecog);
    // The built-in page, fitted to the window.
    QCOMPARE(w.ImagePage->Picture().size(), QSize(1764, 3080));
    const auto fitted = lexavo::FitToWindowBounds(1764, 3080, w.ScrollBox->width(), w.ScrollBox->height());
    QCOMPARE(w.ImagePage->geometry(), QRect(fitted->left, fitted->top, fitted->width, fitted->height));

    QVERIFY(w.BtnZToFit->isChecked());
    QVERIFY(!w.BtnZ100x100->isChecked());
    QVERIFY(!w.BtnZPageW->isChecked());
    QVERIFY(w.BtnParLeft->isChecked());
    for (QToolButton* up : {w.BtnParCent, w.BtnParRigh, w.BtnFntBold, w.BtnFntItal, w.BtnFntUnde, w.BtnElePunt}) {
      QVERIFY2(!up->isChecked(), qPrintable(up->objectName()));
    }
    QVERIFY(!w.BtnSkipC->isEnabled());
    QVERIFY(!w.BtnBrekC->isEnabled());
    QVERIFY(w.BtnLearnPage->isEnabled());

    QCOMPARE(w.LabelTol->text(), QStringLiteral("Tolerance = 90"));
    QCOMPARE(w.LabelStrGrid->text(), QStringLiteral("Click to Show related Patterns"));
    QCOMPARE(w.TrackBarTol->value(), 90);
    QCOMPARE(w.TrackBarTol->maximum(), 100);
    QCOMPARE(w.TrackBarTol->pageStep(), 10);
    QCOMPARE(w.TrackBarDelay->value(), 0);
    QCOMPARE(w.TrackBarDelay->maximum(), 1000);
    QCOMPARE(w.TrackBarDelay->pageStep(), 100);
    for (QCheckBox* box : {w.CheckBoxShowChar, w.CheckBoxLearnFormat, w.CheckBoxSlow}) QVERIFY(!box->isChecked());
    QCOMPARE(w.StaticTextChar->text(), QStringLiteral("A"));
    QCOMPARE(w.StaticTextCharLearn->text(), QStringLiteral("A"));
    QVERIFY(w.RichEditText->document()->isEmpty());
    QVERIFY(w.StatusBar->currentMessage().isEmpty());

    QCOMPARE(w.PaintBoxChar->size(), QSize(64, 64));
    QCOMPARE(w.PaintBoxChrarLearn->size(), QSize(64, 64));
    QCOMPARE(w.PaintBoxPatt->size(), QSize(384, 64));
    QCOMPARE(w.StringGrid->columnCount(), 32);
    QCOMPARE(w.StringGrid->rowCount(), 7);
    QCOMPARE(w.StringGrid->columnWidth(5), 18);
    QCOMPARE(w.StringGrid->rowHeight(5), 20);
    QVERIFY(!w.StringGrid->horizontalHeader()->isVisible());
    QVERIFY(!w.StringGrid->verticalHeader()->isVisible());
    QCOMPARE(w.StringGrid->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(under_test.errors.isEmpty());
  }

  void NamesEveryControlByItsDesignName() {
    QTemporaryDir folder;
    MainWindow w(folder.path());
    const char* names[] = {
        "PanelTop", "BtnRapid", "BtnScanPage", "BtnSelSrc", "BtnLoadPage", "BtnSavePage", "PageControl",
        "TabSheetRecog", "PanelImageTop", "BtnZToFit", "BtnZ100x100", "BtnZPageW", "BtnEvalPage", "Label4",
        "TrackBarDelay", "CheckBoxShowChar", "Label1", "Bevel1", "PaintBoxChar", "Label3", "StaticTextChar",
        "ScrollBox", "ImagePage", "TabSheetText", "PanelTextTop", "BtnOpenText", "BtnSaveText", "CBFontRich",
        "CBColorRich", "CBSizeRich", "BtnFntBold", "BtnFntItal", "BtnFntUnde", "BtnParLeft", "BtnParCent",
        "BtnParRigh", "BtnElePunt", "RichEditText", "TabSheetLearn", "BtnLoadBank", "BtnClearBank", "BtnSaveBank",
        "CheckBoxLearnFormat", "CheckBoxSlow", "BtnLearnPage", "BtnBrekC", "LabelTol", "TrackBarTol", "Label5",
        "Bevel3", "PaintBoxChrarLearn", "Label2", "Bevel2", "PaintBoxPatt", "Label6", "StaticTextCharLearn",
        "BtnSkipC", "LabelStrGrid", "StringGrid", "StatusBar", "OpenDialog", "SaveDialog"};
    for (const char* name : names) QVERIFY2(w.findChild<QObject*>(QString::fromLatin1(name)) != nullptr, name);
  }

  void SpeedButtonsShowTheirPictures_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("has_picture");
    for (const char* name : {"BtnRapid", "BtnScanPage", "BtnLoadPage", "BtnSavePage", "BtnZToFit", "BtnZ100x100",
                             "BtnZPageW", "BtnEvalPage", "BtnOpenText", "BtnSaveText", "BtnFntBold", "BtnFntItal",
                             "BtnFntUnde", "BtnParLeft", "BtnParCent", "BtnParRigh", "BtnElePunt", "BtnLoadBank",
                             "BtnClearBank", "BtnSaveBank", "BtnLearnPage", "BtnBrekC"}) {
      QTest::newRow(name) << QString::fromLatin1(name) << true;
    }
    QTest::newRow("BtnSelSrc") << QStringLiteral("BtnSelSrc") << false;
    QTest::newRow("BtnSkipC") << QStringLiteral("BtnSkipC") << false;
  }
  void SpeedButtonsShowTheirPictures() {
    QFETCH(QString, button);
    QFETCH(bool, has_picture);
    QTemporaryDir folder;
    MainWindow w(folder.path());
    const auto* speed_button = w.findChild<QToolButton*>(button);
    QVERIFY(speed_button != nullptr);
    QCOMPARE(!speed_button->icon().pixmap(16, 16).isNull(), has_picture);
  }

  void DesignFontsResolveToMetricCompatibleFonts() {
    QTemporaryDir folder;
    MainWindow w(folder.path());
    QCOMPARE(QFontInfo(w.StringGrid->font()).family(), QStringLiteral("Liberation Sans"));
    QVERIFY(QFontInfo(w.StringGrid->font()).bold());
    QCOMPARE(QFontInfo(w.StaticTextChar->font()).family(), QStringLiteral("Liberation Serif"));
    QCOMPARE(QFontInfo(w.RichEditText->font()).family(), QStringLiteral("Liberation Mono"));
    QCOMPARE(QFontInfo(w.Label4->font()).family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(QFontInfo(w.Label4->font()).pixelSize(), 11);
  }

  void GridHoldsCodes32To255_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::newRow("space") << 0 << 0 << QStringLiteral(" ");
    QTest::newRow("question mark") << 31 << 0 << QStringLiteral("?");
    QTest::newRow("capital A") << 1 << 1 << QStringLiteral("A");
    QTest::newRow("grave accent") << 0 << 2 << QStringLiteral("`");
    QTest::newRow("euro sign, code 128") << 0 << 3 << QString(QChar(0x20AC));
    QTest::newRow("y with diaeresis, code 255") << 31 << 6 << QString(QChar(0x00FF));
  }
  void GridHoldsCodes32To255() {
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(QString, text);
    QTemporaryDir folder;
    MainWindow w(folder.path());
    QCOMPARE(w.StringGrid->item(row, column)->text(), text);
    QVERIFY(!(w.StringGrid->item(row, column)->flags() & Qt::ItemIsEditable));
  }

  void StatusBarShowsTheLongHintOfTheControlUnderTheMouse() {
    QTemporaryDir folder;
    WindowUnderTest under_test(folder.path());
    MainWindow& w = under_test.window;
    under_test.ShowSheet(w.TabSheetLearn);
    QTest::mouseMove(w.TrackBarTol);
    QTRY_COMPARE(w.StatusBar->currentMessage(), QStringLiteral("Change Learning Tolerance"));
    QTest::mouseMove(w.LabelTol);
    QTRY_COMPARE(w.StatusBar->currentMessage(), QString());

    w.PageControl->setCurrentWidget(w.TabSheetRecog);
    QTest::mouseMove(w.TrackBarDelay);
    QTRY_COMPARE(w.StatusBar->currentMessage(), QStringLiteral("Change Scan Velocity"));
    QTest::mouseMove(w.BtnEvalPage);
    QTRY_COMPARE(w.StatusBar->currentMessage(), QString());
    QVERIFY(w.TrackBarTol->toolTip().isEmpty());
  }

  void LoadsTheDefaultBankFromTheProgramFolder() {
    QTemporaryDir folder;
    const int patterns = WriteBank(folder.filePath("Default.OCR"), {"AAA", "BB"});
    QVERIFY(patterns > 0);
    WindowUnderTest under_test(folder.path());
    QCOMPARE(under_test.window.Scanner->bank.size(), 0);
    under_test.window.show();
    QCOMPARE(under_test.window.Scanner->bank.size(), patterns);
    QVERIFY(under_test.errors.isEmpty());
  }

  void StartsWithAnEmptyBankWithoutDefaultBankBesideTheProgram() {
    QTemporaryDir program_folder;
    QTemporaryDir current_folder;
    QVERIFY(WriteBank(current_folder.filePath("Default.OCR"), {"AAA"}) > 0);
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(current_folder.path()));
    WindowUnderTest under_test(program_folder.path());
    under_test.window.show();
    QVERIFY(QDir::setCurrent(previous));
    QCOMPARE(under_test.window.Scanner->bank.size(), 0);
    QVERIFY(under_test.errors.isEmpty());
  }

  void ReportsADamagedDefaultBankAndOpensAllTheSame() {
    QTemporaryDir folder;
    WriteFile(folder.filePath("Default.OCR"), "not a bank at all");
    WindowUnderTest under_test(folder.path());
    under_test.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&under_test.window));
    QCOMPARE(under_test.errors.size(), 1);
    QVERIFY2(under_test.errors[0].contains("Default.OCR"), qPrintable(under_test.errors[0]));
    QCOMPARE(under_test.window.Scanner->bank.size(), 0);
  }

  void LoadBankAppendsAndClearBankEmpties() {
    QTemporaryDir folder;
    const QString bank = folder.filePath("letters.OCR");
    const int patterns = WriteBank(bank, {"AAA", "BB"});
    WindowUnderTest under_test(folder.path());
    MainWindow& w = under_test.window;

    under_test.chosen_files = {bank, bank};
    w.BtnLoadBank->click();
    w.BtnLoadBank->click();
    QCOMPARE(w.Scanner->bank.size(), 2 * patterns);
    QCOMPARE(under_test.dialogs.size(), std::size_t{2});
    QCOMPARE(under_test.dialogs[0].mode, QFileDialog::AcceptOpen);
    QCOMPARE(under_test.dialogs[0].filters, (QStringList{"OCR Bank Files (*.OCR *.ocr)", "All Files (*)"}));

    w.BtnClearBank->click();
    QCOMPARE(w.Scanner->bank.size(), 0);
    under_test.chosen_files = {bank};
    w.BtnLoadBank->click();
    QCOMPARE(w.Scanner->bank.size(), patterns);

    // Cancelling the dialog changes nothing.
    w.BtnLoadBank->click();
    QCOMPARE(w.Scanner->bank.size(), patterns);
    QVERIFY(under_test.errors.isEmpty());
  }

  void SaveBankWritesWhatLoadBankReads() {
    QTemporaryDir folder;
    WindowUnderTest under_test(folder.path());
    MainWindow& w = under_test.window;
    LearnFormatted(w, {"AA", "BBB"});
    const int patterns = w.Scanner->bank.size();
    QVERIFY(patterns > 0);

    const QString bank = folder.filePath("saved.OCR");
    under_test.chosen_files = {bank};
    w.BtnSaveBank->click();
    QCOMPARE(under_test.dialogs.back().mode, QFileDialog::AcceptSave);
    QCOMPARE(under_test.dialogs.back().default_suffix, QStringLiteral("OCR"));
    QCOMPARE(under_test.dialogs.back().filters, (QStringList{"OCR Bank Files (*.OCR *.ocr)", "All Files (*)"}));

    w.BtnClearBank->click();
    under_test.chosen_files = {bank};
    w.BtnLoadBank->click();
    QCOMPARE(w.Scanner->bank.size(), patterns);
    QVERIFY(under_test.errors.isEmpty());
  }

  void ADamagedBankFileIsReportedAndTheBankKept() {
    QTemporaryDir folder;
    const QString good = folder.filePath("good.OCR");
    const int patterns = WriteBank(good, {"AAA"});
    const QString damaged = folder.filePath("damaged.OCR");
    QFile original(good);
    QVERIFY(original.open(QIODevice::ReadOnly));
    WriteFile(damaged, original.readAll().left(static_cast<qsizetype>(original.size() / 2)));

    WindowUnderTest under_test(folder.path());
    MainWindow& w = under_test.window;
    under_test.chosen_files = {good, damaged, folder.filePath("missing.OCR")};
    w.BtnLoadBank->click();
    w.BtnLoadBank->click();
    w.BtnLoadBank->click();
    QCOMPARE(under_test.errors.size(), 2);
    QVERIFY2(under_test.errors[0].contains("damaged.OCR"), qPrintable(under_test.errors[0]));
    QVERIFY2(under_test.errors[1].contains("missing.OCR"), qPrintable(under_test.errors[1]));
    QCOMPARE(w.Scanner->bank.size(), patterns);
    // The window goes on working after the error.
    w.BtnClearBank->click();
    QCOMPARE(w.Scanner->bank.size(), 0);
  }

  void GridShowsACharactersPatternsWhileIdle() {
    QTemporaryDir folder;
    WindowUnderTest under_test(folder.path());
    MainWindow& w = under_test.window;
    LearnFormatted(w, {"AAA", "BBB"});
    under_test.ShowSheet(w.TabSheetLearn);

    under_test.ClickCell(2, 1);  // "B"
    QCOMPARE(w.StaticTextCharLearn->text(), QStringLiteral("B"));
    QVERIFY(!StripIsWhite(*w.PaintBoxPatt));
    const int patterns = w.Scanner->bank.size();

    under_test.ClickCell(3, 1);  // "C": no pattern
    QCOMPARE(w.StaticTextCharLearn->text(), QStringLiteral("C"));
    QVERIFY(StripIsWhite(*w.PaintBoxPatt));
    QCOMPARE(w.Scanner->bank.size(), patterns);
  }

  void ToleranceLabelFollowsTheTrackBar() {
    QTemporaryDir folder;
    MainWindow w(folder.path());
    w.TrackBarTol->setValue(55);
    QCOMPARE(w.LabelTol->text(), QStringLiteral("Tolerance = 55"));
    w.TrackBarTol->setValue(0);
    QCOMPARE(w.LabelTol->text(), QStringLiteral("Tolerance = 0"));
  }
};

QTEST_MAIN(WindowTest)
#include "window_test.moc"
