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
#include <QPixmap>
#include <QSlider>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "char_grid.h"
#include "design_fonts.h"
#include "file_filters.h"
#include "main_window.h"
#include "image_box.h"
#include "pictures.h"
#include "qt_platform.h"
#include "scroll_box.h"
#include "speed_button.h"

namespace lexavo {
namespace {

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
    const int side = bounds.height() >= 40 ? 32 : bounds.height() >= 29 ? 20 : 16;
    button->setIconSize(QSize(side, side));
  }
  button->setToolButtonStyle(caption.isEmpty()   ? Qt::ToolButtonIconOnly
                             : picture.isEmpty() ? Qt::ToolButtonTextOnly
                                                 : Qt::ToolButtonTextBesideIcon);
  return button;
}

QToolButton* ToggleButton(QWidget* parent, const char* name, const QString& picture, const QRect& bounds) {
  QToolButton* button = MakeSpeedButton(parent, name, {}, picture, bounds);
  button->setCheckable(true);
  return button;
}

QLabel* FixedLabel(QWidget* parent, const char* name, const QString& caption, const QRect& bounds) {
  auto* label = Named(new QLabel(caption, parent), name);
  label->setGeometry(bounds);
  return label;
}

QCheckBox* CheckBox(QWidget* parent, const char* name, const QString& caption, const QRect& bounds) {
  auto* box = Named(new QCheckBox(caption, parent), name);
  box->setGeometry(bounds);
  return box;
}

QSlider* TrackBar(QWidget* parent, const char* name, int maximum, int position, int page_size, int tick,
                  const QString& long_hint, const QRect& bounds) {
  auto* bar = Named(new QSlider(Qt::Horizontal, parent), name);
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

// A sunken frame with a paint box just inside it.
PaintBox* FramedPaintBox(QWidget* parent, const char* frame_name, const char* box_name, const QRect& frame_bounds,
                         QFrame** frame) {
  *frame = Named(new QFrame(parent), frame_name);
  (*frame)->setFrameStyle(QFrame::Box | QFrame::Sunken);
  (*frame)->setLineWidth(1);
  (*frame)->setGeometry(frame_bounds);
  auto* box = Named(new PaintBox(frame_bounds.width() - 2, frame_bounds.height() - 2, parent), box_name);
  box->move(frame_bounds.left() + 1, frame_bounds.top() + 1);
  box->raise();
  return box;
}

// The big character of the "Character" boxes.
QLabel* CharacterBox(QWidget* parent, const char* name, const QRect& bounds) {
  auto* box = Named(new QLabel(QStringLiteral("A"), parent), name);
  box->setGeometry(bounds);
  box->setAlignment(Qt::AlignCenter);
  box->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
  box->setFont(DesignFont(QStringLiteral("Times New Roman"), 48, true));
  return box;
}

QFrame* Panel(QWidget* parent, const char* name, bool outer_bevel) {
  auto* panel = Named(new QFrame(parent), name);
  if (outer_bevel) panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  return panel;
}

QIcon ColourSwatch(const QColor& colour) {
  QPixmap swatch(16, 12);
  swatch.fill(colour);
  return QIcon(swatch);
}

// The named colours of the text colour box, in the order of the list.
struct NamedColour {
  const char* name;
  int red, green, blue;
};
constexpr NamedColour kTextColours[] = {
    {"Aqua", 0, 255, 255},      {"Black", 0, 0, 0},        {"Blue", 0, 0, 255},      {"Fuchsia", 255, 0, 255},
    {"Gray", 128, 128, 128},    {"Green", 0, 128, 0},      {"Lime green", 0, 255, 0}, {"Maroon", 128, 0, 0},
    {"Navy blue", 0, 0, 128},   {"Olive", 128, 128, 0},    {"Purple", 128, 0, 128},  {"Red", 255, 0, 0},
    {"Silver", 192, 192, 192},  {"Teal", 0, 128, 128},     {"White", 255, 255, 255}, {"Yellow", 255, 255, 0},
};

}  // namespace

