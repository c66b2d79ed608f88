// Every program of the build reads its command line by the one rule: --help is the usage on
// standard output and exit 0, --version three lines and exit 0, a bad option one line naming
// it, then the usage, on standard error and exit 2; none of them acts on the line first.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

struct Program {
  const char* name;
  const char* path;
  std::vector<std::string> bad_value;  // an option given a value it refuses
  const char* bad_value_line;          // the first line that names it
};

const Program kPrograms[] = {
    {"candy-pinball", CANDY_PINBALL, {"--frames", "x"}, "candy-pinball: --frames needs a whole number, not \"x\""},
    {"candy-assetgen", CANDY_ASSETGEN, {"--icons", ""}, "candy-assetgen: --icons needs a value"},
    {"candy-launchlab", CANDY_LAUNCHLAB, {"--boards", "0"},
     "candy-launchlab: --boards needs a whole number from 1 to 1000, not \"0\""},
    {"candy-chaos-ads", CANDY_CHAOS_ADS, {"--games", "x"}, "candy-chaos-ads: --games needs a whole number, not \"x\""},
};

TEST(EveryProgram, HelpIsTheUsageAndExitZeroAndDoesNothingElse) {
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.name);
    cptest::TempDir cwd("help");
    for (const char* help : {"--help", "-h"}) {
      // Run from an empty folder: a program that took "--help" for a path would leave it there.
      const cptest::ChildResult r = cptest::run_child("/bin/sh", {"-c", "cd \"$0\" && exec \"$1\" \"$2\"",
                                                                  cwd.path().string(), p.path, help});
      ASSERT_FALSE(r.timed_out);
      EXPECT_EQ(r.exit_code, 0) << r.err;
      EXPECT_EQ(r.out.rfind(std::string("usage: ") + p.name + " ", 0), 0u) << r.out;
      EXPECT_NE(r.out.find("exit status"), std::string::npos) << "the usage says what the exits mean";
      EXPECT_EQ(r.err, "");
      EXPECT_TRUE(std::filesystem::is_empty(cwd.path())) << "it wrote into the folder it ran in";
    }
  }
}

TEST(EveryProgram, VersionIsThreeLinesAndExitZero) {
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.name);
    const cptest::ChildResult r = cptest::run_child(p.path, {"--version"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const std::string first = std::string(p.name) == "candy-pinball"
                                  ? "candy-pinball " CP_VERSION "\n"
                                  : std::string(p.name) + " (candy-pinball) " CP_VERSION "\n";
    EXPECT_EQ(r.out.rfind(first, 0), 0u) << r.out;
    const size_t rules = r.out.find("\nrules "), built = r.out.find("\nbuilt ");
    EXPECT_NE(rules, std::string::npos) << r.out;
    EXPECT_NE(built, std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("rules unknown"), std::string::npos) << "every program knows the rules it was built with";
    EXPECT_EQ(r.err, "");
  }
}

TEST(EveryProgram, ABadOptionOrValueIsOneLineNamingItAndExitTwo) {
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.name);
    struct Case {
      std::vector<std::string> args;
      std::string line;
    };
    const Case cases[] = {
        {{"--no-such-option"}, std::string(p.name) + ": unknown option \"--no-such-option\""},
        {p.bad_value, p.bad_value_line},
    };
    for (const Case& c : cases) {
      const cptest::ChildResult r = cptest::run_child(p.path, c.args);
      EXPECT_EQ(r.exit_code, 2) << r.err;
      EXPECT_EQ(r.out, "");
      ASSERT_FALSE(r.err_lines().empty());
      EXPECT_EQ(r.err_lines().front(), c.line);
      EXPECT_NE(r.err.find(std::string("\nusage: ") + p.name), std::string::npos) << r.err;
    }
  }
}

}  // namespace
