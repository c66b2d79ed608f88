// flush() says "saved" only when it saved. Writes the disk refuses stay pending, visible to
// this run, and the next flush that can commits them all; a second copy of the game on the
// same data folder says so at start and saves nothing.
#include <gtest/gtest.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "fault_vfs.h"
#include "platform/core/log.h"
#include "platform/store/preference_store.h"
#include "support/temp_dir.h"

namespace pf {
namespace {
namespace fs = std::filesystem;

constexpr std::string_view kCredit = "VuzOvir03_Credit";
constexpr std::string_view kCandy = "MyPinBall_Candy";

std::vector<LogLine> lines_at(const LogCapture& log, LogLevel level) {
  std::vector<LogLine> out;
  for (const LogLine& l : log.lines())
    if (l.level == level) out.push_back(l);
  return out;
}

struct Refusal {
  storetest::FaultVfs& vfs;
  fs::path file;
  sqlite3* other = nullptr;  // another program's connection
};

struct RefusalCase {
  const char* name;
  std::function<void(Refusal&)> before_open;  // may be empty
  std::function<void(Refusal&)> after_open;   // may be empty
  std::function<void(Refusal&)> lift;
  // The fault goes away while the game runs, so its next flush saves everything pending.
  bool lifted_in_this_run;
  const char* warned_at_open;  // part of the one warning at open, or null for none
  const char* reason;          // part of the flush's error line
  const char* problem;         // part of the save problem the run ends with
  bool needs_file_permissions = false;  // write protection means nothing to root
};
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
std::string RefusalName(const ::testing::TestParamInfo<RefusalCase>& row) { return row.param.name; }

class RefusedWrite : public ::testing::TestWithParam<RefusalCase> {
 protected:
  cptest::TempDir dir_{"pf-store-refused"};
  fs::path file_ = dir_ / std::string(PreferenceStore::kFileName);
  storetest::FaultVfs vfs_;
  LogCapture log_;
  void Check(const RefusalCase& c);
};

// Root writes through write protection: there the case runs in a child that has given up
// root, and the child's failures (printed as they happen) fail the test.
TEST_P(RefusedWrite, FlushSaysSoAndKeepsTheWritesPending) {
  const RefusalCase& c = GetParam();
  if (!c.needs_file_permissions || ::geteuid() != 0) return Check(c);
  fs::permissions(dir_.path(), fs::perms::all);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    Check(c);
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "as an ordinary user: status " << status;
}

void RefusedWrite::Check(const RefusalCase& c) {
  {
    auto store = PreferenceStore::open(file_);
    store->set_int(kCredit, 1000);
    store->set_int(kCandy, 0);
    ASSERT_TRUE(store->flush());
  }
  Refusal r{vfs_, file_};
  if (c.before_open) c.before_open(r);
  log_.clear();
  auto store = PreferenceStore::open(file_);
  EXPECT_EQ(store->get_int(kCredit), 1000) << "the saved progress is still read";
  const auto warnings = lines_at(log_, LogLevel::Warning);
  if (c.warned_at_open) {
    EXPECT_EQ(warnings.size(), 1u) << "one line at start";
    EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [&](const LogLine& l) {
      return l.text.find(c.warned_at_open) != std::string::npos;
    }));
  } else {
    EXPECT_TRUE(warnings.empty());
  }
  EXPECT_TRUE(lines_at(log_, LogLevel::Error).empty());
  if (c.after_open) c.after_open(r);

  log_.clear();
  store->set_int(kCredit, 950);
  EXPECT_FALSE(store->flush()) << "nothing was saved";
  const auto errors = lines_at(log_, LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u) << "one error line for the failed flush";
  EXPECT_NE(errors[0].text.find("\"" + std::string(kCredit) + "\""), std::string::npos) << errors[0].text;
  EXPECT_NE(errors[0].text.find(c.reason), std::string::npos) << errors[0].text;
  EXPECT_EQ(store->get_int(kCredit), 950) << "this run still sees its own write";
  // What the run's last line counts and says.
  EXPECT_EQ(store->failed_flushes(), 1);
  EXPECT_NE(store->save_problem().find(c.problem), std::string::npos) << store->save_problem();

  c.lift(r);
  store->set_int(kCandy, 7);
  EXPECT_EQ(store->flush(), c.lifted_in_this_run);
  EXPECT_EQ(store->failed_flushes(), c.lifted_in_this_run ? 1 : 2) << "a flush counted wrongly";
  store.reset();
  EXPECT_EQ(vfs_.open_files(), 0);

