#pragma once
// One set of command-line rules for every program here: options are "--name [value]",
// whole numbers are plain decimal digits within the option's range, and a bad command
// line is one line naming the problem, then the usage, on standard error, with exit code 2.
// --help (or -h) prints the usage and --version the version lines, on standard output,
// exit 0; whatever follows either of them is not read.
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

inline constexpr std::string_view kPackageName = "candy-pinball";
inline constexpr int kBadCommandLineExit = 2;
// Standard output could not take what was asked of it.
inline constexpr int kWriteFailedExit = 1;

// What a program asked by the command line rather than a run.
enum class Asked { run, help, version };

// Walks a command line option by option. After the first error it stops: next() returns
// nullptr and error() says what was wrong.
class Args {
 public:
  explicit Args(const std::vector<std::string>& args) : args_(args) {}

  // The next option, or nullptr at the end, after an error, or at --help, -h or --version
  // (asked() then says which): a program never sees those three.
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
  // The current option is refused for `why`, a whole line ("needs either ... or ...").
  void reject(std::string why);

  bool failed() const { return !error_.empty(); }
  Asked asked() const { return asked_; }
  const std::string& error() const { return error_; }

 private:
  const std::vector<std::string>& args_;
  size_t next_ = 0;
  const std::string* option_ = nullptr;
  std::string error_;
  Asked asked_ = Asked::run;
};

// Digits only, within [min, max]; nullopt otherwise (also on overflow).
std::optional<uint64_t> parse_whole_number(std::string_view text, uint64_t min, uint64_t max);

// Prints "<program>: <error>" and the usage to standard error; returns kBadCommandLineExit.
int report_bad_command_line(std::string_view program, std::string_view error, std::string_view usage);

// A program as --help and --version show it.
struct Program {
  std::string_view name;  // "candy-pinball", "candy-assetgen", ...
  std::string usage;      // the --help text, also shown after a bad command line
  std::string rules_id;   // the rules its games play by, as recordings name them
};

// The lines --version prints: the program and the version, the rules id, the build date
// (from SOURCE_DATE_EPOCH when the build was given one).
std::string version_text(std::string_view program, std::string_view rules_id);

// Ends the reading of a command line the same way for every program: a bad one is reported
// (kBadCommandLineExit); --help and --version are answered on `out` (0, or kWriteFailedExit
// with a line on `err` when `out` cannot take the text). nullopt: nothing was asked but a run.
std::optional<int> finish(const Args& in, const Program& program, std::ostream& out, std::ostream& err);
std::optional<int> finish(const Args& in, const Program& program);
// Answers --help or --version on `out`: 0, or kWriteFailedExit with a line on `err`.
int answer(Asked asked, const Program& program, std::ostream& out, std::ostream& err);

}  // namespace cli
