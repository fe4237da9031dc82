// The message of the error an action throws, to compare with the words a user is shown.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace lexavo::test_support {

// Empty when the action throws nothing.
inline std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

}  // namespace lexavo::test_support
