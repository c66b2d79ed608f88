// How runs of candy-pinball end: every stop has a bound, a stop signal is an orderly end in
// every mode, and a run whose saves did not reach the disk never ends as if they had.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>

#include "game/data/g_data.h"
#include "platform/runtime/stop_signals.h"
#include "platform/store/preference_store.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using cptest::ChildOptions;
using cptest::ChildResult;
using cptest::run_child;
using cptest::TempDir;

ChildResult run_game(const std::vector<std::string>& args, ChildOptions options = {}) {
  return run_child(CANDY_PINBALL, args, options);
}

bool has_line(const std::string& text, const std::string& line) {
  return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

bool has_line_matching(const std::string& text, const std::string& pattern) {
  return std::regex_search(text, std::regex("(^|\n)" + pattern + "\n"));
}

// The saved progress a player leaves behind: a store in `dir` with this credit.
void LeaveProgress(const fs::path& dir, int credit) {
  auto store = pf::PreferenceStore::open(dir / std::string(pf::PreferenceStore::kFileName));
  store->set_int(SaveKey::Credit, credit);
  store->set_int(SaveKey::Candy, 0);
  store->set_int(SaveKey::HiScore, 0);
  ASSERT_TRUE(store->flush());
}

TEST(AutoplayBound, NoVideoAndTooLittleCreditStopsTheRunWithOneLineAndAFailure) {
  TempDir dir("run-end");
  LeaveProgress(dir.path(), 100);  // one game's worth, then 50 left: refused
  const ChildResult r =
      run_game({"--headless", "--autoplay", "candy", "--games", "3", "--ads", "none", "--data-dir", dir.path().string()});
  ASSERT_FALSE(r.timed_out) << "autoplay went round for ever";
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_TRUE(has_line_matching(r.err,
                                "candy-pinball: autoplay gave up after 1 of 3 games: credit 50 is too low for a game "
                                "and no rewarded video could be had.*"))
      << r.err;
  EXPECT_TRUE(has_line_matching(r.out, "game 1: candy, [0-9]+ filled holes, [0-9]+ candies won, credit 50")) << r.out;
  // A bounded number of offers, each given time to pay, not a press every frame.
  const std::string log = cptest::read_file(dir / "candy-pinball.log");
  const std::string touches = "autoplay: touches BTN_FreeCoins";
  size_t presses = 0;
  for (size_t at = log.find(touches); at != std::string::npos; at = log.find(touches, at + 1)) ++presses;
  EXPECT_GE(presses, 1u);
  EXPECT_LE(presses, 10u);
}

// Each way a data folder's save file can be out of reach for this run.
struct UnsavedCase {
  const char* name;
  std::function<void(const fs::path& dir)> arrange;
  const char* why = ".+";  // regex of the reason the last line gives
};
void PrintTo(const UnsavedCase& c, std::ostream* os) { *os << c.name; }

const fs::path kStore = std::string(pf::PreferenceStore::kFileName);

class UnsavedRun : public ::testing::TestWithParam<UnsavedCase> {};

TEST_P(UnsavedRun, EndsWithALineCountingTheSavesNotWrittenAndExitOne) {
  TempDir dir("run-end");
  GetParam().arrange(dir.path());
  const ChildResult r =
      run_game({"--headless", "--autoplay", "candy", "--games", "1", "--ads", "none", "--data-dir", dir.path().string()});
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_TRUE(has_line_matching(r.err, std::string("candy-pinball: [1-9][0-9]* saves? not written: ") + GetParam().why))
      << r.err;
  // The game itself was played to its end.
  EXPECT_TRUE(has_line_matching(r.out, "game 1: candy, .*")) << r.out;
}

const UnsavedCase kUnsavedCases[] = {
    {"store_is_a_folder", [](const fs::path& dir) { fs::create_directory(dir / kStore); }},
    {"dangling_link", [](const fs::path& dir) { fs::create_symlink(dir / "gone" / "file", dir / kStore); }},
    {"link_to_dev_null", [](const fs::path& dir) { fs::create_symlink("/dev/null", dir / kStore); }},
    // Without its lock the store would let a second copy save over this one's progress.
    {"lock_is_a_folder",
     [](const fs::path& dir) {
       LeaveProgress(dir, 1000);
       fs::remove(dir / (kStore.string() + ".lock"));
       fs::create_directory(dir / (kStore.string() + ".lock"));
     },
     "cannot lock .+\\.lock: Is a directory"},
};
INSTANTIATE_TEST_SUITE_P(Causes, UnsavedRun, ::testing::ValuesIn(kUnsavedCases),
                         [](const ::testing::TestParamInfo<UnsavedCase>& row) { return std::string(row.param.name); });

// Root writes through write protection: there the store file opens read-only through a file
// layer the test loads into the game, as it does for a player who may not write the file.
TEST(UnsavedRunReadOnly, AWriteProtectedStoreEndsTheSameWay) {
  TempDir dir("run-end");
  LeaveProgress(dir.path(), 1000);
  ChildOptions options;
  if (::geteuid() == 0) {
    const char* asan = std::getenv("ASAN_OPTIONS");
    options.env = {{"LD_PRELOAD", READ_ONLY_STORE_LAYER},
                   // The sanitizer's runtime would otherwise insist on being loaded first.
                   {"ASAN_OPTIONS", std::string(asan ? asan : "") + ":verify_asan_link_order=0"}};
  } else {
    fs::permissions(dir / kStore, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  }
  const ChildResult r = run_game(
      {"--headless", "--autoplay", "candy", "--games", "1", "--ads", "none", "--data-dir", dir.path().string()}, options);
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_TRUE(has_line_matching(r.err, "\\[warning\\] Preference store: .+ is read-only; nothing will be saved this run"))
      << r.err;
  EXPECT_TRUE(has_line_matching(r.err, "candy-pinball: [1-9][0-9]* saves? not written: the save file is read-only"))
      << r.err;
  auto store = pf::PreferenceStore::open(dir / kStore);
  EXPECT_EQ(store->get_int(SaveKey::Credit), 1000) << "the game wrote through the protection";
}

// Another program holds the store's write lock through the whole run, the game included:
// every save is refused, counted and said in the last line, and the run fails.
TEST(UnsavedRunLocked, AStoreLockedDuringTheGameEndsWithTheLineAndExitOne) {
  TempDir dir("run-end");
  LeaveProgress(dir.path(), 1000);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir / kStore).c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  const ChildResult r =
      run_game({"--headless", "--autoplay", "candy", "--games", "1", "--ads", "none", "--data-dir", dir.path().string()});
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close_v2(other);
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_TRUE(has_line_matching(r.out, "game 1: candy, .*")) << r.out;
  EXPECT_TRUE(has_line_matching(r.err, "candy-pinball: [1-9][0-9]* saves? not written: database is locked")) << r.err;
  auto store = pf::PreferenceStore::open(dir / kStore);
  EXPECT_EQ(store->get_int(SaveKey::Credit), 1000) << "a save got through the lock";
}

// With no ads to be had every game logs the same load failures: the terminal shows each line
// once and ends with how many more came, while the log file keeps every one.
TEST(RepeatedWarnings, AreShownOnceThenCountedWhileTheLogFileKeepsThemAll) {
  TempDir dir("run-end");
  const ChildResult r =
      run_game({"--headless", "--autoplay", "candy", "--games", "3", "--ads", "none", "--data-dir", dir.path().string()});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const std::vector<std::string> lines = r.err_lines();
  std::set<std::string> seen;
  for (const std::string& line : lines) EXPECT_TRUE(seen.insert(line).second) << "shown twice: " << line;
  const std::string log = cptest::read_file(dir / "candy-pinball.log");
  const std::regex counted(R"(^\[(warning|error)\] \.\.\. ([0-9]+) more like this: (.*)$)");
  int summaries = 0;
  for (const std::string& line : lines) {
    std::smatch m;
    if (!std::regex_match(line, m, counted)) continue;
    ++summaries;
    const std::string kept = "[" + m[1].str() + "] " + m[3].str() + "\n";
    size_t in_log = 0;
    for (size_t at = log.find(kept); at != std::string::npos; at = log.find(kept, at + 1)) ++in_log;
    EXPECT_EQ(in_log, std::stoul(m[2].str()) + 1) << kept;
    EXPECT_TRUE(seen.count("[" + m[1].str() + "] " + m[3].str())) << "counted but never shown: " << line;
  }
  EXPECT_GE(summaries, 1) << "three games without ads repeat no warning?\n" << r.err;
}

// With neither XDG_DATA_HOME nor HOME the game keeps its saves in the current folder, and
// says which folder that is.
TEST(DataFolderWithoutHome, IsNamedInOneWarning) {
  TempDir dir("run-end");
  ChildOptions options;
  options.cwd = dir.path();
  options.env = {{"HOME", std::nullopt}, {"XDG_DATA_HOME", std::nullopt}};
  const ChildResult r = run_game({"--headless", "--autoplay", "candy", "--games", "1", "--ads", "none"}, options);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const std::string folder = (fs::canonical(dir.path()) / "candy-pinball").string();
  EXPECT_TRUE(has_line(r.err, "[warning] neither XDG_DATA_HOME nor HOME is set: saved progress is kept in " + folder +
                                  " (--data-dir DIR names another folder)"))
      << r.err;
  EXPECT_TRUE(fs::exists(fs::path(folder) / kStore));
}

// The user's own data folder cannot be made (HOME is a file): the game plays on, and its end
// says that none of its saves were written rather than ending as if they had been.
TEST(DataFolderUnusable, PlaysOnAndEndsWithTheSavesNotWritten) {
  TempDir dir("run-end");
  const fs::path home = dir / "home";
  std::ofstream(home) << "not a folder\n";
  ChildOptions options;
  options.env = {{"HOME", home.string()}, {"XDG_DATA_HOME", std::nullopt}};
  const ChildResult r = run_game({"--headless", "--autoplay", "candy", "--games", "1", "--ads", "none"}, options);
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_TRUE(has_line_matching(r.out, "game 1: candy, .*")) << r.out;
  EXPECT_TRUE(has_line_matching(r.err, "\\[warning\\] cannot use the data folder .+; progress is kept in memory and "
                                       "nothing is saved this run"))
      << r.err;
  EXPECT_TRUE(has_line_matching(r.err, "candy-pinball: [1-9][0-9]* saves? not written: cannot use the data folder " +
                                           home.string() + "/.local/share/candy-pinball: .+"))
      << r.err;
}

// A resource folder missing any caption file the game may choose is refused before a game,
// whatever language this run would take: one line naming the file, exit 2.
struct CaptionCase {
  const char* name;
  const char* missing;
  const char* lang;
};
void PrintTo(const CaptionCase& c, std::ostream* os) { *os << c.name; }

class MissingCaptions : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(MissingCaptions, RefuseTheRunWithOneLine) {
  const CaptionCase& c = GetParam();
  TempDir dir("run-end");
  const fs::path built = fs::path(CP_DEFAULT_RESOURCE_ROOT);
  const fs::path resources = dir / "resources";
  fs::create_directory(resources);
  for (const auto& entry : fs::directory_iterator(built))
    if (entry.path().filename() != c.missing) fs::create_symlink(entry.path(), resources / entry.path().filename());
  const ChildResult r = run_game({"--headless", "--autoplay", "candy", "--ads", "none", "--lang", c.lang,
                                  "--resources", resources.string(), "--data-dir", (dir / "data").string()});
  EXPECT_EQ(r.exit_code, 2) << r.err;
  ASSERT_EQ(r.err_lines().size(), 1u) << r.err;
  EXPECT_NE(r.err.find("lacks " + std::string(c.missing)), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "") << "a game was played";
}

INSTANTIATE_TEST_SUITE_P(Files, MissingCaptions,
                         ::testing::Values(CaptionCase{"simplified_for_zh", "Chinese.txt", "zh"},
                                           CaptionCase{"traditional_for_zh_TW", "ChineseTraditional.txt", "zh_TW"},
                                           CaptionCase{"english_for_en", "English.txt", "en"},
                                           CaptionCase{"simplified_for_en", "Chinese.txt", "en"}),
                         [](const ::testing::TestParamInfo<CaptionCase>& row) { return std::string(row.param.name); });

TEST(SecondCopy, WritesNoFileOfTheFirstCopyAndSaysItsSavesWereNotWritten) {
  TempDir dir("run-end");
  LeaveProgress(dir.path(), 1000);
  // The first copy: its store open (holding the folder) and a log of its own.
  auto first = pf::PreferenceStore::open(dir / kStore);
  const fs::path log = dir / "candy-pinball.log";
  std::ofstream(log) << "the first copy's log\n";
  const std::string log_before = cptest::read_file(log);

  const ChildResult r =
      run_game({"--headless", "--autoplay", "candy", "--games", "1", "--ads", "none", "--data-dir", dir.path().string()});
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_TRUE(has_line_matching(r.err, "candy-pinball: [1-9][0-9]* saves? not written: another copy of the game is "
                                       "using .+"))
      << r.err;
  EXPECT_EQ(cptest::read_file(log), log_before) << "the second copy wrote into the first copy's log";
  EXPECT_FALSE(fs::exists(dir / "autoplay-result.png")) << "the second copy left its picture in the first's folder";
  EXPECT_EQ(first->get_int(SaveKey::Credit), 1000) << "the first copy's saves were touched";
}

TEST(SavedRun, ASoundFolderEndsWithNoUnsavedLineAndExitZero) {
  TempDir dir("run-end");
  const ChildResult r =
      run_game({"--headless", "--autoplay", "candy", "--games", "1", "--ads", "none", "--data-dir", dir.path().string()});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err.find("not written"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::exists(dir / "autoplay-result.png"));
}

// Several games, one picture: the last game's result, named once written; a picture that
// cannot be written fails the run and is not named.
TEST(SavedRun, AutoplayPicturesTheLastResultOnlyWhereItCanBeWritten) {
  TempDir dir("run-end");
  const fs::path shot = dir / "result.png";
  const ChildResult r = run_game({"--headless", "--autoplay", "candy", "--games", "2", "--ads", "none",
                                  "--data-dir", dir.path().string(), "--screenshot", shot.string()});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(has_line_matching(r.out, "game 2: candy, .*")) << r.out;
  EXPECT_TRUE(has_line(r.out, "screenshot: " + shot.string())) << r.out;
  EXPECT_TRUE(fs::exists(shot));
  EXPECT_FALSE(fs::exists(dir / "autoplay-result.png")) << "the picture asked for replaces the default one";

  const fs::path nowhere = dir / "no" / "such" / "result.png";
  const ChildResult bad = run_game({"--headless", "--autoplay", "candy", "--games", "2", "--ads", "none",
                                    "--data-dir", dir.path().string(), "--screenshot", nowhere.string()});
  EXPECT_EQ(bad.exit_code, 1) << bad.err;
  EXPECT_TRUE(has_line_matching(bad.err, "\\[error\\] screenshot .* could not be written: .*")) << bad.err;
  EXPECT_EQ(bad.out.find("screenshot:"), std::string::npos) << bad.out;
}

// A stop signal in each mode that can run long, sent once the run is under way.
struct SignalCase {
  const char* name;
  int signal;
  std::vector<std::string> args;  // the data folder is added
  std::string summary_start;      // the summary line on standard output
  std::string err_line;           // a line (regex) on standard error
};
void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class StopSignalMode : public ::testing::TestWithParam<SignalCase> {};

TEST_P(StopSignalMode, FinishesTheFrameSavesPrintsAndExitsZero) {
  const SignalCase& c = GetParam();
  TempDir dir("run-end");
  const fs::path script = dir / "long.txt";
  std::ofstream(script) << "until screen lobby 35\nwait 80000\nstate\n";
  std::vector<std::string> args = c.args;
  for (auto& a : args)
    if (a == "SCRIPT") a = script.string();
  args.insert(args.end(), {"--data-dir", dir.path().string()});
  ChildOptions options;
  options.while_running = [&](pid_t pid) {
    if (cptest::wait_for_file(dir / "candy-pinball.log")) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      ::kill(pid, c.signal);
    }
  };
  const ChildResult r = run_game(args, options);
  ASSERT_FALSE(r.timed_out) << "the signal was not heeded";
  EXPECT_EQ(r.signal, 0) << "ended by the signal itself";
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find(c.summary_start), std::string::npos) << r.out;
  EXPECT_TRUE(has_line_matching(r.err, c.err_line)) << r.err;
  EXPECT_FALSE(fs::exists(dir / (kStore.string() + "-wal"))) << "the store was not closed";
}

