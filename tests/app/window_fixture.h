// Helpers for driving the real window in tests: a window whose dialogs and error box are
// answered by the test, pages drawn on the spot, and scripted answers for learning.
#pragma once

#include <QFileDialog>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QObject>
#include <QPainter>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "char_grid.h"
#include "main_window.h"

namespace lexavo::testing {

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

// A window whose file dialogs and error box are answered by the test, with a temporary
// folder of its own as its program folder unless another is given.
struct WindowFixture {
  WindowFixture() : WindowFixture(QString()) {}
  explicit WindowFixture(const QString& program_folder)
      : window(program_folder.isEmpty() ? folder.path() : program_folder), ui(window.controls()) {
    window.run_file_dialog = [this](QFileDialog& dialog) {
      dialogs.push_back({dialog.acceptMode(), dialog.nameFilters(), dialog.defaultSuffix()});
      if (chosen_files.empty()) return QString();
      const QString name = chosen_files.front();
      chosen_files.erase(chosen_files.begin());
      return name;
    };
    window.show_error = [this](const QString& message) { errors << message; };
  }

  // Shows the window and brings the sheet to the front.
  void ShowSheet(QWidget* sheet) {
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ui.sheets->setCurrentWidget(sheet);
  }

  // Runs one of the window's commands by name, also where its control is disabled.
  void Invoke(const char* command) { QVERIFY(QMetaObject::invokeMethod(&window, command)); }

  void ClickCell(int column, int row) {
    const QRect cell = ui.char_grid->visualItemRect(ui.char_grid->item(row, column));
    QTest::mouseClick(ui.char_grid->viewport(), Qt::LeftButton, {}, cell.center());
  }

  struct DialogRun {
    QFileDialog::AcceptMode mode;
    QStringList filters;
    QString default_suffix;
  };

  QTemporaryDir folder;
  MainWindow window;
  const MainWindowControls& ui;
  // Names the next dialogs return; an empty list cancels.
  std::vector<QString> chosen_files;
  std::vector<DialogRun> dialogs;
  QStringList errors;
};

// Answers the window's questions during a learning pass, one scripted answer per question,
// and records what the window proposed each time. A question beyond the script is
// answered with Break Learning, so that a faulty window cannot hang the test.
class AnswerScript : public QObject {
 public:
  AnswerScript(MainWindow& window, std::vector<std::function<void()>> answers)
      : window_(window), answers_(std::move(answers)) {
    connect(&timer_, &QTimer::timeout, this, &AnswerScript::Tick);
    timer_.start(0);
  }

  QStringList proposals;
  int unscripted_questions = 0;
  bool AllGiven() const { return next_ == answers_.size(); }

 private:
  void Tick() {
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

}  // namespace lexavo::testing