void MainWindow::CreateToolPanel(QWidget* parent) {
  PanelTop = Panel(parent, "PanelTop", true);
  PanelTop->setFixedHeight(37);
  BtnRapid = MakeSpeedButton(PanelTop, "BtnRapid", QStringLiteral("Rapid OCR"), QStringLiteral("rapid"), {4, 4, 117, 29});
  BtnScanPage =
      MakeSpeedButton(PanelTop, "BtnScanPage", QStringLiteral("Aquire Page"), QStringLiteral("scan"), {125, 4, 117, 29});
  BtnSelSrc = MakeSpeedButton(PanelTop, "BtnSelSrc", QStringLiteral("Source..."), {}, {246, 4, 65, 29});
  BtnLoadPage =
      MakeSpeedButton(PanelTop, "BtnLoadPage", QStringLiteral("Load Page"), QStringLiteral("open"), {315, 4, 117, 29});
  BtnSavePage =
      MakeSpeedButton(PanelTop, "BtnSavePage", QStringLiteral("Save Page"), QStringLiteral("save"), {436, 4, 117, 29});
}

void MainWindow::CreateRecognizeSheet() {
  TabSheetRecog = Named(new QWidget, "TabSheetRecog");
  PageControl->addTab(TabSheetRecog, QStringLiteral("Recognize"));
  auto* layout = new QHBoxLayout(TabSheetRecog);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  PanelImageTop = Panel(TabSheetRecog, "PanelImageTop", false);
  PanelImageTop->setFixedWidth(109);
  layout->addWidget(PanelImageTop);
  QWidget* panel = PanelImageTop;

  BtnZToFit = ToggleButton(panel, "BtnZToFit", QStringLiteral("zoom_fit"), {6, 4, 30, 28});
  BtnZ100x100 = ToggleButton(panel, "BtnZ100x100", QStringLiteral("zoom_100"), {39, 4, 30, 28});
  BtnZPageW = ToggleButton(panel, "BtnZPageW", QStringLiteral("zoom_width"), {72, 4, 30, 28});
  zoom_group_ = new QButtonGroup(this);
  zoom_group_->setExclusive(true);
  for (QToolButton* button : {BtnZToFit, BtnZ100x100, BtnZPageW}) zoom_group_->addButton(button);
  BtnZToFit->setChecked(true);

  BtnEvalPage =
      MakeSpeedButton(panel, "BtnEvalPage", QStringLiteral("Recognize"), QStringLiteral("recognize"), {5, 38, 98, 44});
  Label4 = FixedLabel(panel, "Label4", QStringLiteral("Scan Speed"), {6, 90, 96, 14});
  TrackBarDelay = TrackBar(panel, "TrackBarDelay", 1000, 0, 100, 50, QStringLiteral("Change Scan Velocity"),
                           {2, 104, 105, 28});
  CheckBoxShowChar = CheckBox(panel, "CheckBoxShowChar", QStringLiteral("Show Char"), {6, 136, 96, 18});
  Label1 = FixedLabel(panel, "Label1", QStringLiteral("Char Image"), {6, 160, 96, 14});
  PaintBoxChar = FramedPaintBox(panel, "Bevel1", "PaintBoxChar", {21, 176, 66, 66}, &Bevel1);
  Label3 = FixedLabel(panel, "Label3", QStringLiteral("Character"), {6, 248, 96, 14});
  StaticTextChar = CharacterBox(panel, "StaticTextChar", {22, 264, 64, 64});

  ScrollBox = Named(new lexavo::ScrollBox(TabSheetRecog), "ScrollBox");
  layout->addWidget(ScrollBox);
  ImagePage = Named(new ImageBox(ScrollBox->Client()), "ImagePage");
  ImagePage->setGeometry(0, 0, 511, 365);
  ImagePage->SetCenter(true);
  ImagePage->SetStretch(true);
  ImagePage->SetPicture(QImage(QStringLiteral(":/sample_sheet.bmp")));
}