const SignalCase kSignalCases[] = {
    {"script_SIGTERM", SIGTERM, {"--script", "SCRIPT"}, "script: ", "candy-pinball: script stopped by SIGTERM at line 2"},
    {"script_SIGINT", SIGINT, {"--script", "SCRIPT"}, "script: ", "candy-pinball: script stopped by SIGINT at line 2"},
    {"script_SIGHUP", SIGHUP, {"--script", "SCRIPT"}, "script: ", "candy-pinball: script stopped by SIGHUP at line 2"},
    {"autoplay_SIGTERM",
     SIGTERM,
     {"--headless", "--autoplay", "candy", "--games", "1000"},
     "autoplay: ",
     "candy-pinball: autoplay stopped by signal after [0-9]+ of 1000 games"},
};
INSTANTIATE_TEST_SUITE_P(Modes, StopSignalMode, ::testing::ValuesIn(kSignalCases),
                         [](const ::testing::TestParamInfo<SignalCase>& row) { return std::string(row.param.name); });

// Repeated SIGTERMs while the run finishes do not cut the finish short; here they arrive
// from the first moment of the run on, many times over.
TEST(StopSignalRepeated, ManySigtermsStillEndTheOrderlyWay) {
  TempDir dir("run-end");
  ChildOptions options;
  options.while_running = [&](pid_t pid) {
    if (!cptest::wait_for_file(dir / "candy-pinball.log")) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    for (int i = 0; i < 200 && ::kill(pid, i % 2 ? SIGHUP : SIGTERM) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  const ChildResult r = run_game({"--headless", "--frames", "2000000000", "--data-dir", dir.path().string()}, options);
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.signal, 0) << "a repeated signal killed the finish";
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("headless: "), std::string::npos) << r.out;
  EXPECT_FALSE(fs::exists(dir / (kStore.string() + "-wal")));
}

