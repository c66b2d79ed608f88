// candy-analyze's command line: bad input is one line, the usage and exit 2, and nothing is
// played or written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

// Every case shares one output folder that no case may create, so a case that does create it also
// fails the check in those after it.
TEST(AnalyzeCommandLine, BadValuesAreOneLineTheUsageAndExitTwo) {
  cptest::TempDir dir("analyze-cli");
  const std::string out = (dir / "out").string();
  struct Case {
    std::vector<std::string> args;
    std::string line;
  };
  // A games count meets two limits: 1000001 is inside the option's range but over what one process
  // plays, and 5000000 split by 1/4 still leaves 1250000 for the shard. An option takes the next
  // argument as its value whatever it looks like, so "--holds --out" is told that "--out" is no
  // hold model, while a last "--holds" with nothing after it gets the shorter message. An empty
  // folder name is also told apart from a missing one.
  const Case cases[] = {
      {{"--games", "0", "--out", out}, "--games needs a whole number from 1 to 1000000000, not \"0\""},
      {{"--games", "-5", "--out", out}, "--games needs a whole number, not \"-5\""},
      {{"--games", "1000000001", "--out", out}, "--games needs a whole number from 1 to 1000000000, not \"1000000001\""},
      {{"--games", "1000001", "--out", out},
       "--games 1000001: one process plays at most 1000000 games; split the run with --shard"},
      {{"--games", "5000000", "--shard", "1/4", "--out", out},
       "--games 5000000 over --shard: one process plays at most 1000000 games; split the run with --shard"},
      {{"--holds", "uniform:2-1", "--out", out}, "--holds uniform:A-B needs A no longer than B, not \"uniform:2-1\""},
      {{"--holds", "--out", out}, "--holds needs uniform:A-B, normal:MEAN,SD or fixed:S, not \"--out\""},
      {{"--holds"}, "--holds needs a hold model"},
      {{"--shard", "3/3", "--out", out}, "--shard needs K/N, N from 1 and K from 0 to N-1, not \"3/3\""},
      {{"--shard", "1", "--out", out}, "--shard needs K/N, N from 1 and K from 0 to N-1, not \"1\""},
      {{"--shard", "-1/3", "--out", out}, "--shard needs K/N, N from 1 and K from 0 to N-1, not \"-1/3\""},
      {{"--table"}, "--table needs a file"},
      {{"merge", "--out", out}, "merge needs the shard folders"},
      {{"merge", "shard0"}, "merge needs --out DIR"},
      {{"merge", "--out", out, "--games", "3", "shard0"}, "unknown option \"--games\""},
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
    // This has to stop the test, because the two lines are indexed next.
    ASSERT_GE(lines.size(), 2u) << r.err;
    EXPECT_EQ(lines[0], "candy-analyze: " + c.line);
    EXPECT_EQ(lines[1], "usage: candy-analyze --out DIR [options]");
    EXPECT_FALSE(std::filesystem::exists(out)) << "a bad command line wrote " << out;
  }
}

TEST(AnalyzeCommandLine, ABadTableFileIsOneLineAndExitTwo) {
  cptest::TempDir dir("analyze-cli");
  std::ofstream(dir / "t.txt") << "1 0\n2 x\n";
  const std::string out = (dir / "out").string();
  const auto r = cptest::run_child(CANDY_ANALYZE, {"--table", (dir / "t.txt").string(), "--out", out}, {});
  EXPECT_EQ(r.exit_code, 2);
  // The whole of stderr is compared: a bad table gets no usage text after its line, unlike a bad
  // option.
  EXPECT_EQ(r.err, "candy-analyze: --table " + (dir / "t.txt").string() +
                       ": line 2: needs \"holes candies\" (holes 1 to 16, candies 0 to 1000000), not \"2 x\"\n");
  EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(AnalyzeCommandLine, HelpStatesTheHoldDistributionAndTheAds) {
  // The score game's older name is the same program with the score game first.
  for (const std::string program : {CANDY_ANALYZE, CANDY_SCOREDIST}) {
    SCOPED_TRACE(program);
    // Both programs must call themselves by their own file name, in the usage and in errors.
    const std::string name = std::filesystem::path(program).filename().string();
    const cptest::ChildResult r = cptest::run_child(program, {"--help"}, {});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, "");
    // Searching backwards from position 0 can match only at the very start, so 0 means the output
    // begins with this text.
    EXPECT_EQ(r.out.rfind("usage: " + name + " --out DIR [options]\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("uniformly from 0.15 s to 1.3 s"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("always fill"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(name == "candy-scoredist" ? "(default score)" : "(default candy)"), std::string::npos);
    // No --out is given either, so the bad value must be reported ahead of the missing folder.
    const auto bad = cptest::run_child(program, {"--games", "x"}, {});
    EXPECT_EQ(bad.exit_code, 2);
    // An empty stderr makes at(0) throw, which fails the test instead of reading past the end.
    EXPECT_EQ(bad.err_lines().at(0), name + ": --games needs a whole number, not \"x\"");
  }
}

}  // namespace
