// The window as a whole: how it starts, its controls, its hints, the default bank, the
// bank commands, and the error box that ends a failing command.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSlider>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include "app/about_text.h"
#include "app/image_box.h"
#include "app/qt_platform.h"
#include "app/scroll_box.h"
#include "app/zoom.h"
#include "tests/app/window_fixture.h"

using lexavo::MainWindow;
using lexavo::MainWindowControls;
using lexavo::test_support::LearnFormatted;
using lexavo::test_support::LetterPage;
using lexavo::test_support::UseSettingsIn;
using lexavo::test_support::WindowFixture;

namespace {

// Writes a bank of the letters of `lines`, learned formatted, to `file_name`; returns the
// number of its patterns.
int WriteBank(const QString& file_name, const QStringList& lines) {
  // The folder is declared before the window, so it is deleted after it. The window is never
  // shown, and shipped banks load only on show, so its bank holds just what LearnFormatted puts
  // in.
  QTemporaryDir folder;
  MainWindow window(folder.path());
  LearnFormatted(window, lines);
  window.scanner().save_bank(QFile::encodeName(file_name).toStdString());
  // Callers compare this count with the size of a bank loaded from the file, so it is read from
  // the same bank that was just saved.
  return window.scanner().bank().size();
}

// Replaces what the file held before. QVERIFY returns only from this helper: a file that won't
// open marks the test as failed, but the calling test runs on. The bytes are flushed when `file`
// is destroyed at the end.
void WriteFile(const QString& file_name, const QByteArray& bytes) {
  QFile file(file_name);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

QString DebugText(const QVariant& value) {
  QString text;
  // The temporary QDebug writes into `text` and is destroyed at the end of this statement, so the
  // string is complete before it is returned. A named QDebug would still be alive at the return
  // and might hold text back.
  QDebug(&text) << value;
  return text;
}

// Reads the raster behind the box, not the screen, so it works without a repaint. One pixel that
// is not exactly kWhite gives false, however light its grey; a raster without pixels gives true.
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

// Qt Test runs each private slot as a test, and calls a slot named with the ending _data first to
// fill the rows of its partner. The class has no fields: a test that needs a window builds its
// own, so tests can be added or reordered without passing state through the object.
class WindowTest : public QObject {
  Q_OBJECT
 private slots:
  // Shows the window, then walks a table of expected values. The first mismatch ends the test, so
  // later rows go unchecked until it is mended.
  void StartsAsDesigned() {
    WindowFixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    const MainWindow& w = f.window;
    const MainWindowControls& ui = f.ui;

    // Each value the design gives the window at the start: what, its value, the design's.
    struct DesignValue {
      const char* what;
      // A function rather than a value, so that building the table reads nothing from the window;
      // the loop below does the reading, one row at a time.
      std::function<QVariant()> actual;
      QVariant expected;
    };
    // The expected type should match what the getter returns, since both sides are compared as
    // QVariants: a QSize for sizes, a bool for check states, a QString for captions. An empty
    // status message matches QString(), because null and empty strings compare equal.
    const DesignValue design[] = {
        {"title", [&] { return QVariant(w.windowTitle()); }, QStringLiteral("Lexavo  V 1.0")},
        {"size", [&] { return QVariant(w.size()); }, QSize(640, 480)},
        {"sheets", [&] { return QVariant(ui.sheets->count()); }, 3},
        {"sheet 1", [&] { return QVariant(ui.sheets->tabText(0)); }, QStringLiteral("Recognize")},
        {"sheet 2", [&] { return QVariant(ui.sheets->tabText(1)); }, QStringLiteral("Text View")},
        {"sheet 3", [&] { return QVariant(ui.sheets->tabText(2)); }, QStringLiteral("Learn")},
        {"Recognize in front", [&] { return QVariant(ui.sheets->currentWidget() == ui.recognize_sheet); }, true},
        {"built-in page", [&] { return QVariant(ui.page_image->picture().size()); }, QSize(1764, 3080)},
        {"zoom to fit", [&] { return QVariant(ui.zoom_fit_button->isChecked()); }, true},
        {"zoom 100 %", [&] { return QVariant(ui.zoom_actual_size_button->isChecked()); }, false},
        {"zoom to page width", [&] { return QVariant(ui.zoom_page_width_button->isChecked()); }, false},
        {"align left", [&] { return QVariant(ui.align_left_button->isChecked()); }, true},
        {"align centre", [&] { return QVariant(ui.align_centre_button->isChecked()); }, false},
        {"align right", [&] { return QVariant(ui.align_right_button->isChecked()); }, false},
        {"bold", [&] { return QVariant(ui.bold_button->isChecked()); }, false},
        {"italic", [&] { return QVariant(ui.italic_button->isChecked()); }, false},
        {"underline", [&] { return QVariant(ui.underline_button->isChecked()); }, false},
        {"bullets", [&] { return QVariant(ui.bullets_button->isChecked()); }, false},
        {"Skip enabled", [&] { return QVariant(ui.skip_char_button->isEnabled()); }, false},
        {"Break enabled", [&] { return QVariant(ui.break_learning_button->isEnabled()); }, false},
        {"Begin Learning enabled", [&] { return QVariant(ui.begin_learning_button->isEnabled()); }, true},
        {"tolerance label", [&] { return QVariant(ui.tolerance_label->text()); }, QStringLiteral("Tolerance = 90")},
        {"grid label", [&] { return QVariant(ui.grid_label->text()); },
         QStringLiteral("Click to Show related Patterns")},
        {"tolerance", [&] { return QVariant(ui.tolerance_slider->value()); }, 90},
        {"tolerance maximum", [&] { return QVariant(ui.tolerance_slider->maximum()); }, 100},
        {"tolerance page step", [&] { return QVariant(ui.tolerance_slider->pageStep()); }, 10},
        {"scan speed", [&] { return QVariant(ui.scan_speed_slider->value()); }, 0},
        {"scan speed maximum", [&] { return QVariant(ui.scan_speed_slider->maximum()); }, 1000},
        {"scan speed page step", [&] { return QVariant(ui.scan_speed_slider->pageStep()); }, 100},
        {"Show Char", [&] { return QVariant(ui.show_char_check->isChecked()); }, false},
        {"Show layout", [&] { return QVariant(ui.show_layout_check->isChecked()); }, false},
        {"Show layout caption", [&] { return QVariant(ui.show_layout_check->text()); }, QStringLiteral("Show layout")},
        {"Learn from Formatted", [&] { return QVariant(ui.learn_formatted_check->isChecked()); }, false},
        {"Learn Slow", [&] { return QVariant(ui.learn_slow_check->isChecked()); }, false},
        {"character", [&] { return QVariant(ui.character_box->text()); }, QStringLiteral("A")},
        {"learn character", [&] { return QVariant(ui.learn_character_box->text()); }, QStringLiteral("A")},
        {"text empty", [&] { return QVariant(ui.text_edit->document()->isEmpty()); }, true},
        {"status message", [&] { return QVariant(ui.status_bar->currentMessage()); }, QString()},
        {"glyph box", [&] { return QVariant(ui.glyph_box->size()); }, QSize(64, 64)},
        {"learn glyph box", [&] { return QVariant(ui.learn_glyph_box->size()); }, QSize(64, 64)},
        {"patterns box", [&] { return QVariant(ui.patterns_box->size()); }, QSize(384, 64)},
        {"grid columns", [&] { return QVariant(ui.char_grid->columnCount()); }, 32},
        {"grid rows", [&] { return QVariant(ui.char_grid->rowCount()); }, 7},
        {"grid column width", [&] { return QVariant(ui.char_grid->columnWidth(5)); }, 18},
        {"grid row height", [&] { return QVariant(ui.char_grid->rowHeight(5)); }, 20},
        {"grid column headers", [&] { return QVariant(ui.char_grid->horizontalHeader()->isVisible()); }, false},
        {"grid row headers", [&] { return QVariant(ui.char_grid->verticalHeader()->isVisible()); }, false},
        {"grid editable", [&] { return QVariant(ui.char_grid->editTriggers() != QAbstractItemView::NoEditTriggers); },
         false},
    };
    for (const DesignValue& value : design) {
      // Read once, so that the value compared is also the value printed when the row fails.
      const QVariant actual = value.actual();
      QVERIFY2(
          actual == value.expected,
          qPrintable(
              QStringLiteral("%1: %2 instead of %3").arg(value.what, DebugText(actual), DebugText(value.expected))));
    }
    // The built-in page, fitted to the window.
    const auto fitted = lexavo::FitToWindowBounds(1764, 3080, ui.page_scroll->width(), ui.page_scroll->height());
    // The expected rectangle is worked out from the scroll area's present size, not from fixed
    // numbers, so a change in the layout around the page does not break this check. 1764 and 3080
    // must stay equal to the built-in page's size in the table above.
    QCOMPARE(ui.page_image->geometry(), QRect(fitted->left, fitted->top, fitted->width, fitted->height));
    QVERIFY(f.errors.isEmpty());
  }

  // Looks up each object name among the window's descendants at any depth. A renamed control fails
  // here with its old name as the message; a new control goes unnoticed until its name is added to
  // the list.
  void NamesEveryControl() {
    WindowFixture f;
    const char* names[] = {"toolPanel",
                           "rapidOcrButton",
                           "acquirePageButton",
                           "sourceButton",
                           "loadPageButton",
                           "savePageButton",
                           "sheets",
                           "recognizeSheet",
                           "recognizePanel",
                           "zoomFitButton",
                           "zoomActualSizeButton",
                           "zoomPageWidthButton",
                           "recognizeButton",
                           "scanSpeedLabel",
                           "scanSpeedSlider",
                           "showCharCheck",
                           "glyphLabel",
                           "glyphFrame",
                           "glyphBox",
                           "characterLabel",
                           "characterBox",
                           "pageScroll",
                           "pageImage",
                           "textSheet",
                           "textToolbar",
                           "openTextButton",
                           "saveTextButton",
                           "fontBox",
                           "colourBox",
                           "sizeBox",
                           "boldButton",
                           "italicButton",
                           "underlineButton",
                           "alignLeftButton",
                           "alignCentreButton",
                           "alignRightButton",
                           "bulletsButton",
                           "textEdit",
                           "learnSheet",
                           "loadBankButton",
                           "clearBankButton",
                           "saveBankButton",
                           "learnFormattedCheck",
                           "learnSlowCheck",
                           "beginLearningButton",
                           "breakLearningButton",
                           "toleranceLabel",
                           "toleranceSlider",
                           "learnGlyphLabel",
                           "learnGlyphFrame",
                           "learnGlyphBox",
                           "patternsLabel",
                           "patternsFrame",
                           "patternsBox",
                           "learnCharacterLabel",
                           "learnCharacterBox",
                           "skipCharButton",
                           "gridLabel",
                           "charGrid",
                           "statusBar",
                           "pageSelector",
                           "previousPageButton",
                           "pageLabel",
                           "nextPageButton",
                           "openDialog",
                           "saveDialog"};
    // The search is for QObject, not QWidget, so the list may also name children that are not
    // widgets. The dialogs must be descendants of the window too, or they are not found.
    for (const char* name : names) QVERIFY2(f.window.findChild<QObject*>(QString::fromLatin1(name)) != nullptr, name);
  }

  // One row per button, named after it, so a failure says which button it was. The loop adds the
  // 22 buttons with a picture; the two rows after it are buttons that must have none.
  void SpeedButtonsShowTheirPictures_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("has_picture");
    for (const char* name :
         {"rapidOcrButton",       "acquirePageButton",   "loadPageButton",  "savePageButton",  "zoomFitButton",
          "zoomActualSizeButton", "zoomPageWidthButton", "recognizeButton", "openTextButton",  "saveTextButton",
          "boldButton",           "italicButton",        "underlineButton", "alignLeftButton", "alignCentreButton",
          "alignRightButton",     "bulletsButton",       "loadBankButton",  "clearBankButton", "saveBankButton",
          "beginLearningButton",  "breakLearningButton"}) {
      QTest::newRow(name) << QString::fromLatin1(name) << true;
    }
    QTest::newRow("sourceButton") << QStringLiteral("sourceButton") << false;
    QTest::newRow("skipCharButton") << QStringLiteral("skipCharButton") << false;
  }
  void SpeedButtonsShowTheirPictures() {
    QFETCH(QString, button);
    QFETCH(bool, has_picture);
    WindowFixture f;
    const auto* speed_button = f.window.findChild<QToolButton*>(button);
    QVERIFY(speed_button != nullptr);
    // An icon without a picture gives a null pixmap, so this tells whether there is a picture, not
    // whether it is the right one.
    QCOMPARE(!speed_button->icon().pixmap(16, 16).isNull(), has_picture);
  }

  // QFontInfo reports the font the system really chose, where QFont would only repeat the family
  // asked for. The test therefore needs the Liberation fonts installed on the machine that runs
  // it.
  void DesignFontsResolveToMetricCompatibleFonts() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    QCOMPARE(QFontInfo(ui.char_grid->font()).family(), QStringLiteral("Liberation Sans"));
    QVERIFY(QFontInfo(ui.char_grid->font()).bold());
    QCOMPARE(QFontInfo(ui.character_box->font()).family(), QStringLiteral("Liberation Serif"));
    QCOMPARE(QFontInfo(ui.text_edit->font()).family(), QStringLiteral("Liberation Mono"));
    QCOMPARE(QFontInfo(ui.scan_speed_label->font()).family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(QFontInfo(ui.scan_speed_label->font()).pixelSize(), 11);
  }

  // The grid has 32 columns and starts at code 32, so a cell's code is 32 + 32 * row + column. "A"
  // is 32 + 32 * 1 + 1 = 65, and the last cell is 32 + 32 * 6 + 31 = 255. Codes from 128 follow
  // Windows-1252, which is why 128 is the euro sign U+20AC.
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
    // Codes without a character are empty cells.
    QTest::newRow("DEL, code 127") << 31 << 2 << QString();
    // 32 + 32 * 3 + 1 = 129, a code to which Windows-1252 gives no character.
    QTest::newRow("undefined code 129") << 1 << 3 << QString();
    QTest::newRow("undefined code 157") << 29 << 3 << QString();
  }
  void GridHoldsCodes32To255() {
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(QString, text);
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    // item() takes the row first, while the data rows give the column first. A code without a
    // character still needs an item of its own with empty text, since the pointer is used without
    // a check.
    QCOMPARE(ui.char_grid->item(row, column)->text(), text);
    // The start test checks the edit triggers of the whole grid; this checks the cell's own flag.
    QVERIFY(!(ui.char_grid->item(row, column)->flags() & Qt::ItemIsEditable));
  }