void MainWindow::CreateTextViewSheet() {
  TabSheetText = Named(new QWidget, "TabSheetText");
  PageControl->addTab(TabSheetText, QStringLiteral("Text View"));
  auto* layout = new QVBoxLayout(TabSheetText);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  PanelTextTop = Panel(TabSheetText, "PanelTextTop", false);
  PanelTextTop->setFixedHeight(65);
  layout->addWidget(PanelTextTop);
  QWidget* panel = PanelTextTop;

  BtnOpenText = MakeSpeedButton(panel, "BtnOpenText", QStringLiteral("Open"), QStringLiteral("open"), {4, 4, 85, 25});
  BtnSaveText =
      MakeSpeedButton(panel, "BtnSaveText", QStringLiteral("Save As..."), QStringLiteral("save"), {93, 4, 85, 25});

  CBFontRich = Named(new QFontComboBox(panel), "CBFontRich");
  // A name typed into the box picks an installed font; it never joins the list.
  CBFontRich->setInsertPolicy(QComboBox::NoInsert);
  CBFontRich->setGeometry(186, 5, 257, 24);

  CBColorRich = Named(new QComboBox(panel), "CBColorRich");
  for (const NamedColour& named : kTextColours) {
    const QColor colour(named.red, named.green, named.blue);
    CBColorRich->addItem(ColourSwatch(colour), QString::fromLatin1(named.name), colour);
  }
  CBColorRich->setCurrentText(QStringLiteral("Black"));
  CBColorRich->setGeometry(447, 5, 105, 24);

  CBSizeRich = Named(new QComboBox(panel), "CBSizeRich");
  CBSizeRich->addItems({"6", "7", "8", "9", "10", "11", "12", "14", "16", "18", "24", "36"});
  CBSizeRich->setMaxVisibleItems(12);
  CBSizeRich->setCurrentIndex(-1);
  CBSizeRich->setGeometry(556, 5, 49, 24);

  // Bold, italic and underline each toggle on their own.
  BtnFntBold = ToggleButton(panel, "BtnFntBold", QStringLiteral("bold"), {4, 36, 24, 24});
  BtnFntItal = ToggleButton(panel, "BtnFntItal", QStringLiteral("italic"), {28, 36, 24, 24});
  BtnFntUnde = ToggleButton(panel, "BtnFntUnde", QStringLiteral("underline"), {52, 36, 24, 24});
  // The three alignments: exactly one is down.
  BtnParLeft = ToggleButton(panel, "BtnParLeft", QStringLiteral("align_left"), {88, 36, 24, 24});
  BtnParCent = ToggleButton(panel, "BtnParCent", QStringLiteral("align_center"), {112, 36, 24, 24});
  BtnParRigh = ToggleButton(panel, "BtnParRigh", QStringLiteral("align_right"), {136, 36, 24, 24});
  alignment_group_ = new QButtonGroup(this);
  alignment_group_->setExclusive(true);
  for (QToolButton* button : {BtnParLeft, BtnParCent, BtnParRigh}) alignment_group_->addButton(button);
  BtnParLeft->setChecked(true);
  BtnElePunt = ToggleButton(panel, "BtnElePunt", QStringLiteral("bullets"), {172, 36, 24, 24});

  RichEditText = Named(new QTextEdit(TabSheetText), "RichEditText");
  RichEditText->setFont(DesignFont(QStringLiteral("Courier New"), 16));
  layout->addWidget(RichEditText);
}

