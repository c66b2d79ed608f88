/*
 * Pins down command-line reading: strict number parsing, the option reader, and the answers that
 * turn its final state into text and an exit code. The reader is driven by a loop the caller
 * writes: next() hands out an option, then number(), text() or choice() takes its value, or
 * unknown() rejects it. Problems are kept inside the reader, so asked() and error() are looked at
 * once the loop has ended. Most checks are tables of argument lists with the exact text expected,
 * so rewording a message means changing its row here.
 */
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <streambuf>
#include <optional>
#include <string>
#include <vector>

namespace {

// As the upper limit this leaves the width of uint64_t as the sole bound, so a rejected larger
// number shows overflow being caught.
constexpr uint64_t kAll = std::numeric_limits<uint64_t>::max();

// Both limits are inclusive: with 0 to 10, "10" passes and "11" does not. Leading zeros stay
// decimal, so "007" is 7.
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
    EXPECT_EQ(cli::parse_whole_number(c.text, c.min, c.max), c.want) << '"' << c.text << '"';
  }
}

// What a small program's loop over Args reports for a command line.
std::string error_of(const std::vector<std::string>& args) {
  cli::Args in(args);
  // A branch whose option has a value must take it before the next turn, or that value would come
  // back as an option. For "--count 5", number() consumes the "5".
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
  // The range is named just when the text is a number that misses it: "0" gets "from 1 to 100",
  // while "-1" is not a whole number at all. An absent value and an empty one differ too: "--file"
  // alone needs "a path", but "--file" with "" needs "a value". Choices match whole and by case,
  // so "sc" and "Score" are refused.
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
  ASSERT_NE(in.next(), nullptr);
  EXPECT_EQ(in.number(1, 100), 42u);
  ASSERT_NE(in.next(), nullptr);
  EXPECT_EQ(in.text("a path"), "a b.png");
  ASSERT_NE(in.next(), nullptr);
  EXPECT_EQ(in.choice({"candy", "score"}), "score");
  // Null alone does not mean success, since the loop ends on bad lines as well; failed() tells the
  // two apart.
  EXPECT_EQ(in.next(), nullptr);
  EXPECT_FALSE(in.failed());
}

// --help, -h and --version end the reading wherever they stand, unless a problem came first;
// a value that happens to read "--help" stays a value.
TEST(Args, HelpAndVersionEndTheReading) {
  struct Case {
    std::vector<std::string> args;
    cli::Asked asked;
    std::string error;
  };
  // Whichever of the two requests comes first wins, and the option must match whole, so "--help=1"
  // is unknown.
  const Case cases[] = {
      {{"--help"}, cli::Asked::help, ""},
      {{"-h"}, cli::Asked::help, ""},
      {{"--version"}, cli::Asked::version, ""},
      {{"--count", "5", "--help", "--what"}, cli::Asked::help, ""},
      {{"--version", "--help"}, cli::Asked::version, ""},
      {{"--help", "--count", "x"}, cli::Asked::help, ""},
      {{"--count", "x", "--help"}, cli::Asked::run, "--count needs a whole number, not \"x\""},
      {{"--what", "--version"}, cli::Asked::run, "unknown option \"--what\""},
      {{"--file", "--help"}, cli::Asked::run, ""},
      {{"--help=1"}, cli::Asked::run, "unknown option \"--help=1\""},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    cli::Args in(c.args);
    while (const std::string* a = in.next()) {
      // next() must act on a help request itself; one standing as the value of --file is consumed
      // by text() and does not surface here either.
      EXPECT_NE(*a, "--help") << line;
      if (*a == "--count") in.number(1, 100);
      else if (*a == "--file") in.text("a path");
      else in.unknown();
    }
    // Asked::run covers a good line and a bad one alike, so the error has to be compared too.
    EXPECT_EQ(in.asked(), c.asked) << line;
    EXPECT_EQ(in.error(), c.error) << line;
  }
}

// A stream that refuses every byte, as standard output on a full disk does.
class FullBuffer : public std::streambuf {
 protected:
  // With no put area set, single characters land here, and eof makes the stream go bad.
  int_type overflow(int_type) override { return traits_type::eof(); }
  // A count short of what was asked is how the stream learns that a string was not written.
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST(Finish, AnswersHelpVersionAndBadLinesWithTheirExitCodes) {
  const cli::Program program{"candy-thing", "usage: candy-thing [options]\n", "0123abcd"};
  struct Case {
    std::vector<std::string> args;
    std::optional<int> exit;
    std::string out, err;
  };
  // No exit code means the program should carry on. Help goes to the first stream with 0; a bad
  // line goes to the second with 2, its message ahead of the usage.
  const Case cases[] = {
      {{}, std::nullopt, "", ""},
      {{"--help"}, 0, program.usage, ""},
      {{"--seed", "x"}, 2, "", "candy-thing: --seed needs a whole number, not \"x\"\n" + program.usage},
      {{"--bogus", "--help"}, 2, "", "candy-thing: unknown option \"--bogus\"\n" + program.usage},
  };
  for (const Case& c : cases) {
    cli::Args in(c.args);
    while (const std::string* a = in.next()) {
      if (*a == "--seed") in.number();
      else in.unknown();
    }
    std::ostringstream out, err;
    // front() on an empty vector is undefined, hence the guard for the row without arguments.
    EXPECT_EQ(cli::finish(in, program, out, err), c.exit) << (c.args.empty() ? "" : c.args.front());
    EXPECT_EQ(out.str(), c.out);
    EXPECT_EQ(err.str(), c.err);
  }
}

TEST(Finish, VersionNamesTheProgramThePackageTheRulesAndTheBuildDate) {
  std::ostringstream out, err;
  EXPECT_EQ(cli::answer(cli::Asked::version, {"candy-thing", "usage\n", "0123abcd"}, out, err), 0);
  EXPECT_EQ(err.str(), "");
  std::istringstream lines(out.str());
  std::string first, rules, built, extra;
  std::getline(lines, first);
  std::getline(lines, rules);
  std::getline(lines, built);
  EXPECT_EQ(first, "candy-thing (candy-pinball) " CP_VERSION);
  EXPECT_EQ(rules, "rules 0123abcd");
  // The date changes from build to build, so its length is compared: 6 characters for "built " and
  // 10 for the date, 16 in all.
  EXPECT_EQ(built.size(), std::string("built 2027-01-04").size()) << built;
  EXPECT_EQ(built.rfind("built ", 0), 0u) << built;
  EXPECT_FALSE(std::getline(lines, extra)) << "more than three lines: " << out.str();
  // The game itself is the package: its name is not repeated.
  EXPECT_EQ(cli::version_text("candy-pinball", "ff").rfind("candy-pinball " CP_VERSION "\nrules ff\n", 0), 0u);
}

TEST(Finish, AnAnswerThatCannotBeWrittenIsALineOnStandardErrorAndExitOne) {
  for (const cli::Asked asked : {cli::Asked::help, cli::Asked::version}) {
    // The stream keeps a pointer to this buffer, so the buffer must be declared first and outlive
    // it.
    FullBuffer full;
    std::ostream out(&full);
    std::ostringstream err;
    EXPECT_EQ(cli::answer(asked, {"candy-thing", "usage\n", "ff"}, out, err), 1);
    EXPECT_EQ(err.str(), "candy-thing: could not write to standard output\n");
  }
}

}  // namespace
