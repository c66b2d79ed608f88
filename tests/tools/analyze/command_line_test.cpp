// candy-analyze's command line: bad input is one line, the usage and exit 2, and nothing is
// played or written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

TEST(AnalyzeCommandLine, BadValuesAreOneLineTheUsageAndExitTwo) {
  cptest::TempDir dir("analyze-cli");
  // This path lies inside the fresh temporary folder but is not created here, so if it exists
  // after a run, the tool made it.
  const std::string out = (dir / "out").string();
  struct Case {
    std::vector<std::string> args;
    std::string line;
  };
  // Text that does not read as an unsigned whole number ("-5", "4x", "1.5") gets the message
  // without a range; text that does but falls outside the limits ("0", "1000001") gets the one
  // that names them. An option with its value missing and one given an empty value also differ:
  // "--out" alone needs a folder, "--out" with "" needs a value.
  const Case cases[] = {
      {{"--games", "0", "--out", out}, "--games needs a whole number from 1 to 1000000, not \"0\""},
      {{"--games", "-5", "--out", out}, "--games needs a whole number, not \"-5\""},
      {{"--games", "1000001", "--out", out}, "--games needs a whole number from 1 to 1000000, not \"1000001\""},
      {{"--jobs", "0", "--out", out}, "--jobs needs a whole number from 1 to 1024, not \"0\""},
      {{"--jobs", "4x", "--out", out}, "--jobs needs a whole number, not \"4x\""},
      {{"--seed", "1.5", "--out", out}, "--seed needs a whole number, not \"1.5\""},
      {{"--game", "pinball", "--out", out}, "--game needs candy or score, not \"pinball\""},
      {{"--game"}, "--game needs candy or score"},
      {{"--out"}, "--out needs a folder"},
      {{"--out", ""}, "--out needs a value"},
      {{"--games", "3"}, "--out needs a folder"},
      {{"--fast", "--out", out}, "unknown option \"--fast\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const cptest::ChildResult r = cptest::run_child(CANDY_ANALYZE, c.args, {});
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.out, "");
    const auto lines = r.err_lines();
    // Stops the case here when there is too little output, since the checks below index the first
    // two lines.
    ASSERT_GE(lines.size(), 2u) << r.err;
    EXPECT_EQ(lines[0], "candy-analyze: " + c.line);
    EXPECT_EQ(lines[1], "usage: candy-analyze --out DIR [options]");
    EXPECT_FALSE(std::filesystem::exists(out)) << "a bad command line wrote " << out;
  }
}

// Help is a success, so its text is looked for on standard output, whereas the usage after a bad
// value goes to standard error.
TEST(AnalyzeCommandLine, HelpStatesTheHoldDistributionAndTheAds) {
  const cptest::ChildResult r = cptest::run_child(CANDY_ANALYZE, {"--help"}, {});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.out.find("uniformly from 0.15 s to 1.3 s"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("always fill"), std::string::npos) << r.out;
}

}  // namespace
