/*
 * Checks the command line parser from two sides: the strict number parser on its own, and
 * cli::Args as a program's option loop drives it. The loop takes an option with next(), then asks
 * for that option's value with number(), text() or choice(). Args keeps the first problem it
 * meets, and error() gives it as one line, empty when all went well.
 */
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

// The widest range a caller can ask for. At this limit the range check cannot catch an overflow:
// 18446744073709551616 would wrap to 0 and be accepted, so the parser has to notice it while
// reading the digits.
constexpr uint64_t kAll = std::numeric_limits<uint64_t>::max();

TEST(WholeNumber, DigitsOnlyAndWithinTheRange) {
  struct Case {
    const char* text;
    uint64_t min, max;
    std::optional<uint64_t> want;
  };
  const Case cases[] = {
      {"0", 0, kAll, 0},
      {"18446744073709551615", 0, kAll, kAll},
      {"18446744073709551616", 0, kAll, std::nullopt},  // one past the top
      {"007", 0, 10, 7},
      {"10", 0, 10, 10},
      {"11", 0, 10, std::nullopt},
      {"0", 1, 10, std::nullopt},
      {"1", 1, 10, 1},
      {"", 0, kAll, std::nullopt},
      {"-1", 0, kAll, std::nullopt},
      {"+1", 0, kAll, std::nullopt},
      {" 1", 0, kAll, std::nullopt},
      {"1 ", 0, kAll, std::nullopt},
      {"1e3", 0, kAll, std::nullopt},
      {"0x10", 0, kAll, std::nullopt},
      {"abc", 0, kAll, std::nullopt},
  };
  for (const Case& c : cases) {
    // Compares optionals, so a refusal stays distinct from a parsed zero: "0" gives 0 when min is
    // 0 and nullopt when min is 1.
    EXPECT_EQ(cli::parse_whole_number(c.text, c.min, c.max), c.want) << '"' << c.text << '"';
  }
}

// What a small program's loop over Args reports for a command line.
std::string error_of(const std::vector<std::string>& args) {
  // The values are dropped because only the error text matters here, but each value call is still
  // needed: it consumes the word after the option. Without it the "5" after --count would come
  // round as an unknown option.
  cli::Args in(args);
  while (const std::string* a = in.next()) {
    if (*a == "--count") in.number(1, 100);
    else if (*a == "--seed") in.number();
    else if (*a == "--file") in.text("a path");
    else if (*a == "--board") in.choice({"candy", "score"});
    else if (*a == "--size") in.choice({"s", "m", "l"});
    else if (*a == "--flag") {
    } else in.unknown();
  }
  return in.error();
}

TEST(Args, OneLineNamesTheFirstProblem) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const Case cases[] = {
      {{}, ""},
      {{"--flag", "--count", "5", "--file", "x", "--seed", "0"}, ""},
      {{"--count"}, "--count needs a whole number"},
      {{"--count", "abc"}, "--count needs a whole number, not \"abc\""},
      {{"--count", "-1"}, "--count needs a whole number, not \"-1\""},
      {{"--count", "0"}, "--count needs a whole number from 1 to 100, not \"0\""},
      {{"--count", "2147483648"}, "--count needs a whole number from 1 to 100, not \"2147483648\""},
      {{"--seed", "99999999999999999999"}, "--seed needs a whole number, not \"99999999999999999999\""},
      {{"--file"}, "--file needs a path"},
      {{"--file", ""}, "--file needs a value"},
      {{"--what"}, "unknown option \"--what\""},
      {{"--board", "score", "--size", "m"}, ""},
      {{"--board"}, "--board needs candy or score"},
      {{"--board", ""}, "--board needs candy or score, not \"\""},
      {{"--board", "Score"}, "--board needs candy or score, not \"Score\""},
      {{"--board", "score "}, "--board needs candy or score, not \"score \""},
      {{"--board", "sc"}, "--board needs candy or score, not \"sc\""},
      {{"--size", "xl"}, "--size needs s, m or l, not \"xl\""},
      // The first problem is the one reported; what follows it is not read.
      {{"--count", "x", "--what"}, "--count needs a whole number, not \"x\""},
      // A value is taken as a value even when it looks like an option.
      {{"--file", "--flag"}, ""},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    EXPECT_EQ(error_of(c.args), c.error) << line;
  }
}

TEST(Args, ValuesComeBackAsGiven) {
  const std::vector<std::string> args{"--count", "42", "--file", "a b.png", "--board", "score"};
  cli::Args in(args);
  // next() steps to an option name and the value call takes the word after it, so the two must
  // alternate in the order of the list.
  ASSERT_NE(in.next(), nullptr);
  EXPECT_EQ(in.number(1, 100), 42u);
  ASSERT_NE(in.next(), nullptr);
  EXPECT_EQ(in.text("a path"), "a b.png");
  ASSERT_NE(in.next(), nullptr);
  EXPECT_EQ(in.choice({"candy", "score"}), "score");
  // Reaching the end gives a null pointer and does not count as a failure.
  EXPECT_EQ(in.next(), nullptr);
  EXPECT_FALSE(in.failed());
}

}  // namespace
