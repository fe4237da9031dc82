// Reading and training through the window: Recognize into the text view, formatted and
// interactive learning answered by the grid, Skip and Break, the locked window during a
// pass, closing during a pass, and no second pass inside a running one.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QSlider>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>

#include "image_box.h"
#include "qt_platform.h"
#include "window_fixture.h"

using lexavo::MainWindow;
using lexavo::MainWindowControls;
using lexavo::testing::AnswerScript;
using lexavo::testing::LearnFormatted;
using lexavo::testing::LetterPage;
using lexavo::testing::WindowFixture;

namespace {

// The characters of the bank's patterns in list order.
QString BankChars(const MainWindow& w) {
  QString chars;
  for (int i = 0; i < w.scanner().Bank.Count(); ++i) chars += QChar(w.scanner().Bank.pattern(i).CharCode);
  return chars;
}

QStringList Paragraphs(const QTextEdit& edit) {
  QStringList paragraphs;
  for (QTextBlock block = edit.document()->begin(); block.isValid(); block = block.next()) {
    paragraphs << block.text();
  }
  return paragraphs;
}

bool HasInk(const lexavo::PaintBox& box) {
  const lexavo::GreyRaster& raster = box.Backing();
  for (int y = 0; y < raster.Height(); ++y) {
    for (int x = 0; x < raster.Width(); ++x) {
      if (raster.ScanLine(y)[x] == lexavo::kInk) return true;
    }
  }
  return false;
}

// What the window looks like while a learning pass runs.
struct LockState {
  QList<bool> locked_enabled;
  bool recognize_tab_visible = true;
  bool text_tab_visible = true;
  bool skip_enabled = false;
  bool break_enabled = false;
  bool save_page_enabled = false;
  QString grid_label;
};

LockState LockStateOf(const MainWindow& w) {
  const lexavo::MainWindowControls& ui = w.controls();
  LockState state;
  const std::vector<QWidget*> locked = {ui.rapid_ocr_button,      ui.acquire_page_button,   ui.source_button,
                                        ui.load_page_button,      ui.load_bank_button,      ui.clear_bank_button,
                                        ui.save_bank_button,      ui.begin_learning_button, ui.recognize_button,
                                        ui.learn_formatted_check, ui.learn_slow_check,      ui.tolerance_slider};
  for (QWidget* control : locked) {
    state.locked_enabled << control->isEnabled();
  }
  state.recognize_tab_visible =
      ui.sheets->isTabVisible(ui.sheets->indexOf(ui.recognize_sheet));
  state.text_tab_visible = ui.sheets->isTabVisible(ui.sheets->indexOf(ui.text_sheet));
  state.skip_enabled = ui.skip_char_button->isEnabled();
  state.break_enabled = ui.break_learning_button->isEnabled();
  state.save_page_enabled = ui.save_page_button->isEnabled();
  state.grid_label = ui.grid_label->text();
  return state;
}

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

class WorkflowTest : public QObject {
  Q_OBJECT
 private slots:
  void RecognizeFillsTheTextViewOneParagraphPerLine() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    LearnFormatted(f.window, {"AAAA", "BBBB", "CCCC"});
    f.ShowSheet(ui.recognize_sheet);

    ui.page_image->SetPicture(LetterPage({"ABC", "CAB"}));
    ui.show_char_check->setChecked(true);
    ui.scan_speed_slider->setValue(1);
    ui.recognize_button->click();
    QCOMPARE(Paragraphs(*ui.text_edit), (QStringList{"ABC", "CAB"}));
    QCOMPARE(ui.character_box->text(), QStringLiteral("B"));
    QVERIFY(HasInk(*ui.glyph_box));
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QCOMPARE(ui.sheets->currentWidget(), ui.recognize_sheet);

    // Again: the view is cleared first.
    ui.recognize_button->click();
    QCOMPARE(Paragraphs(*ui.text_edit), (QStringList{"ABC", "CAB"}));
    QVERIFY(f.errors.isEmpty());
  }

