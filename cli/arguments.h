// The small command-line parser every lexavo-cli command shares: options by name, the
// rest positional, "--help" everywhere.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace lexavo::cli {

// A command line the command cannot make sense of; main prints it with the usage text.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct OptionSpec {
  std::string name;  // with its dashes: "-o", "--bank"
  bool takes_value = false;
  bool repeatable = false;
};

class Arguments {
 public:
  // Splits `args` (the words after the command's name) into options and positional words.
  // "--" ends the options. "--help" and "-h" are known to every command. Raises UsageError
  // for an unknown option, a missing value or an option given twice that is not repeatable.
  Arguments(const std::vector<std::string>& args, std::initializer_list<OptionSpec> options);

  bool help_asked() const { return has("--help"); }
  bool has(const std::string& name) const { return values_.count(name) != 0; }
  // The value of a single-valued option, when given.
  std::optional<std::string> value(const std::string& name) const;
  // Every value of a repeatable option, in command-line order.
  std::vector<std::string> values(const std::string& name) const;
  const std::vector<std::string>& positional() const { return positional_; }

  // A whole number in [low, high]; raises UsageError naming the option otherwise.
  static std::int64_t parse_integer(const std::string& option, const std::string& text, std::int64_t low,
                                   std::int64_t high);

 private:
  std::map<std::string, std::vector<std::string>> values_;
  std::vector<std::string> positional_;
};

}  // namespace lexavo::cli
