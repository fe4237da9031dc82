// The text view: the toolbar that formats characters and paragraphs, the toolbar following
// the caret, and opening and saving text files.
#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QFontComboBox>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QToolButton>
#include <vector>

#include "file_filters.h"
#include "font_points.h"
#include "main_window.h"
#include "text_file.h"

namespace lexavo {
namespace {

// Character formats have a target: the default format while the view holds no text at all
// (what text entered into the empty view takes), else the selection, or without one the
// format of the text typed next at the caret.
bool TargetIsDefault(const QTextEdit& edit) { return edit.document()->isEmpty(); }

// The target's font with every attribute resolved.
QFont TargetFont(const QTextEdit& edit) {
  const QFont default_font = edit.document()->defaultFont();
  if (TargetIsDefault(edit)) return default_font;
  return edit.currentCharFormat().font().resolve(default_font);
}

// `font` with the font attributes that `change` sets. Every attribute set in either stays
// marked as set, so that the widget does not take it from its parent.
QFont WithChange(const QFont& font, const QTextCharFormat& change) {
  const QFont changed = change.font();
  QFont merged = changed.resolve(font);
  merged.setResolveMask(changed.resolveMask() | font.resolveMask());
  return merged;
}

// Merges `change` into the target.
void ChangeTarget(QTextEdit& edit, const QTextCharFormat& change) {
  if (!TargetIsDefault(edit)) {
    edit.mergeCurrentCharFormat(change);
    return;
  }
  // The default font is the editor's font: Qt keeps the document's default font equal to
  // it, so setting it here also keeps it when the editor's font is set again.
  edit.setFont(WithChange(edit.font(), change));
  // A document has no default colour: the empty paragraph takes it, and the caret, so that
  // text typed next is in that colour however the caret has moved in the empty view.
  if (change.hasProperty(QTextFormat::ForegroundBrush)) {
    QTextCharFormat colour;
    colour.setForeground(change.foreground());
    QTextCursor cursor = edit.textCursor();
    cursor.mergeBlockCharFormat(colour);
    edit.mergeCurrentCharFormat(colour);
  }
}

// The paragraphs the selection touches, or the caret's paragraph.
std::vector<QTextBlock> SelectedParagraphs(const QTextEdit& edit) {
  const QTextCursor cursor = edit.textCursor();
  const QTextDocument& document = *edit.document();
  std::vector<QTextBlock> blocks;
  const QTextBlock last = document.findBlock(cursor.selectionEnd());
  for (QTextBlock block = document.findBlock(cursor.selectionStart()); block.isValid(); block = block.next()) {
    blocks.push_back(block);
    if (block == last) break;
  }
  return blocks;
}

void SetBullets(QTextEdit& edit, bool bullets) {
  QTextCursor cursor = edit.textCursor();
  cursor.beginEditBlock();
  if (bullets) {
    QTextListFormat list;
    list.setStyle(QTextListFormat::ListDisc);
    cursor.createList(list);
  } else {
    for (const QTextBlock& block : SelectedParagraphs(edit)) {
      QTextList* list = block.textList();
      if (list == nullptr) continue;
      // Leaving the list keeps the paragraph's own indent (Qt would add the list's).
      const int indent = block.blockFormat().indent();
      list->remove(block);
      QTextCursor paragraph(block);
      QTextBlockFormat format = paragraph.blockFormat();
      format.setIndent(indent);
      paragraph.setBlockFormat(format);
    }
  }
  cursor.endEditBlock();
}

// The alignment button that shows the paragraph alignment; none for justified text.
QToolButton* AlignmentButton(Qt::Alignment alignment, QToolButton* left, QToolButton* centre, QToolButton* right) {
  if (alignment & Qt::AlignHCenter) return centre;
  if (alignment & Qt::AlignJustify) return nullptr;
  if (alignment & Qt::AlignRight) return right;
  return left;
}

}  // namespace

void MainWindow::CBFontRichChange() {
  QTextCharFormat change;
  change.setFontFamilies({CBFontRich->currentText()});
  ChangeTarget(*RichEditText, change);
  RichEditText->setFocus();
}

void MainWindow::CBColorRichChange() {
  QTextCharFormat change;
  change.setForeground(CBColorRich->currentData().value<QColor>());
  ChangeTarget(*RichEditText, change);
  RichEditText->setFocus();
}

void MainWindow::CBSizeRichChange() {
  bool ok = false;
  const int points = CBSizeRich->currentText().toInt(&ok);
  if (ok) {
    QTextCharFormat change;
    change.setFontPointSize(points);
    ChangeTarget(*RichEditText, change);
  }
  RichEditText->setFocus();
}

void MainWindow::BtnFntBoldClick() {
  // The whole style: what the three buttons show, and never strike-out.
  QTextCharFormat change;
  change.setFontWeight(BtnFntBold->isChecked() ? QFont::Bold : QFont::Normal);
  change.setFontItalic(BtnFntItal->isChecked());
  change.setFontUnderline(BtnFntUnde->isChecked());
  change.setFontStrikeOut(false);
  ChangeTarget(*RichEditText, change);
  RichEditText->setFocus();
}

void MainWindow::BtnParLeftClick() {
  if (BtnParLeft->isChecked()) RichEditText->setAlignment(Qt::AlignLeft);
  if (BtnParCent->isChecked()) RichEditText->setAlignment(Qt::AlignHCenter);
  if (BtnParRigh->isChecked()) RichEditText->setAlignment(Qt::AlignRight);
  RichEditText->setFocus();
}

void MainWindow::BtnElePuntClick() {
  SetBullets(*RichEditText, BtnElePunt->isChecked());
  RichEditText->setFocus();
}

void MainWindow::RichEditTextSelectionChange() {
  // Setting the controls here must not run their handlers, which would format the text.
  const QSignalBlocker font_box(CBFontRich), size_box(CBSizeRich), bold(BtnFntBold), italic(BtnFntItal),
      underline(BtnFntUnde), left(BtnParLeft), centre(BtnParCent), right(BtnParRigh);

  const QFont font = TargetFont(*RichEditText);
  // Only an installed font is in the box: any other leaves it empty.
  CBFontRich->setCurrentIndex(CBFontRich->findText(font.family(), Qt::MatchFixedString));
  // So does a size that is not one of the listed ones (13, or 12.5 points).
  CBSizeRich->setCurrentIndex(CBSizeRich->findText(QString::number(PointSizeOf(font)), Qt::MatchExactly));
  BtnFntBold->setChecked(font.bold());
  BtnFntItal->setChecked(font.italic());
  BtnFntUnde->setChecked(font.underline());

  // Justified text has no button: the group lets all three be up meanwhile.
  const QToolButton* down = AlignmentButton(RichEditText->alignment(), BtnParLeft, BtnParCent, BtnParRigh);
  alignment_group_->setExclusive(false);
  for (QToolButton* button : {BtnParLeft, BtnParCent, BtnParRigh}) button->setChecked(button == down);
  alignment_group_->setExclusive(true);
}

void MainWindow::BtnOpenTextClick() {
  const QString file_name = ChooseFile(*OpenDialog, kTextFilter);
  if (file_name.isEmpty()) return;
  // Reading raises before the view changes, so a bad file keeps the view's content.
  OpenTextFile(file_name, *RichEditText->document());
  RichEditText->moveCursor(QTextCursor::Start);
  RichEditTextSelectionChange();
}

void MainWindow::BtnSaveTextClick() {
  const QString file_name = ChooseFile(*SaveDialog, kTextFilter, kTextExtension);
  if (file_name.isEmpty()) return;
  // Qt's own dialog adds the default extension to a name typed without one, but not every
  // dialog does; the format follows the extension (TXT plain text, else rich text).
  SaveTextFile(*RichEditText->document(), WithDefaultExtension(file_name, kTextExtension));
}

}  // namespace lexavo