// The handlers themselves, in a child of the test: the first signal is kept, repeats of
// SIGTERM and SIGHUP change nothing, and a second SIGINT ends the process at once.
TEST(StopSignalHandlers, KeepTheFirstIgnoreRepeatsAndLetASecondCtrlCThrough) {
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    pf::catch_stop_signals();
    ::raise(SIGTERM);
    ::raise(SIGTERM);
    ::raise(SIGHUP);
    ::raise(SIGTERM);
    if (pf::stop_signal() != SIGTERM) ::_exit(3);
    ::raise(SIGINT);
    ::_exit(0);  // only reached when the second Ctrl-C was swallowed
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGINT);
}

struct ScriptCase {
  const char* name;
  std::vector<std::string> args;  // SCRIPT is the script, DIR the data folder
  int exit_code;
  std::string err_line;  // regex of a line on standard error; empty: none expected
};
void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

class ScriptCommandLine : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ScriptCommandLine, IsHonouredOrRefusedWithOneLine) {
  const ScriptCase& c = GetParam();
  TempDir dir("run-end");
  const fs::path script = dir / "s.txt";
  std::ofstream(script) << "until screen lobby 35\n";
  std::vector<std::string> args = c.args;
  for (auto& a : args) {
    if (a == "SCRIPT") a = script.string();
    else if (a == "DIR") a = dir.path().string();
    else if (a == "SHOT") a = (dir / "end.png").string();
  }
  const ChildResult r = run_game(args);
  EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
  if (!c.err_line.empty()) {
    EXPECT_TRUE(has_line_matching(r.err, c.err_line)) << r.err;
  }
}