  // Moves the mouse between controls with and without a hint and watches the status bar. Moving on
  // to one without a hint has to clear the message, or the old hint would stay behind.
  void StatusBarShowsTheLongHintOfTheControlUnderTheMouse() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    // The mouse can only reach a control on the sheet in front, so the sheet is changed before
    // each group of moves.
    f.show_sheet(ui.learn_sheet);
    QTest::mouseMove(ui.tolerance_slider);
    // The message is set while mouse events are handled, so QTRY_COMPARE keeps the event loop
    // running until the text matches or its time runs out. A plain QCOMPARE could look too early.
    QTRY_COMPARE(ui.status_bar->currentMessage(), QStringLiteral("Change Learning Tolerance"));
    QTest::mouseMove(ui.tolerance_label);
    QTRY_COMPARE(ui.status_bar->currentMessage(), QString());

    ui.sheets->setCurrentWidget(ui.recognize_sheet);
    QTest::mouseMove(ui.scan_speed_slider);
    QTRY_COMPARE(ui.status_bar->currentMessage(), QStringLiteral("Change Scan Velocity"));
    QTest::mouseMove(ui.recognize_button);
    QTRY_COMPARE(ui.status_bar->currentMessage(), QString());
    // The slider's hint belongs to the status bar alone and must not pop up as a tooltip as well.
    QVERIFY(ui.tolerance_slider->toolTip().isEmpty());
  }

  void LoadsTheShippedBanksFromTheProgramFolderEachWhenThere() {
    struct Case {
      const char* name;
      bool default_bank;
      bool typed_bank;
    };
    // Each case builds a new fixture, so the banks of one case are not there for the next.
    for (const Case& c : {Case{"both", true, true}, Case{"Default.OCR alone", true, false},
                          Case{"Typed.OCR alone", false, true}}) {
      WindowFixture f;
      int patterns = 0;
      // The expected size is the sum of the banks written: with both files, the patterns of "AAA"
      // and "BB" plus those of "CCC". A second bank that replaced the first instead of adding to
      // it would fail the case "both".
      if (c.default_bank) patterns += WriteBank(f.folder.filePath("Default.OCR"), {"AAA", "BB"});
      if (c.typed_bank) patterns += WriteBank(f.folder.filePath("Typed.OCR"), {"CCC"});
      // Still empty although the files are already there: loading belongs to showing the window,
      // not to constructing it. This is what lets a test write its banks after the fixture is
      // made.
      QCOMPARE(f.window.scanner().bank().size(), 0);
      f.window.show();
      // Nothing waits between show() and this check, so the banks must be loaded by the time
      // show() returns.
      QVERIFY2(f.window.scanner().bank().size() == patterns, c.name);
      QVERIFY2(f.errors.isEmpty(), c.name);
    }
  }

  void ReportsADamagedTypedBankAndKeepsTheDefaultBank() {
    WindowFixture f;
    const int patterns = WriteBank(f.folder.filePath("Default.OCR"), {"AAA", "BB"});
    WriteFile(f.folder.filePath("Typed.OCR"), "not a bank at all");
    f.window.show();
    // Waiting for the exposed window shows that it opens in spite of the damaged bank.
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QCOMPARE(f.errors.size(), 1);
    QVERIFY2(f.errors[0].contains("Typed.OCR"), qPrintable(f.errors[0]));
    // The patterns from Default.OCR must survive the failure of the second file, and nothing of
    // that file may be added.
    QCOMPARE(f.window.scanner().bank().size(), patterns);
  }

  // Puts a good Default.OCR in the current folder and none in the program folder. The bank must
  // stay empty, so a start from some other folder does not pick up a bank that happens to lie
  // there.
  void StartsWithAnEmptyBankWithoutDefaultBankBesideTheProgram() {
    WindowFixture f;
    QTemporaryDir current_folder;
    // A bank without patterns would make the test pass whatever was loaded, so the file must hold
    // at least one.
    QVERIFY(WriteBank(current_folder.filePath("Default.OCR"), {"AAA"}) > 0);
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(current_folder.path()));
    f.window.show();
    // The current folder belongs to the whole process. It is put back before the comparisons,
    // because a failing one returns at once and would leave later tests in a folder that is about
    // to be deleted.
    QVERIFY(QDir::setCurrent(previous));
    QCOMPARE(f.window.scanner().bank().size(), 0);
    QVERIFY(f.errors.isEmpty());
  }

  // The counterpart of the damaged Typed.OCR: here the first bank fails and no other is there, so
  // the window opens with one error and an empty bank.
  void ReportsADamagedDefaultBankAndOpensAllTheSame() {
    WindowFixture f;
    WriteFile(f.folder.filePath("Default.OCR"), "not a bank at all");
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QCOMPARE(f.errors.size(), 1);
    QVERIFY2(f.errors[0].contains("Default.OCR"), qPrintable(f.errors[0]));
    QCOMPARE(f.window.scanner().bank().size(), 0);
  }

  // Follows one bank through its sizes: 0, patterns, still patterns after a No, 2 * patterns after
  // a Yes, 0 after Clear Bank, and patterns again. The fixture's chosen_files and answers stand
  // for the user, so their order must match the clicks.
  void LoadBankAppendsAndClearBankEmpties() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    const QString bank = f.folder.filePath("letters.OCR");
    const int patterns = WriteBank(bank, {"AAA", "BB"});

    // Loading a file already in the bank asks, and loads it again only when told to.
    f.chosen_files = {bank, bank, bank};
    // Two answers for three clicks: the first load meets an empty bank and asks nothing, the
    // second is answered No and the third Yes.
    f.answers = {QMessageBox::No, QMessageBox::Yes};
    ui.load_bank_button->click();
    ui.load_bank_button->click();
    QCOMPARE(f.window.scanner().bank().size(), patterns);
    QCOMPARE(ui.status_bar->currentMessage(),
             QStringLiteral("Not loaded: letters.OCR is already in the bank. Bank: %1 patterns").arg(patterns));
    ui.load_bank_button->click();
    QCOMPARE(f.window.scanner().bank().size(), 2 * patterns);
    const QString doubled =
        "letters.OCR is already in the bank. Load it again? Each of its patterns would then be in the bank twice.";
    QCOMPARE(f.questions, (QStringList{doubled, doubled}));
    QCOMPARE(f.question_titles, (QStringList{"Load Bank", "Load Bank"}));
    // Starts the list afresh, so that the checks on Clear Bank below count only its own questions.
    f.questions.clear();
    // The declined load is counted too, since the question comes after the file has been chosen.
    // QCOMPARE wants the same type on both sides, hence the std::size_t.
    QCOMPARE(f.dialogs.size(), std::size_t{3});
    QCOMPARE(f.dialogs[0].mode, QFileDialog::AcceptOpen);
    QCOMPARE(f.dialogs[0].filters, (QStringList{"OCR Bank Files (*.OCR *.ocr)", "All Files (*)"}));

    // Load Bank says that it adds, and what the bank holds then.
    QCOMPARE(f.dialogs[0].title, QStringLiteral("Load Bank (adds the file's patterns to the bank)"));
    QCOMPARE(ui.status_bar->currentMessage(),
             QStringLiteral("Added %1 patterns from letters.OCR. Bank: %2 patterns").arg(patterns).arg(2 * patterns));

    // Clear Bank asks first.
    f.answers = {QMessageBox::Cancel};
    ui.clear_bank_button->click();
    QCOMPARE(f.questions, QStringList{QStringLiteral("Remove all %1 patterns from the bank?").arg(2 * patterns)});
    // Any change here would mean that the bank was emptied although the question was cancelled.
    QCOMPARE(f.window.scanner().bank().size(), 2 * patterns);
    f.answers = {QMessageBox::Yes};
    ui.clear_bank_button->click();
    QCOMPARE(f.window.scanner().bank().size(), 0);
    QCOMPARE(ui.status_bar->currentMessage(), QStringLiteral("Bank: empty"));
    // An empty bank has nothing to ask about.
    ui.clear_bank_button->click();
    // Two questions so far, one cancelled and one answered Yes. The click on the empty bank must
    // not have added a third.
    QCOMPARE(f.questions.size(), 2);
    f.chosen_files = {bank};
    ui.load_bank_button->click();
    // After Clear Bank the same file loads from zero again, so the bank holds its patterns once
    // and not twice.
    QCOMPARE(f.window.scanner().bank().size(), patterns);

    // Cancelling the dialog changes nothing.
    ui.load_bank_button->click();
    // The only chosen file went to the click before, so this dialog ended without one.
    QCOMPARE(f.window.scanner().bank().size(), patterns);
    QVERIFY(f.errors.isEmpty());
  }

  // Saves a learned bank, empties the window and loads the file back. What is compared is the
  // number of patterns, not their contents.
  void SaveBankWritesWhatLoadBankReads() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    LearnFormatted(f.window, {"AA", "BBB"});
    const int patterns = f.window.scanner().bank().size();
    // With an empty bank the round trip would compare 0 with 0 and prove nothing.
    QVERIFY(patterns > 0);

    const QString bank = f.folder.filePath("saved.OCR");
    f.chosen_files = {bank};
    ui.save_bank_button->click();
    QCOMPARE(f.dialogs.back().mode, QFileDialog::AcceptSave);
    QCOMPARE(f.dialogs.back().default_suffix, QStringLiteral("OCR"));
    QCOMPARE(f.dialogs.back().filters, (QStringList{"OCR Bank Files (*.OCR *.ocr)", "All Files (*)"}));

    f.answers = {QMessageBox::Yes};

    // Clearing comes before loading because Load Bank adds to the bank. Without it the patterns
    // learned here would still be there, and the count would not tell what came from the file.
    ui.clear_bank_button->click();
    f.chosen_files = {bank};
    ui.load_bank_button->click();
    QCOMPARE(f.window.scanner().bank().size(), patterns);
    QVERIFY(f.errors.isEmpty());
  }

  // Loads a good bank, then one cut short, then one that does not exist. Each of the last two must
  // give one error that names its file and leave the good bank as it was.
  void ADamagedBankFileIsReportedAndTheBankKept() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    const QString good = f.folder.filePath("good.OCR");
    const int patterns = WriteBank(good, {"AAA"});
    const QString damaged = f.folder.filePath("damaged.OCR");
    QFile original(good);
    QVERIFY(original.open(QIODevice::ReadOnly));
    // Keeps the first half of a real bank, so a file of 1000 bytes becomes one of 500. Unlike a
    // file of plain text, it starts like a real bank, so the damage only shows further in.
    WriteFile(damaged, original.readAll().left(static_cast<qsizetype>(original.size() / 2)));
    f.chosen_files = {good, damaged, f.folder.filePath("missing.OCR")};
    ui.load_bank_button->click();
    ui.load_bank_button->click();
    ui.load_bank_button->click();
    QCOMPARE(f.errors.size(), 2);
    QVERIFY2(f.errors[0].contains("damaged.OCR"), qPrintable(f.errors[0]));
    QVERIFY2(f.errors[1].contains("missing.OCR"), qPrintable(f.errors[1]));
    // Patterns read from the first half before the failure must not stay behind in the bank.
    QCOMPARE(f.window.scanner().bank().size(), patterns);
    // The window goes on working after the error.
    f.answers = {QMessageBox::Yes};
    ui.clear_bank_button->click();
    QCOMPARE(f.window.scanner().bank().size(), 0);
  }

  void GridShowsACharactersPatternsWhileIdle() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    LearnFormatted(f.window, {"AAA", "BBB"});
    f.show_sheet(ui.learn_sheet);

    // click_cell takes the column first, then the row: 32 + 32 * 1 + 2 = 66, the code of "B".
    f.click_cell(2, 1);  // "B"
    QCOMPARE(ui.learn_character_box->text(), QStringLiteral("B"));
    QVERIFY(!StripIsWhite(*ui.patterns_box));
    const int patterns = f.window.scanner().bank().size();

    f.click_cell(3, 1);  // "C": no pattern
    QCOMPARE(ui.learn_character_box->text(), QStringLiteral("C"));
    // The strip still held the patterns of "B", so a click on a character without patterns has to
    // wipe it.
    QVERIFY(StripIsWhite(*ui.patterns_box));
    // While no learning runs, a click in the grid only looks up patterns and must not add any.
    QCOMPARE(f.window.scanner().bank().size(), patterns);
  }

  // Compares the box's own raster with a picture of the whole sheet. A neighbour or a frame that
  // covers part of the box shows up as a pixel that differs, which the raster alone could not
  // reveal.
  void PatternsBoxShowsEachPatternWhole() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    LearnFormatted(f.window, {"AAA", "BBB"});
    f.show_sheet(ui.learn_sheet);
    f.click_cell(2, 1);  // "B"
    // The picture has its origin at the sheet's corner, while pos() and geometry() below count
    // from a widget's parent. The two match as long as the box and its frame are direct children
    // of the sheet and one widget pixel is one image pixel.
    const QImage shown = ui.learn_sheet->grab().toImage().convertToFormat(QImage::Format_Grayscale8);
    const auto dark = [&](QPoint at) { return shown.pixelColor(at).value() < 128; };

    // Every pixel of the pattern as drawn shows where the box is, the top row included.
    const lexavo::GreyRaster& drawn = ui.patterns_box->backing();
    const QPoint box = ui.patterns_box->pos();
    int ink = 0;
    for (int y = 0; y < drawn.height(); ++y) {
      for (int x = 0; x < drawn.width(); ++x) {
        // Both sides are cut at the same level, 128, so that a small change of grey on the way to
        // the screen does not count as a difference.
        const bool drawn_ink = drawn.scan_line(y)[x] < 128;
        ink += drawn_ink;
        QVERIFY2(dark(box + QPoint(x, y)) == drawn_ink, qPrintable(QStringLiteral("pixel %1, %2").arg(x).arg(y)));
      }
    }
    // A blank strip would match a blank sheet at every pixel, so some ink must have been compared.
    QVERIFY(ink > 0);
    // Inside the frame's lines, a white ground keeps the ink off them on every side.
    const int line = ui.patterns_frame->frameWidth();
    const QRect inside = ui.patterns_frame->geometry().adjusted(line, line, -line, -line);
    QVERIFY(inside.contains(ui.patterns_box->geometry()));
    for (int x = inside.left(); x <= inside.right(); ++x) {
      QVERIFY2(!dark({x, inside.top()}) && !dark({x, inside.bottom()}), qPrintable(QString::number(x)));
    }
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
      QVERIFY2(!dark({inside.left(), y}) && !dark({inside.right(), y}), qPrintable(QString::number(y)));
    }
  }

  void NoControlIsClippedAndTheSheetsGrowWithTheWindow() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QWidget* const sheets[] = {ui.recognize_sheet, ui.text_sheet, ui.learn_sheet};
    // Each sheet in front in turn (only the one in front is laid out): its controls and
    // those of its panels lie wholly inside them; the size each sheet's main view has.
    const auto visit = [&](const QString& when) {
      // The QVERIFY2 further down returns only from this lambda. A clipped control marks the test
      // as failed, but the test goes on after the call.
      std::vector<QSize> views;
      for (QWidget* sheet : sheets) {
        ui.sheets->setCurrentWidget(sheet);
        QApplication::processEvents();
        for (QWidget* container : {sheet, static_cast<QWidget*>(ui.recognize_panel),
                                   static_cast<QWidget*>(ui.text_toolbar), static_cast<QWidget*>(ui.tool_panel)}) {
          // The recognize panel and the text toolbar are looked at only together with the sheet
          // they stand on. The tool panel is on none of the sheets, so it is let through by name
          // and checked each time round.
          if (container != sheet && !sheet->isAncestorOf(container) && container != ui.tool_panel) continue;
          // Only direct children, because geometry() is relative to the parent; a deeper widget
          // would be measured against the wrong rectangle.
          for (const QWidget* control : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // Leaves out controls hidden on purpose. Visibility is asked relative to the
            // container, so the answer does not depend on whether the container itself is on
            // screen.
            if (!control->isVisibleTo(container)) continue;
            QVERIFY2(container->rect().contains(control->geometry()),
                     qPrintable(QStringLiteral("%1 %2").arg(control->objectName(), when)));
          }
        }
      }
      ui.sheets->setCurrentWidget(ui.recognize_sheet);
      QApplication::processEvents();
    };

    // Qt does not let a window become smaller than its minimum, so asking for 1 by 1 gives the
    // smallest size there is.
    f.window.resize(1, 1);
    QApplication::processEvents();
    QCOMPARE(f.window.size(), f.window.minimumSize());
    // The design's size is no smaller than the smallest.
    QVERIFY(f.window.minimumWidth() <= 640 && f.window.minimumHeight() <= 480);
    visit(QStringLiteral("at the smallest size"));
    // The controls added to the design show their whole captions.
    for (const QWidget* control : std::initializer_list<const QWidget*>{
             ui.show_layout_check, ui.exact_reading_check, ui.learn_formatted_check, ui.learn_slow_check,
             ui.learn_from_text_button, ui.skip_char_button}) {
      // A size hint leaves room for the whole caption, so a narrower control would cut its text.
      QVERIFY2(control->width() >= control->sizeHint().width(), qPrintable(control->objectName()));
    }

    // Grown, the page view, the text view and the character grid take the room.
    const auto main_views = [&] {
      std::vector<QSize> sizes;
      for (QWidget* view : std::initializer_list<QWidget*>{ui.page_scroll, ui.text_edit, ui.char_grid}) {
        // Brings the sheet that holds the view to the front first. A sheet behind keeps its old
        // layout, and its view would report a size from before the resize.
        ui.sheets->setCurrentWidget(view == ui.page_scroll ? ui.recognize_sheet
                                    : view == ui.text_edit ? ui.text_sheet
                                                           : ui.learn_sheet);
        QApplication::processEvents();
        sizes.push_back(view->size());
      }
      return sizes;
    };
    f.window.resize(640, 480);
    QApplication::processEvents();
    const std::vector<QSize> at_design_size = main_views();
    // At 640 by 480 the column keeps the design's width of 18, which gives the growth check below
    // its starting point.
    QCOMPARE(ui.char_grid->columnWidth(0), 18);
    f.window.resize(1100, 900);
    QApplication::processEvents();
    const std::vector<QSize> grown = main_views();
    for (std::size_t view = 0; view < grown.size(); ++view) {
      // Each view must gain in both directions. The number in the message is its place in the
      // list: 0 the page, 1 the text, 2 the character grid.
      QVERIFY2(grown[view].width() > at_design_size[view].width() && grown[view].height() > at_design_size[view].height(),
               qPrintable(QString::number(view)));
    }
    // The cells must grow along with the grid, past the design's 18 by 20, and not leave the new
    // room empty.
    QVERIFY(ui.char_grid->columnWidth(0) > 18 && ui.char_grid->rowHeight(0) > 20);
    visit(QStringLiteral("grown"));
    // A cell still answers a click.
    ui.sheets->setCurrentWidget(ui.learn_sheet);
    f.click_cell(2, 1);
    QCOMPARE(ui.learn_character_box->text(), QStringLiteral("B"));
  }

  void ToleranceLabelFollowsTheTrackBar() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    ui.tolerance_slider->setValue(55);
    // No events are processed in between, so the label must change while setValue() is still
    // running.
    QCOMPARE(ui.tolerance_label->text(), QStringLiteral("Tolerance = 55"));
    ui.tolerance_slider->setValue(0);
    QCOMPARE(ui.tolerance_label->text(), QStringLiteral("Tolerance = 0"));
  }

  void EachKindOfFileKeepsItsOwnFolderAndName() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    QDir(f.folder.path()).mkpath("pages");
    QDir(f.folder.path()).mkpath("banks");
    QDir(f.folder.path()).mkpath("texts");
    const QString page = f.folder.filePath("pages/sheet.bmp");
    QVERIFY(LetterPage({"A"}).save(page));
    const QString bank = f.folder.filePath("banks/letters.OCR");
    const QString text = f.folder.filePath("texts/notes.txt");
    // Gives Save Bank something to write.
    LearnFormatted(f.window, {"A"});

    // The files are handed out in the order of the clicks below: page, bank, text.
    f.chosen_files = {page, bank, text};
    ui.load_page_button->click();
    ui.save_bank_button->click();
    ui.save_text_button->click();
    QVERIFY(f.errors.isEmpty());

    // Each dialog offers the last file of its own kind, also in a window started later.
    const auto offers = [](WindowFixture& fixture) {
      // Drops the earlier dialogs, so that the list holds only the three opened here. No chosen
      // files are left by now, so these dialogs end without loading or saving, and the offers can
      // be read twice.
      fixture.dialogs.clear();
      fixture.ui.load_bank_button->click();
      fixture.ui.save_page_button->click();
      fixture.ui.open_text_button->click();
      QStringList offered;
      // Joins the folder's last part and the offered name, as in "banks/letters.OCR". With no name
      // offered the text ends in the slash, as in "pages/".
      for (const auto& run : fixture.dialogs) offered << QDir(run.folder).dirName() + "/" + run.offered_name;
      return offered;
    };
    // Save Page offers the folder of the page loaded, never the page file itself.
    const QStringList expected{"banks/letters.OCR", "pages/", "texts/notes.txt"};
    QCOMPARE(offers(f), expected);
    WindowFixture later;
    // Must come after the fixture is built, so that the first window's settings are the ones in
    // force when the dialogs open. The offers therefore have to be looked up when a dialog opens,
    // not kept from the window's construction.
    UseSettingsIn(f.folder.filePath("settings"));  // the first window's settings
    QCOMPARE(offers(later), expected);
  }

  void RemembersItsPlaceSizeAndSheet() {
    WindowFixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.window.resize(700, 520);
    f.ui.sheets->setCurrentWidget(f.ui.learn_sheet);
    // Closing is what the second window relies on: size and sheet must be stored by the time
    // close() returns.
    f.window.close();

    MainWindow again(f.folder.path());
    // The second window is never shown, so its size and sheet must already be restored by its
    // constructor.
    QCOMPARE(again.size(), QSize(700, 520));
    QCOMPARE(again.controls().sheets->currentWidget(), again.controls().learn_sheet);
  }

  void PictureButtonsHaveTooltipsAndTheMenuBarTheUsualMenus() {
    WindowFixture f;
    for (const QToolButton* button : f.window.findChildren<QToolButton*>()) {
      // Buttons without a picture explain themselves by their text. The menu bar has a tool button
      // of Qt's own for menus that do not fit, and that one is not the program's to label.
      if (button->icon().isNull() || button->parentWidget() == f.window.menuBar()) continue;
      QVERIFY2(!button->toolTip().isEmpty(), qPrintable(button->objectName()));
    }
    QStringList menus;
    // The & marks the access key and is not part of the visible name.
    for (const QAction* menu : f.window.menuBar()->actions()) menus << menu->text().remove(u'&');
    QCOMPARE(menus, (QStringList{"File", "Edit", "View", "Bank", "Help"}));
    QStringList shortcuts;
    // Gathers the shortcuts of the window's actions in Qt's portable spelling, the same in every
    // language. Only their presence is checked, not which command they belong to.
    for (const QAction* action : f.window.findChildren<QAction*>()) shortcuts << action->shortcut().toString();
    for (const char* usual :
         {"Ctrl+O", "Ctrl+S", "Ctrl+Shift+S", "Ctrl+Q", "Ctrl+B", "Ctrl+I", "Ctrl+U", "Ctrl++", "Ctrl+-", "Esc"}) {
      QVERIFY2(shortcuts.contains(usual), usual);
    }
    QVERIFY(lexavo::AboutText().contains("Lexavo 1.0"));
    QVERIFY(lexavo::AboutText().contains("Licence"));
  }

  void LearningCommandsAreInTheBankMenuAndReachedWithTab() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    QMenu* bank = nullptr;
    for (QAction* menu : f.window.menuBar()->actions()) {
      if (menu->text().remove(u'&') == "Bank") bank = menu->menu();
    }
    QVERIFY(bank != nullptr);
    QAction* from_text = nullptr;
    QAction* formatted = nullptr;
    for (QAction* action : bank->actions()) {
      // These texts are compared as they are, without removing an &, so giving one of the entries
      // an access key would make it impossible to find here.
      if (action->text() == "Learn from Text") from_text = action;
      if (action->text() == "Learn from Formatted") formatted = action;
    }
    QVERIFY(from_text != nullptr && formatted != nullptr);
    // The menu's Learn from Formatted is the check box's state, both ways.
    QVERIFY(formatted->isCheckable());
    // Sets the state from the menu first and from the check box second, so that a link working in
    // one direction only would fail.
    formatted->setChecked(true);
    QVERIFY(ui.learn_formatted_check->isChecked());
    ui.learn_formatted_check->setChecked(false);
    QVERIFY(!formatted->isChecked());
    // Learn from Text from the menu with no text says why it learns nothing.
    from_text->trigger();
    QCOMPARE(f.error_titles, QStringList{"Learn from Text"});

    // Tab goes from Learn from Formatted on to Learn from Text.
    f.show_sheet(ui.learn_sheet);
    f.window.activateWindow();
    // Key presses move the focus only in an active window, and the window system may take a while
    // to make it active.
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    ui.learn_formatted_check->setFocus();
    QSet<QWidget*> reached;
    // At most 20 steps, so that a button outside the tab order ends in a failed check and not in
    // an endless loop. Each press goes to the widget that has the focus at that moment.
    for (int i = 0; i < 20 && !reached.contains(ui.learn_from_text_button); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      reached << QApplication::focusWidget();
    }
    QVERIFY(reached.contains(ui.learn_from_text_button));
    // Stop is a command only while a pass runs.
    QVERIFY(!ui.stop_action->isEnabled());
  }

  void ShowCharAndScanSpeedActOnlyInTheExactReading() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    const auto enabled = [&] {
      // Reads the three states together, so that one comparison covers them all; the caption of
      // the slider has to be greyed with the slider.
      return QList<bool>{ui.show_char_check->isEnabled(), ui.scan_speed_slider->isEnabled(),
                         ui.scan_speed_label->isEnabled()};
    };
    QCOMPARE(enabled(), (QList<bool>{false, false, false}));
    QVERIFY(ui.show_char_check->toolTip().contains("Only in the exact reading"));
    ui.exact_reading_check->setChecked(true);
    QCOMPARE(enabled(), (QList<bool>{true, true, true}));
    ui.exact_reading_check->setChecked(false);
    // Switching back must disable them again, not just leave them as the exact reading had them.
    QCOMPARE(enabled(), (QList<bool>{false, false, false}));
  }

  void TheTitleBarNamesTheFileAndMarksChanges() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    const QString text = f.folder.filePath("notes.txt");
    WriteFile(text, "some words\n");
    f.chosen_files = {text};
    ui.open_text_button->click();
    // windowTitle() returns the raw text with the placeholder [*]. Qt draws it as a star while the
    // window is marked as modified and as nothing otherwise, so the title itself does not change
    // with the mark.
    QCOMPARE(f.window.windowTitle(), QStringLiteral("notes.txt[*] - Lexavo  V 1.0"));
    QVERIFY(!f.window.isWindowModified());
    QTest::keyClicks(ui.text_edit, "more ");
    QVERIFY(f.window.isWindowModified());
    // The only chosen file was used up by opening, so the mark can go only if the save writes to
    // the opened file without asking for one.
    ui.save_text_action->trigger();
    QVERIFY(!f.window.isWindowModified());
    // Unsaved learning marks the window too.
    LearnFormatted(f.window, {"A"});
    // The text has just been saved, so the mark can only come from the learned patterns: it stands
    // for the bank as well as for the text.
    QVERIFY(f.window.isWindowModified());
  }

  void TellsItsVersionAndHelpWithoutADisplay() {
    // As in a terminal over ssh: no display to show a window on.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child process would inherit these from the test run. Any one of them could give it a
    // platform to start on, and the test would pass without showing that the options work with no
    // display.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) environment.remove(name);
    // What the program wrote, or nothing when it did not end well.
    const auto run = [&](const QString& option) {
      QProcess program;
      program.setProcessEnvironment(environment);
      program.start(QStringLiteral(LEXAVO_WINDOW_PROGRAM), {option});
      // Up to 30 seconds are allowed. A program that cannot start, hangs, crashes or returns
      // another code than 0 counts as not ended well.
      const bool ended_well =
          program.waitForFinished(30000) && program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
      // The empty string fails both checks below, as it neither equals "Lexavo 1.0" nor starts
      // with "Usage:". trimmed() takes off the line end the program prints.
      return ended_well ? QString::fromUtf8(program.readAllStandardOutput()).trimmed() : QString();
    };
    QCOMPARE(run(QStringLiteral("--version")), QStringLiteral("Lexavo 1.0"));
    QVERIFY(run(QStringLiteral("--help")).startsWith(QStringLiteral("Usage:")));
  }
};

// Supplies main() with an application object and runs the slots. The class with Q_OBJECT is
// defined in this .cpp, so the moc output has to be included after it.
QTEST_MAIN(WindowTest)
#include "window_test.moc"
