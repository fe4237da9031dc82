// The window keeps the user's work: no file is replaced unasked, no save dialog offers a
// file that was read or shipped, unsaved learning is asked about before it could be lost,
// a bank is not loaded twice unasked, and the file dialogs' filters show what they hold.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include "app/file_filters.h"
#include "tests/app/window_fixture.h"
#include "tests/support/document_fixtures.h"

using lexavo::MainWindow;
using lexavo::MainWindowControls;
using lexavo::test_support::LearnFormatted;
using lexavo::test_support::LetterPage;
using lexavo::test_support::WindowFixture;

namespace {

QByteArray Read(const QString& file_name) {
  QFile file(file_name);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Write(const QString& file_name, const QByteArray& bytes) {
  QFile file(file_name);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// A bank of the letters of `lines`, learned formatted, written to `file_name`.
void WriteBank(const QString& file_name, const QStringList& lines) {
  QTemporaryDir folder;
  MainWindow window(folder.path());
  LearnFormatted(window, lines);
  window.scanner().save_bank(QFile::encodeName(file_name).toStdString());
}

// Runs one of the three saves of the window with something to save.
void RunSave(WindowFixture& f, const QString& command) {
  const MainWindowControls& ui = f.ui;
  if (command == "Save Page") ui.save_page_button->click();
  if (command == "Save Bank") ui.save_bank_button->click();
  if (command == "Save As") ui.save_text_button->click();
}

}  // namespace

class KeepingWorkTest : public QObject {
  Q_OBJECT
 private slots:
  void SavingOntoAnExistingFileAsksFirst_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("name");
    QTest::newRow("Save Page") << "Save Page" << "page.bmp";
    QTest::newRow("Save Bank") << "Save Bank" << "bank.OCR";
    QTest::newRow("Save As") << "Save As" << "notes.txt";
    // The extension the window adds to a bare name names a file that exists.
    QTest::newRow("Save As, a bare name") << "Save As" << "notes";
  }
  void SavingOntoAnExistingFileAsksFirst() {
    QFETCH(QString, command);
    QFETCH(QString, name);
    WindowFixture f;
    LearnFormatted(f.window, {"AB"});
    f.ui.text_edit->setPlainText(QStringLiteral("new text"));
    const QString existing = f.folder.filePath(name.contains(u'.') ? name : name + ".RTF");
    Write(existing, "the user's older file");

    // Not replacing goes back to the dialog, which offers the same name; cancelling there
    // leaves the file whole.
    f.chosen_files = {f.folder.filePath(name)};
    f.answers = {QMessageBox::No};
    RunSave(f, command);
    const QString question = QFileInfo(existing).fileName() + " already exists.\nDo you want to replace it?";
    QCOMPARE(f.questions, QStringList{question});
    QCOMPARE(f.question_titles, QStringList{command == "Save As" ? "Save Text As" : command});
    QCOMPARE(f.dialogs.size(), std::size_t{2});
    QCOMPARE(f.dialogs[1].offered_name, QFileInfo(existing).fileName());
    QCOMPARE(Read(existing), QByteArray("the user's older file"));

    // Replacing is the user's choice.
    f.chosen_files = {f.folder.filePath(name)};
    f.answers = {QMessageBox::Yes};
    RunSave(f, command);
    QCOMPARE(f.questions.size(), 2);
    QVERIFY(Read(existing) != QByteArray("the user's older file"));
    QCOMPARE(QDir(f.folder.path()).entryList(QDir::Files).size(), 1);
    QVERIFY(f.errors.isEmpty());

    // A new name asks nothing.
    const QString fresh = f.folder.filePath("other." + QFileInfo(existing).suffix());
    f.chosen_files = {fresh};
    RunSave(f, command);
    QCOMPARE(f.questions.size(), 2);
    QVERIFY(QFileInfo::exists(fresh));
  }

  void SaveDialogsNeverOfferAFileReadOrShipped() {
    QTemporaryDir program;
    const QString shipped = QDir(program.path()).filePath("Typed.OCR");
    WriteBank(shipped, {"AB"});
    const QByteArray shipped_bytes = Read(shipped);
    WindowFixture f(program.path());
    const MainWindowControls& ui = f.ui;
    f.show_sheet(ui.recognize_sheet);
    const int shipped_patterns = f.window.scanner().bank().size();
    QVERIFY(shipped_patterns > 0);

    // A page file loaded is never offered as Save Page's target; a page saved is, until
    // it is loaded.
    QDir(f.folder.path()).mkpath("pages");
    const QString loaded = f.folder.filePath("pages/two.tif");
    QVERIFY(LetterPage({"A"}).save(loaded));
    const QString copy = f.folder.filePath("pages/copy.bmp");
    f.chosen_files = {loaded, copy};
    ui.load_page_button->click();
    ui.save_page_button->click();
    QCOMPARE(f.dialogs[1].offered_name, QString());
    QCOMPARE(QDir(f.dialogs[1].folder).dirName(), QStringLiteral("pages"));
    ui.save_page_button->click();
    QCOMPARE(f.dialogs[2].offered_name, QStringLiteral("copy.bmp"));
    f.chosen_files = {copy};
    ui.load_page_button->click();
    ui.save_page_button->click();
    QCOMPARE(f.dialogs[4].offered_name, QString());

    // Replacing a page file of several pages, at the user's word, leaves one page: the
    // page selector goes.
    const QString pages = f.folder.filePath("pages/two.tif");
    QVERIFY(lexavo::test_support::WriteTiffPages(pages, {LetterPage({"A"}), LetterPage({"B"})}));
    f.chosen_files = {pages, pages};
    f.answers = {QMessageBox::Yes};
    ui.load_page_button->click();
    QCOMPARE(ui.page_label->text(), QStringLiteral("page 1 of 2"));
    ui.save_page_button->click();
    QVERIFY(ui.page_selector->isHidden());
    QCOMPARE(f.questions, QStringList{"two.tif already exists.\nDo you want to replace it?"});
    f.questions.clear();

    // Save Bank after loading the shipped bank again neither opens in the program's
    // folder nor offers the shipped bank; choosing it is refused, and the dialog comes back.
    f.chosen_files = {shipped};
    f.answers = {QMessageBox::Yes};
    ui.load_bank_button->click();
    QCOMPARE(f.questions.size(), 1);  // it was in the bank already
    QCOMPARE(f.window.scanner().bank().size(), 2 * shipped_patterns);
    f.dialogs.clear();
    f.chosen_files = {shipped};
    ui.save_bank_button->click();
    QCOMPARE(f.dialogs.size(), std::size_t{2});
    QVERIFY(QDir(f.dialogs[0].folder) != QDir(program.path()));
    QCOMPARE(f.dialogs[0].offered_name, QString());
    QCOMPARE(f.errors,
             QStringList{"Typed.OCR is a bank shipped with Lexavo and is not replaced. Save the bank under another name."});
    QCOMPARE(f.error_titles, QStringList{"Save Bank"});
    QCOMPARE(Read(shipped), shipped_bytes);
  }

  void UnsavedLearningIsAskedAboutBeforeItCouldBeLost() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    f.show_sheet(ui.learn_sheet);
    QVERIFY(!f.window.isWindowModified());
    LearnFormatted(f.window, {"AB"});
    QVERIFY(f.window.isWindowModified());
    const QString lost = "The bank has learned 2 glyphs since it was last saved; they are lost when Lexavo quits. "
                         "Save the bank first?";

    // Cancel keeps the window; Save that is cancelled in its dialog too.
    f.answers = {QMessageBox::Cancel, QMessageBox::Save};
    f.window.close();
    f.window.close();
    QVERIFY(f.window.isVisible());
    QCOMPARE(f.questions, (QStringList{lost, lost}));
    QCOMPARE(f.question_titles, (QStringList{"Quit", "Quit"}));

    // Loading another bank asks too; No loads it all the same, and the learning stays unsaved.
    const QString other = f.folder.filePath("other.OCR");
    WriteBank(other, {"A"});
    const int patterns = f.window.scanner().bank().size();
    f.questions.clear();
    f.answers = {QMessageBox::Cancel, QMessageBox::No};
    f.chosen_files = {other};
    ui.load_bank_button->click();
    QCOMPARE(f.dialogs.size(), std::size_t{1});  // only the cancelled Save's
    ui.load_bank_button->click();
    QCOMPARE(f.questions,
             (QStringList{2, "The bank has learned 2 glyphs since it was last saved. Save the bank before loading "
                             "another one into it?"}));
    QVERIFY(f.window.scanner().bank().size() > patterns);
    QVERIFY(f.window.isWindowModified());

    // Save writes the bank, and the window goes.
    const QString saved = f.folder.filePath("learned.OCR");
    f.questions.clear();
    f.answers = {QMessageBox::Save};
    f.chosen_files = {saved};
    f.window.close();
    QCOMPARE(f.questions, QStringList{lost});
    QVERIFY(!f.window.isVisible());
    QVERIFY(QFileInfo(saved).size() > 0);

    // A bank saved, or cleared, has nothing to ask about.
    WindowFixture g;
    g.show_sheet(g.ui.learn_sheet);
    LearnFormatted(g.window, {"A"});
    g.chosen_files = {g.folder.filePath("saved.OCR")};
    g.ui.save_bank_button->click();
    QVERIFY(!g.window.isWindowModified());
    LearnFormatted(g.window, {"A"});
    g.answers = {QMessageBox::Yes};
    g.ui.clear_bank_button->click();
    g.window.close();
    QVERIFY(!g.window.isVisible());
    QCOMPARE(g.questions.size(), 1);  // Clear Bank's own
  }

