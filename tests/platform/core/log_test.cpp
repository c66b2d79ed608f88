/*
 * Checks the process-wide logger through its three outputs: standard error, a log file that
 * rotates, and captures held in memory. The terminal switch, the terminal level and the file are
 * global, so tests set what they need and put back a level or file they changed. Terminal text is
 * read by pointing descriptor 2 at a scratch file while a body runs, then comparing what landed
 * there. File contents are read after logging to that file has ended.
 */
#include "platform/core/log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "support/temp_dir.h"

namespace {

TEST(Log, CaptureSeesLevelsAndTextsInOrderOnlyWhileAlive) {
  pf::set_log_to_stderr(false);
  pf::log_info("before");
  std::vector<pf::LogLine> seen;
  {
    pf::LogCapture capture;
    pf::log_info("->PA_Init");
    pf::log_warning("w");
    pf::log_error("e");
    // Copied out while the capture lives, so levels and order can be checked after it is gone.
    seen = capture.lines();
    EXPECT_TRUE(capture.contains("->PA_Init"));
    EXPECT_FALSE(capture.contains("->PA_Ini"));  // exact lines, not prefixes
    EXPECT_TRUE(capture.contains_substring("PA_Ini"));
    EXPECT_EQ(capture.count("w"), 1);
  }
  // Three and not four: "before" was logged when no capture existed.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].level, pf::LogLevel::Info);
  EXPECT_EQ(seen[1].level, pf::LogLevel::Warning);
  EXPECT_EQ(seen[2].level, pf::LogLevel::Error);
  pf::log_info("after");  // the capture is gone; must not crash or record
}

TEST(Log, LinesFromManyThreadsAllArrive) {
  pf::set_log_to_stderr(false);
  pf::LogCapture capture;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 100; ++i) pf::log_info("t" + std::to_string(t));
    });
  // The counts are final only once all four threads have ended; one line lost to a race would make
  // a count 99.
  for (auto& th : threads) th.join();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(capture.count("t" + std::to_string(t)), 100);
}

TEST(Log, FileSinkKeepsUtf8Lines) {
  pf::set_log_to_stderr(false);
  cptest::TempDir dir("cp-log");
  const auto file = dir / "game.log";
  pf::set_log_file(file);
  pf::log_info("讀取之字串長度太長了!!");
  // An empty path ends logging to the file, so the read below does not depend on when lines are
  // flushed.
  pf::set_log_file({});
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("讀取之字串長度太長了!!"), std::string::npos);
}

