// The text view: the toolbar that formats characters and paragraphs, the toolbar following
// the caret, and opening and saving text files.
#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontComboBox>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QToolButton>
#include <vector>

#include "app/file_filters.h"
#include "app/main_window.h"
#include "io/font_points.h"
#include "io/searchable_pdf.h"
#include "io/text_file.h"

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

// The target's text colour: its own, else the editor's.
QColor TargetColour(const QTextEdit& edit) {
  const QTextCharFormat format = edit.currentCharFormat();
  if (format.hasProperty(QTextFormat::ForegroundBrush)) return format.foreground().color();
  return edit.palette().color(QPalette::Text);
}

// The entry of the colour box that holds `colour`, or -1.
int IndexOfColour(const QComboBox& box, const QColor& colour) {
  for (int i = 0; i < box.count(); ++i) {
    if (box.itemData(i).value<QColor>().rgba() == colour.rgba()) return i;
  }
  return -1;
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

// The start of every change of the style buttons: their styles never include strike-out.
QTextCharFormat StyleChange() {
  QTextCharFormat change;
  change.setFontStrikeOut(false);
  return change;
}

// The alignment button that shows the paragraph alignment; none for justified text.
QToolButton* AlignmentButton(Qt::Alignment alignment, QToolButton* left, QToolButton* centre, QToolButton* right) {
  if (alignment & Qt::AlignHCenter) return centre;
  if (alignment & Qt::AlignJustify) return nullptr;
  if (alignment & Qt::AlignRight) return right;
  return left;
}

}  // namespace

void MainWindow::apply_font_family() {
  QTextCharFormat change;
  change.setFontFamilies({ui_.font_box->currentText()});
  ChangeTarget(*ui_.text_edit, change);
  ui_.text_edit->setFocus();
}

void MainWindow::apply_text_colour() {
  QTextCharFormat change;
  change.setForeground(ui_.colour_box->currentData().value<QColor>());
  ChangeTarget(*ui_.text_edit, change);
  ui_.text_edit->setFocus();
}

void MainWindow::apply_font_size() {
  bool ok = false;
  const int points = ui_.size_box->currentText().toInt(&ok);
  if (ok) {
    QTextCharFormat change;
    change.setFontPointSize(points);
    ChangeTarget(*ui_.text_edit, change);
  }
  ui_.text_edit->setFocus();
}

void MainWindow::toggle_bold() {
  QTextCharFormat change = StyleChange();
  change.setFontWeight(ui_.bold_button->isChecked() ? QFont::Bold : QFont::Normal);
  ChangeTarget(*ui_.text_edit, change);
  ui_.text_edit->setFocus();
}

void MainWindow::toggle_italic() {
  QTextCharFormat change = StyleChange();
  change.setFontItalic(ui_.italic_button->isChecked());
  ChangeTarget(*ui_.text_edit, change);
  ui_.text_edit->setFocus();
}

void MainWindow::toggle_underline() {
  QTextCharFormat change = StyleChange();
  change.setFontUnderline(ui_.underline_button->isChecked());
  ChangeTarget(*ui_.text_edit, change);
  ui_.text_edit->setFocus();
}

void MainWindow::align_left() {
  ui_.text_edit->setAlignment(Qt::AlignLeft);
  ui_.text_edit->setFocus();
}

void MainWindow::align_centre() {
  ui_.text_edit->setAlignment(Qt::AlignHCenter);
  ui_.text_edit->setFocus();
}

void MainWindow::align_right() {
  ui_.text_edit->setAlignment(Qt::AlignRight);
  ui_.text_edit->setFocus();
}

void MainWindow::toggle_bullets() {
  SetBullets(*ui_.text_edit, ui_.bullets_button->isChecked());
  ui_.text_edit->setFocus();
}