  void ABankSavedCountsAsInTheBank() {
    WindowFixture f;
    LearnFormatted(f.window, {"AB"});
    const int patterns = f.window.scanner().bank().size();
    const QString saved = f.folder.filePath("saved.OCR");
    f.chosen_files = {saved, saved};
    f.ui.save_bank_button->click();
    f.ui.load_bank_button->click();
    QCOMPARE(f.questions, QStringList{"saved.OCR is already in the bank. Load it again? Each of its patterns would "
                                      "then be in the bank twice."});
    QCOMPARE(f.window.scanner().bank().size(), patterns);
  }

  void TheFileDialogsFiltersShowWhatTheyHold() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    ui.load_page_button->click();
    ui.open_text_button->click();
    QCOMPARE(f.dialogs.size(), std::size_t{2});
    // Load Page: every page file, PDFs too, then the design's filters; the list shows the
    // descriptions only, each extension matching in either case.
    const QStringList& pages = f.dialogs[0].filters;
    QCOMPARE(pages.size(), 3);
    QVERIFY2(pages[0].startsWith("All Page Files ("), qPrintable(pages[0]));
    for (const char* mask : {"*.pdf", "*.PDF", "*.tif", "*.TIFF", "*.bmp", "*.png", "*.jpg"})
      QVERIFY2(pages[0].contains(QLatin1String(mask)), mask);
    QCOMPARE(pages.mid(1), lexavo::NameFiltersOf(lexavo::kPageFilter));
    QVERIFY(ui.open_dialog->testOption(QFileDialog::HideNameFilterDetails));
    QVERIFY(ui.save_dialog->testOption(QFileDialog::HideNameFilterDetails));
    QCOMPARE(f.dialogs[0].title, QStringLiteral("Load Page"));
    // Open: both kinds of text at once first.
    QCOMPARE(f.dialogs[1].filters.value(0), QStringLiteral("Text and Rich Text Files (*.TXT *.txt *.RTF *.rtf)"));
    QCOMPARE(f.dialogs[1].filters.mid(1), lexavo::NameFiltersOf(lexavo::kTextFilter));
    QCOMPARE(f.dialogs[1].title, QStringLiteral("Open Text"));
  }

  void SaveAsGivesABareNameTheChosenFiltersExtension_data() {
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<bool>("plain");
    QTest::newRow("Text Files") << 0 << "notes.TXT" << true;
    QTest::newRow("Rich Text Files") << 1 << "notes.RTF" << false;
    QTest::newRow("All Files") << 2 << "notes.RTF" << false;
    QTest::newRow("the filter offered first") << -1 << "notes.RTF" << false;
  }
  void SaveAsGivesABareNameTheChosenFiltersExtension() {
    QFETCH(int, filter);
    QFETCH(QString, saved);
    QFETCH(bool, plain);
    WindowFixture f;
    f.ui.text_edit->setPlainText(QStringLiteral("plain words"));
    f.window.run_file_dialog = [&](QFileDialog& dialog) {
      if (filter >= 0) dialog.selectNameFilter(dialog.nameFilters().value(filter));
      return f.folder.filePath("notes");
    };
    f.ui.save_text_button->click();
    QCOMPARE(QDir(f.folder.path()).entryList(QDir::Files), QStringList{saved});
    QCOMPARE(Read(f.folder.filePath(saved)).startsWith("{\\rtf"), !plain);
  }

  void LoadPageBringsThePageToTheFrontAndSaysSo() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    const QString page = f.folder.filePath("letter.bmp");
    QVERIFY(LetterPage({"A"}).save(page));
    for (QWidget* sheet : {ui.text_sheet, ui.learn_sheet}) {
      f.show_sheet(sheet);
      ui.status_bar->showMessage(QStringLiteral("an old message"));
      f.chosen_files = {page};
      ui.load_page_button->click();
      QCOMPARE(ui.sheets->currentWidget(), ui.recognize_sheet);
      QCOMPARE(ui.status_bar->currentMessage(), QStringLiteral("Loaded letter.bmp"));
    }
    QCOMPARE(f.window.windowTitle(), QStringLiteral("letter.bmp[*] - Lexavo  V 1.0"));
  }
};

QTEST_MAIN(KeepingWorkTest)
#include "keeping_work_test.moc"
