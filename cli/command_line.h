#pragma once
// One set of command-line rules for every program here: options are "--name [value]",
// whole numbers are plain decimal digits within the option's range, and a bad command
// line is one line naming the problem, then the usage, on standard error, with exit code 2.
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

inline constexpr int kBadCommandLineExit = 2;

// Walks a command line option by option. After the first error it stops: next() returns
// nullptr and error() says what was wrong.
class Args {
 public:
  explicit Args(const std::vector<std::string>& args) : args_(args) {}

  // The next option, or nullptr at the end or after an error.
  const std::string* next();
  // The current option's value; `what` names it in the error ("a path").
  const std::string* value(std::string_view what);
  // A value that must not be empty.
  std::optional<std::string> text(std::string_view what);
  // A whole number from `min` to `max`: digits only, no sign, no spaces.
  std::optional<uint64_t> number(uint64_t min = 0, uint64_t max = std::numeric_limits<uint64_t>::max());
  // One of `names`, exactly as spelled there.
  std::optional<std::string> choice(std::initializer_list<std::string_view> names);
  std::optional<std::string> choice(std::span<const std::string_view> names);
  // The current option is not one the program knows.
  void unknown();

  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }

 private:
  const std::vector<std::string>& args_;
  size_t next_ = 0;
  const std::string* option_ = nullptr;
  std::string error_;
};

// Digits only, within [min, max]; nullopt otherwise (also on overflow).
std::optional<uint64_t> parse_whole_number(std::string_view text, uint64_t min, uint64_t max);

// Prints "<program>: <error>" and the usage to standard error; returns kBadCommandLineExit.
int report_bad_command_line(std::string_view program, std::string_view error, std::string_view usage);

}  // namespace cli
