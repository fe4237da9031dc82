// The text view through the real window: the target of character formats, the style,
// alignment and bullet buttons, the toolbar following the caret, the focus going back to
// the editor, Open and Save As, and the recognised text in the view's format.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QToolButton>
#include <functional>

#include "app/file_filters.h"
#include "app/image_box.h"
#include "app/qt_platform.h"
#include "tests/app/window_fixture.h"
#include "tests/io/rtf_test_support.h"

using lexavo::MainWindow;
using lexavo::MainWindowControls;
using lexavo::test_support::BlockTexts;
using lexavo::test_support::LearnFormatted;
using lexavo::test_support::LetterPage;
using lexavo::test_support::Look;
using lexavo::test_support::LookAt;
using lexavo::test_support::WindowFixture;

namespace {

// The value the colour box's "Red" entry has to apply.
// OpenReadsRichTextByContentAndAnythingElseAsPlainText also expects it on the centred paragraph of
// the rich-text fixture.
const QColor kRed(255, 0, 0);

// A pick from one of the toolbar's boxes, as the user makes it.
void Pick(QComboBox* box, const QString& entry) {
  const int index = box->findText(entry);
  // An unknown entry gives index -1. QVERIFY2 returns from this helper only, so the test is marked
  // as failed but the caller carries on with its next statement.
  QVERIFY2(index >= 0, qPrintable(entry));
  box->setFocus();
  box->setCurrentIndex(index);
  // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the signal is
  // sent by hand. It is sent even when the entry was already the current one.
  emit box->activated(index);
}

void Click(QToolButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

// Selects from anchor to position and leaves the caret at position, so anchor may be the larger of
// the two: Select(edit, 10, 2) puts the caret at 2. The cursor is a separate object, and the
// view's own selection changes only with setTextCursor.
void Select(QTextEdit* edit, int anchor, int position) {
  QTextCursor cursor(edit->document());
  cursor.setPosition(anchor);
  cursor.setPosition(position, QTextCursor::KeepAnchor);
  edit->setTextCursor(cursor);
}

// Replaces a file that already exists, since WriteOnly truncates it. The file is opened without
// the Text flag, so line ends such as \r\n reach the disk exactly as given; the QFile destructor
// flushes and closes it.
void Write(const QString& file_name, const QByteArray& bytes) {
  QFile file(file_name);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// A file that cannot be opened reads as empty, so a caller comparing with non-empty bytes fails in
// both cases.
QByteArray Read(const QString& file_name) {
  QFile file(file_name);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The mask drops the vertical alignment bits so that the result compares with a single horizontal
// flag. A paragraph that was never aligned reports AlignLeft, which is what the tests expect of
// untouched paragraphs.
Qt::Alignment AlignmentOf(const MainWindow& w, int block) {
  return w.controls().text_edit->document()->findBlockByNumber(block).blockFormat().alignment() &
         Qt::AlignHorizontal_Mask;
}

// Null for a paragraph outside any list. Two paragraphs belong to the same list exactly when the
// pointers are equal, which is how the tests tell one shared list from two neighbouring ones.
const QTextList* ListOf(const MainWindow& w, int block) {
  return w.controls().text_edit->document()->findBlockByNumber(block).textList();
}

// One command of the toolbar that formats characters, and how its result looks.
struct CharacterCommand {
  // Used as the failure message, to tell which row of the table a loop was on.
  const char* name;
  std::function<void(MainWindow&)> run;
  // Looks at one attribute only, and must be false for text in the view's initial format, because
  // the tests also use its negation to show that text was left alone.
  std::function<bool(const Look&)> applied;
};

// Each row pairs a user action with the attribute it must change. Bold is a toggle, so running it
// on text that is already bold would take the style away; the tests therefore use a new window for
// each row. The two fonts and sizes must differ from the initial ones, or the checks would prove
// nothing.
const CharacterCommand kCharacterCommands[] = {
    {"size 24", [](MainWindow& w) { Pick(w.controls().size_box, "24"); }, [](const Look& l) { return l.points == 24; }},
    {"font", [](MainWindow& w) { Pick(w.controls().font_box, "Liberation Serif"); },
     [](const Look& l) { return l.family == "Liberation Serif"; }},
    {"colour", [](MainWindow& w) { Pick(w.controls().colour_box, "Red"); },
     [](const Look& l) { return l.colour == kRed; }},
    {"bold", [](MainWindow& w) { Click(w.controls().bold_button); }, [](const Look& l) { return l.bold; }},
};

}  // namespace

// Qt Test runs each private slot as a test of its own, except the _data slot, which supplies rows
// to the slot of the same name. The class has no fields: each test builds its own WindowFixture,
// so no text, setting or scripted answer passes from one test to the next.
class TextViewTest : public QObject {
  Q_OBJECT
 private slots:
  void CharacterFormatsGoToTheDefaultFormatOfAnEmptyView() {
    for (const CharacterCommand& command : kCharacterCommands) {
      WindowFixture f;
      const MainWindowControls& ui = f.ui;
      f.show_sheet(ui.text_sheet);
      command.run(f.window);
      // Clicking into the empty view or pressing keys that move the caret does not lose it;
      // typed text takes it.
      QTest::mouseClick(ui.text_edit->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
      QTest::keyClick(ui.text_edit, Qt::Key_Home);
      // Selecting all in an empty view selects nothing, but it still goes through the view's
      // cursor handling, where a pending format could get lost.
      QTest::keyClick(ui.text_edit, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(ui.text_edit, "abc");
      QCOMPARE(ui.text_edit->toPlainText(), QStringLiteral("abc"));
      QVERIFY2(command.applied(LookAt(*ui.text_edit->document(), 0, 1)), command.name);
    }

    // Size, font and style change the view's default format itself: text that enters the
    // view later takes it too.
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    Pick(ui.size_box, "24");
    Click(ui.italic_button);
    // Colour is not part of a QFont, so this pick cannot show in the default font. It comes last
    // to check that it leaves the size and style set before it in place.
    Pick(ui.colour_box, "Red");
    const QFont default_font = ui.text_edit->document()->defaultFont();
    QCOMPARE(default_font.family(), QStringLiteral("Courier New"));
    QCOMPARE(default_font.pointSize(), 24);
    QVERIFY(default_font.italic());
    QCOMPARE(ui.text_edit->font(), default_font);
  }

  void CharacterFormatsGoToTheCaretOrTheSelection() {
    for (const CharacterCommand& command : kCharacterCommands) {
      WindowFixture f;
      const MainWindowControls& ui = f.ui;
      ui.text_edit->setPlainText("one two");
      QTextDocument& document = *ui.text_edit->document();

      // No selection: the text typed next at the caret, and nothing else.
      ui.text_edit->moveCursor(QTextCursor::End);
      command.run(f.window);
      // Offset 6 is the last "o" of "one two", directly before the caret. It must stay as it was,
      // while the "!" typed next lands at offset 7 and takes the format.
      QVERIFY2(!command.applied(LookAt(document, 0, 6)), command.name);
      QTest::keyClicks(ui.text_edit, "!");
      QCOMPARE(ui.text_edit->toPlainText(), QStringLiteral("one two!"));
      QVERIFY2(command.applied(LookAt(document, 0, 7)), command.name);

      // A selection: the selected text only.
      Select(ui.text_edit, 0, 3);
      // The same command runs a second time, now on "one", which the first run left unformatted.
      // For bold this also needs the button to have followed the caret: it was switched on for the
      // "!", and must be off again here for the click to turn bold on.
      command.run(f.window);
      QVERIFY2(command.applied(LookAt(document, 0, 0)) && command.applied(LookAt(document, 0, 2)), command.name);
      // Offset 3 is the space right after the selection and offset 5 lies inside "two", so both
      // the edge and the rest of the paragraph are checked.
      QVERIFY2(!command.applied(LookAt(document, 0, 3)) && !command.applied(LookAt(document, 0, 5)), command.name);
      QCOMPARE(ui.text_edit->toPlainText(), QStringLiteral("one two!"));
      QCOMPARE(document.defaultFont(), ui.text_edit->font());
      // QFont returns -1 from pixelSize() once its size is set in points, so 16 shows that the
      // default font still has its original pixel size and that the size command went to the text
      // alone.
      QCOMPARE(document.defaultFont().pixelSize(), 16);
    }
  }

  void AFontNameTypedIntoTheBoxPicksAnInstalledFontOnly() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    ui.text_edit->setPlainText("text");
    Select(ui.text_edit, 0, 4);
    // An editable combo box can add typed text as a new entry on Return. The count is taken first
    // so that the unknown name can be shown not to have entered the list.
    const int fonts = ui.font_box->count();
    // The unknown name goes first and the installed one second, so the box must still accept a
    // valid name after a rejected one. The family check after the loop sees only the result of the
    // second.
    for (const char* typed : {"No Such Font Here", "DejaVu Serif"}) {
      ui.font_box->lineEdit()->clear();
      QTest::keyClicks(ui.font_box->lineEdit(), typed);
      QTest::keyClick(ui.font_box->lineEdit(), Qt::Key_Return);
    }
    QCOMPARE(ui.font_box->count(), fonts);
    QCOMPARE(LookAt(*ui.text_edit->document(), 0, 0).family, QStringLiteral("DejaVu Serif"));
    QVERIFY(f.errors.isEmpty());
  }

  void StyleButtonsSetTheWholeStyle() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    ui.text_edit->setPlainText("struck text");
    QTextCharFormat struck;
    struck.setFontStrikeOut(true);
    QTextCursor all(ui.text_edit->document());
    all.select(QTextCursor::Document);
    all.mergeCharFormat(struck);
    Select(ui.text_edit, 0, 6);
    const QTextDocument& document = *ui.text_edit->document();

    // Strikeout was set through a cursor on the whole text. A style button writes the complete
    // style of the selection, so bold also clears the strikeout of "struck", while offset 7, in
    // the unselected "text", keeps it.
    Click(ui.bold_button);
    Look look = LookAt(document, 0, 0);
    QVERIFY(look.bold && !look.italic && !look.underline && !look.strike);
    QVERIFY(LookAt(document, 0, 7).strike);

    Click(ui.italic_button);
    look = LookAt(document, 0, 0);
    QVERIFY(look.bold && look.italic && !look.underline);

    // The second click on bold removes bold alone. The selection goes through bold, bold italic,
    // italic and then italic underline, so each button must keep what the other buttons have set.
    Click(ui.bold_button);
    look = LookAt(document, 0, 0);
    QVERIFY(!look.bold && look.italic && !look.underline);

    Click(ui.underline_button);
    look = LookAt(document, 0, 5);
    QVERIFY(!look.bold && look.italic && look.underline && !look.strike);
    QVERIFY(ui.italic_button->isChecked() && ui.underline_button->isChecked() && !ui.bold_button->isChecked());
  }

  void AlignmentAndBulletsGoToTheSelectedParagraphs() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    ui.text_edit->setPlainText("one\ntwo\nthree");
    // Positions count the paragraph ends: "one" is 0 to 2, its end 3, and "two" starts at 4. The
    // range 1 to 5 thus covers two paragraphs only in part, and paragraph commands must still
    // format both as a whole and leave "three" alone.
    Select(ui.text_edit, 1, 5);  // from "one" into "two"

    Click(ui.align_centre_button);
    QCOMPARE(AlignmentOf(f.window, 0), Qt::AlignHCenter);
    QCOMPARE(AlignmentOf(f.window, 1), Qt::AlignHCenter);
    QCOMPARE(AlignmentOf(f.window, 2), Qt::AlignLeft);
    Click(ui.align_right_button);
    QCOMPARE(AlignmentOf(f.window, 1), Qt::AlignRight);
    QVERIFY(ui.align_right_button->isChecked() && !ui.align_centre_button->isChecked());
    Click(ui.align_left_button);
    QCOMPARE(AlignmentOf(f.window, 0), Qt::AlignLeft);

    Click(ui.bullets_button);
    QVERIFY(ListOf(f.window, 0) != nullptr);
    // Equal pointers mean that both paragraphs are items of one list, not two lists of one item
    // each.
    QCOMPARE(ListOf(f.window, 1), ListOf(f.window, 0));
    QCOMPARE(ListOf(f.window, 0)->format().style(), QTextListFormat::ListDisc);
    QCOMPARE(ListOf(f.window, 2), nullptr);

    Click(ui.bullets_button);
    for (int block = 0; block < 3; ++block) {
      QCOMPARE(ListOf(f.window, block), nullptr);
      // A paragraph taken out of a QTextList can keep the list's indent as its own, so switching
      // bullets off has to reset the indent as well.
      QCOMPARE(ui.text_edit->document()->findBlockByNumber(block).blockFormat().indent(), 0);
    }
    QCOMPARE(ui.text_edit->toPlainText(), QStringLiteral("one\ntwo\nthree"));
  }

  void ToolbarFollowsTheCaretWithoutFormattingAnything() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    QTextDocument& document = *ui.text_edit->document();
    {
      QTextCursor cursor(&document);
      QTextCharFormat serif13;
      serif13.setFontFamilies({"Liberation Serif"});
      serif13.setFontPointSize(13);
      serif13.setFontWeight(QFont::Bold);
      cursor.insertText("serif13 ", serif13);  // 0..7
      QTextCharFormat missing24;
      missing24.setFontFamilies({"No Such Font Here"});
      missing24.setFontPointSize(24);
      missing24.setFontItalic(true);
      missing24.setFontUnderline(true);
      missing24.setForeground(QColor(0, 128, 128));
      cursor.insertText("missing24", missing24);  // 8..16
      QTextBlockFormat centred;
      centred.setAlignment(Qt::AlignHCenter);
      cursor.insertBlock(centred, QTextCharFormat());
      cursor.insertText("centred");  // 18..24, the view's default format
      QTextBlockFormat right;
      right.setAlignment(Qt::AlignRight);
      cursor.insertBlock(right, QTextCharFormat());
      QTextCharFormat sans18;
      sans18.setFontFamilies({"Liberation Sans"});
      sans18.setFontPointSize(18);
      sans18.setForeground(QColor(255, 0, 0));
      cursor.insertText("right", sans18);  // 26..30
      QTextBlockFormat justified;
      justified.setAlignment(Qt::AlignJustify);
      cursor.insertBlock(justified, QTextCharFormat());
      QTextListFormat bullets;
      bullets.setStyle(QTextListFormat::ListDisc);
      cursor.createList(bullets);
      cursor.insertText("justified");
      cursor.insertText(" amber", [] {
        QTextCharFormat amber;
        amber.setForeground(QColor(255, 191, 0));  // no entry of the colour box
        return amber;
      }());
    }
    // The spy and the undo count start after the document is built. contentsChange also reports
    // pure format changes, so any formatting caused by updating the toolbar would be counted, even
    // where the text stays the same.
    const QSignalSpy changes(&document, &QTextDocument::contentsChange);
    const int undo_steps = document.availableUndoSteps();

    struct Expected {
      // The toolbar shows the format of the character before the caret, so position 12 reads the
      // one at 11, inside "missing24".
      int position;
      QString font;
      // Whether the font box has a current entry. When false, the box shows the name as text with
      // index -1.
      bool installed;
      // Empty when the size box has no such entry, in which case its index must be -1 too. The
      // colour below follows the same rule.
      QString size;
      QString colour;
      bool bold, italic, underline, bulleted;
      // The one alignment button that must be checked; null means that none of the three is.
      QToolButton* aligned;
    };
    // The first row comes again at the end, so that the toolbar must also recover from states with
    // no colour entry and no alignment button, not just enter them.
    const Expected rows[] = {
        // 13 points: no entry
        {3, "Liberation Serif", true, "", "Black", true, false, false, false, ui.align_left_button},
        {12, "No Such Font Here", false, "24", "Teal", false, true, true, false, ui.align_left_button},
        // The view's font, which the box lists under the font shown in its place; 16 pixels
        // are 12 points.
        {21, "Courier New", false, "12", "Black", false, false, false, false, ui.align_centre_button},
        {28, "Liberation Sans", true, "18", "Red", false, false, false, false, ui.align_right_button},
        {38, "Courier New", false, "12", "Black", false, false, false, true, nullptr},  // justified
        {45, "Courier New", false, "12", "", false, false, false, true, nullptr},
        {3, "Liberation Serif", true, "", "Black", true, false, false, false, ui.align_left_button},
    };
    for (const Expected& row : rows) {
      QTextCursor caret(&document);
      caret.setPosition(row.position);
      ui.text_edit->setTextCursor(caret);
      const QString at = QStringLiteral("caret at %1").arg(row.position);
      QCOMPARE(ui.font_box->currentText(), row.font);
      QCOMPARE(ui.font_box->currentIndex() >= 0, row.installed);
      QCOMPARE(ui.size_box->currentText(), row.size);
      QCOMPARE(ui.size_box->currentIndex() >= 0, !row.size.isEmpty());
      QCOMPARE(ui.colour_box->currentText(), row.colour);
      QCOMPARE(ui.colour_box->currentIndex() >= 0, !row.colour.isEmpty());
      QVERIFY2(ui.bold_button->isChecked() == row.bold, qPrintable(at));
      QVERIFY2(ui.italic_button->isChecked() == row.italic, qPrintable(at));
      QVERIFY2(ui.underline_button->isChecked() == row.underline, qPrintable(at));
      QVERIFY2(ui.bullets_button->isChecked() == row.bulleted, qPrintable(at));
      for (QToolButton* button : {ui.align_left_button, ui.align_centre_button, ui.align_right_button}) {
        QVERIFY2(button->isChecked() == (button == row.aligned), qPrintable(at + " " + button->objectName()));
      }
    }
    // Keys move the caret too; justified text has no alignment button.
    QTest::keyClick(ui.text_edit, Qt::Key_End, Qt::ControlModifier);
    for (QToolButton* button : {ui.align_left_button, ui.align_centre_button, ui.align_right_button})
      QVERIFY(!button->isChecked());
    QCOMPARE(ui.colour_box->currentIndex(), -1);
    QVERIFY(ui.bullets_button->isChecked());
    // A selection shows the format at its moving end.
    Select(ui.text_edit, 10, 2);
    // The caret is at 2, inside the bold "serif13", while the anchor at 10 lies in "missing24",
    // which is italic and not bold. A toolbar reading the anchor would fail here.
    QVERIFY(ui.bold_button->isChecked());
    QCOMPARE(ui.font_box->currentText(), QStringLiteral("Liberation Serif"));

    QCOMPARE(changes.count(), 0);
    QCOMPARE(document.availableUndoSteps(), undo_steps);
    QVERIFY(f.errors.isEmpty());
  }

  void EveryFormattingCommandHandsTheFocusBackToTheEditor() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    f.show_sheet(ui.text_sheet);
    f.window.activateWindow();
    // A widget has keyboard focus only while its window is active, so without this wait the focus
    // checks below would depend on timing.
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    ui.text_edit->setPlainText("some text");
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"font", [&] { Pick(ui.font_box, "DejaVu Sans"); }},  {"colour", [&] { Pick(ui.colour_box, "Blue"); }},
        {"size", [&] { Pick(ui.size_box, "10"); }},           {"style", [&] { Click(ui.underline_button); }},
        {"alignment", [&] { Click(ui.align_right_button); }}, {"bullets", [&] { Click(ui.bullets_button); }},
    };
    for (const auto& [name, command] : commands) {
      // Focus is moved away before each command; otherwise the editor would still have it from the
      // previous round and a command that never hands it back would pass.
      ui.size_box->setFocus();
      QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(ui.size_box));
      command();
      QVERIFY2(ui.text_edit->hasFocus(), name);
    }
    QVERIFY(f.errors.isEmpty());
  }

  void SaveAsNamesTheFormat_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<bool>("plain");
    QTest::newRow("txt") << "notes.txt"
                         << "notes.txt" << true;
    QTest::newRow("TXT") << "NOTES.TXT"
                         << "NOTES.TXT" << true;
    QTest::newRow("TxT") << "Notes.TxT"
                         << "Notes.TxT" << true;
    QTest::newRow("rtf") << "notes.rtf"
                         << "notes.rtf" << false;
    // An extension other than txt keeps its name, but the content is still rich text; only txt, in
    // any letter case, selects plain text.
    QTest::newRow("other") << "notes.doc"
                           << "notes.doc" << false;
    QTest::newRow("none") << "notes"
                          << "notes.RTF" << false;
  }

  void SaveAsNamesTheFormat() {
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QFETCH(bool, plain);
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    ui.text_edit->setPlainText(QString::fromUtf8("Héllo\nworld"));
    Select(ui.text_edit, 0, 5);
    Click(ui.bold_button);
    const QString target = f.folder.filePath(saved);
    // The older file has the final name, not the typed one. For "notes" the question must
    // therefore name "notes.RTF", which needs the suffix to be added before the window looks for
    // an existing file.
    Write(target, "an older file");  // replaced once the user agrees

    // The fixture hands this name back untouched, so the dialog's default suffix never takes
    // effect here and the window itself has to complete the name.
    f.chosen_files = {f.folder.filePath(typed)};
    f.answers = {QMessageBox::Yes};
    Click(ui.save_text_button);
    QVERIFY(f.errors.isEmpty());
    QCOMPARE(f.questions, QStringList{saved + " already exists.\nDo you want to replace it?"});
    QCOMPARE(f.dialogs.size(), std::size_t{1});
    QCOMPARE(f.dialogs[0].mode, QFileDialog::AcceptSave);
    QCOMPARE(f.dialogs[0].filters, lexavo::NameFiltersOf(lexavo::kTextFilter));
    QCOMPARE(f.dialogs[0].default_suffix, QStringLiteral("RTF"));
    // Exactly one file may remain, so neither a "notes" without suffix nor a leftover temporary
    // file is accepted. The fixture's settings live in a subfolder, which QDir::Files leaves out.
    QCOMPARE(QDir(f.folder.path()).entryList(QDir::Files), QStringList{saved});

    const QByteArray bytes = Read(target);
    if (plain) {
      // Plain text is UTF-8 without a byte order mark, where é is the two bytes C3 A9, and the
      // last line gets a line end too. The bold set above has no place in it, so the row ends
      // here.
      QCOMPARE(bytes, QByteArray("H\xC3\xA9llo\nworld\n"));
      return;
    }
    QVERIFY2(bytes.startsWith("{\\rtf1"), bytes.constData());
    // And it opens again with its formatting.
    WindowFixture reader;
    // A second window with its own document, so the bold found below can only have come from the
    // file.
    reader.chosen_files = {target};
    Click(reader.window.controls().open_text_button);
    QCOMPARE(BlockTexts(*reader.window.controls().text_edit->document()), QString::fromUtf8("Héllo\nworld"));
    QVERIFY(LookAt(*reader.window.controls().text_edit->document(), 0, 0).bold);
    QVERIFY(!LookAt(*reader.window.controls().text_edit->document(), 1, 0).bold);
  }

  void CancelledDialogsChangeNothing() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    ui.text_edit->setPlainText("kept");
    Click(ui.save_text_button);
    Click(ui.open_text_button);
    // With no names scripted, the fixture returns an empty name for both dialogs. A count of 2
    // shows that Open did reach its dialog and was not stopped earlier by a question.
    QCOMPARE(f.dialogs.size(), std::size_t{2});
    QCOMPARE(f.dialogs[1].mode, QFileDialog::AcceptOpen);
    QCOMPARE(f.dialogs[1].filters, lexavo::NameFiltersOf(lexavo::kOpenTextFilter));
    QVERIFY(f.dialogs[1].default_suffix.isEmpty());
    QVERIFY(QDir(f.folder.path()).entryList(QDir::Files).isEmpty());
    QCOMPARE(ui.text_edit->toPlainText(), QStringLiteral("kept"));
    QVERIFY(f.errors.isEmpty());
  }

  void OpenReadsRichTextByContentAndAnythingElseAsPlainText() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    const QTextDocument& document = *ui.text_edit->document();

    // Plain text under a rich-text name: shown unformatted, in the view's default format.
    const QString plain = f.folder.filePath("plain.rtf");
    // The byte E4 would begin a three-byte sequence in UTF-8, but a carriage return follows, so
    // the file is not valid UTF-8 and must be read as Windows-1252, where E4 is ä. The final line
    // end must not add an empty paragraph.
    Write(plain, "First line\r\nZweite Zeile \xE4\r\n");  // Windows-1252
    f.chosen_files = {plain};
    Click(ui.open_text_button);
    QCOMPARE(BlockTexts(document), QString::fromUtf8("First line\nZweite Zeile ä"));
    const Look look = LookAt(document, 1, 3);
    QCOMPARE(look.family, QStringLiteral("Courier New"));
    QCOMPARE(look.points, 12.0);
    // An invalid colour means that the text carries none of its own, as opposed to an explicit
    // black.
    QVERIFY(!look.bold && !look.italic && !look.colour.isValid());

    // Rich text saved by a word processor, under a plain-text name.
    const QString rich = f.folder.filePath("formats.txt");
    QVERIFY(QFile::copy(LEXAVO_FIXTURES "/rtf/libreoffice-formats.rtf", rich));
    // No answer is scripted, so a question about the text from the first Open would be cancelled
    // by the fixture. Text that was just opened must not count as edited.
    f.chosen_files = {rich};
    Click(ui.open_text_button);
    QVERIFY(BlockTexts(document).startsWith("Plain serif 12. Bold Italic Under Strike\nCentred red sans 18\n"));
    QCOMPARE(LookAt(document, 0, 0).family, QStringLiteral("Liberation Serif"));
    QCOMPARE(LookAt(document, 1, 0).colour, kRed);
    QCOMPARE(LookAt(document, 1, 0).points, 18.0);
    QCOMPARE(AlignmentOf(f.window, 1), Qt::AlignHCenter);
    QCOMPARE(AlignmentOf(f.window, 2), Qt::AlignRight);
    QCOMPARE(ListOf(f.window, 4)->format().style(), QTextListFormat::ListDisc);
    // The caret is at the start, and the toolbar shows its format.
    QCOMPARE(ui.text_edit->textCursor().position(), 0);
    QCOMPARE(ui.font_box->currentText(), QStringLiteral("Liberation Serif"));
    QCOMPARE(ui.size_box->currentText(), QStringLiteral("12"));
    QVERIFY(f.errors.isEmpty());
  }

  void FormattedTextSurvivesSavingAndOpening() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    f.show_sheet(ui.text_sheet);
    // The view is still empty, so this changes its default format. The size of "Title" is then not
    // set on the characters themselves, and saving has to write it out for a reader whose own
    // default is 12 points.
    Pick(ui.size_box, "18");
    QTest::keyClicks(ui.text_edit, "Title");
    Click(ui.align_centre_button);
    for (const char* line : {"red words", "item one", "item two"}) {
      QTest::keyClick(ui.text_edit, Qt::Key_Return);
      QTest::keyClicks(ui.text_edit, line);
    }
    QTextDocument& document = *ui.text_edit->document();
    // "Title" takes 0 to 4 and its paragraph end 5, so this is 6, and the selection 6 to 9 is the
    // word "red".
    const int words = document.findBlockByNumber(1).position();
    Select(ui.text_edit, words, words + 3);
    Pick(ui.colour_box, "Red");
    Pick(ui.font_box, "Liberation Serif");
    Click(ui.italic_button);
    // characterCount includes the end of the last paragraph, so the last caret position is one
    // less: 34 characters here, and a selection from 16 to 33 that covers both items.
    Select(ui.text_edit, document.findBlockByNumber(2).position(), document.characterCount() - 1);
    Click(ui.align_left_button);
    Click(ui.bullets_button);
    // The two saves take these names in order. "page" becomes page.RTF and "page.txt" is plain
    // text; neither exists yet, so no question needs an answer.
    f.chosen_files = {f.folder.filePath("page"), f.folder.filePath("page.txt")};
    Click(ui.save_text_button);
    Click(ui.save_text_button);
    QVERIFY(f.errors.isEmpty());
    QCOMPARE(Read(f.folder.filePath("page.txt")), QByteArray("Title\nred words\nitem one\nitem two\n"));

    WindowFixture reader;
    reader.chosen_files = {f.folder.filePath("page.RTF")};
    Click(reader.window.controls().open_text_button);
    const QTextDocument& opened = *reader.window.controls().text_edit->document();
    QCOMPARE(BlockTexts(opened), QStringLiteral("Title\nred words\nitem one\nitem two"));
    QCOMPARE(LookAt(opened, 0, 0).points, 18.0);
    QCOMPARE(AlignmentOf(reader.window, 0), Qt::AlignHCenter);
    QCOMPARE(AlignmentOf(reader.window, 1), Qt::AlignHCenter);  // a new paragraph keeps it
    const Look red = LookAt(opened, 1, 0);
    QCOMPARE(red.colour, kRed);
    QCOMPARE(red.family, QStringLiteral("Liberation Serif"));
    QVERIFY(red.italic && red.points == 18.0);
    // The file may leave out the colour of ordinary text or state it as black, and both count as
    // unchanged. Offset 5 is in "words", outside the selection that was coloured.
    QVERIFY(!LookAt(opened, 1, 5).colour.isValid() || LookAt(opened, 1, 5).colour == QColor(Qt::black));
    QVERIFY(!LookAt(opened, 1, 5).italic);
    QCOMPARE(AlignmentOf(reader.window, 3), Qt::AlignLeft);
    QVERIFY(ListOf(reader.window, 2) != nullptr);
    QCOMPARE(ListOf(reader.window, 3), ListOf(reader.window, 2));
    QCOMPARE(ListOf(reader.window, 2)->format().style(), QTextListFormat::ListDisc);
    QCOMPARE(ListOf(reader.window, 1), nullptr);
  }

  void FileErrorsShowTheErrorBoxAndKeepTheView() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    ui.text_edit->setPlainText("kept");
    Select(ui.text_edit, 0, 4);
    Click(ui.bold_button);
    const QString deep = f.folder.filePath("deep.rtf");
    // The braces balance, so depth is the only problem: 5001 nested groups with the outer one. The
    // content starts as rich text, so the window must report an error and not show the source as
    // plain text.
    Write(deep, "{\\rtf1 " + QByteArray(5000, '{') + "x" + QByteArray(5000, '}') + "}");

    // Taken in order by one Save and two Opens: a folder that does not exist, a file that does not
    // exist, and the file nested too deeply.
    f.chosen_files = {f.folder.filePath("missing/notes.rtf"), f.folder.filePath("absent.txt"), deep};
    // Only one answer is scripted for two Opens, and any further question would be cancelled. The
    // third error is therefore reached only if the second Open does not ask about the same text
    // again.
    f.answers = {QMessageBox::Discard};  // the edited text, before the first Open
    Click(ui.save_text_button);
    Click(ui.open_text_button);
    Click(ui.open_text_button);
    QCOMPARE(f.errors.size(), 3);
    QVERIFY2(f.errors[0].contains("notes.rtf"), qPrintable(f.errors[0]));
    QVERIFY2(f.errors[1].contains("absent.txt"), qPrintable(f.errors[1]));
    QVERIFY2(f.errors[2].contains("deep.rtf"), qPrintable(f.errors[2]));
    QCOMPARE(ui.text_edit->toPlainText(), QStringLiteral("kept"));
    QVERIFY(LookAt(*ui.text_edit->document(), 0, 0).bold);
    // A failed save must not leave a newly created folder behind.
    QVERIFY(!QDir(f.folder.filePath("missing")).exists());
  }

  void RecognisedTextTakesTheViewsDefaultFormat() {
    WindowFixture f;
    const MainWindowControls& ui = f.ui;
    f.show_sheet(ui.text_sheet);
    Pick(ui.size_box, "24");  // the empty view's default format
    QTest::keyClicks(ui.text_edit, "old");
    // With text in the view and nothing selected, the colour waits for the next typed character.
    // It must not reach the recognised text, which replaces the content and takes the default
    // format only.
    Pick(ui.colour_box, "Red");  // the caret's format only

    // Teaches the window three glyphs, one per line, so that the page drawn next, with "AB" and
    // "C", consists of known characters.
    LearnFormatted(f.window, {"AAA", "BBB", "CCC"});
    ui.page_image->set_picture(LetterPage({"AB", "C"}));
    f.answers = {QMessageBox::Discard};  // the typed "old"
    ui.recognize_button->click();
    const QTextDocument& document = *ui.text_edit->document();
    QCOMPARE(BlockTexts(document), QStringLiteral("AB\nC"));
    Look look = LookAt(document, 0, 0);
    QCOMPARE(look.points, 24.0);
    QVERIFY(!look.colour.isValid());

    // Typing on goes on in the same format, in the last paragraph.
    QTest::keyClick(ui.text_edit, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(ui.text_edit, "x");
    QCOMPARE(BlockTexts(document), QStringLiteral("AB\nCx"));
    // Offset 1 of the second paragraph is the typed "x", so this checks the format the caret was
    // left with, not that of the recognised "C".
    look = LookAt(document, 1, 1);
    QCOMPARE(look.points, 24.0);
    QVERIFY(!look.colour.isValid());
    QCOMPARE(ui.size_box->currentText(), QStringLiteral("24"));

    // A line-end character in a line (a pattern's code) keeps the line one paragraph.
    lexavo::TextEditLines lines(ui.text_edit);
    lines.clear();
    // Each append makes one paragraph. A \n or \r kept inside a line would split it and give four
    // paragraphs from two calls, so both characters become a space.
    lines.append("a\nb");
    lines.append("c\rd");
    QCOMPARE(BlockTexts(document), QStringLiteral("a b\nc d"));
  }
};

// Creates the QApplication that widgets need and runs the slots of the class. The moc output is
// included after it because a Q_OBJECT class defined in a source file needs its generated code in
// the same translation unit.
QTEST_MAIN(TextViewTest)
#include "text_view_test.moc"
