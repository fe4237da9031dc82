// The window's controls as designed: names, captions, pictures, sizes, positions, fonts
// and initial states. Handlers are bound elsewhere.
#include <QButtonGroup>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFileDialog>
#include <QFontComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QSlider>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/char_grid.h"
#include "app/design_fonts.h"
#include "app/file_filters.h"
#include "app/image_box.h"
#include "app/main_window.h"
#include "app/pictures.h"
#include "app/qt_platform.h"
#include "app/scroll_box.h"
#include "app/speed_button.h"

namespace lexavo {
namespace {

// Sets the object name and hands back the same pointer under its concrete type, so a control can
// be created, named and stored in one expression: Named(new QSlider(...), name) is still a
// QSlider*.
template <typename Widget>
Widget* Named(Widget* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

// A flat button with a caption and a picture beside it, or with a picture alone.
QToolButton* MakeSpeedButton(QWidget* parent, const char* name, const QString& caption, const QString& picture,
                             const QRect& bounds) {
  auto* button = Named(new SpeedButton(parent), name);
  button->setText(caption);
  button->setGeometry(bounds);
  if (!picture.isEmpty()) {
    button->setIcon(Picture(picture));
    // The icon follows the button's height: 44 gives a 32 pixel icon and 29 gives 20. The 28 pixel
    // zoom buttons fall just under the second limit and get 16, as do the 25 and 24 pixel ones.
    const int side = bounds.height() >= 40 ? 32 : bounds.height() >= 29 ? 20 : 16;
    button->setIconSize(QSize(side, side));
  }
  // An empty caption is tested first, so the toggles show their picture alone. "Source..." has a
  // caption but no picture and shows text alone; a button with both sets them side by side.
  button->setToolButtonStyle(caption.isEmpty()   ? Qt::ToolButtonIconOnly
                             : picture.isEmpty() ? Qt::ToolButtonTextOnly
                                                 : Qt::ToolButtonTextBesideIcon);
  return button;
}

// Passes an empty caption, which makes the button icon-only. It toggles independently of its
// neighbours unless the caller puts it into an exclusive QButtonGroup.
QToolButton* ToggleButton(QWidget* parent, const char* name, const QString& picture, const QRect& bounds) {
  QToolButton* button = MakeSpeedButton(parent, name, {}, picture, bounds);
  button->setCheckable(true);
  return button;
}

// Places the label by absolute position within its parent, outside any layout. An empty caption is
// allowed: the pattern count and the word box start blank and are filled during use.
QLabel* FixedLabel(QWidget* parent, const char* name, const QString& caption, const QRect& bounds) {
  auto* label = Named(new QLabel(caption, parent), name);
  label->setGeometry(bounds);
  return label;
}

// The box starts unchecked, which is Qt's default, so the options these boxes stand for are off
// until the user ticks them.
QCheckBox* CheckBox(QWidget* parent, const char* name, const QString& caption, const QRect& bounds) {
  auto* box = Named(new QCheckBox(caption, parent), name);
  box->setGeometry(bounds);
  return box;
}

QSlider* TrackBar(QWidget* parent, const char* name, int maximum, int position, int page_size, int tick,
                  const QString& long_hint, const QRect& bounds) {
  auto* bar = Named(new QSlider(Qt::Horizontal, parent), name);
  // The range comes before the value because setValue clamps to the current range, which is 0 to
  // 99 by default; a starting position above 99 would be cut down if the order were reversed.
  bar->setRange(0, maximum);
  bar->setValue(position);
  bar->setPageStep(page_size);
  bar->setTickInterval(tick);
  bar->setTickPosition(QSlider::TicksBelow);
  // The long hint shows in the status bar while the mouse is over the bar; no tooltip.
  bar->setStatusTip(long_hint);
  bar->setGeometry(bounds);
  return bar;
}

// A paint box in a sunken frame, `frame_bounds` being the design's frame with the box one
// pixel inside it. A glyph or pattern fills its box to the edges, so the frame's lines are
// drawn outside those bounds, around a white ground: ink on the box's top row would
// otherwise run into the frame's dark top line and look cut off.
PaintBox* FramedPaintBox(QWidget* parent, const char* frame_name, const char* box_name, const QRect& frame_bounds,
                         QFrame** frame) {
  *frame = Named(new QFrame(parent), frame_name);
  (*frame)->setFrameStyle(QFrame::Box | QFrame::Sunken);
  (*frame)->setLineWidth(1);
  // Read after the style and line width are set, since it is derived from both. With a width of 2,
  // bounds of {8, 110, 66, 66} give a frame at {6, 108, 70, 70}.
  const int line = (*frame)->frameWidth();
  (*frame)->setGeometry(frame_bounds.adjusted(-line, -line, line, line));
  (*frame)->setBackgroundRole(QPalette::Base);
  (*frame)->setAutoFillBackground(true);
  // Bounds of 66 by 66 leave a box of 64 by 64, and the 386 wide pattern frame leaves 384. The box
  // is a child of `parent`, not of the frame, so it is moved in the parent's coordinates.
  auto* box = Named(new PaintBox(frame_bounds.width() - 2, frame_bounds.height() - 2, parent), box_name);
  box->move(frame_bounds.left() + 1, frame_bounds.top() + 1);
  // Box and frame are siblings and the frame fills its background, so the box must lie above it in
  // the stacking order or its drawing would be covered.
  box->raise();
  return box;
}

// The big character of the "Character" boxes.
QLabel* CharacterBox(QWidget* parent, const char* name, const QRect& bounds) {
  // The letter is only a starting text. On the Learn sheet, ask_for_char and choose_char replace
  // it with the character in question.
  auto* box = Named(new QLabel(QStringLiteral("A"), parent), name);
  box->setGeometry(bounds);
  box->setAlignment(Qt::AlignCenter);
  box->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
  box->setFont(DesignFont(QStringLiteral("Times New Roman"), 48, true));
  return box;
}

// Adds `sheet` to the notebook under `caption`, its contents laid out edge to edge.
template <typename BoxLayout>
BoxLayout* AddSheet(QTabWidget* sheets, QWidget* sheet, const QString& caption) {
  // Adding the tab gives the sheet a parent. The sheets are created without one, so this is the
  // step that puts them under Qt's ownership.
  sheets->addTab(sheet, caption);
  // Constructing the layout with the sheet as its argument also installs it there; the caller only
  // has to add widgets, in the order they should appear.
  auto* layout = new BoxLayout(sheet);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return layout;
}

// Without the bevel the panel keeps QFrame's default of no visible frame and serves just as a
// container for controls at fixed positions.
QFrame* Panel(QWidget* parent, const char* name, bool outer_bevel) {
  auto* panel = Named(new QFrame(parent), name);
  if (outer_bevel) panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  return panel;
}

QIcon ColourSwatch(const QColor& colour) {
  QPixmap swatch(16, 12);
  // A new QPixmap has undefined contents, so the whole swatch is filled before it becomes an icon.
  swatch.fill(colour);
  return QIcon(swatch);
}

// The named colours of the text colour box, in the order of the list.
struct NamedColour {
  const char* name;
  // Channel values from 0 to 255, as the QColor constructor expects them.
  int red, green, blue;
};
// The entry "Black" must stay under that exact name, because create_text_sheet selects the
// starting colour by its text.
constexpr NamedColour kTextColours[] = {
    {"Aqua", 0, 255, 255},     {"Black", 0, 0, 0},     {"Blue", 0, 0, 255},       {"Fuchsia", 255, 0, 255},
    {"Gray", 128, 128, 128},   {"Green", 0, 128, 0},   {"Lime green", 0, 255, 0}, {"Maroon", 128, 0, 0},
    {"Navy blue", 0, 0, 128},  {"Olive", 128, 128, 0}, {"Purple", 128, 0, 128},   {"Red", 255, 0, 0},
    {"Silver", 192, 192, 192}, {"Teal", 0, 128, 128},  {"White", 255, 255, 255},  {"Yellow", 255, 255, 0},
};

}  // namespace

// The panel's 37 pixels are the 29 of a button with 4 above and 4 below. Each button starts 4
// pixels after the one before: 4 + 117 + 4 = 125, then 125 + 117 + 4 = 246. A button added here
// has to keep that chain, and fit_minimum_sizes then measures the new right edge.
void MainWindow::create_tool_panel(QWidget* parent) {
  ui_.tool_panel = Panel(parent, "toolPanel", true);
  ui_.tool_panel->setFixedHeight(37);
  ui_.rapid_ocr_button = MakeSpeedButton(ui_.tool_panel, "rapidOcrButton", QStringLiteral("Rapid OCR"),
                                         QStringLiteral("rapid"), {4, 4, 117, 29});
  ui_.acquire_page_button = MakeSpeedButton(ui_.tool_panel, "acquirePageButton", QStringLiteral("Aquire Page"),
                                            QStringLiteral("scan"), {125, 4, 117, 29});
  ui_.source_button =
      MakeSpeedButton(ui_.tool_panel, "sourceButton", QStringLiteral("Source..."), {}, {246, 4, 65, 29});
  ui_.load_page_button = MakeSpeedButton(ui_.tool_panel, "loadPageButton", QStringLiteral("Load Page"),
                                         QStringLiteral("open"), {315, 4, 117, 29});
  ui_.save_page_button = MakeSpeedButton(ui_.tool_panel, "savePageButton", QStringLiteral("Save Page"),
                                         QStringLiteral("save"), {436, 4, 117, 29});
}

// Needs ui_.sheets to exist already. The command column has a fixed width, so when the window
// grows the horizontal layout gives the extra width to the page's scroll box beside it.
void MainWindow::create_recognize_sheet() {
  ui_.recognize_sheet = Named(new QWidget, "recognizeSheet");
  auto* layout = AddSheet<QHBoxLayout>(ui_.sheets, ui_.recognize_sheet, QStringLiteral("Recognize"));

  ui_.recognize_panel = Panel(ui_.recognize_sheet, "recognizePanel", false);
  ui_.recognize_panel->setFixedWidth(109);
  layout->addWidget(ui_.recognize_panel);
  QWidget* panel = ui_.recognize_panel;

  ui_.zoom_fit_button = ToggleButton(panel, "zoomFitButton", QStringLiteral("zoom_fit"), {6, 4, 30, 28});
  ui_.zoom_actual_size_button =
      ToggleButton(panel, "zoomActualSizeButton", QStringLiteral("zoom_100"), {39, 4, 30, 28});
  ui_.zoom_page_width_button =
      ToggleButton(panel, "zoomPageWidthButton", QStringLiteral("zoom_width"), {72, 4, 30, 28});
  // The group only enforces that one zoom mode is down at a time. The buttons remain children of
  // the panel, while the group itself belongs to the window.
  zoom_group_ = new QButtonGroup(this);
  zoom_group_->setExclusive(true);
  for (QToolButton* button : {ui_.zoom_fit_button, ui_.zoom_actual_size_button, ui_.zoom_page_width_button})
    zoom_group_->addButton(button);
  // An exclusive group does not press a button by itself, so one is checked here; from then on a
  // click can change the choice but not clear it.
  ui_.zoom_fit_button->setChecked(true);

  ui_.recognize_button = MakeSpeedButton(panel, "recognizeButton", QStringLiteral("Recognize"),
                                         QStringLiteral("recognize"), {5, 38, 98, 44});
  ui_.scan_speed_label = FixedLabel(panel, "scanSpeedLabel", QStringLiteral("Scan Speed"), {6, 90, 96, 14});
  // The slider runs from 0 to 1000 and starts at 0. A page step moves it by 100, and a tick every
  // 50 divides the bar into 20 parts.
  ui_.scan_speed_slider =
      TrackBar(panel, "scanSpeedSlider", 1000, 0, 100, 50, QStringLiteral("Change Scan Velocity"), {2, 104, 105, 28});
  ui_.show_char_check = CheckBox(panel, "showCharCheck", QStringLiteral("Show Char"), {6, 136, 96, 18});
  ui_.glyph_label = FixedLabel(panel, "glyphLabel", QStringLiteral("Char Image"), {6, 160, 96, 14});
  // The painted area is 64 by 64 at (22, 177), which lines it up with the character box of the
  // same width below it.
  ui_.glyph_box = FramedPaintBox(panel, "glyphFrame", "glyphBox", {21, 176, 66, 66}, &ui_.glyph_frame);
  ui_.character_label = FixedLabel(panel, "characterLabel", QStringLiteral("Character"), {6, 248, 96, 14});
  ui_.character_box = CharacterBox(panel, "characterBox", {22, 264, 64, 64});
  ui_.show_layout_check = CheckBox(panel, "showLayoutCheck", QStringLiteral("Show layout"), {6, 332, 96, 18});
  ui_.exact_reading_check = CheckBox(panel, "exactReadingCheck", QStringLiteral("Exact reading"), {6, 350, 100, 18});

  ui_.page_scroll = Named(new lexavo::ScrollBox(ui_.recognize_sheet), "pageScroll");
  layout->addWidget(ui_.page_scroll);
  // The image is a child of the scroll box's client widget, not of the scroll box itself, so the
  // geometry set next counts from the client's top left corner.
  ui_.page_image = Named(new ImageBox(ui_.page_scroll->client()), "pageImage");
  ui_.page_image->setGeometry(0, 0, 511, 365);
  ui_.page_image->set_center(true);
  ui_.page_image->set_stretch(true);
  // The starting page comes from the program's Qt resources. A QImage that cannot be loaded is
  // null and raises no error, so a renamed resource would go unnoticed here.
  ui_.page_image->set_picture(QImage(QStringLiteral(":/sample_sheet.bmp")));
}

// Stacks a toolbar of fixed height over the editor, which takes the remaining room. The toolbar's
// two rows are placed by hand: the first ends at 29 and the second runs from 36 to 60 of the 65
// pixels.
void MainWindow::create_text_sheet() {
  ui_.text_sheet = Named(new QWidget, "textSheet");
  auto* layout = AddSheet<QVBoxLayout>(ui_.sheets, ui_.text_sheet, QStringLiteral("Text View"));

  ui_.text_toolbar = Panel(ui_.text_sheet, "textToolbar", false);
  ui_.text_toolbar->setFixedHeight(65);
  layout->addWidget(ui_.text_toolbar);
  QWidget* panel = ui_.text_toolbar;

  ui_.open_text_button =
      MakeSpeedButton(panel, "openTextButton", QStringLiteral("Open"), QStringLiteral("open"), {4, 4, 85, 25});
  ui_.save_text_button =
      MakeSpeedButton(panel, "saveTextButton", QStringLiteral("Save As..."), QStringLiteral("save"), {93, 4, 85, 25});

  ui_.font_box = Named(new QFontComboBox(panel), "fontBox");
  // A name typed into the box picks an installed font; it never joins the list.
  ui_.font_box->setInsertPolicy(QComboBox::NoInsert);
  ui_.font_box->setGeometry(186, 5, 257, 24);

  ui_.colour_box = Named(new QComboBox(panel), "colourBox");
  for (const NamedColour& named : kTextColours) {
    const QColor colour(named.red, named.green, named.blue);
    // Each item carries its QColor as user data, so the chosen colour can be read from the item
    // without parsing its name.
    ui_.colour_box->addItem(ColourSwatch(colour), QString::fromLatin1(named.name), colour);
  }
  // In a box that is not editable this selects the item with the matching text, so it must come
  // after the loop; with no match the selection would stay unchanged.
  ui_.colour_box->setCurrentText(QStringLiteral("Black"));
  ui_.colour_box->setGeometry(447, 5, 105, 24);

  ui_.size_box = Named(new QComboBox(panel), "sizeBox");
  ui_.size_box->addItems({"6", "7", "8", "9", "10", "11", "12", "14", "16", "18", "24", "36"});
  // The list has twelve sizes, so the popup shows them all without scrolling. Adding a size means
  // raising this number too.
  ui_.size_box->setMaxVisibleItems(12);
  // Adding items to an empty box selects the first one. Index -1 removes that selection, so the
  // box starts blank and code reading it has to expect no current item.
  ui_.size_box->setCurrentIndex(-1);
  ui_.size_box->setGeometry(556, 5, 49, 24);

  // Bold, italic and underline each toggle on their own.
  ui_.bold_button = ToggleButton(panel, "boldButton", QStringLiteral("bold"), {4, 36, 24, 24});
  ui_.italic_button = ToggleButton(panel, "italicButton", QStringLiteral("italic"), {28, 36, 24, 24});
  ui_.underline_button = ToggleButton(panel, "underlineButton", QStringLiteral("underline"), {52, 36, 24, 24});
  // The three alignments: exactly one is down.
  ui_.align_left_button = ToggleButton(panel, "alignLeftButton", QStringLiteral("align_left"), {88, 36, 24, 24});
  ui_.align_centre_button = ToggleButton(panel, "alignCentreButton", QStringLiteral("align_center"), {112, 36, 24, 24});
  ui_.align_right_button = ToggleButton(panel, "alignRightButton", QStringLiteral("align_right"), {136, 36, 24, 24});
  // Works as the zoom group does, but separately: pressing an alignment releases only the other
  // two alignments.
  alignment_group_ = new QButtonGroup(this);
  alignment_group_->setExclusive(true);
  for (QToolButton* button : {ui_.align_left_button, ui_.align_centre_button, ui_.align_right_button})
    alignment_group_->addButton(button);
  ui_.align_left_button->setChecked(true);
  // Left out of the alignment group, so bullets can be on together with any alignment. The 12
  // pixel gap before it matches the gap between the style buttons and the alignments.
  ui_.bullets_button = ToggleButton(panel, "bulletsButton", QStringLiteral("bullets"), {172, 36, 24, 24});

  ui_.text_edit = Named(new QTextEdit(ui_.text_sheet), "textEdit");
  ui_.text_edit->setFont(DesignFont(QStringLiteral("Courier New"), 16));
  layout->addWidget(ui_.text_edit);
}

// Unlike the other two sheets this one has no layout: everything sits at fixed coordinates and
// does not follow a resize by itself. fit_char_grid passes the sheet's growth on to the grid, and
// fit_minimum_sizes keeps the sheet from shrinking below its controls.
void MainWindow::create_learn_sheet() {
  ui_.learn_sheet = Named(new QWidget, "learnSheet");
  ui_.sheets->addTab(ui_.learn_sheet, QStringLiteral("Learn"));
  QWidget* sheet = ui_.learn_sheet;

  ui_.load_bank_button = MakeSpeedButton(sheet, "loadBankButton", QStringLiteral("Load Bank"),
                                         QStringLiteral("bank_load"), {8, 8, 100, 25});
  ui_.clear_bank_button = MakeSpeedButton(sheet, "clearBankButton", QStringLiteral("Clear Bank"),
                                          QStringLiteral("bank_clear"), {112, 8, 100, 25});
  ui_.save_bank_button = MakeSpeedButton(sheet, "saveBankButton", QStringLiteral("Save Bank"),
                                         QStringLiteral("bank_save"), {216, 8, 100, 25});
  ui_.learn_formatted_check =
      CheckBox(sheet, "learnFormattedCheck", QStringLiteral("Learn from Formatted"), {336, 4, 136, 18});
  ui_.learn_slow_check = CheckBox(sheet, "learnSlowCheck", QStringLiteral("Learn Slow"), {336, 22, 136, 18});

  ui_.begin_learning_button = MakeSpeedButton(sheet, "beginLearningButton", QStringLiteral("Begin Learning"),
                                              QStringLiteral("learn"), {8, 42, 116, 44});
  ui_.break_learning_button = MakeSpeedButton(sheet, "breakLearningButton", QStringLiteral("Break Learning"),
                                              QStringLiteral("break"), {128, 42, 116, 44});
  // Nothing can be broken off yet. learn_page enables the button for a pass that asks the user,
  // and end_learning disables it again.
  ui_.break_learning_button->setEnabled(false);
  // The caption repeats the slider's starting value in the form show_tolerance writes, so a change
  // to the 90 below has to be made here as well.
  ui_.tolerance_label = FixedLabel(sheet, "toleranceLabel", QStringLiteral("Tolerance = 90"), {258, 42, 150, 14});
  ui_.tolerance_slider = TrackBar(sheet, "toleranceSlider", 100, 90, 10, 5, QStringLiteral("Change Learning Tolerance"),
                                  {252, 58, 210, 28});
  ui_.skip_char_button =
      MakeSpeedButton(sheet, "skipCharButton", QStringLiteral("Skip Char Sample"), {}, {476, 48, 116, 32});
  ui_.skip_char_button->setEnabled(false);
  ui_.learn_from_text_button =
      MakeSpeedButton(sheet, "learnFromTextButton", QStringLiteral("Learn from Text"), {}, {476, 8, 116, 25});
  // A command of its own, not in the design: reached with Tab too, as the check boxes are.
  ui_.learn_from_text_button->setFocusPolicy(Qt::TabFocus);

  ui_.learn_glyph_label = FixedLabel(sheet, "learnGlyphLabel", QStringLiteral("Char Image"), {8, 94, 66, 14});
  ui_.learn_glyph_box =
      FramedPaintBox(sheet, "learnGlyphFrame", "learnGlyphBox", {8, 110, 66, 66}, &ui_.learn_glyph_frame);
  ui_.patterns_label = FixedLabel(sheet, "patternsLabel", QStringLiteral("Patterns"), {84, 94, 100, 14});
  // The width decides how many patterns show at once: 384 pixels inside the frame hold six
  // patterns of 64 pixels. show_pattern_strip works this out from the bank's pattern size.
  ui_.patterns_box = FramedPaintBox(sheet, "patternsFrame", "patternsBox", {84, 110, 386, 66}, &ui_.patterns_frame);
  ui_.patterns_back_button = Named(new QToolButton(sheet), "patternsBackButton");
  ui_.patterns_back_button->setArrowType(Qt::LeftArrow);
  ui_.patterns_back_button->setAutoRaise(true);
  ui_.patterns_back_button->setGeometry(300, 92, 18, 16);
  ui_.patterns_back_button->setToolTip(tr("The character's patterns before these"));
  // Fills the space between the arrows with 2 pixels on each side: the back button ends at 318,
  // the label spans 320 to 448 and the forward button starts at 450.
  ui_.patterns_count_label = FixedLabel(sheet, "patternsCountLabel", {}, {320, 94, 128, 14});
  ui_.patterns_count_label->setAlignment(Qt::AlignCenter);
  ui_.patterns_forward_button = Named(new QToolButton(sheet), "patternsForwardButton");
  ui_.patterns_forward_button->setArrowType(Qt::RightArrow);
  ui_.patterns_forward_button->setAutoRaise(true);
  ui_.patterns_forward_button->setGeometry(450, 92, 18, 16);
  ui_.patterns_forward_button->setToolTip(tr("The character's patterns after these"));
  // No strip has been drawn yet, so neither direction has anything to show; show_pattern_strip
  // sets both states each time it draws.
  for (QToolButton* button : {ui_.patterns_back_button, ui_.patterns_forward_button}) button->setEnabled(false);
  ui_.learn_character_label = FixedLabel(sheet, "learnCharacterLabel", QStringLiteral("Character"), {480, 94, 66, 14});
  ui_.learn_character_box = CharacterBox(sheet, "learnCharacterBox", {480, 110, 64, 66});

  // learn_page replaces this caption during a pass and end_learning restores it from its own copy
  // of the text, so the two wordings must be kept equal.
  ui_.grid_label = FixedLabel(sheet, "gridLabel", QStringLiteral("Click to Show related Patterns"), {8, 184, 300, 14});
  // Not in the design: the other sheets are hidden while the user answers, so the glyph's
  // word is shown here.
  ui_.learn_word_label = FixedLabel(sheet, "learnWordLabel", QStringLiteral("Word"), {316, 184, 36, 14});
  // Its fixed 236 by 20 pixels are the room into which show_glyph_word scales the piece of the
  // page.
  ui_.learn_word_box = FixedLabel(sheet, "learnWordBox", {}, {356, 178, 236, 20});
  ui_.learn_word_box->setAlignment(Qt::AlignCenter);
  ui_.char_grid = Named(new CharGrid(sheet), "charGrid");
  ui_.char_grid->setFont(DesignFont(QStringLiteral("Arial"), CharGrid::kFontPixels, true));
  ui_.char_grid->horizontalHeader()->hide();
  ui_.char_grid->verticalHeader()->hide();
  // A header refuses sections smaller than its minimum, which by default depends on the style and
  // could be wider than a cell. Lowering it to 1 in both directions lets scale_cells choose the
  // size, so it has to happen before that call.
  ui_.char_grid->horizontalHeader()->setMinimumSectionSize(1);
  ui_.char_grid->verticalHeader()->setMinimumSectionSize(1);
  // Fixed sections cannot be dragged by the user or stretched by the view; their sizes change only
  // when the program sets them.
  ui_.char_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  ui_.char_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  ui_.char_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ui_.char_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Keys and double clicks must not open a cell editor, since a click or a typed character in the
  // grid serves to choose a character.
  ui_.char_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ui_.char_grid->setSelectionMode(QAbstractItemView::SingleSelection);
  // Tab then moves on to the next control instead of stepping through the cells.
  ui_.char_grid->setTabKeyNavigation(false);
  ui_.char_grid->move(8, 200);
  ui_.char_grid->scale_cells(1);
}

// The open dialog is built once and kept, while the save dialog goes through renew_save_dialog,
// which can also replace it later. Both are children of the window.
void MainWindow::create_dialogs() {
  ui_.open_dialog = Named(new QFileDialog(this), "openDialog");
  ui_.open_dialog->setAcceptMode(QFileDialog::AcceptOpen);
  ui_.open_dialog->setFileMode(QFileDialog::ExistingFile);
  ui_.open_dialog->setNameFilters(NameFiltersOf(QStringLiteral("Images Files|*.BMP")));
  // Filters are matched in both cases of their extensions; the list shows each once, by
  // its description.
  ui_.open_dialog->setOption(QFileDialog::HideNameFilterDetails);
  renew_save_dialog();
}

// Replaces the save dialog with a fresh one, dropping whatever name, folder or filters the old one
// held. The first call deletes a null pointer, which does nothing. A pointer to the old dialog
// kept elsewhere is dangling after this, so it must not run while that dialog is in use.
void MainWindow::renew_save_dialog() {
  delete ui_.save_dialog;
  ui_.save_dialog = Named(new QFileDialog(this), "saveDialog");
  ui_.save_dialog->setAcceptMode(QFileDialog::AcceptSave);
  ui_.save_dialog->setFileMode(QFileDialog::AnyFile);
  // The window asks before replacing a file itself (choose_save_file), also for a name it
  // completed with an extension after the dialog.
  ui_.save_dialog->setOption(QFileDialog::DontConfirmOverwrite);
  ui_.save_dialog->setOption(QFileDialog::HideNameFilterDetails);
}

void MainWindow::fit_char_grid() {
  // The sheets grow with the window, one for one; at the design's window size the grid has
  // the design's cells, and the Learn sheet's growth from there goes to the grid.
  const QSize sheet = ui_.learn_sheet->size();
  // Takes the window's growth off the sheet to find its size in the design. If the window is 200
  // wider and 100 taller than designed and the sheet is 800 by 500, this gives 600 by 400.
  const QSize at_design_size = sheet - (size() - QSize(kDesignWidth, kDesignHeight));
  // Sizes before the first layout can make this zero or negative, which would give a division by
  // zero or a negative scale; the grid then keeps its present cells.
  if (at_design_size.width() <= 0 || at_design_size.height() <= 0) return;
  const double wider = static_cast<double>(sheet.width()) / at_design_size.width();
  const double taller = static_cast<double>(sheet.height()) / at_design_size.height();
  // The smaller ratio keeps the grid within the sheet both ways. For 800 by 500 against 600 by 400
  // the ratios are 1.33 and 1.25, so the cells grow by 1.25.
  ui_.char_grid->scale_cells(std::min(wider, taller));
}

// Has to run after the sheets are built and while the grid still has its design scale: the grid
// counts among the Learn sheet's children, so an enlarged one would raise the minimum and stop the
// window from shrinking back.
void MainWindow::fit_minimum_sizes() {
  // The design places these controls at fixed positions; the room they take is what the
  // layouts around them must keep, with the design's margin on the far sides.
  constexpr int kMargin = 4;
  const auto room = [](const QWidget* panel) {
    const QRect taken = panel->childrenRect();
    // Adds x and width because QRect::right() is one less than that sum. In the tool panel the
    // last button gives 436 + 117 + 4 = 557.
    return QPoint(taken.x() + taken.width() + kMargin, taken.y() + taken.height() + kMargin);
  };
  // These three panels already have their other dimension fixed, so one minimum each is enough;
  // the Learn sheet has neither fixed and gets both.
  ui_.tool_panel->setMinimumWidth(room(ui_.tool_panel).x());
  ui_.recognize_panel->setMinimumHeight(room(ui_.recognize_panel).y());
  ui_.text_toolbar->setMinimumWidth(room(ui_.text_toolbar).x());
  ui_.learn_sheet->setMinimumSize(room(ui_.learn_sheet).x(), room(ui_.learn_sheet).y());
}

}  // namespace lexavo
