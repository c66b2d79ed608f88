// candy-pinball run as a player or a script runs it: its exit code, its output, its files.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

using cptest::ChildOptions;
using cptest::ChildResult;
using cptest::run_child;
using cptest::TempDir;

ChildResult run_game(const std::vector<std::string>& args, ChildOptions options = {}) {
  return run_child(CANDY_PINBALL, args, options);
}

bool is_png(const std::filesystem::path& file) {
  return cptest::read_file(file).rfind("\x89PNG\r\n\x1a\n", 0) == 0 && std::filesystem::file_size(file) > 10000;
}

// The warning and error lines of standard error (info lines tell what went on, not what failed).
std::vector<std::string> problems(const ChildResult& r) {
  std::vector<std::string> out;
  for (const std::string& line : r.err_lines())
    if (line.rfind("[warning]", 0) == 0 || line.rfind("[error]", 0) == 0) out.push_back(line);
  return out;
}

// The frame count of the summary line; none without one.
std::optional<uint64_t> frames_in_summary(const std::string& out) {
  const size_t at = out.find("headless: ");
  if (at == std::string::npos) return std::nullopt;
  return std::stoull(out.substr(at + 10));
}

struct StopCase {
  int signal;
  const char* name;
};
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class StopSignal : public ::testing::TestWithParam<StopCase> {};

// The run is asked for far more frames than it gets: the signal ends it, the orderly way.
TEST_P(StopSignal, FinishesTheFrameSavesPrintsWritesTheScreenshotAndExitsZero) {
  TempDir dir("front-end");
  const auto shot = dir / "shot.png";
  ChildOptions options;
  options.while_running = [&](pid_t pid) {
    // The log file is made once the run is under way (its handlers are in place by then);
    // a moment later it is deep in its frames.
    if (cptest::wait_for_file(dir / "candy-pinball.log")) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      ::kill(pid, GetParam().signal);
    }
  };
  const ChildResult r = run_game({"--headless", "--frames", "2000000000", "--data-dir", dir.path().string(),
                                  "--screenshot", shot.string()},
                                 options);
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.signal, 0) << "ended by the signal itself";
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const std::optional<uint64_t> frames = frames_in_summary(r.out);
  ASSERT_TRUE(frames.has_value()) << r.out;
  EXPECT_LT(*frames, 2000000000u);
  EXPECT_NE(r.out.find("screenshot: " + shot.string() + "\n"), std::string::npos) << r.out;
  EXPECT_TRUE(is_png(shot));
  // An info line: the log file has it, the terminal only with --verbose.
  EXPECT_NE(cptest::read_file(dir / "candy-pinball.log")
                .find(std::string("[info] stopping: ") + GetParam().name + " received"),
            std::string::npos);
  // The store was closed properly: its journal is folded back and gone.
  EXPECT_TRUE(std::filesystem::exists(dir / "preferences.sqlite3"));
  EXPECT_FALSE(std::filesystem::exists(dir / "preferences.sqlite3-wal"));
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignal,
                         ::testing::Values(StopCase{SIGINT, "SIGINT"}, StopCase{SIGTERM, "SIGTERM"},
                                           StopCase{SIGHUP, "SIGHUP"}),
                         [](const ::testing::TestParamInfo<StopCase>& row) { return std::string(row.param.name); });

TEST(FrontEnd, FramesAreCountedExactlyAndOutOfRangeIsABadCommandLine) {
  TempDir dir("front-end");
  const ChildResult zero = run_game({"--headless", "--frames", "0", "--data-dir", dir.path().string()});
  EXPECT_EQ(zero.exit_code, 0) << zero.err;
  EXPECT_EQ(frames_in_summary(zero.out), 0u) << zero.out;

  const ChildResult some = run_game({"--headless", "--frames", "7", "--data-dir", dir.path().string()});
  EXPECT_EQ(frames_in_summary(some.out), 7u) << some.out;

  const ChildResult huge = run_game({"--headless", "--frames", "3000000000", "--data-dir", dir.path().string()});
  EXPECT_EQ(huge.exit_code, 2);
  EXPECT_EQ(huge.out, "");
  ASSERT_FALSE(huge.err_lines().empty());
  EXPECT_EQ(huge.err_lines()[0], "candy-pinball: --frames needs a whole number from 0 to 2147483647, not \"3000000000\"");
  EXPECT_NE(huge.err.find("usage: candy-pinball"), std::string::npos);
}

