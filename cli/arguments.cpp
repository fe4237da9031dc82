/*
 * Sorts a command's words in one pass into a map from option name to the values given and a list
 * of positional words, and answers lookups from those two. Unknown, doubled or valueless options
 * are refused during that pass, so an object that exists holds a well-formed command line. Values
 * stay text; a command that wants a number passes the text to parse_integer.
 */
#include "cli/arguments.h"

#include <charconv>

namespace lexavo::cli {

Arguments::Arguments(const std::vector<std::string>& args, std::initializer_list<OptionSpec> options) {
  auto find = [&](const std::string& name) -> const OptionSpec* {
    for (const OptionSpec& option : options) {
      if (option.name == name) return &option;
    }
    return nullptr;
  };
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    // A lone "-" is too short to be an option and counts as positional, as does an empty word.
    if (options_ended || word.size() < 2 || word[0] != '-') {
      positional_.push_back(word);
      continue;
    }
    if (word == "--") {
      options_ended = true;
      continue;
    }
    if (word == "--help" || word == "-h") {
      // The empty value only makes the key exist, which is what has() looks for. Repeats are
      // harmless here.
      values_["--help"].emplace_back();
      continue;
    }
    const OptionSpec* option = find(word);
    if (option == nullptr) throw UsageError("unknown option " + word);
    if (has(word) && !option->repeatable) throw UsageError(word + " given more than once");
    if (option->takes_value) {
      if (i + 1 >= args.size()) throw UsageError(word + " needs a value");
      // The next word is taken whatever it looks like: "-o --bank" gives -o the value "--bank".
      values_[word].push_back(args[++i]);
    } else {
      values_[word].emplace_back();
    }
  }
}

std::optional<std::string> Arguments::value(const std::string& name) const {
  const auto found = values_.find(name);
  if (found == values_.end()) return std::nullopt;
  // A key is only created together with a value, so the list is never empty here. A flag yields an
  // empty string.
  return found->second.back();
}

std::vector<std::string> Arguments::values(const std::string& name) const {
  const auto found = values_.find(name);
  return found == values_.end() ? std::vector<std::string>{} : found->second;
}

std::int64_t Arguments::parse_integer(const std::string& option, const std::string& text, std::int64_t low,
                                     std::int64_t high) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character that does not fit, so "12x" leaves stop short of end
  // and is refused, as are a leading space or "+". A number too large for 64 bits sets error.
  if (text.empty() || error != std::errc() || stop != end || value < low || value > high) {
    throw UsageError(option + " needs a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                     ", not \"" + text + "\"");
  }
  return value;
}

}  // namespace lexavo::cli
