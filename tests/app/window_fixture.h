// Helpers for driving the real window in tests: a window whose dialogs and error box are
// answered by the test, pages drawn on the spot, and scripted answers for learning.
#pragma once

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QObject>
#include <QPainter>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "app/char_grid.h"
#include "app/image_box.h"
#include "app/main_window.h"

namespace lexavo::test_support {

// A bi-level page with one text line per string, each character drawn large enough to be
// a glyph of its own; spaces keep the characters apart.
inline QImage LetterPage(const QStringList& lines) {
  QImage page(60 * 24, 40 + 80 * static_cast<int>(lines.size()), QImage::Format_RGB32);
  page.fill(Qt::white);
  QPainter painter(&page);
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(48);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::black);
  for (int line = 0; line < lines.size(); ++line) {
    QString spaced;
    for (const QChar ch : lines[line]) spaced += QString(ch) + QStringLiteral("   ");
    painter.drawText(20, 70 + 80 * line, spaced);
  }
  painter.end();
  return page.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
}

// Learns the lines of a page formatted ("A" on the first line, "B" on the second, ...).
inline void LearnFormatted(MainWindow& window, const QStringList& lines) {
  const MainWindowControls& ui = window.controls();
  ui.page_image->set_picture(LetterPage(lines));
  ui.learn_formatted_check->setChecked(true);
  ui.begin_learning_button->click();
  ui.learn_formatted_check->setChecked(false);
}

// Points the program's settings at `folder`, so that a test never reads or changes the
// user's own.
inline bool UseSettingsIn(const QString& folder) {
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
  return true;
}

// A window whose file dialogs, questions and error box are answered by the test, with a
// temporary folder of its own as its program folder (unless another is given) and as the
// place of its settings.
struct WindowFixture {
  WindowFixture() : WindowFixture(QString()) {}
  explicit WindowFixture(const QString& program_folder)
      : settings_in_folder(UseSettingsIn(folder.filePath(QStringLiteral("settings")))),
        window(program_folder.isEmpty() ? folder.path() : program_folder),
        ui(window.controls()) {
    window.run_file_dialog = [this](QFileDialog& dialog) {
      const QString offered = dialog.selectedFiles().value(0);
      dialogs.push_back({dialog.acceptMode(), dialog.nameFilters(), dialog.defaultSuffix(), dialog.windowTitle(),
                         dialog.directory().absolutePath(),
                         offered.isEmpty() || QFileInfo(offered).isDir() ? QString() : QFileInfo(offered).fileName()});
      if (chosen_files.empty()) return QString();
      const QString name = chosen_files.front();
      chosen_files.erase(chosen_files.begin());
      return name;
    };
    window.show_error = [this](const QString& title, const QString& message) {
      error_titles << title;
      errors << message;
    };
    // A question beyond the script is cancelled, so that a faulty window cannot hang a test.
    window.ask = [this](const QString& title, const QString& question, QMessageBox::StandardButtons) {
      question_titles << title;
      questions << question;
      if (answers.empty()) return QMessageBox::Cancel;
      const QMessageBox::StandardButton answer = answers.front();
      answers.erase(answers.begin());
      return answer;
    };
  }

  // Shows the window and brings the sheet to the front.
  void show_sheet(QWidget* sheet) {
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ui.sheets->setCurrentWidget(sheet);
  }

  // Runs one of the window's commands by name, also where its control is disabled.
  void invoke(const char* command) { QVERIFY(QMetaObject::invokeMethod(&window, command)); }

  void click_cell(int column, int row) {
    const QRect cell = ui.char_grid->visualItemRect(ui.char_grid->item(row, column));
    QTest::mouseClick(ui.char_grid->viewport(), Qt::LeftButton, {}, cell.center());
  }

  struct DialogRun {
    QFileDialog::AcceptMode mode;
    QStringList filters;
    QString default_suffix;
    QString title;
    // The folder the dialog opened in and the file name it offered.
    QString folder;
    QString offered_name;
  };

  QTemporaryDir folder;
  bool settings_in_folder;
  MainWindow window;
  const MainWindowControls& ui;
  // Names the next dialogs return; an empty list cancels.
  std::vector<QString> chosen_files;
  std::vector<DialogRun> dialogs;
  // Answers to the next questions; the questions asked.
  std::vector<QMessageBox::StandardButton> answers;
  QStringList questions;
  QStringList question_titles;
  QStringList errors;
  QStringList error_titles;
};

// Answers the window's questions during a learning pass, one scripted answer per question,
// and records what the window proposed each time. A question beyond the script is
// answered with Break Learning, so that a faulty window cannot hang the test.
class AnswerScript : public QObject {
 public:
  AnswerScript(MainWindow& window, std::vector<std::function<void()>> answers)
      : window_(window), answers_(std::move(answers)) {
    connect(&timer_, &QTimer::timeout, this, &AnswerScript::tick);
    timer_.start(0);
  }

  QStringList proposals;
  int unscripted_questions = 0;
  bool all_given() const { return next_ == answers_.size(); }

 private:
  void tick() {
    if (!window_.waiting_for_answer() || answering_) return;
    answering_ = true;
    proposals << window_.controls().learn_character_box->text();
    if (next_ < answers_.size()) {
      answers_[next_++]();
    } else {
      ++unscripted_questions;
      window_.controls().break_learning_button->click();
    }
    answering_ = false;
  }

  MainWindow& window_;
  std::vector<std::function<void()>> answers_;
  std::size_t next_ = 0;
  bool answering_ = false;
  QTimer timer_;
};

}  // namespace lexavo::test_support