  auto reopened = PreferenceStore::open(file_);
  ASSERT_EQ(reopened->file(), file_);
  if (c.lifted_in_this_run) {
    EXPECT_EQ(reopened->get_int(kCredit), 950) << "the refused write was lost for good";
    EXPECT_EQ(reopened->get_int(kCandy), 7);
  } else {
    EXPECT_EQ(reopened->get_int(kCredit), 1000);
    EXPECT_EQ(reopened->get_int(kCandy), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RefusedWrite,
    ::testing::Values(
        RefusalCase{"read_only_file", [](Refusal& r) { r.vfs.set_store_read_only(true); }, {},
                    [](Refusal& r) { r.vfs.set_store_read_only(false); }, false, "read-only", "readonly",
                    "the save file is read-only"},
        RefusalCase{"write_protected_file", [](Refusal& r) { ::chmod(r.file.c_str(), 0444); }, {},
                    [](Refusal& r) { ::chmod(r.file.c_str(), 0644); }, false, "read-only", "readonly",
                    "the save file is read-only", true},
        RefusalCase{"locked_by_another_program", {},
                    [](Refusal& r) {
                      ASSERT_EQ(sqlite3_open(r.file.c_str(), &r.other), SQLITE_OK);
                      ASSERT_EQ(sqlite3_exec(r.other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
                    },
                    [](Refusal& r) {
                      sqlite3_exec(r.other, "ROLLBACK", nullptr, nullptr, nullptr);
                      sqlite3_close_v2(r.other);
                    },
                    true, nullptr, "locked", "database is locked"},
        RefusalCase{"disk_full", {}, [](Refusal& r) { r.vfs.set_disk_full(true); },
                    [](Refusal& r) { r.vfs.set_disk_full(false); }, true, nullptr, "full", "full"}),
    RefusalName);

TEST(PreferenceStoreWrites, AFlushCommitsEveryPendingKeyOrNone) {
  cptest::TempDir dir("pf-store-pending");
  const fs::path file = dir / std::string(PreferenceStore::kFileName);
  storetest::FaultVfs vfs;
  LogCapture log;
  auto store = PreferenceStore::open(file);
  store->set_int("a", 1);
  store->set_text("b", "one");
  ASSERT_TRUE(store->flush());

  vfs.set_disk_full(true);
  store->set_int("a", 2);
  store->set_int("a", 3);  // the last value of a key is the one kept
  store->remove("b");
  store->set_text("c", std::string(20000, 'c'));
  EXPECT_FALSE(store->flush());
  EXPECT_FALSE(store->flush()) << "still full: still nothing saved";
  EXPECT_EQ(store->get_int("a"), 3);
  EXPECT_FALSE(store->has_key("b"));
  {
    auto other = PreferenceStore::open(file);  // what is on disk meanwhile
    EXPECT_EQ(other->get_int("a"), 1);
    EXPECT_EQ(other->get_text("b"), "one");
    EXPECT_FALSE(other->has_key("c"));
  }
  vfs.set_disk_full(false);
  EXPECT_TRUE(store->flush());
  store.reset();
  auto reopened = PreferenceStore::open(file);
  EXPECT_EQ(reopened->get_int("a"), 3);
  EXPECT_FALSE(reopened->has_key("b"));
  EXPECT_EQ(reopened->get_text("c").size(), 20000u);
}

int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// An integer entry as another program's connection reads it, or -1.
int64_t read_int(sqlite3* db, std::string_view key) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT value FROM preferences WHERE key = ?1", -1, &stmt, nullptr) != SQLITE_OK)
    return -1;
  sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  const int64_t value = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
  sqlite3_finalize(stmt);
  return value;
}

// Without shared memory the store keeps the rollback journal. There a reader's lock makes
// the COMMIT itself busy, and SQLite leaves the transaction open: unless the store rolls it
// back, its lock stays on the file and every later flush fails on the open transaction.
TEST(PreferenceStoreWrites, ACommitRefusedOnTheRollbackJournalLeavesNoTransactionOpen) {
  cptest::TempDir dir("pf-store-rollback-journal");
  const fs::path file = dir / std::string(PreferenceStore::kFileName);
  storetest::FaultVfs vfs;
  vfs.set_shared_memory(false);
  LogCapture log;
  auto store = PreferenceStore::open(file);
  ASSERT_EQ(store->file(), file);
  ASSERT_TRUE(log.contains_substring("write-ahead journal unavailable")) << "not on the rollback journal";
  store->set_int(kCredit, 1000);
  ASSERT_TRUE(store->flush());

  // Another program reads and keeps its read transaction, and so its lock, open.
  sqlite3* reader = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &reader), SQLITE_OK);
  ASSERT_EQ(exec(reader, "BEGIN; SELECT count(*) FROM preferences"), SQLITE_OK);

  log.clear();
  store->set_int(kCredit, 950);
  store->set_int(kCandy, 3);
  EXPECT_FALSE(store->flush()) << "the reader keeps the commit out";
  const auto errors = lines_at(log, LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].text.find("locked"), std::string::npos) << errors[0].text;
  EXPECT_EQ(store->get_int(kCredit), 950) << "the writes stay pending";
  EXPECT_EQ(read_int(reader, kCredit), 1000);
  EXPECT_EQ(read_int(reader, kCandy), -1);
  ASSERT_EQ(exec(reader, "COMMIT"), SQLITE_OK);