const ScriptCase kScriptCases[] = {
    {"folder_is_a_bad_script", {"--script", "DIR", "--data-dir", "DIR"}, 2, "cannot read the script .+: it is a folder"},
    {"with_autoplay", {"--script", "SCRIPT", "--autoplay", "candy"}, 2,
     "candy-pinball: --script and --autoplay cannot be used together"},
    {"with_frames", {"--script", "SCRIPT", "--frames", "10"}, 2,
     "candy-pinball: --frames cannot be used with --script \\(it runs until its end\\)"},
    {"with_launch_lab", {"--launch-lab", "--script", "SCRIPT"}, 2,
     "candy-pinball: --script and --launch-lab cannot be used together"},
    {"autoplay_with_launch_lab", {"--launch-lab", "--autoplay", "score"}, 2,
     "candy-pinball: --autoplay and --launch-lab cannot be used together"},
};
INSTANTIATE_TEST_SUITE_P(Combinations, ScriptCommandLine, ::testing::ValuesIn(kScriptCases),
                         [](const ::testing::TestParamInfo<ScriptCase>& row) { return std::string(row.param.name); });

TEST(ScriptScreenshot, IsWrittenAtTheEndOfTheScript) {
  TempDir dir("run-end");
  const fs::path script = dir / "s.txt", shot = dir / "end.png";
  std::ofstream(script) << "until screen lobby 35\nwait 0.5\n";
  const ChildResult r =
      run_game({"--script", script.string(), "--screenshot", shot.string(), "--data-dir", dir.path().string()});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(has_line(r.out, "screenshot: " + shot.string())) << r.out;
  EXPECT_GT(fs::exists(shot) ? fs::file_size(shot) : 0, 10000u);

  // A picture that cannot be written is a failure, not a silent skip.
  const ChildResult bad = run_game({"--script", script.string(), "--screenshot", (dir / "no" / "such" / "x.png").string(),
                                    "--data-dir", dir.path().string()});
  EXPECT_EQ(bad.exit_code, 1) << bad.err;
}

}  // namespace
