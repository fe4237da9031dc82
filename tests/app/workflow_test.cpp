// Reading and training through the window: Recognize into the text view, formatted and
// interactive learning answered by the grid, Skip and Break, the locked window during a
// pass, closing during a pass, and no second pass inside a running one.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>

#include "image_box.h"
#include "qt_platform.h"
#include "window_fixture.h"

using lexavo::MainWindow;
using lexavo::testing::AnswerScript;
using lexavo::testing::LetterPage;
using lexavo::testing::WindowUnderTest;

namespace {

// The characters of the bank's patterns in list order.
QString BankChars(const MainWindow& w) {
  QString chars;
  for (int i = 0; i < w.Scanner->bank.size(); ++i) chars += QChar(w.Scanner->bank.pattern(i).char_code);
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
  const lexavo::GreyRaster& raster = box.backing();
  for (int y = 0; y < raster.height(); ++y) {
    for (int x = 0; x < raster.width(); ++x) {
      if (raster.scan_line(y)[x] == lexavo::kInk) return true;
    }
  }
  return false;
}

void LearnFormatted(MainWindow& w, const QStringList& lines) {
  w.ImagePage->SetPicture(LetterPage(lines));
  w.CheckBoxLearnFormat->setChecked(true);
  w.BtnLearnPage->click();
  w.CheckBoxLearnFormat->setChecked(false);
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
  LockState state;
  for (QWidget* control : {static_cast<QWidget*>(w.BtnRapid), static_cast<QWidget*>(w.BtnScanPage),
                           static_cast<QWidget*>(w.BtnSelSrc), static_cast<QWidget*>(w.BtnLoadPage),
                           static_cast<QWidget*>(w.BtnLoadBank), static_cast<QWidget*>(w.BtnClearBank),
                           static_cast<QWidget*>(w.BtnSaveBank), static_cast<QWidget*>(w.BtnLearnPage),
                           static_cast<QWidget*>(w.BtnEvalPage), static_cast<QWidget*>(w.CheckBoxLearnFormat),
                           static_cast<QWidget*>(w.CheckBoxSlow), static_cast<QWidget*>(w.TrackBarTol)}) {
    state.locked_enabled << control->isEnabled();
  }
  state.recognize_tab_visible = w.PageControl->isTabVisible(w.PageControl->indexOf(w.TabSheetRecog));
  state.text_tab_visible = w.PageControl->isTabVisible(w.PageControl->indexOf(w.TabSheetText));
  state.skip_enabled = w.BtnSkipC->isEnabled();
  state.break_enabled = w.BtnBrekC->isEnabled();
  state.save_page_enabled = w.BtnSavePage->isEnabled();
  state.grid_label = w.LabelStrGrid->text();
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
    QTemporaryDir folder;
    WindowUnderTest under_test(folder.path());
    MainWindow& w = under_test.window;
    LearnFormatted(w, {"AAAA", "BBBB", "CCCC"});
    under_test.ShowSheet(w.TabSheetRecog);

    w.ImagePage->SetPicture(LetterPage({"ABC", "CAB"}));
    w.CheckBoxShowChar->setChecked(true);
    w.TrackBarDelay->setValue(1);
    w.BtnEvalPage->click();
    QCOMPARE(Paragraphs(*w.RichEditText), (QStringList{"ABC", "CAB"}));
    QCOMPARE(w.ScanDelay, 1);
    QCOMPARE(w.StaticTextChar->text(), QStringLiteral("B"));
    QVERIFY(HasInk(*w.PaintBoxChar));
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QCOMPARE(w.PageControl->currentWidget(), w.TabSheetRecog);

    // Again: the view is cleared first.
    w.BtnEvalPage->click();
    QCOMPARE(Paragraphs(*w.RichEditText), (QStringList{"ABC", "CAB"}));
    QVERIFY(under_test.errors.isEmpty());
  }