  void RecognizeWithAnEmptyBankSaysSo() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    ui.text_edit->setPlainText(QStringLiteral("what was there"));
    ui.page_image->SetPicture(LetterPage({"AB"}));
    ui.recognize_button->click();
    QCOMPARE(ui.text_edit->toPlainText(), QStringLiteral("what was there"));
    QVERIFY(ui.status_bar->currentMessage().startsWith(QStringLiteral("The bank is empty")));
    QVERIFY(!HasInk(*ui.glyph_box));
    QVERIFY(f.questions.isEmpty());
  }

  void RecognizesTheBuiltInSheet() {
    // The build writes Default.OCR beside the programs, the tests included.
    WindowFixture f(QCoreApplication::applicationDirPath());
    const MainWindowControls& ui = f.ui;
    f.ShowSheet(ui.recognize_sheet);
    QCOMPARE(ui.page_image->Picture().size(), QSize(1764, 3080));
    QVERIFY2(f.window.scanner().Bank.Count() > 0, "Default.OCR beside the program was loaded");

    ui.recognize_button->click();
    const QStringList lines = Paragraphs(*ui.text_edit);
    QCOMPARE(lines.size(), 26);
    // Fifteen samples a line, each line mostly read as its own letter (similar letters
    // such as E and F may be taken for one another).
    int correct = 0;
    for (int line = 0; line < lines.size(); ++line) {
      const QChar letter(u'A' + line);
      QVERIFY2(lines[line].size() == 15 && lines[line].contains(letter),
               qPrintable(QStringLiteral("line %1 reads %2").arg(line + 1).arg(lines[line])));
      correct += static_cast<int>(lines[line].count(letter));
    }
    QVERIFY2(correct * 10 >= 26 * 15 * 9, qPrintable(lines.join(u' ')));
  }

  void FormattedLearningAsksNothing() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    f.ShowSheet(ui.learn_sheet);
    ui.page_image->SetPicture(LetterPage({"AAA", "BBB"}));
    ui.learn_formatted_check->setChecked(true);
    const AnswerScript script(f.window, {});
    QList<LockState> during;
    QTimer observer;
    QObject::connect(&observer, &QTimer::timeout, [&] {
      if (f.window.scanner().Busy()) during << LockStateOf(f.window);
    });
    observer.start(0);
    ui.begin_learning_button->click();
    observer.stop();

    QCOMPARE(script.proposals.size(), 0);
    QVERIFY(!during.isEmpty());
    for (const LockState& state : during) {
      QVERIFY(state.skip_enabled);
      QVERIFY(!state.break_enabled);
    }
    const QString chars = BankChars(f.window);
    QVERIFY(chars.contains(u'A') && chars.contains(u'B'));
    QCOMPARE(chars.count(u'A') + chars.count(u'B'), chars.size());
    QCOMPARE(ui.learn_character_box->text(), QStringLiteral("B"));
    VerifyIdle(f.window);
  }

  void InteractiveLearningTakesTheAnswerFromTheGrid() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    f.ShowSheet(ui.learn_sheet);
    ui.page_image->SetPicture(LetterPage({"AAB"}));
    AnswerScript script(f.window, {
                                      [&] { f.ClickCell(1, 1); },                             // "A"
                                      [&] { f.ClickCell(1, 1); },                             // "A" again, same cell
                                      [&] { QTest::keyClick(ui.char_grid, Qt::Key_Right); },  // "B" by keyboard
                                  });
    ui.begin_learning_button->click();

    QVERIFY(script.AllGiven());
    QCOMPARE(script.unscripted_questions, 0);
    QCOMPARE(script.proposals.size(), 3);
    QCOMPARE(script.proposals[0], QStringLiteral("~"));  // empty bank
    const QString chars = BankChars(f.window);
    QVERIFY2(chars.count(u'A') >= 1 && chars.count(u'B') == 1, qPrintable(chars));
    QCOMPARE(chars.count(u'A') + chars.count(u'B'), chars.size());
    QCOMPARE(ui.learn_character_box->text(), QStringLiteral("B"));
    QVERIFY(!f.window.waiting_for_answer());
    VerifyIdle(f.window);
  }

  void SkipDropsAGlyphAndBreakEndsThePass() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    f.ShowSheet(ui.learn_sheet);
    ui.page_image->SetPicture(LetterPage({"ABC"}));
    LockState locked;
    AnswerScript script(f.window, {
                                      [&] {
                                        locked = LockStateOf(f.window);
                                        QTest::mouseClick(ui.skip_char_button, Qt::LeftButton);
                                      },
                                      [&] { f.ClickCell(2, 1); },  // "B"
                                      [&] { QTest::mouseClick(ui.break_learning_button, Qt::LeftButton); },
                                  });
    ui.begin_learning_button->click();

    QVERIFY(script.AllGiven());
    QCOMPARE(script.unscripted_questions, 0);
    QCOMPARE(BankChars(f.window), QStringLiteral("B"));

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

  void ClosingDuringAPassWaitsForItsEnd() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    f.ShowSheet(ui.learn_sheet);
    ui.page_image->SetPicture(LetterPage({"AB"}));
    bool open_after_close = false;
    AnswerScript script(f.window, {
                                      [&] {
                                        f.window.close();
                                        open_after_close = f.window.isVisible();
                                        f.ClickCell(1, 1);
                                      },
                                      [&] { f.ClickCell(2, 1); },
                                  });
    ui.begin_learning_button->click();

    QVERIFY(script.AllGiven());
    QVERIFY(open_after_close);
    QCOMPARE(BankChars(f.window).size(), 2);
    QVERIFY(!f.window.isVisible());
  }

  void NoSecondPassStartsInsideARunningOne() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    LearnFormatted(f.window, {"AAAA", "BBBB"});
    f.ShowSheet(ui.recognize_sheet);
    const int patterns = f.window.scanner().Bank.Count();

    // Recognition with the preview lets the window's commands run meanwhile.
    ui.page_image->SetPicture(LetterPage({"AB", "BA"}));
    ui.show_char_check->setChecked(true);
    int nested_clicks = 0;
    QTimer intruder;
    QObject::connect(&intruder, &QTimer::timeout, [&] {
      if (!f.window.scanner().Busy() || nested_clicks > 0) return;
      ++nested_clicks;
      ui.begin_learning_button->click();
      ui.recognize_button->click();
    });
    intruder.start(0);
    ui.recognize_button->click();
    intruder.stop();
    QCOMPARE(nested_clicks, 1);
    QCOMPARE(Paragraphs(*ui.text_edit), (QStringList{"AB", "BA"}));
    QCOMPARE(f.window.scanner().Bank.Count(), patterns);
    VerifyIdle(f.window);

    // A learning pass waiting for an answer: Recognize does nothing.
    ui.sheets->setCurrentWidget(ui.learn_sheet);
    AnswerScript script(f.window, {[&] {
                          f.Invoke("recognize_page");
                          QTest::mouseClick(ui.break_learning_button, Qt::LeftButton);
                        }});
    ui.begin_learning_button->click();
    QVERIFY(script.AllGiven());
    QCOMPARE(Paragraphs(*ui.text_edit), (QStringList{"AB", "BA"}));
    QCOMPARE(f.window.scanner().Bank.Count(), patterns);
    VerifyIdle(f.window);
  }
};

QTEST_MAIN(WorkflowTest)
#include "workflow_test.moc"
