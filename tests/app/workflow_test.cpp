// Reading and training through the window: Recognize into the text view, formatted and
// interactive learning answered by the grid, Skip and Break, the locked window during a
// pass, closing during a pass, and no second pass inside a running one.
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QSlider>
#include <QStatusBar>
#include <QTabWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>

#include "app/file_filters.h"
#include "app/image_box.h"
#include "app/qt_platform.h"
#include "io/page_image.h"
#include "tests/app/window_fixture.h"
#include "tests/support/document_fixtures.h"

using lexavo::MainWindow;
using lexavo::MainWindowControls;
using lexavo::test_support::AnswerScript;
using lexavo::test_support::LearnFormatted;
using lexavo::test_support::LetterPage;
using lexavo::test_support::WindowFixture;

namespace {

// The characters of the bank's patterns in list order.
QString BankChars(const MainWindow& w) {
  QString chars;
  for (int i = 0; i < w.scanner().bank().size(); ++i) chars += QChar(w.scanner().bank().pattern(i).char_code);
  return chars;
}

// Walks the document's blocks, one string to a block. A Qt document has at least one block, so an
// empty view gives one empty string, not an empty list; comparing with a list therefore checks the
// number of paragraphs too.
QStringList Paragraphs(const QTextEdit& edit) {
  QStringList paragraphs;
  for (QTextBlock block = edit.document()->begin(); block.isValid(); block = block.next()) {
    paragraphs << block.text();
  }
  return paragraphs;
}

// Looks through the box's backing raster and stops at the first pixel equal to kInk; other grey
// values do not count. A raster without rows or columns gives false.
bool HasInk(const lexavo::PaintBox& box) {
  const lexavo::GreyRaster& raster = box.backing();
  for (int y = 0; y < raster.height(); ++y) {
    for (int x = 0; x < raster.width(); ++x) {
      if (raster.scan_line(y)[x] == lexavo::kInk) return true;
    }
  }
  return false;
}

// What the window looks like while a learning pass runs.
struct LockState {
  // One entry per control, in the order of the list in LockStateOf. Tests ask for contains(true)
  // or contains(false), so a single control in the wrong state is enough to fail them.
  QList<bool> locked_enabled;
  // The defaults from here on are the opposite of what a learning pass should show, so a LockState
  // that was never filled in fails the checks for a locked window.
  bool recognize_tab_visible = true;
  bool text_tab_visible = true;
  bool skip_enabled = false;
  bool break_enabled = false;
  bool save_page_enabled = false;
  QString grid_label;
};

// Takes a copy of the state at the moment of the call. Tests call it from a timer or from an
// answer while a pass runs, and look at the copy after the pass has ended.
LockState LockStateOf(const MainWindow& w) {
  const lexavo::MainWindowControls& ui = w.controls();
  LockState state;
  // The controls expected to go off and on together. Skip, Break and Save page behave differently
  // during a pass and are read one by one below.
  const std::vector<QWidget*> locked = {ui.rapid_ocr_button,      ui.acquire_page_button,   ui.source_button,
                                        ui.load_page_button,      ui.load_bank_button,      ui.clear_bank_button,
                                        ui.save_bank_button,      ui.begin_learning_button, ui.recognize_button,
                                        ui.learn_formatted_check, ui.learn_slow_check,      ui.tolerance_slider};
  for (QWidget* control : locked) {
    state.locked_enabled << control->isEnabled();
  }
  // The tab's index is looked up from its sheet, so the check does not depend on the order of the
  // tabs.
  state.recognize_tab_visible = ui.sheets->isTabVisible(ui.sheets->indexOf(ui.recognize_sheet));
  state.text_tab_visible = ui.sheets->isTabVisible(ui.sheets->indexOf(ui.text_sheet));
  state.skip_enabled = ui.skip_char_button->isEnabled();
  state.break_enabled = ui.break_learning_button->isEnabled();
  state.save_page_enabled = ui.save_page_button->isEnabled();
  state.grid_label = ui.grid_label->text();
  return state;
}

// The counterpart of the locked state, called after a pass to show that it gave everything back. A
// failing QVERIFY here leaves this helper and marks the test failed, but the calling test runs on
// to its next statement.
void VerifyIdle(const MainWindow& w) {
  const LockState state = LockStateOf(w);
  QVERIFY(!state.locked_enabled.contains(false));
  QVERIFY(state.recognize_tab_visible);
  QVERIFY(state.text_tab_visible);
  QVERIFY(!state.skip_enabled);
  QVERIFY(!state.break_enabled);
  QCOMPARE(state.grid_label, QStringLiteral("Click to Show related Patterns"));
}

}  // namespace

// Each test builds its own WindowFixture, so no bank, text or list of errors carries over. A click
// on Recognize or Begin Learning returns when the pass is over, which is why results are checked
// on the next line, and why whatever must happen during a pass is put in a QTimer or in an
// AnswerScript's answers before the click.
class WorkflowTest : public QObject {
  Q_OBJECT
 private slots:
  void RecognizeFillsTheTextViewOneParagraphPerLine() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    // Lines of one repeated letter fill the bank first; without patterns Recognize would stop at
    // the empty bank.
    LearnFormatted(f.window, {"AAAA", "BBBB", "CCCC"});
    f.show_sheet(ui.recognize_sheet);

    ui.page_image->set_picture(LetterPage({"ABC", "CAB"}));
    // The glyph preview and the character shown belong to the exact pass.
    ui.exact_reading_check->setChecked(true);
    ui.show_char_check->setChecked(true);
    // A low value keeps the test short: at the slider's maximum the exact pass takes about a
    // second a character.
    ui.scan_speed_slider->setValue(1);
    ui.recognize_button->click();
    QCOMPARE(Paragraphs(*ui.text_edit), (QStringList{"ABC", "CAB"}));
    // The box keeps the last character read, the "B" that ends "CAB".
    QCOMPARE(ui.character_box->text(), QStringLiteral("B"));
    QVERIFY(HasInk(*ui.glyph_box));
    // Any wait cursor set for the pass must be taken off again, or it would stay over the whole
    // application.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QCOMPARE(ui.sheets->currentWidget(), ui.recognize_sheet);

