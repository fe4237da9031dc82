// The controls of the main window, grouped by the part of the window they sit in. The
// window builds them (main_window_design.cpp) and owns them through Qt's parent chain;
// this struct only points at them.
#pragma once

class QAction;
class QCheckBox;
class QComboBox;
class QFileDialog;
class QFontComboBox;
class QFrame;
class QLabel;
class QProgressBar;
class QSlider;
class QStatusBar;
class QTabWidget;
class QTextEdit;
class QToolButton;
class QWidget;

namespace lexavo {

class CharGrid;
class ImageBox;
class PaintBox;
class ScrollBox;

struct MainWindowControls {
  // The tool panel above the sheets.
  QFrame* tool_panel = nullptr;
  QToolButton* rapid_ocr_button = nullptr;
  QToolButton* acquire_page_button = nullptr;
  QToolButton* source_button = nullptr;
  QToolButton* load_page_button = nullptr;
  QToolButton* save_page_button = nullptr;
  QTabWidget* sheets = nullptr;

  // The Recognize sheet: zoom, the recognition command and its preview, the page.
  QWidget* recognize_sheet = nullptr;
  QFrame* recognize_panel = nullptr;
  QToolButton* zoom_fit_button = nullptr;
  QToolButton* zoom_actual_size_button = nullptr;
  QToolButton* zoom_page_width_button = nullptr;
  QToolButton* recognize_button = nullptr;
  QLabel* scan_speed_label = nullptr;
  QSlider* scan_speed_slider = nullptr;
  QCheckBox* show_char_check = nullptr;
  QLabel* glyph_label = nullptr;
  QFrame* glyph_frame = nullptr;
  PaintBox* glyph_box = nullptr;
  QLabel* character_label = nullptr;
  QLabel* character_box = nullptr;
  QCheckBox* show_layout_check = nullptr;
  QCheckBox* exact_reading_check = nullptr;
  ScrollBox* page_scroll = nullptr;
  ImageBox* page_image = nullptr;

  // The Text View sheet: files, the formatting toolbar and the editor.
  QWidget* text_sheet = nullptr;
  QFrame* text_toolbar = nullptr;
  QToolButton* open_text_button = nullptr;
  QToolButton* save_text_button = nullptr;
  QFontComboBox* font_box = nullptr;
  QComboBox* colour_box = nullptr;
  QComboBox* size_box = nullptr;
  QToolButton* bold_button = nullptr;
  QToolButton* italic_button = nullptr;
  QToolButton* underline_button = nullptr;
  QToolButton* align_left_button = nullptr;
  QToolButton* align_centre_button = nullptr;
  QToolButton* align_right_button = nullptr;
  QToolButton* bullets_button = nullptr;
  QTextEdit* text_edit = nullptr;

  // The Learn sheet: the bank commands, the learning pass and its answers.
  QWidget* learn_sheet = nullptr;
  QToolButton* load_bank_button = nullptr;
  QToolButton* clear_bank_button = nullptr;
  QToolButton* save_bank_button = nullptr;
  QCheckBox* learn_formatted_check = nullptr;
  QCheckBox* learn_slow_check = nullptr;
  QToolButton* begin_learning_button = nullptr;
  QToolButton* break_learning_button = nullptr;
  QLabel* tolerance_label = nullptr;
  QSlider* tolerance_slider = nullptr;
  QLabel* learn_glyph_label = nullptr;
  QFrame* learn_glyph_frame = nullptr;
  PaintBox* learn_glyph_box = nullptr;
  QLabel* patterns_label = nullptr;
  QFrame* patterns_frame = nullptr;
  PaintBox* patterns_box = nullptr;
  // Which of the character's patterns the strip shows ("1-6 of 75"), and the buttons that
  // move it along; the wheel over the strip moves it too.
  QToolButton* patterns_back_button = nullptr;
  QLabel* patterns_count_label = nullptr;
  QToolButton* patterns_forward_button = nullptr;
  QLabel* learn_character_label = nullptr;
  QLabel* learn_character_box = nullptr;
  // The glyph asked about within its word: its line's stretch of page around it.
  QLabel* learn_word_label = nullptr;
  QLabel* learn_word_box = nullptr;
  QToolButton* skip_char_button = nullptr;
  QToolButton* learn_from_text_button = nullptr;
  QLabel* grid_label = nullptr;
  CharGrid* char_grid = nullptr;

  // The status bar, with the progress of a scan and of a pass.
  QStatusBar* status_bar = nullptr;
  QProgressBar* scan_progress = nullptr;
  QToolButton* scan_cancel_button = nullptr;
  QProgressBar* pass_progress = nullptr;
  QToolButton* stop_button = nullptr;
  // The page selector of a page file of several pages: "page 3 of 12" between the buttons
  // to the previous and the next page; hidden for a page of its own.
  QWidget* page_selector = nullptr;
  QToolButton* previous_page_button = nullptr;
  QLabel* page_label = nullptr;
  QToolButton* next_page_button = nullptr;

  // The menu bar's commands that are not buttons of the design.
  QAction* save_text_action = nullptr;
  QAction* stop_action = nullptr;
  QAction* learn_formatted_action = nullptr;
  QAction* zoom_in_action = nullptr;
  QAction* zoom_out_action = nullptr;
  QAction* about_action = nullptr;

  QFileDialog* open_dialog = nullptr;
  QFileDialog* save_dialog = nullptr;
};

}  // namespace lexavo