TEST(FrontEnd, AnExplicitDataFolderThatCannotBeUsedIsOneLineAndExitTwo) {
  TempDir dir("front-end");
  const auto file = dir / "a-file";
  std::ofstream(file) << "x";
  struct Case {
    std::string folder;
    std::string reason;
  };
  const Case cases[] = {
      {file.string(), "Not a directory"},
      {(file / "below").string(), "Not a directory"},
      {"/proc/candy-pinball-test", "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const ChildResult r = run_game({"--headless", "--frames", "1", "--data-dir", c.folder});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "candy-pinball: cannot use the data folder " + c.folder + ": " + c.reason + "\n");
  }
}

// The run plays on in memory after one warning; its start-up saves were not written, so it
// ends as every run with unwritten saves does: the closing line and exit code 1.
TEST(FrontEnd, AnUnusableDefaultDataFolderRunsInMemoryAfterOneWarning) {
  TempDir dir("front-end");
  const auto file = dir / "a-file";
  std::ofstream(file) << "x";
  const std::string folder = (file / "candy-pinball").string();
  const std::string warning = "[warning] cannot use the data folder " + folder +
                              " (Not a directory); progress is kept in memory and nothing is saved this run";
  const std::string unsaved = "saves not written: cannot use the data folder " + folder + ": Not a directory";
  ChildOptions options;
  options.env = {{"XDG_DATA_HOME", file.string()}};

  // No picture asked for: none is written.
  const ChildResult plain = run_game({"--headless", "--frames", "3"}, options);
  EXPECT_EQ(plain.exit_code, 1);
  EXPECT_EQ(problems(plain), std::vector<std::string>{warning});
  EXPECT_NE(plain.err.find(unsaved), std::string::npos) << plain.err;
  EXPECT_EQ(frames_in_summary(plain.out), 3u) << plain.out;
  EXPECT_EQ(plain.out.find("screenshot:"), std::string::npos);

  // A picture asked for elsewhere is still written.
  const auto shot = dir / "shot.png";
  const ChildResult with_shot = run_game({"--headless", "--frames", "3", "--screenshot", shot.string()}, options);
  EXPECT_EQ(with_shot.exit_code, 1);
  EXPECT_EQ(problems(with_shot), std::vector<std::string>{warning});
  EXPECT_NE(with_shot.err.find(unsaved), std::string::npos) << with_shot.err;
  EXPECT_TRUE(is_png(shot));
}

TEST(FrontEnd, AScreenshotThatCannotBeWrittenIsOneErrorAndANonZeroExit) {
  TempDir dir("front-end");
  // /dev/full takes nothing; a file size limit is a disk that fills up part way.
  struct Case {
    const char* name;
    std::filesystem::path shot;
    std::optional<rlim_t> limit;
    std::string reason;
  };
  const Case cases[] = {
      {"full device", "/dev/full", std::nullopt, "No space left on device"},
      {"disk full part way", dir / "shot.png", 64 * 1024, "File too large"},
      {"no such folder", dir / "none" / "shot.png", std::nullopt, "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChildOptions options;
    options.file_size_limit = c.limit;
    const ChildResult r =
        run_game({"--headless", "--frames", "2", "--data-dir", dir.path().string(), "--screenshot", c.shot.string()},
                 options);
    EXPECT_NE(r.exit_code, 0);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(problems(r),
              std::vector<std::string>{"[error] screenshot " + c.shot.string() + " could not be written: " + c.reason});
    EXPECT_EQ(r.out.find("screenshot:"), std::string::npos) << r.out;
    if (c.shot != "/dev/full") {
      EXPECT_FALSE(std::filesystem::exists(c.shot));
    }
  }
  EXPECT_TRUE(std::filesystem::exists("/dev/full"));
}

TEST(FrontEnd, ALanguageWeDoNotKnowIsOneWarningAtStart) {
  TempDir dir("front-end");
  const ChildResult r = run_game({"--headless", "--frames", "1", "--lang", "xx_YY", "--data-dir", dir.path().string()});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(problems(r), std::vector<std::string>{
                               "[warning] language \"xx_YY\" is not one the game knows; using the system language"});
}

// Whether any line of standard error is an info line.
bool any_info(const ChildResult& r) {
  for (const std::string& line : r.err_lines())
    if (line.rfind("[info]", 0) == 0) return true;
  return false;
}

// Every front end: the terminal has warnings and errors, info lines only with -v or
// --verbose; the log file has the info lines either way.
TEST(FrontEnd, TheTerminalShowsInfoLinesOnlyWhenVerboseAndTheLogFileAlways) {
  TempDir dir("front-end");
  const auto script = dir / "state.txt";
  std::ofstream(script) << "until screen lobby 35\nstate\n";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool has_log_file;
  };
  const Case cases[] = {
      {"headless", {"--headless", "--frames", "30"}, true},
      {"no display", {"--frames", "30"}, true},
      {"scenario", {"--script", script.string()}, true},
      {"launch lab", {"--launch-lab", "--jobs", "2"}, false},
  };
  for (const Case& c : cases) {
    for (const char* verbose : {"", "-v", "--verbose"}) {
      SCOPED_TRACE(std::string(c.name) + " " + verbose);
      TempDir data("front-end-data");
      std::vector<std::string> args = c.args;
      args.insert(args.end(), {"--data-dir", data.path().string()});
      if (*verbose) args.emplace_back(verbose);
      ChildOptions options;
      options.env = {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}};
      options.timeout = std::chrono::seconds(120);
      const ChildResult r = run_game(args, options);
      ASSERT_FALSE(r.timed_out);
      EXPECT_EQ(r.exit_code, 0) << r.err.substr(0, 2000);
      EXPECT_EQ(problems(r), std::vector<std::string>{});
      EXPECT_EQ(any_info(r), *verbose != '\0') << r.err.substr(0, 2000);
      if (c.has_log_file) {
        EXPECT_NE(cptest::read_file(data / "candy-pinball.log").find(" [info] "), std::string::npos);
      }
    }
  }
}