void MainWindow::show_format_at_caret() {
  // Setting the controls here must not run their handlers, which would format the text.
  const QSignalBlocker font_box(ui_.font_box), colour_box(ui_.colour_box), size_box(ui_.size_box),
      bold(ui_.bold_button), italic(ui_.italic_button), underline(ui_.underline_button), left(ui_.align_left_button),
      centre(ui_.align_centre_button), right(ui_.align_right_button), bullets(ui_.bullets_button);

  const QFont font = TargetFont(*ui_.text_edit);
  // A font that is not installed is not in the list: the box shows its name all the same.
  const int family = ui_.font_box->findText(font.family(), Qt::MatchFixedString);
  ui_.font_box->setCurrentIndex(family);
  if (family < 0) ui_.font_box->setEditText(font.family());
  // A colour or size that is not one of the listed ones (13, or 12.5 points) leaves its box empty.
  ui_.colour_box->setCurrentIndex(IndexOfColour(*ui_.colour_box, TargetColour(*ui_.text_edit)));
  ui_.size_box->setCurrentIndex(ui_.size_box->findText(QString::number(PointSizeOf(font)), Qt::MatchExactly));
  ui_.bold_button->setChecked(font.bold());
  ui_.italic_button->setChecked(font.italic());
  ui_.underline_button->setChecked(font.underline());

  // Justified text has no button: the group lets all three be up meanwhile.
  const QToolButton* down = AlignmentButton(ui_.text_edit->alignment(), ui_.align_left_button, ui_.align_centre_button,
                                            ui_.align_right_button);
  alignment_group_->setExclusive(false);
  for (QToolButton* button : {ui_.align_left_button, ui_.align_centre_button, ui_.align_right_button})
    button->setChecked(button == down);
  alignment_group_->setExclusive(true);
  ui_.bullets_button->setChecked(ui_.text_edit->textCursor().currentList() != nullptr);
}

void MainWindow::open_text() {
  if (!text_may_be_replaced()) return;
  const QString file_name = choose_file(FileKind::text, *ui_.open_dialog, kOpenTextFilter, {}, tr("Open Text"));
  if (file_name.isEmpty()) return;
  // Reading raises before the view changes, so a bad file keeps the view's content.
  OpenTextFile(file_name, *ui_.text_edit->document());
  ui_.text_edit->document()->setModified(false);
  text_file_name_ = file_name;
  ui_.text_edit->moveCursor(QTextCursor::Start);
  show_format_at_caret();
  report(tr("Opened %1").arg(QFileInfo(file_name).fileName()));
  update_title();
}

void MainWindow::save_text() {
  if (text_file_name_.isEmpty()) {
    save_text_as();
  } else {
    write_text(text_file_name_);
  }
}

void MainWindow::save_text_as() {
  // Once a page has been read, its image and the boxes of what was read there make a PDF.
  const bool page_read = !read_page_.isNull();
  // "Rich Text Files" first, so that a name typed without an extension is rich text
  // unless the user picks another filter.
  const QString file_name = choose_save_file(FileKind::text, page_read ? kTextOrPdfFilter : kTextFilter,
                                             kTextExtension, tr("Save Text As"), 1);
  if (file_name.isEmpty()) return;
  // Qt's own dialog adds the default extension to a name typed without one, but not every
  // dialog does; the format follows the extension (PDF searchable PDF, TXT plain text, else
  // rich text).
  const QString path = WithDefaultExtension(file_name, kTextExtension);
  if (page_read && QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0) {
    SaveSearchablePdf(read_page_, page_reading_, path);
    report(tr("Saved the page and its text to %1").arg(QFileInfo(path).fileName()));
    return;
  }
  write_text(path);
}

void MainWindow::write_text(const QString& file_name) {
  SaveTextFile(*ui_.text_edit->document(), file_name);
  ui_.text_edit->document()->setModified(false);
  text_file_name_ = file_name;
  report(tr("Saved the text to %1").arg(QFileInfo(file_name).fileName()));
  update_title();
}

}  // namespace lexavo
