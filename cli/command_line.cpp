/*
 * Turns a program's argument list into checked option values and, at the end, an exit code. Args
 * moves one cursor forward over the list: next() takes an option, and value(), which text(),
 * number() and choice() all go through, takes the argument behind it. The first error is kept in
 * error_ and makes next() and value() return nullptr, so a caller's option loop simply ends.
 * finish() then turns that state into an exit code, or nullopt when the program should run.
 */
#include "cli/command_line.h"

#include <charconv>
#include <iostream>
#include <utility>

namespace cli {

std::optional<uint64_t> parse_whole_number(std::string_view text, uint64_t min, uint64_t max) {
  // Digits only: "+5", " 5", "5 " and "-5" are not whole numbers here.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  uint64_t n = 0;
  const char* end = text.data() + text.size();
  const auto [p, ec] = std::from_chars(text.data(), end, n);
  // 18446744073709551616 is all digits but one past the 64-bit maximum: from_chars reports it
  // through ec, and n never holds a wrapped value.
  if (ec != std::errc() || p != end || n < min || n > max) return std::nullopt;
  return n;
}

const std::string* Args::next() {
  if (failed() || asked_ != Asked::run || next_ >= args_.size()) return nullptr;
  // Points into the caller's vector, which Args holds by reference, so that vector must outlive it
  // unchanged. The value readers build their messages from *option_ and need a next() that
  // returned an option first.
  option_ = &args_[next_++];
  if (*option_ == "--help" || *option_ == "-h") asked_ = Asked::help;
  else if (*option_ == "--version") asked_ = Asked::version;
  return asked_ == Asked::run ? option_ : nullptr;
}

const std::string* Args::value(std::string_view what) {
  if (failed()) return nullptr;
  if (next_ >= args_.size()) {
    error_ = *option_ + " needs " + std::string(what);
    return nullptr;
  }
  // Whatever follows is taken, even if it looks like an option: in "--out --help" the value of
  // --out is "--help".
  return &args_[next_++];
}

std::optional<std::string> Args::text(std::string_view what) {
  const std::string* v = value(what);
  if (!v) return std::nullopt;
  if (v->empty()) {
    error_ = *option_ + " needs a value";
    return std::nullopt;
  }
  return *v;
}

std::optional<uint64_t> Args::number(uint64_t min, uint64_t max) {
  const std::string* v = value("a whole number");
  if (!v) return std::nullopt;
  if (auto n = parse_whole_number(*v, min, max)) return n;
  // For a range of 1 to 10, "50" is told the range while "5x" is only told that a whole number is
  // needed. With the full 64-bit range, digits can fail only by overflow, and the range is left
  // out.
  const bool digits = !v->empty() && v->find_first_not_of("0123456789") == std::string::npos;
  const bool whole_range = min == 0 && max == std::numeric_limits<uint64_t>::max();
  if (digits && !whole_range)
    error_ = *option_ + " needs a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
             ", not \"" + *v + "\"";
  else
    error_ = *option_ + " needs a whole number, not \"" + *v + "\"";
  return std::nullopt;
}

std::optional<std::string> Args::choice(std::initializer_list<std::string_view> names) {
  return choice(std::span<const std::string_view>(names.begin(), names.size()));
}

std::optional<std::string> Args::choice(std::span<const std::string_view> names) {
  // "a or b", "a, b or c"
  std::string what;
  size_t i = 0;
  for (std::string_view n : names) {
    if (i > 0) what += i + 1 == names.size() ? " or " : ", ";
    what += n;
    ++i;
  }
  const std::string* v = value(what);
  if (!v) return std::nullopt;
  for (std::string_view n : names)
    if (*v == n) return *v;
  error_ = *option_ + " needs " + what + ", not \"" + *v + "\"";
  return std::nullopt;
}

void Args::unknown() {
  // An earlier error wins: if number() has already refused the value, its message stays.
  if (!failed()) error_ = "unknown option \"" + *option_ + "\"";
}

void Args::reject(std::string why) {
  if (!failed()) error_ = std::move(why);
}

int report_bad_command_line(std::string_view program, std::string_view error, std::string_view usage) {
  std::cerr << program << ": " << error << "\n" << usage;
  return kBadCommandLineExit;
}

std::optional<int> finish(const Args& in, const Program& program, std::ostream& out, std::ostream& err) {
  if (in.failed()) {
    err << program.name << ": " << in.error() << "\n" << program.usage;
    err.flush();
    return kBadCommandLineExit;
  }
  if (in.asked() == Asked::run) return std::nullopt;
  return answer(in.asked(), program, out, err);
}

int answer(Asked asked, const Program& program, std::ostream& out, std::ostream& err) {
  out << (asked == Asked::help ? program.usage : version_text(program.name, program.rules_id));
  // Without the flush, a failed write could stay hidden in the buffer and the test below would
  // still see a good stream.
  out.flush();
  if (!out) {
    err << program.name << ": could not write to standard output\n";
    return kWriteFailedExit;
  }
  return 0;
}

std::optional<int> finish(const Args& in, const Program& program) { return finish(in, program, std::cout, std::cerr); }

}  // namespace cli