  // Nothing of the refused flush holds the file: another program may write at once.
  EXPECT_EQ(exec(reader, "BEGIN IMMEDIATE"), SQLITE_OK) << "the refused flush left its transaction open";
  exec(reader, "ROLLBACK");
  sqlite3_close_v2(reader);

  EXPECT_TRUE(store->flush()) << "the next flush saves what was pending";
  store.reset();
  auto reopened = PreferenceStore::open(file);
  EXPECT_EQ(reopened->get_int(kCredit), 950);
  EXPECT_EQ(reopened->get_int(kCandy), 3);
}

// Waits up to `timeout_ms` for one byte; false if none came.
bool wait_byte(int fd, int timeout_ms) {
  pollfd p{fd, POLLIN, 0};
  char byte = 0;
  return ::poll(&p, 1, timeout_ms) == 1 && ::read(fd, &byte, 1) == 1;
}

TEST(PreferenceStoreCopies, ASecondCopySaysSoAndSavesNothing) {
  cptest::TempDir dir("pf-store-copies");
  const fs::path file = dir / std::string(PreferenceStore::kFileName);
  int to_child[2], from_child[2];
  ASSERT_EQ(::pipe(to_child), 0);
  ASSERT_EQ(::pipe(from_child), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {  // the first copy of the game: saves, waits, saves again
    set_log_to_stderr(false);
    int code = 0;
    {
      auto store = PreferenceStore::open(file);
      store->set_int(kCredit, 1000);
      if (!store->flush()) code = 1;
      if (::write(from_child[1], "r", 1) != 1) code = 2;
      if (!wait_byte(to_child[0], 20000)) code = 3;
      store->set_int(kCandy, 3);
      if (!store->flush()) code = 4;
    }
    ::_exit(code);
  }
  ::close(to_child[0]);
  ::close(from_child[1]);
  ASSERT_TRUE(wait_byte(from_child[0], 20000)) << "the first copy did not start";

  LogCapture log;
  auto second = PreferenceStore::open(file);
  const auto lines = log.lines();
  ASSERT_EQ(lines.size(), 1u) << "one line at start";
  EXPECT_NE(lines[0].text.find("another copy"), std::string::npos) << lines[0].text;
  EXPECT_NE(lines[0].text.find(file.string()), std::string::npos) << lines[0].text;
  EXPECT_TRUE(second->file().empty()) << "the second copy keeps its saves in memory";
  second->set_int(kCredit, 5);
  EXPECT_FALSE(second->flush()) << "it must not report a save it did not make";
  EXPECT_EQ(second->get_int(kCredit), 5);

  ASSERT_EQ(::write(to_child[1], "g", 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the first copy saves as before, status " << status;
  ::close(to_child[1]);
  ::close(from_child[0]);
  second.reset();

  log.clear();
  auto after = PreferenceStore::open(file);  // the first copy is gone: the folder is free
  EXPECT_EQ(after->file(), file);
  EXPECT_EQ(after->get_int(kCredit), 1000);
  EXPECT_EQ(after->get_int(kCandy), 3);
  EXPECT_FALSE(log.contains_substring("Preference store"));
}

// What a store opened in a child process said and did, written back through a pipe.
struct ChildReport {
  std::vector<std::string> warnings, errors;
  bool file_empty = false, flushed = true, other_copy = false;
  int failed_flushes = -1;
  std::string problem;
};

// Runs `body` in a child process and brings back its report. With `ordinary_user` the child
// first gives up root, if it has it, so a write-protected file refuses it as it refuses a
// player: root opens anything for writing.
ChildReport in_child(bool ordinary_user, const std::function<void(ChildReport&)>& body) {
  int out[2];
  EXPECT_EQ(::pipe(out), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(out[0]);
    set_log_to_stderr(false);
    if (ordinary_user && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
    ChildReport r;
    body(r);
    std::string text;
    auto put = [&](const std::string& line) { text += line + "\n"; };
    for (const auto& w : r.warnings) put("W " + w);
    for (const auto& e : r.errors) put("E " + e);
    put(std::string("F ") + (r.file_empty ? "1" : "0") + (r.flushed ? "1" : "0") + (r.other_copy ? "1" : "0") +
        std::to_string(r.failed_flushes));
    put("P " + r.problem);
    const bool sent = ::write(out[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::_exit(sent ? 0 : 4);
  }
  ::close(out[1]);
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child failed, status " << status;
  ChildReport r;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    if (line.size() < 2) continue;
    const std::string rest = line.substr(2);
    if (line[0] == 'W') r.warnings.push_back(rest);
    if (line[0] == 'E') r.errors.push_back(rest);
    if (line[0] == 'P') r.problem = rest;
    if (line[0] == 'F' && rest.size() >= 4) {
      r.file_empty = rest[0] == '1';
      r.flushed = rest[1] == '1';
      r.other_copy = rest[2] == '1';
      r.failed_flushes = std::stoi(rest.substr(3));
    }
  }
  return r;
}

// The copy lock cannot be made or taken: nothing then keeps a second copy of the game off
// the file, and of two copies saving to one file the last to save wins. So this copy acts
// as if another held the lock: one warning, its saves kept in memory, every flush refused.
struct LockCase {
  const char* name;
  std::function<void(const fs::path& lock)> arrange;
  const char* reason;  // part of the warning and of the save problem
  bool ordinary_user;  // a permission only a user without root meets
};
void PrintTo(const LockCase& c, std::ostream* os) { *os << c.name; }

class UnusableLock : public ::testing::TestWithParam<LockCase> {};

TEST_P(UnusableLock, SavesNothingAndSaysSoOnce) {
  const LockCase& c = GetParam();
  cptest::TempDir dir("pf-store-lock");
  const fs::path file = dir / std::string(PreferenceStore::kFileName);
  {
    auto store = PreferenceStore::open(file);
    store->set_int(kCredit, 1000);
    ASSERT_TRUE(store->flush());
  }
  // Everything but the lock is the ordinary user's to write.
  fs::permissions(dir.path(), fs::perms::all);
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
  const fs::path lock = dir / (std::string(PreferenceStore::kFileName) + ".lock");
  fs::remove(lock);
  c.arrange(lock);

  const ChildReport r = in_child(c.ordinary_user, [&](ChildReport& out) {
    LogCapture log;
    auto store = PreferenceStore::open(file);
    out.file_empty = store->file().empty();
    out.other_copy = store->other_copy_running();
    // At open: warnings; then the flush: every line it logs, whatever its level.
    for (const LogLine& l : log.lines())
      (l.level == LogLevel::Warning ? out.warnings : out.errors).push_back(l.text);
    log.clear();
    store->set_int(kCredit, 950);
    out.flushed = store->flush();
    out.failed_flushes = store->failed_flushes();
    out.problem = store->save_problem();
    for (const LogLine& l : log.lines()) out.errors.push_back("flush: " + l.text);
  });
  ASSERT_EQ(r.warnings.size(), 1u) << "one line at open";
  EXPECT_NE(r.warnings[0].find("cannot lock " + lock.string()), std::string::npos) << r.warnings[0];
  EXPECT_NE(r.warnings[0].find(c.reason), std::string::npos) << r.warnings[0];
  EXPECT_NE(r.warnings[0].find("nothing will be saved"), std::string::npos) << r.warnings[0];
  ASSERT_EQ(r.errors.size(), 1u) << "nothing else at open, one line for the refused flush";
  EXPECT_NE(r.errors[0].find("flush: Preference store: \"" + std::string(kCredit) + "\" not saved"), std::string::npos)
      << r.errors[0];
  EXPECT_TRUE(r.file_empty) << "the store file was used without the lock";
  EXPECT_TRUE(r.other_copy) << "it keeps its own files out of the folder, as a second copy does";
  EXPECT_FALSE(r.flushed) << "a save reported that was not made";
  EXPECT_EQ(r.failed_flushes, 1);
  EXPECT_NE(r.problem.find("cannot lock"), std::string::npos) << r.problem;
  EXPECT_NE(r.problem.find(c.reason), std::string::npos) << r.problem;

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  EXPECT_EQ(read_int(db, kCredit), 1000) << "the file was written";
  sqlite3_close_v2(db);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, UnusableLock,
    ::testing::Values(LockCase{"lock_is_a_folder", [](const fs::path& lock) { fs::create_directory(lock); },
                               "Is a directory", false},
                      LockCase{"lock_write_protected",
                               [](const fs::path& lock) {
                                 std::ofstream(lock).put('\n');
                                 ::chmod(lock.c_str(), 0444);
                               },
                               "Permission denied", true}),
    [](const ::testing::TestParamInfo<LockCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace pf
