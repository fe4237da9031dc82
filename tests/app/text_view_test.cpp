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

#include "file_filters.h"
#include "image_box.h"
#include "qt_platform.h"
#include "rtf_test_support.h"
#include "window_fixture.h"

using lexavo::MainWindow;
using lexavo::testing::BlockTexts;
using lexavo::testing::LetterPage;
using lexavo::testing::Look;
using lexavo::testing::LookAt;
using lexavo::testing::WindowUnderTest;

namespace {

const QColor kRed(255, 0, 0);

// A pick from one of the toolbar's boxes, as the user makes it.
void Pick(QComboBox* box, const QString& entry) {
  const int index = box->findText(entry);
  QVERIFY2(index >= 0, qPrintable(entry));
  box->setFocus();
  box->setCurrentIndex(index);
  emit box->activated(index);
}

void Click(QToolButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

void Select(QTextEdit* edit, int anchor, int position) {
  QTextCursor cursor(edit->document());
  cursor.setPosition(anchor);
  cursor.setPosition(position, QTextCursor::KeepAnchor);
  edit->setTextCursor(cursor);
}

void Write(const QString& file_name, const QByteArray& bytes) {
  QFile file(file_name);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

QByteArray Read(const QString& file_name) {
  QFile file(file_name);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

Qt::Alignment AlignmentOf(const MainWindow& w, int block) {
  return w.RichEditText->document()->findBlockByNumber(block).blockFormat().alignment() & Qt::AlignHorizontal_Mask;
}

const QTextList* ListOf(const MainWindow& w, int block) {
  return w.RichEditText->document()->findBlockByNumber(block).textList();
}

// One command of the toolbar that formats characters, and how its result looks.
struct CharacterCommand {
  const char* name;
  std::function<void(MainWindow&)> run;
  std::function<bool(const Look&)> applied;
};

const CharacterCommand kCharacterCommands[] = {
    {"size 24", [](MainWindow& w) { Pick(w.CBSizeRich, "24"); }, [](const Look& l) { return l.points == 24; }},
    {"font", [](MainWindow& w) { Pick(w.CBFontRich, "Liberation Serif"); },
     [](const Look& l) { return l.family == "Liberation Serif"; }},
    {"colour", [](MainWindow& w) { Pick(w.CBColorRich, "Red"); }, [](const Look& l) { return l.colour == kRed; }},
    {"bold", [](MainWindow& w) { Click(w.BtnFntBold); }, [](const Look& l) { return l.bold; }},
};

}  // namespace

class TextViewTest : public QObject {
  Q_OBJECT
 private slots:
  void CharacterFormatsGoToTheDefaultFormatOfAnEmptyView() {
    for (const CharacterCommand& command : kCharacterCommands) {
      QTemporaryDir folder;
      WindowUnderTest under_test(folder.path());
      MainWindow& w = under_test.window;
      under_test.ShowSheet(w.TabSheetText);
      command.run(w);
      // Clicking into the empty view or pressing keys that move the caret does not lose it;
      // typed text takes it.
      QTest::mouseClick(w.RichEditText->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
      QTest::keyClick(w.RichEditText, Qt::Key_Home);
      QTest::keyClick(w.RichEditText, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(w.RichEditText, "abc");
      QCOMPARE(w.RichEditText->toPlainText(), QStringLiteral("abc"));
      QVERIFY2(command.applied(LookAt(*w.RichEditText->document(), 0, 1)), command.name);
    }

    // Size, font and style change the view's default format itself: text that enters the
    // view later takes it too.
    QTemporaryDir folder;
    WindowUnderTest under_test(folder.path());
    MainWindow& w = under_test.window;
    Pick(w.CBSizeRich, "24");
    Click(w.BtnFntItal);
    Pick(w.CBColorRich, "Red");
    const QFont default_font = w.RichEditText->document()->defaultFont();
    QCOMPARE(default_font.family(), QStringLiteral("Courier New"));
    QCOMPARE(default_font.pointSize(), 24);
    QVERIFY(default_font.italic());
    QCOMPARE(w.RichEditText->font(), default_font);
  }

  void CharacterFormatsGoToTheCaretOrTheSelection() {
    for (const CharacterCommand& command : kCharacterCommands) {
      QTemporaryDir folder;
      WindowUnderTest under_test(folder.path());
      MainWindow& w = under_test.window;
      w.RichEditText->setPlainText("one two");
      QTextDocument& document = *w.RichEditText->document();

      // No selection: the text typed next at the caret, and nothing else.
      w.RichEditText->moveCursor(QTextCursor::End);
      command.run(w);
      QVERIFY2(!command.applied(LookAt(document, 0, 6)), command.name);
      QTest::keyClicks(w.RichEditText, "!");
      QCOMPARE(w.RichEditText->toPlainText(), QStringLiteral("one two!"));
      QVERIFY2(command.applied(LookAt(document, 0, 7)), command.name);

      // A selection: the selected text only.
      Select(w.RichEditText, 0, 3);
      command.run(w);
      QVERIFY2(command.applied(LookAt(document, 0, 0)) && command.applied(LookAt(document, 0, 2)), command.name);
      QVERIFY2(!command.applied(LookAt(document, 0, 3)) && !command.applied(LookAt(document, 0, 5)), command.name);
      QCOMPARE(w.RichEditText->toPlainText(), QStringLiteral("one two!"));
      QCOMPARE(document.defaultFont(), w.RichEditText->font());
      QCOMPARE(document.defaultFont().pixelSize(), 16);
    }
  }

  void AFontNameTypedIntoTheBoxPicksAnInstalledFontOnly() {
    QTemporaryDir folder;
    WindowUnderTest under_test(folder.path());
    MainWindow& w = under_test.window;
    w.RichEditText->setPlainText("text");
    Select(w.RichEditText, 0, 4);
    const int fonts = w.CBFontRich->count();
    for (const char* typed : {"No Such Font Here", "DejaVu Serif"}) {
      w.CBFontRich->lineEdit()->clear();
      QTest::keyClicks(w.CBFontRich->lineEdit(), typed);
      QTest::keyClick(w.CBFontRich->lineEdit(), Qt::Key_Return);
    }
    QCOMPARE(w.CBFontRich->count(), fonts);
    QCOMPARE(LookAt(*w.RichEditText->document(), 0, 0).family, QStringLiteral("DejaVu Serif"));
    QVERIFY(under_test.errors.isEmpty());
  }

  void StyleButtonsSetTheWholeStyle() {
    QTemporaryDir folder;
    WindowUnderTest under_test(folder.path());
    MainWindow& w = under_test.window;
    w.RichEditText->setPlainText("struck text");
    QTextCharFormat struck;
    struck.setFontStrikeOut(true);
    QTextCursor all(w.RichEditText->document());
    all.select(QTextCursor::Document);
    all.mergeCharFormat(struck);
    Select(w.RichEditText, 0, 6);
    const QTextDocument& document = *w.RichEditText->document();

    Click(w.BtnFntBold);
    Look look = LookAt(document, 0, 0);
    QVERIFY(look.bold && !look.italic && !look.underline && !look.strike);
    QVERIFY(LookAt(document, 0, 7).strike);

    Click(w.BtnFntItal);
    look = LookAt(document, 0, 0);
    QVERIFY(look.bold && look.italic && !look.underline);

    Click(w.BtnFntBold);
    look = LookAt(document, 0, 0);
    QVERIFY(!look.bold && look.italic && !look.underline);

    Click(w.BtnFntUnde);
    look = LookAt(document, 0, 5);
    QVERIFY(!look.bold && look.italic && look.underline && !look.strike);
    QVERIFY(w.BtnFntItal->isChecked() && w.BtnFntUnde->isChecked() && !w.BtnFntBold->isChecked());
  }

  void AlignmentAndBulletsGoToTheSelectedParagraphs() {
    QTemporaryDir folder;
    WindowUnderTest under_test(folder.path());
    MainWindow& w = under_test.window;
    w.RichEditText->setPlainText("one\ntwo\nthree");
    Select(w.RichEditText, 1, 5);  // from "one" into "two"

    Click(w.BtnParCent);
    QCOMPARE(AlignmentOf(w, 0), Qt::AlignHCenter);
    QCOMPARE(AlignmentOf(w, 1), Qt::AlignHCenter);
    QCOMPARE(AlignmentOf(w, 2), Qt::AlignLeft);
    Click(w.BtnParRigh);
    QCOMPARE(AlignmentOf(w, 1), Qt::AlignRight);
    QVERIFY(w.BtnParRigh->isChecked() && !w.BtnParCent->isChecked());
    Click(w.BtnParLeft);
    QCOMPARE(AlignmentOf(w, 0), Qt::AlignLeft);

    Click(w.BtnElePunt);
    QVERIFY(ListOf(w, 0) != nullptr);
    QCOMPARE(ListOf(w, 1), ListOf(w, 0));
    QCOMPARE(ListOf(w, 0)->format().style(), QTextListFormat::ListDisc);
    QCOMPARE(ListOf(w, 2), nullptr);

    Click(w.BtnElePunt);
    for (int block = 0; block < 3; ++block) {
      QCOMPARE(ListOf(w, block), nullptr);
      QCOMPARE(w.RichEditText->document()->findBlockByNumber(block).blockFormat().indent(), 0);
    }
    QCOMPARE(w.RichEditText->toPlainText(), QStringLiteral("one\ntwo\nthree"));
  }

  void ToolbarFollowsTheCaretWithoutFormattingAnything() {
    QTemporaryDir folder;
    WindowUnderTest under_test(folder.path());
    MainWindow& w = under_test.window;
    QTextDocument& document = *w.RichEditText->document();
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
      cursor.insertText("right", sans18);  // 26..30
      QTextBlockFormat justified;
      justified.setAlignment(Qt::AlignJustify);
      cursor.insertBlock(justified);
      cursor.insertText("justified");
    }
    // The colour box and the bullet button keep whatever they show.
    w.CBColorRich->setCurrentIndex(w.CBColorRich->findText("Teal"));
    w.BtnElePunt->setChecked(true);
    const QSignalSpy changes(&document, &QTextDocument::contentsChange);
    const int undo_steps = document.availableUndoSteps();

    struct Expected {
      int position;
      QString font;
      QString size;
      bool bold, italic, underline;
      QToolButton* aligned;
    };
    const Expected rows[] = {
        {3, "Liberation Serif", "", true, false, false, w.BtnParLeft},  // 13 points: no entry
        {12, "", "24", false, true, true, w.BtnParLeft},               // a font not installed
        {21, "", "12", false, false, false, w.BtnParCent},             // 16 pixels are 12 points
        {28, "Liberation Sans", "18", false, false, false, w.BtnParRigh},
        {3, "Liberation Serif", "", true, false, false, w.BtnParLeft},
    };
    for (const Expected& row : rows) {
      QTextCursor caret(&document);
      caret.setPosition(row.position);
      w.RichEditText->setTextCursor(caret);
      const QString at = QStringLiteral("caret at %1").arg(row.position);
      QCOMPARE(w.CBFontRich->currentText(), row.font);
      QCOMPARE(w.CBFontRich->currentIndex() >= 0, !row.font.isEmpty());
      QCOMPARE(w.CBSizeRich->currentText(), row.size);
      QCOMPARE(w.CBSizeRich->currentIndex() >= 0, !row.size.isEmpty());
      QVERIFY2(w.BtnFntBold->isChecked() == row.bold, qPrintable(at));
      QVERIFY2(w.BtnFntItal->isChecked() == row.italic, qPrintable(at));
      QVERIFY2(w.BtnFntUnde->isChecked() == row.underline, qPrintable(at));
      for (QToolButton* button : {w.BtnParLeft, w.BtnParCent, w.BtnParRigh}) {
        QVERIFY2(button->isChecked() == (button == row.aligned), qPrintable(at + " " + button->objectName()));
      }
    }
    // Keys move the caret too; justified text has no alignment button.
    QTest::keyClick(w.RichEditText, Qt::Key_End, Qt::ControlModifier);
    for (QToolButton* button : {w.BtnParLeft, w.BtnParCent, w.BtnParRigh}) QVERIFY(!button->isChecked());
    // A selection shows the format at its moving end.
    Select(w.RichEditText, 10, 2);
    QVERIFY(w.BtnFntBold->isChecked());
    QCOMPARE(w.CBFontRich->currentText(), QStringLiteral("Liberation Serif"));

    QCOMPARE(changes.count(), 0);
    QCOMPARE(document.availableUndoSteps(), undo_steps);
    QCOMPARE(w.CBColorRich->currentText(), QStringLiteral("Teal"));
    QVERIFY(w.BtnElePunt->isChecked());
    QVERIFY(under_test.errors.isEmpty());
  }

  void EveryFormattingCommandHandsTheFocusBackToTheEditor() {
    QTemporaryDir folder;
    WindowUnderTest under_test(folder.path());
    MainWindow& w = under_test.window;
    under_test.ShowSheet(w.TabSheetText);
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.RichEditText->setPlainText("some text");
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"font", [&] { Pick(w.CBFontRich, "DejaVu Sans"); }},
        {"colour", [&] { Pick(w.CBColorRich, "Blue"); }},
        {"size", [&] { Pick(w.CBSizeRich, "10"); }},
        {"style", [&] { Click(w.BtnFntUnde); }},
        {"alignment", [&] { Click(w.BtnParRigh); }},
        {"bullets", [&] { Click(w.BtnElePunt); }},
    };
    for (const auto& [name, command] : commands) {
      w.CBSizeRich->setFocus();
      QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.CBSizeRich));
      command();
      QVERIFY2(w.RichEditText->hasFocus(), name);
    }
    QVERIFY(under_test.errors.isEmpty());
  }