    // Again: the view is cleared first.
    ui.recognize_button->click();
    // Two paragraphs again; a pass that appended to the old text would leave more.
    QCOMPARE(Paragraphs(*ui.text_edit), (QStringList{"ABC", "CAB"}));
    QVERIFY(f.errors.isEmpty());
  }

  void SaveAsOffersASearchablePdfOnceAPageIsRead() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    const QString pdf = f.folder.filePath(QStringLiteral("page.pdf"));
    // The names in chosen_files are what the fixture hands back in place of a user's choice in the
    // file dialog.
    f.chosen_files = {f.folder.filePath(QStringLiteral("before.txt"))};
    ui.save_text_button->click();
    // With no page read there is nothing to lay under a searchable PDF, so the dialog offers text
    // alone.
    QCOMPARE(f.dialogs.back().filters, lexavo::NameFiltersOf(lexavo::kTextFilter));

    LearnFormatted(f.window, {"AAAA", "BBBB", "CCCC"});
    ui.page_image->set_picture(LetterPage({"ABC", "CAB"}));
    ui.recognize_button->click();
    f.chosen_files = {pdf};
    ui.save_text_button->click();
    QVERIFY(f.errors.isEmpty());
    QCOMPARE(f.dialogs.back().filters, lexavo::NameFiltersOf(lexavo::kTextOrPdfFilter));
    QVERIFY(f.dialogs.back().filters.contains(QStringLiteral("PDF (searchable) (*.PDF *.pdf)")));

    // Needs the pdftotext program on the search path. The "-" sends its text to standard output,
    // so the PDF is checked by a reader independent of the code that wrote it.
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // Gives false after 60 seconds, and also when the program could not be started at all.
    QVERIFY(pdftotext.waitForFinished(60000));
    QCOMPARE(pdftotext.exitCode(), 0);
    // simplified() turns line ends and the form feed after a page into single spaces, so the two
    // lines come out as "ABC CAB".
    QCOMPARE(QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified(), QStringLiteral("ABC CAB"));

    // A name without an extension under that filter is a PDF too.
    f.window.run_file_dialog = [&](QFileDialog& dialog) {
      dialog.selectNameFilter(QStringLiteral("PDF (searchable) (*.PDF *.pdf)"));
      return f.folder.filePath(QStringLiteral("bare"));
    };
    ui.save_text_button->click();
    // The extension expected is .PDF in capitals, the spelling the filter lists first; on a file
    // system that tells case apart, "bare.pdf" would not be found.
    QFile bare(f.folder.filePath(QStringLiteral("bare.PDF")));
    QVERIFY(bare.open(QIODevice::ReadOnly));
    // The first five bytes of a PDF file are its signature, enough to tell it from a text file
    // saved under that name.
    QCOMPARE(bare.read(5), QByteArray("%PDF-"));
  }

  void ShowLayoutDrawsTheBlocksOverThePageAfterRecognize() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    LearnFormatted(f.window, {"AAAA", "BBBB"});
    f.show_sheet(ui.recognize_sheet);
    const QImage page = LetterPage({"ABAB", "BABA", "ABBA"});
    ui.page_image->set_picture(page);

    ui.recognize_button->click();
    QVERIFY(ui.page_image->outlines().empty());  // off at start

    // Ticking the box is followed by a new reading here; further down the box is switched off and
    // on without one.
    ui.show_layout_check->setChecked(true);
    ui.recognize_button->click();
    // One block and its three lines, drawn in two colours; the block holds the letters
    // and lies on the page, and the lines lie in it.
    const auto& outlines = ui.page_image->outlines();
    QCOMPARE(outlines.size(), std::size_t{4});
    // The block comes after its lines in the list, so it is the last of the four and the lines are
    // entries 0 to 2.
    const QRect block = outlines.back().box;
    QVERIFY(page.rect().contains(block));
    // The bounds come to a top above 40 and a bottom below 200, so the box has to reach over all
    // three lines. They lean on where LetterPage draws its letters and must change with it.
    QVERIFY(block.top() < 40 && block.bottom() > 40 + 2 * 80);
    QVERIFY(block.left() < 40 && block.width() > 200);
    for (std::size_t i = 0; i < 3; ++i) {
      QVERIFY(block.contains(outlines[i].box));
      QVERIFY(outlines[i].colour != outlines.back().colour);
    }

    // No reading between these two clicks: the outlines of the last reading are kept while hidden
    // and come back when the box is ticked.
    ui.show_layout_check->setChecked(false);
    QVERIFY(ui.page_image->outlines().empty());
    ui.show_layout_check->setChecked(true);
    QCOMPARE(ui.page_image->outlines().size(), std::size_t{4});
    // Another page drops the outlines of the last.
    ui.page_image->set_picture(LetterPage({"BA"}));
    QVERIFY(ui.page_image->outlines().empty());
    QVERIFY(f.errors.isEmpty());
  }

  // The empty bank is noticed before the view is cleared, so the text stays. The user is told in
  // the status bar, without a question to answer.
  void RecognizeWithAnEmptyBankSaysSo() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    ui.text_edit->setPlainText(QStringLiteral("what was there"));
    ui.page_image->set_picture(LetterPage({"AB"}));
    ui.recognize_button->click();
    QCOMPARE(ui.text_edit->toPlainText(), QStringLiteral("what was there"));
    QVERIFY(ui.status_bar->currentMessage().startsWith(QStringLiteral("The bank is empty")));
    QVERIFY(!HasInk(*ui.glyph_box));
    QVERIFY(f.questions.isEmpty());
  }

  void RecognizesTheBuiltInSheet() {
    // The build writes Default.OCR and Typed.OCR beside the programs, the tests included;
    // the sheet reads with the first, the hand it was learned from.
    WindowFixture f(QCoreApplication::applicationDirPath());
    const MainWindowControls& ui = f.ui;
    f.show_sheet(ui.recognize_sheet);
    // The test sets no picture itself, so this checks that the window put the built-in sheet on
    // the page at start.
    QCOMPARE(ui.page_image->picture().size(), QSize(1764, 3080));
    QVERIFY2(f.window.scanner().bank().size() > 0, "Default.OCR beside the program was loaded");

    ui.recognize_button->click();
    const QStringList lines = Paragraphs(*ui.text_edit);
    // One paragraph for each letter from A to Z, in that order; the loop below takes the letter
    // expected from the line's number.
    QCOMPARE(lines.size(), 26);
    // Fifteen samples a line, each line mostly read as its own letter (similar letters
    // such as E and F may be taken for one another).
    int correct = 0;
    for (int line = 0; line < lines.size(); ++line) {
      const QChar letter(u'A' + line);
      // Exactly fifteen characters, so a lost sample, a split one or a space read between two
      // fails the line even when its letters are right.
      QVERIFY2(lines[line].size() == 15 && lines[line].contains(letter),
               qPrintable(QStringLiteral("line %1 reads %2").arg(line + 1).arg(lines[line])));
      correct += static_cast<int>(lines[line].count(letter));
    }
    // At least nine in ten over the whole sheet: of 26 * 15 = 390 samples, 351 must be right.
    // Multiplying both sides keeps the sum in whole numbers.
    QVERIFY2(correct * 10 >= 26 * 15 * 9, qPrintable(lines.join(u' ')));
  }

  // Reads the same sheet in both ways. The expected text of the exact reading is not written out
  // but taken from the scanner itself, so the test holds the window to the pass and not to a fixed
  // list of mistakes.
  void ExactReadingIsOffAtStartAndReadsAsThePassAlwaysDid() {
    WindowFixture f(QCoreApplication::applicationDirPath());
    const MainWindowControls& ui = f.ui;
    f.show_sheet(ui.recognize_sheet);
    QVERIFY(!ui.exact_reading_check->isChecked());
    QCOMPARE(ui.exact_reading_check->text(), QStringLiteral("Exact reading"));

    // Text reading weighs both sides of the ink: every sample of the sheet reads right.
    ui.recognize_button->click();
    const QStringList text_lines = Paragraphs(*ui.text_edit);
    QCOMPARE(text_lines.size(), 26);
    for (int line = 0; line < text_lines.size(); ++line) QCOMPARE(text_lines[line], QString(15, QChar(u'A' + line)));

    ui.exact_reading_check->setChecked(true);
    ui.recognize_button->click();
    // Runs the scanner's pass directly on the picture shown, with a sink that collects the lines,
    // to compare with what the window's button put in the view.
    lexavo::StringListSink pass;
    const lexavo::ImagePage page(ui.page_image->picture());
    f.window.scanner().read_page(&page, nullptr, &pass);
    QStringList exact_lines;
    // The pass gives its lines as code page 1252 bytes, which must be converted before they can be
    // compared with the view's text.
    for (const std::string& line : pass.lines) exact_lines << lexavo::QStringFrom1252(line);
    QCOMPARE(Paragraphs(*ui.text_edit), exact_lines);
    QVERIFY(exact_lines != text_lines);  // the pass takes a few F for E
    QVERIFY(f.errors.isEmpty());
  }

  void LearnFromTextLearnsTheTextViewsTranscriptionOfThePage() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    ui.page_image->set_picture(LetterPage({"ABC", "CAB"}));
    // The newline at the end makes a third, empty paragraph in the view, which must not count as a
    // line of text.
    ui.text_edit->setPlainText(QStringLiteral("ABC\nCAB\n"));
    f.show_sheet(ui.learn_sheet);
    QCOMPARE(ui.learn_from_text_button->text(), QStringLiteral("Learn from Text"));
    ui.learn_from_text_button->click();
    const lexavo::PatternBank& bank = f.window.scanner().bank();
    // index_of_char gives an index of 0 or more for a character the bank holds, so this checks
    // that a pattern of every letter arrived.
    for (const char ch : {'A', 'B', 'C'}) QVERIFY(bank.index_of_char(static_cast<lexavo::Char1252>(ch)) >= 0);
    // Two lines of three letters make the six glyphs.
    QCOMPARE(ui.status_bar->currentMessage(), QStringLiteral("Learned 6 glyphs, left out 0 characters"));

    f.show_sheet(ui.recognize_sheet);
    ui.recognize_button->click();
    QCOMPARE(Paragraphs(*ui.text_edit), (QStringList{"ABC", "CAB"}));

    QVERIFY(f.errors.isEmpty());
  }

  // Each row gives a text and the words the message must use for it: too few lines, too many, and
  // none. The first row also checks the singular "1 line", the last that an empty view counts as 0
  // lines although it holds one empty paragraph.
  void LearnFromTextRefusesATextThatDoesNotFitThePage_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("holds");
    QTest::newRow("one line for three") << "ABC" << "1 line of text";
    QTest::newRow("four lines for three") << "ABC\nCAB\nBCA\nACB" << "4 lines of text";
    QTest::newRow("no text") << "" << "0 lines of text";
  }
  void LearnFromTextRefusesATextThatDoesNotFitThePage() {
    QFETCH(QString, text);
    QFETCH(QString, holds);
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    ui.page_image->set_picture(LetterPage({"ABC", "CAB", "BCA"}));
    ui.text_edit->setPlainText(text);
    f.show_sheet(ui.learn_sheet);
    ui.learn_from_text_button->click();
    // The refusal has to come before anything is learned, as the message promises; the bank was
    // empty and stays so.
    QCOMPARE(f.window.scanner().bank().size(), 0);
    QCOMPARE(f.errors, QStringList{"The text does not fit the page: the Text View holds " + holds +
                                   ", the page 3 text lines. Learn from Text needs the page's own text, one line "
                                   "for each text line of the page. Nothing was learned."});
    QCOMPARE(f.error_titles, QStringList{"Learn from Text"});
    // A refused command must leave the window unlocked just as a finished pass does.
    VerifyIdle(f.window);
    // Blank lines between the page's lines are no lines of it.
    ui.text_edit->setPlainText(QStringLiteral("ABC\n\nCAB\n \nBCA\n"));
    ui.learn_from_text_button->click();
    // Still the one error from the refused text above; the second attempt added none.
    QCOMPARE(f.errors.size(), 1);
    // Three lines of three letters. The empty line and the one holding a single space were both
    // passed over.
    QCOMPARE(ui.status_bar->currentMessage(), QStringLiteral("Learned 9 glyphs, left out 0 characters"));
  }

  // The other side of the refusals above: there one line stood against three on the page, or four
  // against three; here nine stand against ten, and the difference is accepted.
  void LearnFromTextTakesATextThatMissesOneLineInTen() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    const QStringList lines = {"ABC", "CAB", "BCA", "ACB", "BAC", "CBA", "ABC", "CAB", "BCA", "ACB"};
    ui.page_image->set_picture(LetterPage(lines));
    // The last line left out of the transcription, as a page number often is.
    ui.text_edit->setPlainText(lines.mid(0, 9).join(u'\n'));
    f.show_sheet(ui.learn_sheet);
    ui.learn_from_text_button->click();
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join(u'\n')));
    QVERIFY(f.window.scanner().bank().size() > 0);
  }

  void StopEndsLearningFromTextWithWhatItLearned() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    const QStringList lines = {"ABC", "CAB", "BCA", "ACB", "BAC", "CBA"};
    ui.page_image->set_picture(LetterPage(lines));
    ui.text_edit->setPlainText(lines.join(u'\n'));
    f.show_sheet(ui.learn_sheet);
    // Counts the timer's calls that fall inside the pass, so that Stop is pressed at a known point
    // and not after a stretch of time.
    int turns = 0;
    QString progress_text;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
      // The timer may also fire before the pass begins or after it ends, and such calls must not
      // count.
      if (!f.window.pass_running()) return;
      // Overwritten at each turn, so after the pass it holds the text of the last turn seen.
      progress_text = ui.pass_progress->text();
      // The comparison with exactly 2 presses Stop once, even if further turns come before the
      // pass ends.
      if (++turns == 2) QTest::mouseClick(ui.stop_button, Qt::LeftButton);
    });
    // An interval of 0 fires whenever the pass lets the event loop run. The timer must be started
    // before the click, which does not return until the pass is over.
    user.start(0);
    ui.learn_from_text_button->click();
    user.stop();

    QVERIFY(!f.window.pass_running());
    QCOMPARE(progress_text, QStringLiteral("Line 2 of 6"));
    VerifyIdle(f.window);
    // What was learned before the Stop stays: some of the page's 18 glyphs.
    const QString message = ui.status_bar->currentMessage();
    const QRegularExpressionMatch learned = QRegularExpression("^Stopped. Learned (\\d+) glyphs").match(message);
    QVERIFY2(learned.hasMatch(), qPrintable(message));
    const int glyphs = learned.captured(1).toInt();
    // Six lines of three letters make 18. More than 0 shows that the work done was kept, fewer
    // than 18 that the pass really ended early.
    QVERIFY2(glyphs > 0 && glyphs < 18, qPrintable(message));
    QVERIFY(f.window.scanner().bank().size() > 0);
  }

  void FormattedLearningAsksNothing() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    f.show_sheet(ui.learn_sheet);
    ui.page_image->set_picture(LetterPage({"AAA", "BBB"}));
    ui.learn_formatted_check->setChecked(true);
    // A script without answers: it is here for its list of proposals, which must stay empty
    // because formatted learning takes the letters from the sheet's lines.
    const AnswerScript script(f.window, {});
    // Collects the lock state at each turn the pass gives the event loop, to be checked once the
    // pass is over.
    QList<LockState> during;
    QTimer observer;
    QObject::connect(&observer, &QTimer::timeout, [&] {
      if (f.window.scanner().busy()) during << LockStateOf(f.window);
    });
    observer.start(0);
    ui.begin_learning_button->click();
    observer.stop();

    QCOMPARE(script.proposals.size(), 0);
    // Without this the loop below could pass by looking at nothing.
    QVERIFY(!during.isEmpty());
    for (const LockState& state : during) {
      // Skip stays usable in formatted learning while Break stays off; in interactive learning
      // both are on.
      QVERIFY(state.skip_enabled);
      QVERIFY(!state.break_enabled);
    }
    const QString chars = BankChars(f.window);
    QVERIFY(chars.contains(u'A') && chars.contains(u'B'));
    // The two counts together make up the whole bank, so no pattern was stored under another
    // character.
    QCOMPARE(chars.count(u'A') + chars.count(u'B'), chars.size());
    QCOMPARE(ui.learn_character_box->text(), QStringLiteral("B"));
    VerifyIdle(f.window);
  }

  void InteractiveLearningTakesTheAnswerFromTheGrid() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    f.show_sheet(ui.learn_sheet);
    ui.page_image->set_picture(LetterPage({"AAB"}));
    // One answer for each question, in the order of the glyphs on the page. The cell at (1, 1)
    // holds "A", and the one to its right, (2, 1), holds "B".
    AnswerScript script(f.window, {
                                      [&] { f.click_cell(1, 1); },                             // "A"
                                      [&] { f.click_cell(1, 1); },                             // "A" again, same cell
                                      [&] { QTest::keyClick(ui.char_grid, Qt::Key_Right); },  // "B" by keyboard
                                  });
    ui.begin_learning_button->click();

    QVERIFY(script.all_given());
    QCOMPARE(script.unscripted_questions, 0);
    QCOMPARE(script.proposals.size(), 3);
    // The first glyph meets a bank with no patterns, and "~" is proposed in place of a reading.
    QCOMPARE(script.proposals[0], QStringLiteral("~"));  // empty bank
    const QString chars = BankChars(f.window);
    // The bank may hold fewer patterns than glyphs were answered: the second "A" need not add one,
    // so at least one is asked for, while the single "B" must give exactly one.
    QVERIFY2(chars.count(u'A') >= 1 && chars.count(u'B') == 1, qPrintable(chars));
    QCOMPARE(chars.count(u'A') + chars.count(u'B'), chars.size());
    QCOMPARE(ui.learn_character_box->text(), QStringLiteral("B"));
    QVERIFY(!f.window.waiting_for_answer());
    VerifyIdle(f.window);
  }

  void ThePatternStripShowsTheProposalsPatternsAndMovesAlong() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    LearnFormatted(f.window, {"AAA", "BBB"});
    lexavo::PatternBank& bank = f.window.scanner().bank();
    const int a = bank.index_of_char('A');
    // Learning three samples of "A" may store fewer than three patterns, so the number is counted
    // here and the loop adds just what is missing to ten.
    const int a_patterns = static_cast<int>(BankChars(f.window).count(u'A'));
    // Ten patterns of "A", more than the strip holds at once.
    for (int i = a_patterns; i < 10; ++i) bank.add(std::make_unique<lexavo::Pattern>(bank.pattern(a)));
    f.show_sheet(ui.learn_sheet);

    // Idle, the grid's character: six at a time, and the rest further on.
    f.click_cell(1, 1);
    QCOMPARE(ui.patterns_count_label->text(), QStringLiteral("1-6 of 10 of \"A\""));
    QVERIFY(!ui.patterns_back_button->isEnabled());
    ui.patterns_forward_button->click();
    // The last view is filled up to six rather than starting at 7: 10 - 6 + 1 = 5, so patterns 5
    // and 6 are shown in both views.
    QCOMPARE(ui.patterns_count_label->text(), QStringLiteral("5-10 of 10 of \"A\""));
    QVERIFY(!ui.patterns_forward_button->isEnabled());
    ui.patterns_back_button->click();
    // Going back from 5 stops at the first pattern and does not run past the start.
    QCOMPARE(ui.patterns_count_label->text(), QStringLiteral("1-6 of 10 of \"A\""));

    // Asked about a glyph read as "B", the strip shows the patterns of "B", not those of
    // the character shown before.
    ui.page_image->set_picture(LetterPage({"B"}));
    // The label and the strip are noted inside the answer, while the question is open; the click
    // that follows lets the pass go on and may change both.
    QString shown_at_question;
    // Starts as true so that the check at the end fails if the answer never ran.
    bool strip_white = true;
    AnswerScript script(f.window, {[&] {
                                     shown_at_question = ui.patterns_count_label->text();
                                     strip_white = !HasInk(*ui.patterns_box);
                                     f.click_cell(2, 1);
                                   }});
    ui.begin_learning_button->click();
    QVERIFY(script.all_given());
    QCOMPARE(script.proposals, QStringList{"B"});
    QVERIFY2(shown_at_question.endsWith("of \"B\""), qPrintable(shown_at_question));
    QVERIFY(!strip_white);
  }

  void TheGlyphAskedAboutIsShownFramedInItsWord() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    f.show_sheet(ui.learn_sheet);
    ui.page_image->set_picture(LetterPage({"ABC"}));
    std::vector<QImage> words;
    // The picture is taken before the click, because the click answers the question and the word
    // box may then move on. Each glyph is answered as "A", right or wrong, since the test looks at
    // the pictures and not at the bank.
    const auto note_word = [&] {
      words.push_back(ui.learn_word_box->pixmap().toImage());
      f.click_cell(1, 1);
    };
    AnswerScript script(f.window, {note_word, note_word, note_word});
    ui.begin_learning_button->click();
    QVERIFY(script.all_given());
    QCOMPARE(words.size(), 3u);
    for (const QImage& word : words) {
      QVERIFY(!word.isNull());
      // The frame's columns: the glyph's, a part of the stretch shown, which is its word.
      int framed = 0;
      // Counts the columns holding at least one pure red pixel, which gives the width of the frame
      // whatever its height; the inner loop leaves a column at its first red pixel so that it
      // counts once.
      for (int x = 0; x < word.width(); ++x)
        for (int y = 0; y < word.height(); ++y)
          if (word.pixelColor(x, y) == QColor(Qt::red)) {
            ++framed;
            break;
          }
      QVERIFY(framed > 0);
      // The frame must cover less than half of the picture's width. A picture cut to the glyph
      // alone would be framed almost from edge to edge.
      QVERIFY2(framed * 2 < word.width(), "the word around the glyph, not the glyph alone");
    }
    QVERIFY2(words[0] != words[1] && words[1] != words[2], "each question shows its own glyph");
  }

  void SkipDropsAGlyphAndBreakEndsThePass() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    f.show_sheet(ui.learn_sheet);
    ui.page_image->set_picture(LetterPage({"ABC"}));
    // Filled during the first question and checked after the pass, when the window itself is
    // already unlocked again.
    LockState locked;
    AnswerScript script(f.window, {
                                      [&] {
                                        // Noted before Skip is pressed, while the window is still
                                        // waiting for its first answer.
                                        locked = LockStateOf(f.window);
                                        QTest::mouseClick(ui.skip_char_button, Qt::LeftButton);
                                      },
                                      [&] { f.click_cell(2, 1); },  // "B"
                                      [&] { QTest::mouseClick(ui.break_learning_button, Qt::LeftButton); },
                                  });
    ui.begin_learning_button->click();

    QVERIFY(script.all_given());
    QCOMPARE(script.unscripted_questions, 0);
    // "A" was skipped, "B" was answered, and Break came at "C": what was learned before Break
    // stays, and neither of the other two leaves a pattern.
    QCOMPARE(BankChars(f.window), QStringLiteral("B"));

    // No control of the list may be on, where VerifyIdle asks that none be off.
    QVERIFY(!locked.locked_enabled.contains(true));
    QVERIFY(!locked.recognize_tab_visible);
    QVERIFY(!locked.text_tab_visible);
    QVERIFY(locked.skip_enabled);
    QVERIFY(locked.break_enabled);
    QVERIFY(locked.save_page_enabled);
    QCOMPARE(locked.grid_label, QStringLiteral("Click to Select Corrected Char"));
    VerifyIdle(f.window);
    QCOMPARE(ui.sheets->currentWidget(), ui.learn_sheet);
  }

  // A close asked for in the middle of a pass is put off: the window stays and goes on taking
  // answers, then closes by itself when the pass ends, without a second close().
  void ClosingDuringAPassWaitsForItsEnd() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    f.show_sheet(ui.learn_sheet);
    ui.page_image->set_picture(LetterPage({"AB"}));
    bool open_after_close = false;
    AnswerScript script(f.window, {
                                      [&] {
                                        f.window.close();
                                        // Looked at straight after close(), before the answer lets
                                        // the pass continue.
                                        open_after_close = f.window.isVisible();
                                        f.click_cell(1, 1);
                                      },
                                      [&] { f.click_cell(2, 1); },
                                  });
    // Once the pass has ended, the window asks about the glyphs it learned, and then goes.
    f.answers = {QMessageBox::Discard};
    ui.begin_learning_button->click();

    QVERIFY(script.all_given());
    QVERIFY(open_after_close);
    // Both glyphs were answered after the close was asked for and still reached the bank.
    QCOMPARE(BankChars(f.window).size(), 2);
    // One question, about the bank; the text view was not edited, so nothing is asked about it.
    QCOMPARE(f.questions.size(), 1);
    QVERIFY2(f.questions[0].startsWith("The bank has learned 2 glyphs since it was last saved"),
             qPrintable(f.questions[0]));
    QVERIFY(!f.window.isVisible());
  }

  void NoSecondPassStartsInsideARunningOne() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    LearnFormatted(f.window, {"AAAA", "BBBB"});
    f.show_sheet(ui.recognize_sheet);
    // The number to compare with after each attempt, since a learning pass that slipped in could
    // add patterns.
    const int patterns = f.window.scanner().bank().size();

    // Exact recognition with the preview lets the window's commands run meanwhile.
    ui.page_image->set_picture(LetterPage({"AB", "BA"}));
    ui.exact_reading_check->setChecked(true);
    ui.show_char_check->setChecked(true);
    int nested_clicks = 0;
    QTimer intruder;
    QObject::connect(&intruder, &QTimer::timeout, [&] {
      // Acts once, and only while the scanner is busy. Without the count it would call the
      // commands again at every turn of the timer.
      if (!f.window.scanner().busy() || nested_clicks > 0) return;
      ++nested_clicks;
      // Past the locked buttons, straight to the commands.
      f.invoke("learn_page");
      f.invoke("recognize_page");
    });
    intruder.start(0);
    ui.recognize_button->click();
    intruder.stop();
    // Shows that the commands were really called in the middle of the pass; otherwise the checks
    // below would prove nothing.
    QCOMPARE(nested_clicks, 1);
    // A nested reading would have cleared the view or mixed its lines with those of the outer one.
    QCOMPARE(Paragraphs(*ui.text_edit), (QStringList{"AB", "BA"}));
    QCOMPARE(f.window.scanner().bank().size(), patterns);
    VerifyIdle(f.window);

    // A learning pass waiting for an answer: Recognize does nothing.
    ui.sheets->setCurrentWidget(ui.learn_sheet);
    AnswerScript script(f.window, {[&] {
                          f.invoke("recognize_page");
                          // Break ends the waiting pass without an answer, so the bank keeps its
                          // size.
                          QTest::mouseClick(ui.break_learning_button, Qt::LeftButton);
                        }});
    ui.begin_learning_button->click();
    QVERIFY(script.all_given());
    QCOMPARE(Paragraphs(*ui.text_edit), (QStringList{"AB", "BA"}));
    QCOMPARE(f.window.scanner().bank().size(), patterns);
    VerifyIdle(f.window);
  }

  void TypedAnswersAreExactlyTheCharactersTyped() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    // The read-back below checks the answers stored, so it reads glyph by glyph as learned.
    ui.exact_reading_check->setChecked(true);
    f.show_sheet(ui.learn_sheet);
    ui.page_image->set_picture(LetterPage({QString::fromUtf8("Aa<b>\u00E9")}));
    // Makes an answer that sends one key press to the grid. Key code, modifiers and text are given
    // apart, as a keyboard sends them, so the test can tell whether the grid goes by the text or
    // by the code.
    const auto type = [&](Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text) {
      // The returned function runs later, during the pass, when the arguments of this call are
      // gone; they are therefore captured by value, while ui lives as long as the test.
      return [&ui, key, modifiers, text] {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        // sendEvent delivers at once and does not take the event over, so an event on the stack
        // will do.
        QApplication::sendEvent(ui.char_grid, &press);
      };
    };
    QStringList shown;
    // Wraps an answer so that the grid's current cell is noted right after it, showing that the
    // selection follows what was typed.
    const auto shown_then = [&](std::function<void()> answer) {
      return [&shown, &ui, answer] {
        answer();
        shown << ui.char_grid->currentItem()->text();
      };
    };
    AnswerScript script(
        f.window, {
                      shown_then(type(Qt::Key_A, Qt::ShiftModifier, "A")),  // Shift: the key's code is that of "a"
                      shown_then(type(Qt::Key_A, Qt::NoModifier, "a")),
                      shown_then(type(Qt::Key_Less, Qt::ShiftModifier, "<")),
                      shown_then(type(Qt::Key_B, Qt::NoModifier, "b")),
                      shown_then(type(Qt::Key_Greater, Qt::ShiftModifier, ">")),
                      // A dead key and "e": the keyboard's composition arrives as one character.
                      shown_then([&ui] {
                        // Composed characters reach a widget as an input method event and not as a
                        // key press, so the grid has to take both.
                        QInputMethodEvent composed;
                        composed.setCommitString(QString::fromUtf8("\u00E9"));
                        QApplication::sendEvent(ui.char_grid, &composed);
                      }),
                  });
    ui.begin_learning_button->click();
    QVERIFY(script.all_given());
    QCOMPARE(script.unscripted_questions, 0);
    // One pattern for each of the six glyphs, in the order of the page, with "A" and "a" kept
    // apart.
    QCOMPARE(BankChars(f.window), QString::fromUtf8("Aa<b>\u00E9"));
    QCOMPARE(shown, (QStringList{"A", "a", "<", "b", ">", QString::fromUtf8("\u00E9")}));

    // Read back, the text is taken literally, never as markup.
    ui.recognize_button->click();
    QCOMPARE(Paragraphs(*ui.text_edit), (QStringList{QString::fromUtf8("Aa<b>\u00E9")}));
  }

  // The columns say which pass runs, how it is stopped and how it reads. For the learning row
  // "exact" also chooses the page of three lines and the stop at the third turn.
  void StopEndsAPassAndKeepsWhatItDid_data() {
    QTest::addColumn<bool>("learning");
    QTest::addColumn<bool>("by_escape");
    QTest::addColumn<bool>("exact");
    QTest::newRow("exact reading, Stop button") << false << false << true;
    QTest::newRow("exact reading, Escape") << false << true << true;
    QTest::newRow("text reading, Stop button") << false << false << false;
    QTest::newRow("text reading, Escape") << false << true << false;
    QTest::newRow("formatted learning, Stop button") << true << false << true;
  }
  void StopEndsAPassAndKeepsWhatItDid() {
    QFETCH(bool, learning);
    QFETCH(bool, by_escape);
    QFETCH(bool, exact);
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    LearnFormatted(f.window, {"AAAA", "BBBB"});
    f.show_sheet(learning ? ui.learn_sheet : ui.recognize_sheet);
    // Escape is sent to the window as a key, and key shortcuts work only in an active window;
    // waiting here keeps the test from running ahead of the window system.
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    // Taken after LearnFormatted, so a learning pass that is stopped must leave at least these
    // patterns.
    const int patterns = f.window.scanner().bank().size();
    // The exact pass goes at the slowest scan speed, a second a character; text reading
    // gives the window its turn between lines, and stops after the line in hand.
    const QStringList page_lines = exact ? QStringList{"ABAB", "BABA", "ABAB"}
                                         : QStringList{"ABAB", "BABA", "ABAB", "BABA", "ABAB", "BABA"};
    ui.page_image->set_picture(LetterPage(page_lines));
    ui.exact_reading_check->setChecked(exact);
    ui.scan_speed_slider->setValue(ui.scan_speed_slider->maximum());
    ui.learn_formatted_check->setChecked(learning);

    int turns_seen = 0;
    bool progress_shown = false;
    QString progress_text;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
      if (!f.window.pass_running()) return;
      // Overwritten at each turn, so it tells whether the bar and the button were both visible at
      // the last turn seen.
      progress_shown = ui.pass_progress->isVisible() && ui.stop_button->isVisible();
      progress_text = ui.pass_progress->text();
      // Exact and learning passes are stopped from the third turn on, text reading from the
      // second. Later turns ask again until the pass has ended.
      if (++turns_seen < (exact ? 3 : 2)) return;
      if (by_escape) {
        QTest::keyClick(&f.window, Qt::Key_Escape);
      } else {
        QTest::mouseClick(ui.stop_button, Qt::LeftButton);
      }
    });
    // At 200 ms a turn the third comes after about 600 ms, well inside a first line of four
    // characters at about a second each. The other passes are counted by their own turns, hence 0.
    user.start(learning || !exact ? 0 : 200);
    (learning ? ui.begin_learning_button : ui.recognize_button)->click();
    user.stop();

    QVERIFY(!f.window.pass_running());
    QVERIFY(progress_shown);
    // isHidden() asks whether the widget itself was hidden, which does not depend on the window or
    // sheet around it being shown.
    QVERIFY(ui.pass_progress->isHidden() && ui.stop_button->isHidden());
    VerifyIdle(f.window);
    const QStringList read = Paragraphs(*ui.text_edit);
    // The line the pass was on when stopped: the first for the exact passes, the one after
    // the lines read for text reading.
    const QString line_on = QStringLiteral("Line %1 of %2").arg(exact ? 1 : read.size() + 1).arg(page_lines.size());
    QVERIFY2(progress_text.startsWith(line_on), qPrintable(progress_text));
    if (learning) {
      // What was learned before the Stop stays in the bank.
      QVERIFY(f.window.scanner().bank().size() >= patterns);
      QVERIFY2(ui.status_bar->currentMessage().startsWith("Learned "), qPrintable(ui.status_bar->currentMessage()));
      return;
    }
    if (exact) {
      // The part of the first line read so far stays.
      QCOMPARE(read.size(), 1);
      // Accepts "A", "AB" or "ABA": a beginning of the first line that is neither empty nor
      // complete.
      QVERIFY2(!read[0].isEmpty() && QStringLiteral("ABAB").startsWith(read[0]) && read[0].size() < 4,
               qPrintable(read[0]));
    } else {
      // The lines read so far stay, each whole.
      QVERIFY2(!read.isEmpty() && read.size() < page_lines.size(), qPrintable(read.join(u'|')));
      for (int line = 0; line < read.size(); ++line) {
        // Spaces are taken out first, so a gap between letters read as a space does not fail the
        // line; the letters must match in full.
        QCOMPARE(QString(read[line]).remove(u' '), page_lines[line]);
      }
    }
    // One line and one character are named so ("1 line", "1 character").
    const auto counted = [](qsizetype count, const QString& noun) {
      return QStringLiteral("%1 %2%3").arg(count).arg(noun, count == 1 ? "" : "s");
    };
    // Builds the expected message from what is in the view: two lines of "ABAB" and "BABA" give
    // "Stopped after 2 lines, 8 characters". Only the start is compared.
    QVERIFY2(ui.status_bar->currentMessage().startsWith(
                 QStringLiteral("Stopped after %1, %2")
                     .arg(counted(read.size(), "line"), counted(read.join("").remove(u' ').size(), "character"))),
             qPrintable(ui.status_bar->currentMessage()));
    // Text put in by a pass is not an edit; if it counted as one, the next Recognize would ask
    // whether to save it.
    QVERIFY(!ui.text_edit->document()->isModified());
  }

  void AManyPageFileShowsOnePageAtATimeAndTheShownPageIsRead_data() {
    QTest::addColumn<QString>("suffix");
    QTest::newRow("TIFF") << "tif";
    QTest::newRow("PDF") << "pdf";
  }
  void AManyPageFileShowsOnePageAtATimeAndTheShownPageIsRead() {
    QFETCH(QString, suffix);
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    LearnFormatted(f.window, {"AAAA", "BBBB"});
    f.show_sheet(ui.recognize_sheet);
    QVERIFY(ui.page_selector->isHidden());
    // Sides of whole points at 300 dpi, so that the PDF's pages keep their size.
    const auto on_white = [](const QImage& page, QSize size) {
      QImage sheet(size, QImage::Format_RGB32);
      sheet.fill(Qt::white);
      // The painter is a temporary and ends with this statement, so the drawing is finished before
      // the sheet is returned.
      QPainter(&sheet).drawImage(0, 0, page);
      return sheet;
    };
    // The two pages differ in text, number of lines and height, so showing or reading the wrong
    // one cannot go unnoticed.
    const std::vector<QStringList> texts = {{"ABBA", "BAAB"}, {"BAB", "AB", "BB"}};
    const std::vector<QImage> pages = {on_white(LetterPage(texts[0]), {1450, 200}),
                                       on_white(LetterPage(texts[1]), {1450, 300})};
    const QString file = f.folder.filePath("pages." + suffix);
    QVERIFY(suffix == "pdf" ? lexavo::test_support::WritePdfPages(file, pages)
                            : lexavo::test_support::WriteTiffPages(file, pages));

    f.chosen_files = {file};
    ui.load_page_button->click();
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join(u'\n')));
    // Takes the list by value and strips the copy, leaving the caller's list as it was.
    const auto unspaced = [](QStringList lines) {
      for (QString& line : lines) line.remove(u' ');
      return lines;
    };
    // The order matters: the first round checks the page shown right after loading, the second
    // follows one click on Next.
    for (const int page : {0, 1}) {
      if (page == 1) ui.next_page_button->click();
      QVERIFY(ui.page_selector->isVisible());
      QCOMPARE(ui.page_label->text(), QStringLiteral("page %1 of 2").arg(page + 1));
      // At the first page only Next is on, at the last only Previous.
      QCOMPARE(ui.previous_page_button->isEnabled(), page == 1);
      QCOMPARE(ui.next_page_button->isEnabled(), page == 0);
      QCOMPARE(ui.page_image->picture().size(), pages[page].size());
      ui.recognize_button->click();
      QCOMPARE(unspaced(Paragraphs(*ui.text_edit)), texts[page]);
    }
    // Learning takes the page shown too: the second page's seven glyphs.
    ui.learn_formatted_check->setChecked(true);
    ui.begin_learning_button->click();
    // "BAB", "AB" and "BB" hold 3 + 2 + 2 = 7 letters; the first page would give 8.
    QVERIFY2(ui.status_bar->currentMessage().startsWith("Learned 7 glyphs"), qPrintable(ui.status_bar->currentMessage()));
    ui.previous_page_button->click();
    QCOMPARE(ui.page_label->text(), QStringLiteral("page 1 of 2"));
    QCOMPARE(ui.page_image->picture().size(), pages[0].size());

    // A file of one page has no page selector.
    const QString single = f.folder.filePath("single.bmp");
    QVERIFY(pages[0].save(single));
    f.chosen_files = {single};
    ui.load_page_button->click();
    QVERIFY(ui.page_selector->isHidden());
    QVERIFY(f.errors.isEmpty());
  }

  // The status bar must report the work of a pass in numbers that agree with the page and the
  // bank.
  void PassesAndBankCommandsSayWhatTheyDid() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    ui.page_image->set_picture(LetterPage({"AAA", "BBB"}));
    ui.learn_formatted_check->setChecked(true);
    ui.begin_learning_button->click();
    // The bank began empty, so its size now is the number of new patterns; six glyphs may share
    // fewer patterns, which is why the size is asked for and not written as 6.
    QCOMPARE(ui.status_bar->currentMessage(),
             QStringLiteral("Learned 6 glyphs: %1 new patterns").arg(f.window.scanner().bank().size()));
    ui.learn_formatted_check->setChecked(false);

    ui.recognize_button->click();
    // The time taken differs from run to run, so the text before it and the unit after it are
    // checked separately.
    QVERIFY2(ui.status_bar->currentMessage().startsWith("Read 2 lines, 6 characters in "),
             qPrintable(ui.status_bar->currentMessage()));
    QVERIFY(ui.status_bar->currentMessage().endsWith(" s"));
  }

  // Each row is a command that would lose the text in the view; the test turns the word into the
  // click in run().
  void EditedTextIsNotThrownAwayUnasked_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("Recognize") << "recognize";
    QTest::newRow("Open") << "open";
    QTest::newRow("Rapid OCR") << "rapid";
    QTest::newRow("closing the window") << "close";
  }
  void EditedTextIsNotThrownAwayUnasked() {
    QFETCH(QString, command);
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    // The formatted sheet of one line reads as it was learned only glyph by glyph.
    ui.exact_reading_check->setChecked(true);
    // Besides filling the bank, this leaves its page in the window: the last step expects
    // Recognize to read "AAA" from it.
    LearnFormatted(f.window, {"AAA"});
    f.show_sheet(ui.text_sheet);
    const QString other = f.folder.filePath("other.txt");
    {
      // The block closes the file at its end, so its content is written out before a command opens
      // it.
      QFile file(other);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("from the file\n");
    }
    const auto run = [&] {
      if (command == "recognize") ui.recognize_button->click();
      if (command == "open") ui.open_text_button->click();
      if (command == "rapid") ui.rapid_ocr_button->click();
      if (command == "close") f.window.close();
    };
    f.window.show();
    ui.text_edit->setPlainText(QStringLiteral("read"));
    // Marks the text as unedited, the state it has after a reading or a save.
    ui.text_edit->document()->setModified(false);

    // Not edited: no question.
    if (command == "recognize" || command == "open") {
      f.chosen_files = {other};
      run();
      QVERIFY(f.questions.isEmpty());
      ui.text_edit->setPlainText(QStringLiteral("read"));
      ui.text_edit->document()->setModified(false);
    }
    // Typed through key events, so that the view marks the text as changed by itself.
    QTest::keyClicks(ui.text_edit, "my edit ");
    const QString edited = ui.text_edit->toPlainText();

    // Cancel keeps everything as it was.
    f.answers = {QMessageBox::Cancel};
    f.chosen_files = {other};
    run();
    // The whole list is compared, so the command must have asked once and the unedited round not
    // at all.
    QCOMPARE(f.questions, QStringList{"The text has been changed. Save it first?"});
    QCOMPARE(ui.text_edit->toPlainText(), edited);
    QVERIFY(f.window.isVisible());
    QVERIFY(!f.window.scan_running());
    // The one dialog for Open comes from the unedited round above. After Cancel no command may get
    // as far as a dialog.
    QCOMPARE(f.dialogs.size(), command == "open" ? 1u : 0u);
    // Rapid OCR's Save goes on to a scan, which the acquisition tests drive.
    if (command == "rapid") return;

    // Save writes the text first (to the file it was opened from, else to the name the
    // user gives), then the command goes on (closing asks about the learned bank too).
    const QString saved = command == "open" ? other : f.folder.filePath("edited.txt");
    // The second answer is for the question about the learned bank, which comes up when the window
    // is closed.
    f.answers = {QMessageBox::Save, QMessageBox::Discard};
    // Open saves to the file it already knows and so needs a name just for the opening; the others
    // first need one to save under.
    f.chosen_files = command == "open" ? std::vector<QString>{other} : std::vector<QString>{saved, other};
    run();
    // The Cancel round asked once and the Save round once more, which makes 2; closing adds the
    // question about the bank.
    QCOMPARE(f.questions.size(), command == "close" ? 3 : 2);
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Trimmed on both sides, so a line end added or dropped in saving makes no difference.
    QCOMPARE(QString::fromUtf8(file.readAll()).trimmed(), edited.trimmed());
    QCOMPARE(f.window.isVisible(), command != "close");
    // After the save the command really went on: the edited text has given way to the page's
    // reading.
    if (command == "recognize") QCOMPARE(ui.text_edit->toPlainText(), QStringLiteral("AAA"));
    QVERIFY(f.errors.isEmpty());
  }
};

// Supplies main() with a QApplication and runs the private slots, calling a slot once for each row
// of its _data function where it has one. The moc file is included below because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(WorkflowTest)
#include "workflow_test.moc"
