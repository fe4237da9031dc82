// Disables a set of controls for as long as some work runs, and then gives each back the
// enabled state it had before.
#pragma once

#include <QPointer>
#include <QWidget>
#include <utility>
#include <vector>

namespace lexavo {

class ControlLock {
 public:
  void lock(const std::vector<QWidget*>& controls) {
    release();
    locked_ = true;
    for (QWidget* control : controls) {
      saved_.emplace_back(control, control->isEnabled());
      control->setEnabled(false);
    }
  }

  void release() {
    for (const auto& [control, enabled] : saved_) {
      if (control) control->setEnabled(enabled);
    }
    saved_.clear();
    locked_ = false;
  }

  bool locked() const { return locked_; }

 private:
  std::vector<std::pair<QPointer<QWidget>, bool>> saved_;
  bool locked_ = false;
};

}  // namespace lexavo