// Binary mode keeps the bytes as written, so sizes and newlines compare exactly. A file that
// cannot be opened reads as an empty string.
std::string read_all(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// What the log writes to standard error while `body` runs.
template <typename Body>
std::string stderr_of(const std::filesystem::path& scratch, Body body) {
  // Text still buffered for the real standard error must go out first, or it would land in the
  // scratch file.
  std::fflush(stderr);
  const int saved = ::dup(2);
  // Mode "w" empties the scratch file, so one path can serve several calls.
  std::FILE* file = std::fopen(scratch.c_str(), "w");
  if (!file) return "cannot capture standard error";
  ::dup2(::fileno(file), 2);
  pf::set_log_to_stderr(true);
  body();
  pf::set_log_to_stderr(false);
  // Must come before descriptor 2 is put back, or buffered lines of the body would go to the real
  // terminal and be missing from the result.
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  std::fclose(file);
  return read_all(scratch);
}

TEST(Log, StandardErrorShowsFromItsLevelUpWhileFileAndSinksSeeEveryLevel) {
  cptest::TempDir dir("cp-log");
  const auto file = dir / "game.log";
  pf::set_log_to_stderr(false);
  ASSERT_TRUE(pf::set_log_file(file));
  pf::LogCapture capture;
  const std::string quiet = stderr_of(dir / "quiet.txt", [] {
    pf::set_stderr_level(pf::LogLevel::Warning);
    pf::log_info("quiet info");
    pf::log_warning("quiet warning");
    pf::log_error("quiet error");
  });
  const std::string loud = stderr_of(dir / "loud.txt", [] {
    pf::set_stderr_level(pf::LogLevel::Info);
    pf::log_info("loud info");
    pf::log_warning("loud warning");
  });
  const std::string errors_only = stderr_of(dir / "errors.txt", [] {
    pf::set_stderr_level(pf::LogLevel::Error);
    pf::log_warning("hidden warning");
    pf::log_error("shown error");
  });
  // The level is global and the last body left it at Error.
  pf::set_stderr_level(pf::LogLevel::Info);
  pf::set_log_file({});

  // With the level at Warning the info line is missing and the two above it remain, in the order
  // logged.
  EXPECT_EQ(quiet, "[warning] quiet warning\n[error] quiet error\n");
  EXPECT_EQ(loud, "[info] loud info\n[warning] loud warning\n");
  EXPECT_EQ(errors_only, "[error] shown error\n");
  for (const char* line : {"quiet info", "quiet warning", "quiet error", "loud info", "hidden warning"}) {
    SCOPED_TRACE(line);
    EXPECT_TRUE(capture.contains(line));
    // The "] " in front and the newline behind tie the match to a whole message, so a longer line
    // that merely contains the text does not count.
    EXPECT_NE(read_all(file).find(std::string("] ") + line + "\n"), std::string::npos);
  }
  EXPECT_NE(read_all(file).find("[info] quiet info\n"), std::string::npos);
}

// A warning or error that comes again word for word is shown once on the terminal and
// counted; the file and the sinks get every one. The counts come at the end, once.
TEST(Log, RepeatedLinesAreShownOnceOnTheTerminalAndCountedAtTheEnd) {
  cptest::TempDir dir("cp-log");
  const auto file = dir / "game.log";
  pf::set_log_to_stderr(false);
  ASSERT_TRUE(pf::set_log_file(file));
  pf::LogCapture capture;
  // Five warnings show one and hold back four; two errors show one and hold back one. The same
  // text at two levels is counted apart, and info lines are not held back.
  const std::string during = stderr_of(dir / "during.txt", [] {
    pf::set_stderr_level(pf::LogLevel::Info);
    for (int i = 0; i < 5; ++i) pf::log_warning("repeated warning");
    pf::log_error("repeated warning");  // another level, another line
    pf::log_error("repeated warning");
    for (int i = 0; i < 3; ++i) pf::log_info("repeated info");  // asked for with --verbose: all shown
    pf::log_warning("repeated warning, and more");
  });
  const std::string end = stderr_of(dir / "end.txt", [] { pf::report_repeated_lines(); });
  // The warning was shown in the first body, so here it is only counted: the first report says 1
  // more and the second has nothing left to say. A report clears the counts but not the memory of
  // what was shown.
  const std::string later = stderr_of(dir / "later.txt", [] {
    pf::log_warning("repeated warning");
    pf::report_repeated_lines();
    pf::report_repeated_lines();
  });
  pf::set_log_file({});

  EXPECT_EQ(during,
            "[warning] repeated warning\n[error] repeated warning\n[info] repeated info\n[info] repeated info\n"
            "[info] repeated info\n[warning] repeated warning, and more\n");
  EXPECT_EQ(end, "[warning] ... 4 more like this: repeated warning\n[error] ... 1 more like this: repeated warning\n");
  EXPECT_EQ(later, "[warning] ... 1 more like this: repeated warning\n") << "counted again from the last report";
  // 5 warnings and 2 errors from the first body and 1 warning from the last make 8. The longer
  // "and more" line is no exact match.
  EXPECT_EQ(capture.count("repeated warning"), 8);
  const std::string kept = read_all(file);
  size_t in_file = 0;
  // The newline in the pattern leaves out the "and more" line. Each search starts one past the
  // last match, so no line is counted twice.
  for (size_t at = kept.find("] repeated warning\n"); at != std::string::npos; at = kept.find("] repeated warning\n", at + 1))
    ++in_file;
  EXPECT_EQ(in_file, 8u) << "the log file keeps every repeat";
}

// A run that ends without asking still shows the counts: they come at exit.
TEST(Log, RepeatsHeldBackAreCountedAtExit) {
  cptest::TempDir dir("cp-log");
  const auto err = dir / "err.txt";
  // Output made at exit needs a process that really ends, so a child does the logging and the
  // parent reads its file.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::FILE* f = std::fopen(err.c_str(), "w");
    // Code 3 tells the parent that the setup failed, since the check below accepts only 0.
    if (!f || ::dup2(::fileno(f), 2) < 0) ::_exit(3);
    pf::set_log_to_stderr(true);
    for (int i = 0; i < 3; ++i) pf::log_error("an error at exit");
    // A normal exit and not _exit, which would skip the exit handlers and static destructors and
    // so the held-back count.
    std::exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(read_all(err), "[error] an error at exit\n[error] ... 2 more like this: an error at exit\n");
}

// The files of one rotated log, the current one first.
std::vector<std::filesystem::path> log_files(const cptest::TempDir& dir) {
  std::vector<std::filesystem::path> files{dir / "game.log"};
  // Goes to game.5.log, beyond the backups that are kept, so that tests can ask for files that
  // must not exist.
  for (int i = 1; i <= 5; ++i) files.push_back(dir / ("game." + std::to_string(i) + ".log"));
  return files;
}

TEST(Log, FileRotatesAtItsLimitAndKeepsThreeOlderFilesAcrossRuns) {
  pf::set_log_to_stderr(false);
  cptest::TempDir dir("cp-log");
  const auto files = log_files(dir);
  const pf::LogFileLimits limits;
  // The sums below rest on these defaults: one current and three older files of 2 MiB keep at most
  // 8 MiB.
  ASSERT_EQ(limits.max_bytes, 2u * 1024 * 1024);
  ASSERT_EQ(limits.backups, 3u);
  // A run left a file near the limit, as one after many games does.
  std::ofstream(files[0], std::ios::binary) << std::string(limits.max_bytes - 100, 'x') << "\n";

  const std::string filler(1000, 'c');
  int written = 0;
  // Two runs, each reopening the log, together far past what is kept.
  for (int run = 0; run < 2; ++run) {
    ASSERT_TRUE(pf::set_log_file(files[0]));
    // Over 1000 bytes a line, 12000 lines in both runs come to more than 12 million bytes, well
    // past the 8 MiB kept. The number runs on across runs, so each line can be told apart.
    for (int i = 0; i < 6000; ++i) pf::log_info("line " + std::to_string(written++) + " " + filler);
    pf::set_log_file({});
  }

  uintmax_t total = 0;
  for (int i = 0; i <= 3; ++i) {
    SCOPED_TRACE(files[i].string());
    ASSERT_TRUE(std::filesystem::exists(files[i]));
    const uintmax_t size = std::filesystem::file_size(files[i]);
    EXPECT_LE(size, limits.max_bytes);
    if (i > 0) {
      // A file is left when the next line would not fit, and a line here is shorter than 2000
      // bytes, so less than that stays unused.
      EXPECT_GT(size, limits.max_bytes - 2000) << "a rotated file is full up to its last line";
    }
    total += size;
  }
  EXPECT_FALSE(std::filesystem::exists(files[4])) << "no more than three older files";
  EXPECT_LE(total, 4 * limits.max_bytes);
  // The newest line is in the current file; the old run's filler and the first lines are gone.
  EXPECT_NE(read_all(files[0]).find("line " + std::to_string(written - 1) + " "), std::string::npos);
  for (int i = 0; i <= 3; ++i) {
    const std::string text = read_all(files[i]);
    // The space after the 0 ends the number, so only the very first line can match.
    EXPECT_EQ(text.find("line 0 "), std::string::npos);
    EXPECT_EQ(text.find("xxxx"), std::string::npos);
  }
  // Each line is whole in one file: the oldest kept file starts at a line's beginning.
  EXPECT_EQ(read_all(files[3]).rfind("20", 0), 0u);
}

TEST(Log, SmallLimitsRotateAsOften) {
  pf::set_log_to_stderr(false);
  cptest::TempDir dir("cp-log");
  const auto files = log_files(dir);
  ASSERT_TRUE(pf::set_log_file(files[0], {.max_bytes = 4096, .backups = 1}));
  // 200 lines of over 100 bytes make more than 20000 bytes, enough to pass the 4096 limit several
  // times with one backup.
  for (int i = 0; i < 200; ++i) pf::log_info("line " + std::to_string(i) + std::string(100, '-'));
  pf::set_log_file({});
  EXPECT_LE(std::filesystem::file_size(files[0]), 4096u);
  EXPECT_GT(std::filesystem::file_size(files[1]), 4096u - 200);
  EXPECT_LE(std::filesystem::file_size(files[1]), 4096u);
  EXPECT_FALSE(std::filesystem::exists(files[2]));
  EXPECT_NE(read_all(files[0]).find("line 199-"), std::string::npos);
}

TEST(Log, ALogFileThatCannotBeOpenedIsOneWarningAndLoggingGoesOn) {
  cptest::TempDir dir("cp-log");
  std::filesystem::create_directory(dir / "a-folder");
  std::ofstream(dir / "a-file") << "x";
  // A FIFO with no reader would block a plain open for ever.
  ASSERT_EQ(::mkfifo((dir / "a-fifo").c_str(), 0600), 0);
  struct Case {
    std::filesystem::path file;
    std::string reason;
  };
  const Case cases[] = {
      {dir / "none" / "game.log", "No such file or directory"},
      {dir / "a-folder", "Is a directory"},
      {dir / "a-file" / "game.log", "Not a directory"},
      {dir / "a-fifo", "it is not a regular file"},
      {"/dev/null", "it is not a regular file"},
  };
  // Each path differs, so each warning is new to the terminal and is not held back as a repeat.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.string());
    const std::string warning =
        "cannot open the log file " + c.file.string() + ": " + c.reason + "; logging to the terminal only";
    pf::LogCapture capture;
    // Starts as true so that the check below passes only if the call really returned false.
    bool opened = true;
    // Shown on the terminal even when it shows only warnings.
    const std::string err = stderr_of(dir / "err.txt", [&] {
      pf::set_stderr_level(pf::LogLevel::Warning);
      opened = pf::set_log_file(c.file);
      pf::log_info("still works");
    });
    pf::set_stderr_level(pf::LogLevel::Info);
    EXPECT_FALSE(opened);
    // The info line is below the Warning level, so the terminal shows the warning alone while the
    // capture has both lines.
    EXPECT_EQ(err, "[warning] " + warning + "\n");
    ASSERT_EQ(capture.lines().size(), 2u);
    EXPECT_EQ(capture.lines()[0].level, pf::LogLevel::Warning);
    EXPECT_EQ(capture.lines()[0].text, warning);
    EXPECT_TRUE(capture.contains("still works"));
  }
  // A later good file opens as ever.
  EXPECT_TRUE(pf::set_log_file(dir / "game.log"));
  pf::set_log_file({});
}

}  // namespace
