// candy-launchlab run as a tuner runs it: its command line, its picture, its exit code.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

using cptest::ChildOptions;
using cptest::ChildResult;

// Gives each run a minute, after which the result's timed_out is what the tests assert on.
ChildResult run_lab(const std::vector<std::string>& args) {
  ChildOptions options;
  options.timeout = std::chrono::seconds(60);
  return cptest::run_child(CANDY_LAUNCHLAB, args, options);
}

TEST(LaunchLabCommandLine, BadValuesAreOneLineTheUsageAndExitTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string line;
  };
  // "-1" and "-3" count as not being whole numbers, so their message has no range. The
  // twenty-digit value is too big for 64 bits, yet must be reported as out of range like
  // 2147483647, not as unreadable text. "Candy" shows that board names are case-sensitive.
  const Case cases[] = {
      {{"--launches", "-1"}, "--launches needs a whole number, not \"-1\""},
      {{"--launches", "abc"}, "--launches needs a whole number, not \"abc\""},
      {{"--launches", "0"}, "--launches needs a whole number from 1 to 10000000, not \"0\""},
      {{"--launches", "2147483647"}, "--launches needs a whole number from 1 to 10000000, not \"2147483647\""},
      {{"--launches", "99999999999999999999"},
       "--launches needs a whole number from 1 to 10000000, not \"99999999999999999999\""},
      {{"--boards", "0"}, "--boards needs a whole number from 1 to 1000, not \"0\""},
      {{"--boards", "8x"}, "--boards needs a whole number, not \"8x\""},
      {{"--seed", "-3"}, "--seed needs a whole number, not \"-3\""},
      {{"--picture"}, "--picture needs a path"},
      {{"--picture", ""}, "--picture needs a value"},
      {{"--fast"}, "unknown option \"--fast\""},
      {{"--board"}, "--board needs candy or score"},
      {{"--board", "bar"}, "--board needs candy or score, not \"bar\""},
      {{"--board", "Candy"}, "--board needs candy or score, not \"Candy\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const ChildResult r = run_lab(c.args);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.out, "");
    const auto lines = r.err_lines();
    // Fatal, because lines[0] and lines[1] are read next; the whole error text is printed if it
    // fails.
    ASSERT_GE(lines.size(), 2u) << r.err;
    EXPECT_EQ(lines[0], "candy-launchlab: " + c.line);
    EXPECT_EQ(lines[1], "usage: candy-launchlab [options]");
  }
}

// The board asked for is the board played: the score board's table has a column and a count
// for what its catchers held; the candy board's, the default, has neither.
TEST(LaunchLabCommandLine, BoardChoosesTheGamePlayed) {
  struct Case {
    std::vector<std::string> board;
    bool catchers;
  };
  // The empty argument list stands for the default and must give the same layout as naming candy.
  const Case cases[] = {{{}, false}, {{"--board", "candy"}, false}, {{"--board", "score"}, true}};
  for (const Case& c : cases) {
    std::vector<std::string> args = c.board;
    args.insert(args.end(), {"--launches", "30", "--boards", "2"});
    const ChildResult r = run_lab(args);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // The counts may be anything except the last two: "stuck: 0, escaped: 0" is literal, so a
    // single stuck or escaped ball fails the case as well as a wrong layout.
    const std::regex last(c.catchers ? "\\nlaunches: \\d+, fell back: \\d+, in holes: \\d+, stacked: \\d+, caught by "
                                       "Wall_Down00: \\d+, stuck: 0, escaped: 0\\n$"
                                     : "\\nlaunches: \\d+, fell back: \\d+, in holes: \\d+, stacked: \\d+, stuck: 0, "
                                       "escaped: 0\\n$");
    EXPECT_TRUE(std::regex_search(r.out, last)) << r.out;
    // Compared with the flag rather than just searched for, so the candy table fails if it has the
    // catch column and the score table fails if it lacks it.
    EXPECT_EQ(r.out.find(" | stack catch stuck ") != std::string::npos, c.catchers) << r.out;
    EXPECT_NE(r.out.find(c.catchers ? "\nscored holes 1-10: " : "\nholes 1-8: "), std::string::npos) << r.out;
  }
}

TEST(LaunchLabCommandLine, HelpIsTheUsageAndExitZero) {
  const ChildResult r = run_lab({"--help"});
  EXPECT_EQ(r.exit_code, 0);
  // rfind with position 0 can match only at the start, so this tests that the output begins with
  // the usage line.
  EXPECT_EQ(r.out.rfind("usage: candy-launchlab [options]\n", 0), 0u);
  EXPECT_EQ(r.err, "");
}

TEST(LaunchLabCommandLine, APictureThatCannotBeWrittenIsOneErrorAndANonZeroExit) {
  cptest::TempDir dir("lab");
  // On Linux /dev/full can be opened but every write to it fails with "No space left on device",
  // which exercises a failure while writing rather than on opening.
  const ChildResult failed = run_lab({"--launches", "16", "--boards", "1", "--picture", "/dev/full"});
  ASSERT_FALSE(failed.timed_out);
  EXPECT_EQ(failed.exit_code, 1);
  int errors = 0;
  // The comparison adds 1 for each line that starts with "[error]", so a failure reported twice
  // would be caught.
  for (const auto& line : failed.err_lines()) errors += line.rfind("[error]", 0) == 0;
  EXPECT_EQ(errors, 1) << failed.err;
  EXPECT_NE(failed.err.find("[error] screenshot /dev/full could not be written: No space left on device"),
            std::string::npos);
  // The "picture:" line is the sign of success that the second run below looks for, so it must not
  // appear after a failed write.
  EXPECT_EQ(failed.out.find("picture:"), std::string::npos);
  EXPECT_NE(failed.out.find("launches: "), std::string::npos) << "the table is still printed";

  const auto file = dir / "board.png";
  const ChildResult written = run_lab({"--launches", "16", "--boards", "1", "--picture", file.string()});
  EXPECT_EQ(written.exit_code, 0) << written.err;
  EXPECT_NE(written.out.find("picture: " + file.string() + "\n"), std::string::npos) << written.out;
  // A size floor, so that an empty or barely started file does not pass as a picture.
  EXPECT_GT(std::filesystem::file_size(file), 10000u);
}

TEST(LaunchLabCommandLine, InfoLinesReachTheTerminalOnlyWithVerbose) {
  // The empty string stands for a run without the flag.
  for (const char* verbose : {"", "-v", "--verbose"}) {
    SCOPED_TRACE(verbose);
    std::vector<std::string> args{"--launches", "16", "--boards", "1"};
    // Skipped for the empty entry, which would otherwise reach the tool as an extra, empty
    // argument.
    if (*verbose) args.emplace_back(verbose);
    const ChildResult r = run_lab(args);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0) << r.err.substr(0, 2000);
    bool info = false;
    for (const auto& line : r.err_lines()) info = info || line.rfind("[info]", 0) == 0;
    // Checks both directions: info lines must be there with either spelling of the flag and absent
    // without it. The error text is cut to 2000 characters to keep a failure message readable.
    EXPECT_EQ(info, *verbose != '\0') << r.err.substr(0, 2000);
    EXPECT_NE(r.out.find("launches: "), std::string::npos) << r.out;
  }
}

}  // namespace