  void SaveAsNamesTheFormat_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<bool>("plain");
    QTest::newRow("txt") << "notes.txt" << "notes.txt" << true;
    QTest::newRow("TXT") << "NOTES.TXT" << "NOTES.TXT" << true;
    QTest::newRow("TxT") << "Notes.TxT" << "Notes.TxT" << true;
    QTest::newRow("rtf") << "notes.rtf" << "notes.rtf" << false;
    QTest::newRow("other") << "notes.doc" << "notes.doc" << false;
    QTest::newRow("none") << "notes" << "notes.RTF" << false;
  }

  void SaveAsNamesTheFormat() {
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QFETCH(bool, plain);
    QTemporaryDir folder;
    WindowUnderTest under_test(folder.path());
    MainWindow& w = under_test.window;
    w.RichEditText->setPlainText(QString::fromUtf8("Héllo\nworld"));
    Select(w.RichEditText, 0, 5);
    Click(w.BtnFntBold);
    const QString target = folder.filePath(saved);
    Write(target, "an older file");  // overwritten without a question

    under_test.chosen_files = {folder.filePath(typed)};
    Click(w.BtnSaveText);
    QVERIFY(under_test.errors.isEmpty());
    QCOMPARE(under_test.dialogs.size(), std::size_t{1});
    QCOMPARE(under_test.dialogs[0].mode, QFileDialog::AcceptSave);
    QCOMPARE(under_test.dialogs[0].filters, lexavo::NameFiltersOf(lexavo::kTextFilter));
    QCOMPARE(under_test.dialogs[0].default_suffix, QStringLiteral("RTF"));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{saved});

    const QByteArray bytes = Read(target);
    if (plain) {
      QCOMPARE(bytes, QByteArray("H\xC3\xA9llo\nworld\n"));
      return;
    }
    QVERIFY2(bytes.startsWith("{\\rtf1"), bytes.constData());
    // And it opens again with its formatting.
    WindowUnderTest reader(folder.path());
    reader.chosen_files = {target};
    Click(reader.window.BtnOpenText);
    QCOMPARE(BlockTexts(*reader.window.RichEditText->document()), QString::fromUtf8("Héllo\nworld"));
    QVERIFY(LookAt(*reader.window.RichEditText->document(), 0, 0).bold);
    QVERIFY(!LookAt(*reader.window.RichEditText->document(), 1, 0).bold);
  }

  void CancelledDialogsChangeNothing() {
    QTemporaryDir folder;
    WindowUnderTest under_test(folder.path());
    MainWindow& w = under_test.window;
    w.RichEditText->setPlainText("kept");
    Click(w.BtnSaveText);
    Click(w.BtnOpenText);
    QCOMPARE(under_test.dialogs.size(), std::size_t{2});
    QCOMPARE(under_test.dialogs[1].mode, QFileDialog::AcceptOpen);
    QCOMPARE(under_test.dialogs[1].filters, lexavo::NameFiltersOf(lexavo::kTextFilter));
    QVERIFY(under_test.dialogs[1].default_suffix.isEmpty());
    QVERIFY(QDir(folder.path()).entryList(QDir::Files).isEmpty());
    QCOMPARE(w.RichEditText->toPlainText(), QStringLiteral("kept"));
    QVERIFY(under_test.errors.isEmpty());
  }

  void OpenReadsRichTextByContentAndAnythingElseAsPlainText() {
    QTemporaryDir folder;
    WindowUnderTest under_test(folder.path());
    MainWindow& w = under_test.window;
    const QTextDocument& document = *w.RichEditText->document();

    // Plain text under a rich-text name: shown unformatted, in the view's default format.
    const QString plain = folder.filePath("plain.rtf");
    Write(plain, "First line\r\nZweite Zeile \xE4\r\n");  // Windows-1252
    under_test.chosen_files = {plain};
    Click(w.BtnOpenText);
    QCOMPARE(BlockTexts(document), QString::fromUtf8("First line\nZweite Zeile ä"));
    const Look look = LookAt(document, 1, 3);
    QCOMPARE(look.family, QStringLiteral("Courier New"));
    QCOMPARE(look.points, 12.0);
    QVERIFY(!look.bold && !look.italic && !look.colour.isValid());

    // Rich text saved by a word processor, under a plain-text name.
    const QString rich = folder.filePath("formats.txt");
    QVERIFY(QFile::copy(LEXAVO_FIXTURES "/rtf/libreoffice-formats.rtf", rich));
    under_test.chosen_files = {rich};
    Click(w.BtnOpenText);
    QVERIFY(BlockTexts(document).startsWith("Plain serif 12. Bold Italic Under Strike\nCentred red sans 18\n"));
    QCOMPARE(LookAt(document, 0, 0).family, QStringLiteral("Liberation Serif"));
    QCOMPARE(LookAt(document, 1, 0).colour, kRed);
    QCOMPARE(LookAt(document, 1, 0).points, 18.0);
    QCOMPARE(AlignmentOf(w, 1), Qt::AlignHCenter);
    QCOMPARE(AlignmentOf(w, 2), Qt::AlignRight);
    QCOMPARE(ListOf(w, 4)->format().style(), QTextListFormat::ListDisc);
    // The caret is at the start, and the toolbar shows its format.
    QCOMPARE(w.RichEditText->textCursor().position(), 0);
    QCOMPARE(w.CBFontRich->currentText(), QStringLiteral("Liberation Serif"));
    QCOMPARE(w.CBSizeRich->currentText(), QStringLiteral("12"));
    QVERIFY(under_test.errors.isEmpty());
  }

  void FormattedTextSurvivesSavingAndOpening() {
    QTemporaryDir folder;
    WindowUnderTest under_test(folder.path());
    MainWindow& w = under_test.window;
    under_test.ShowSheet(w.TabSheetText);
    Pick(w.CBSizeRich, "18");
    QTest::keyClicks(w.RichEditText, "Title");
    Click(w.BtnParCent);
    for (const char* line : {"red words", "item one", "item two"}) {
      QTest::keyClick(w.RichEditText, Qt::Key_Return);
      QTest::keyClicks(w.RichEditText, line);
    }
    QTextDocument& document = *w.RichEditText->document();
    const int words = document.findBlockByNumber(1).position();
    Select(w.RichEditText, words, words + 3);
    Pick(w.CBColorRich, "Red");
    Pick(w.CBFontRich, "Liberation Serif");
    Click(w.BtnFntItal);
    Select(w.RichEditText, document.findBlockByNumber(2).position(), document.characterCount() - 1);
    Click(w.BtnParLeft);
    Click(w.BtnElePunt);
    under_test.chosen_files = {folder.filePath("page"), folder.filePath("page.txt")};
    Click(w.BtnSaveText);
    Click(w.BtnSaveText);
    QVERIFY(under_test.errors.isEmpty());
    QCOMPARE(Read(folder.filePath("page.txt")), QByteArray("Title\nred words\nitem one\nitem two\n"));

    WindowUnderTest reader(folder.path());
    reader.chosen_files = {folder.filePath("page.RTF")};
    Click(reader.window.BtnOpenText);
    const QTextDocument& opened = *reader.window.RichEditText->document();
    QCOMPARE(BlockTexts(opened), QStringLiteral("Title\nred words\nitem one\nitem two"));
    QCOMPARE(LookAt(opened, 0, 0).points, 18.0);
    QCOMPARE(AlignmentOf(reader.window, 0), Qt::AlignHCenter);
    QCOMPARE(AlignmentOf(reader.window, 1), Qt::AlignHCenter);  // a new paragraph keeps it
    const Look red = LookAt(opened, 1, 0);
    QCOMPARE(red.colour, kRed);
    QCOMPARE(red.family, QStringLiteral("Liberation Serif"));
    QVERIFY(red.italic && red.points == 18.0);
    QVERIFY(!LookAt(opened, 1, 5).colour.isValid() || LookAt(opened, 1, 5).colour == QColor(Qt::black));
    QVERIFY(!LookAt(opened, 1, 5).italic);
    QCOMPARE(AlignmentOf(reader.window, 3), Qt::AlignLeft);
    QVERIFY(ListOf(reader.window, 2) != nullptr);
    QCOMPARE(ListOf(reader.window, 3), ListOf(reader.window, 2));
    QCOMPARE(ListOf(reader.window, 2)->format().style(), QTextListFormat::ListDisc);
    QCOMPARE(ListOf(reader.window, 1), nullptr);
  }

  void FileErrorsShowTheErrorBoxAndKeepTheView() {
    QTemporaryDir folder;
    WindowUnderTest under_test(folder.path());
    MainWindow& w = under_test.window;
    w.RichEditText->setPlainText("kept");
    Select(w.RichEditText, 0, 4);
    Click(w.BtnFntBold);
    const QString deep = folder.filePath("deep.rtf");
    Write(deep, "{\\rtf1 " + QByteArray(5000, '{') + "x" + QByteArray(5000, '}') + "}");

    under_test.chosen_files = {folder.filePath("missing/notes.rtf"), folder.filePath("absent.txt"), deep};
    Click(w.BtnSaveText);
    Click(w.BtnOpenText);
    Click(w.BtnOpenText);
    QCOMPARE(under_test.errors.size(), 3);
    QVERIFY2(under_test.errors[0].contains("notes.rtf"), qPrintable(under_test.errors[0]));
    QVERIFY2(under_test.errors[1].contains("absent.txt"), qPrintable(under_test.errors[1]));
    QVERIFY2(under_test.errors[2].contains("deep.rtf"), qPrintable(under_test.errors[2]));
    QCOMPARE(w.RichEditText->toPlainText(), QStringLiteral("kept"));
    QVERIFY(LookAt(*w.RichEditText->document(), 0, 0).bold);
    QVERIFY(!QDir(folder.filePath("missing")).exists());
  }

  void RecognisedTextTakesTheViewsDefaultFormat() {
    QTemporaryDir folder;
    WindowUnderTest under_test(folder.path());
    MainWindow& w = under_test.window;
    under_test.ShowSheet(w.TabSheetText);
    Pick(w.CBSizeRich, "24");  // the empty view's default format
    QTest::keyClicks(w.RichEditText, "old");
    Pick(w.CBColorRich, "Red");  // the caret's format only

    w.ImagePage->SetPicture(LetterPage({"AB", "C"}));
    w.BtnEvalPage->click();  // an empty bank reads "~"
    const QTextDocument& document = *w.RichEditText->document();
    QCOMPARE(BlockTexts(document), QStringLiteral("~~\n~"));
    Look look = LookAt(document, 0, 0);
    QCOMPARE(look.points, 24.0);
    QVERIFY(!look.colour.isValid());

    // Typing on goes on in the same format, in the last paragraph.
    QTest::keyClick(w.RichEditText, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(w.RichEditText, "x");
    QCOMPARE(BlockTexts(document), QStringLiteral("~~\n~x"));
    look = LookAt(document, 1, 1);
    QCOMPARE(look.points, 24.0);
    QVERIFY(!look.colour.isValid());
    QCOMPARE(w.CBSizeRich->currentText(), QStringLiteral("24"));

    // A line-end character in a line (a pattern's code) keeps the line one paragraph.
    lexavo::TextEditLines lines(w.RichEditText);
    lines.clear();
    lines.append("a\nb");
    lines.append("c\rd");
    QCOMPARE(BlockTexts(document), QStringLiteral("a b\nc d"));
  }
};

QTEST_MAIN(TextViewTest)
#include "text_view_test.moc"