void MainWindow::CreateLearnSheet() {
  TabSheetLearn = Named(new QWidget, "TabSheetLearn");
  PageControl->addTab(TabSheetLearn, QStringLiteral("Learn"));
  QWidget* sheet = TabSheetLearn;

  BtnLoadBank =
      MakeSpeedButton(sheet, "BtnLoadBank", QStringLiteral("Load Bank"), QStringLiteral("bank_load"), {8, 8, 100, 25});
  BtnClearBank =
      MakeSpeedButton(sheet, "BtnClearBank", QStringLiteral("Clear Bank"), QStringLiteral("bank_clear"), {112, 8, 100, 25});
  BtnSaveBank =
      MakeSpeedButton(sheet, "BtnSaveBank", QStringLiteral("Save Bank"), QStringLiteral("bank_save"), {216, 8, 100, 25});
  CheckBoxLearnFormat =
      CheckBox(sheet, "CheckBoxLearnFormat", QStringLiteral("Learn from Formatted"), {336, 4, 180, 18});
  CheckBoxSlow = CheckBox(sheet, "CheckBoxSlow", QStringLiteral("Learn Slow"), {336, 22, 180, 18});

  BtnLearnPage =
      MakeSpeedButton(sheet, "BtnLearnPage", QStringLiteral("Begin Learning"), QStringLiteral("learn"), {8, 42, 116, 44});
  BtnBrekC =
      MakeSpeedButton(sheet, "BtnBrekC", QStringLiteral("Break Learning"), QStringLiteral("break"), {128, 42, 116, 44});
  BtnBrekC->setEnabled(false);
  LabelTol = FixedLabel(sheet, "LabelTol", QStringLiteral("Tolerance = 90"), {258, 42, 150, 14});
  TrackBarTol = TrackBar(sheet, "TrackBarTol", 100, 90, 10, 5, QStringLiteral("Change Learning Tolerance"),
                         {252, 58, 210, 28});
  BtnSkipC = MakeSpeedButton(sheet, "BtnSkipC", QStringLiteral("Skip Char Sample"), {}, {476, 48, 116, 32});
  BtnSkipC->setEnabled(false);

  Label5 = FixedLabel(sheet, "Label5", QStringLiteral("Char Image"), {8, 94, 66, 14});
  PaintBoxChrarLearn = FramedPaintBox(sheet, "Bevel3", "PaintBoxChrarLearn", {8, 110, 66, 66}, &Bevel3);
  Label2 = FixedLabel(sheet, "Label2", QStringLiteral("Patterns"), {84, 94, 100, 14});
  PaintBoxPatt = FramedPaintBox(sheet, "Bevel2", "PaintBoxPatt", {84, 110, 386, 66}, &Bevel2);
  Label6 = FixedLabel(sheet, "Label6", QStringLiteral("Character"), {480, 94, 66, 14});
  StaticTextCharLearn = CharacterBox(sheet, "StaticTextCharLearn", {480, 110, 64, 66});

  LabelStrGrid = FixedLabel(sheet, "LabelStrGrid", QStringLiteral("Click to Show related Patterns"), {8, 184, 300, 14});
  constexpr int kColumns = 32;
  constexpr int kRows = 7;
  constexpr int kCellWidth = 18;
  constexpr int kCellHeight = 20;
  StringGrid = Named(new CharGrid(kColumns, kRows, sheet), "StringGrid");
  StringGrid->setFont(DesignFont(QStringLiteral("Arial"), 13, true));
  StringGrid->horizontalHeader()->hide();
  StringGrid->verticalHeader()->hide();
  StringGrid->horizontalHeader()->setMinimumSectionSize(1);
  StringGrid->verticalHeader()->setMinimumSectionSize(1);
  StringGrid->horizontalHeader()->setDefaultSectionSize(kCellWidth);
  StringGrid->verticalHeader()->setDefaultSectionSize(kCellHeight);
  StringGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  StringGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  StringGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  StringGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  StringGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StringGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  StringGrid->setTabKeyNavigation(false);
  const int frame = 2 * StringGrid->frameWidth();
  StringGrid->setGeometry(8, 200, kColumns * kCellWidth + frame, kRows * kCellHeight + frame);
}

void MainWindow::CreateDialogs() {
  OpenDialog = Named(new QFileDialog(this), "OpenDialog");
  OpenDialog->setAcceptMode(QFileDialog::AcceptOpen);
  OpenDialog->setFileMode(QFileDialog::ExistingFile);
  OpenDialog->setNameFilters(NameFiltersOf(QStringLiteral("Images Files|*.BMP")));
  SaveDialog = Named(new QFileDialog(this), "SaveDialog");
  SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
  SaveDialog->setFileMode(QFileDialog::AnyFile);
  SaveDialog->setOption(QFileDialog::DontConfirmOverwrite);
}

}  // namespace lexavo