  void RecognizeWithAnEmptyBankReadsNoMatch() {
    QTemporaryDir folder;
    WindowUnderTest under_test(folder.path());
    MainWindow& w = under_test.window;
    w.ImagePage->SetPicture(LetterPage({"AB", "<b>"}));
    w.BtnEvalPage->click();
    // The text is taken literally, never as markup.
    QCOMPARE(Paragraphs(*w.RichEditText), (QStringList{"~~", "~~~"}));
    QVERIFY(!HasInk(*w.PaintBoxChar));
  }

  void RecognizesTheBuiltInSheet() {
    // The build writes Default.OCR beside the programs, the tests included.
    WindowUnderTest under_test(QCoreApplication::applicationDirPath());
    MainWindow& w = under_test.window;
    under_test.ShowSheet(w.TabSheetRecog);
    QCOMPARE(w.ImagePage->Picture().size(), QSize(1764, 3080));
    QVERIFY2(w.Scanner->bank.size() > 0, "Default.OCR beside the program was loaded");

    w.BtnEvalPage->click();
    const QStringList lines = Paragraphs(*w.RichEditText);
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
    QTemporaryDir folder;
    WindowUnderTest under_test(folder.path());
    MainWindow& w = under_test.window;
    under_test.ShowSheet(w.TabSheetLearn);
    w.ImagePage->SetPicture(LetterPage({"AAA", "BBB"}));
    w.CheckBoxLearnFormat->setChecked(true);
    const AnswerScript script(w, {});
    QList<LockState> during;
    QTimer observer;
    QObject::connect(&observer, &QTimer::timeout, [&] {
      if (w.Scanner->busy()) during << LockStateOf(w);
    });
    observer.start(0);
    w.BtnLearnPage->click();
    observer.stop();

    QCOMPARE(script.proposals.size(), 0);
    QVERIFY(!during.isEmpty());
    for (const LockState& state : during) {
      QVERIFY(state.skip_enabled);
      QVERIFY(!state.break_enabled);
    }
    const QString chars = BankChars(w);
    QVERIFY(chars.contains(u'A') && chars.contains(u'B'));
    QCOMPARE(chars.count(u'A') + chars.count(u'B'), chars.size());
    QCOMPARE(w.StaticTextCharLearn->text(), QStringLiteral("B"));
    VerifyIdle(w);
  }

  void InteractiveLearningTakesTheAnswerFromTheGrid() {
    QTemporaryDir folder;
    WindowUnderTest under_test(folder.path());
    MainWindow& w = under_test.window;
    under_test.ShowSheet(w.TabSheetLearn);
    w.ImagePage->SetPicture(LetterPage({"AAB"}));
    AnswerScript script(w, {
                               [&] { under_test.ClickCell(1, 1); },                  // "A"
                               [&] { under_test.ClickCell(1, 1); },                  // "A" again, same cell
                               [&] { QTest::keyClick(w.StringGrid, Qt::Key_Right); },  // "B" by keyboard
                           });
    w.BtnLearnPage->click();

    QVERIFY(script.AllGiven());
    QCOMPARE(script.unscripted_questions, 0);
    QCOMPARE(script.proposals.size(), 3);
    QCOMPARE(script.proposals[0], QStringLiteral("~"));  // empty bank
    const QString chars = BankChars(w);
    QVERIFY2(chars.count(u'A') >= 1 && chars.count(u'B') == 1, qPrintable(chars));
    QCOMPARE(chars.count(u'A') + chars.count(u'B'), chars.size());
    QCOMPARE(w.StaticTextCharLearn->text(), QStringLiteral("B"));
    QVERIFY(!w.WaitingForChar);
    VerifyIdle(w);
  }