TEST(FrontEnd, ALogFileThatCannotBeOpenedIsOneWarningAndTheRunGoesOn) {
  TempDir dir("front-end");
  const auto log = dir / "candy-pinball.log";
  std::filesystem::create_directory(log);  // where the file would go, a folder
  const ChildResult r = run_game({"--headless", "--frames", "3", "--data-dir", dir.path().string()});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err_lines(), std::vector<std::string>{"[warning] cannot open the log file " + log.string() +
                                                    ": Is a directory; logging to the terminal only"});
  EXPECT_EQ(frames_in_summary(r.out), 3u) << r.out;
}

// A FIFO in the log's place, with nothing reading it: the open must not wait for a reader.
TEST(FrontEnd, AFifoInPlaceOfTheLogIsOneWarningAndTheRunGoesOn) {
  TempDir dir("front-end");
  const auto log = dir / "candy-pinball.log";
  ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0);
  ChildOptions options;
  options.timeout = std::chrono::seconds(20);
  const ChildResult r = run_game({"--headless", "--frames", "3", "--data-dir", dir.path().string()}, options);
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err_lines(), std::vector<std::string>{"[warning] cannot open the log file " + log.string() +
                                                    ": it is not a regular file; logging to the terminal only"});
  EXPECT_EQ(frames_in_summary(r.out), 3u) << r.out;
}

}  // namespace