  void SkipDropsAGlyphAndBreakEndsThePass() {
    QTemporaryDir folder;
    WindowUnderTest under_test(folder.path());
    MainWindow& w = under_test.window;
    under_test.ShowSheet(w.TabSheetLearn);
    w.ImagePage->SetPicture(LetterPage({"ABC"}));
    LockState locked;
    AnswerScript script(w, {
                               [&] {
                                 locked = LockStateOf(w);
                                 QTest::mouseClick(w.BtnSkipC, Qt::LeftButton);
                               },
                               [&] { under_test.ClickCell(2, 1); },  // "B"
                               [&] { QTest::mouseClick(w.BtnBrekC, Qt::LeftButton); },
                           });
    w.BtnLearnPage->click();

    QVERIFY(script.AllGiven());
    QCOMPARE(script.unscripted_questions, 0);
    QCOMPARE(BankChars(w), QStringLiteral("B"));

    QVERIFY(!locked.locked_enabled.contains(true));
    QVERIFY(!locked.recognize_tab_visible);
    QVERIFY(!locked.text_tab_visible);
    QVERIFY(locked.skip_enabled);
    QVERIFY(locked.break_enabled);
    QVERIFY(locked.save_page_enabled);
    QCOMPARE(locked.grid_label, QStringLiteral("Click to Select Corrected Char"));
    VerifyIdle(w);
    QCOMPARE(w.PageControl->currentWidget(), w.TabSheetLearn);
  }

  void ClosingDuringAPassWaitsForItsEnd() {
    QTemporaryDir folder;
    WindowUnderTest under_test(folder.path());
    MainWindow& w = under_test.window;
    under_test.ShowSheet(w.TabSheetLearn);
    w.ImagePage->SetPicture(LetterPage({"AB"}));
    bool open_after_close = false;
    AnswerScript script(w, {
                               [&] {
                                 w.close();
                                 open_after_close = w.isVisible();
                                 under_test.ClickCell(1, 1);
                               },
                               [&] { under_test.ClickCell(2, 1); },
                           });
    w.BtnLearnPage->click();

    QVERIFY(script.AllGiven());
    QVERIFY(open_after_close);
    QCOMPARE(BankChars(w).size(), 2);
    QVERIFY(!w.isVisible());
  }

  void NoSecondPassStartsInsideARunningOne() {
    QTemporaryDir folder;
    WindowUnderTest under_test(folder.path());
    MainWindow& w = under_test.window;
    LearnFormatted(w, {"AAAA", "BBBB"});
    under_test.ShowSheet(w.TabSheetRecog);
    const int patterns = w.Scanner->bank.size();

    // Recognition with the preview lets the window's commands run meanwhile.
    w.ImagePage->SetPicture(LetterPage({"AB", "BA"}));
    w.CheckBoxShowChar->setChecked(true);
    int nested_clicks = 0;
    QTimer intruder;
    QObject::connect(&intruder, &QTimer::timeout, [&] {
      if (!w.Scanner->busy() || nested_clicks > 0) return;
      ++nested_clicks;
      w.BtnLearnPage->click();
      w.BtnEvalPage->click();
    });
    intruder.start(0);
    w.BtnEvalPage->click();
    intruder.stop();
    QCOMPARE(nested_clicks, 1);
    QCOMPARE(Paragraphs(*w.RichEditText), (QStringList{"AB", "BA"}));
    QCOMPARE(w.Scanner->bank.size(), patterns);
    VerifyIdle(w);

    // A learning pass waiting for an answer: Recognize does nothing.
    w.PageControl->setCurrentWidget(w.TabSheetLearn);
    AnswerScript script(w, {[&] {
                          w.BtnEvalPageClick();
                          QTest::mouseClick(w.BtnBrekC, Qt::LeftButton);
                        }});
    w.BtnLearnPage->click();
    QVERIFY(script.AllGiven());
    QCOMPARE(Paragraphs(*w.RichEditText), (QStringList{"AB", "BA"}));
    QCOMPARE(w.Scanner->bank.size(), patterns);
    VerifyIdle(w);
  }
};

QTEST_MAIN(WorkflowTest)
#include "workflow_test.moc"
