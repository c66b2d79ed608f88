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
};

TEST_P(RefusedWrite, FlushSaysSoAndKeepsTheWritesPending) {
  const RefusalCase& c = GetParam();
  if (c.needs_file_permissions && ::geteuid() == 0) GTEST_SKIP() << "root writes to write-protected files";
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

  c.lift(r);
  store->set_int(kCandy, 7);
  EXPECT_EQ(store->flush(), c.lifted_in_this_run);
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
                    [](Refusal& r) { r.vfs.set_store_read_only(false); }, false, "read-only", "readonly"},
        RefusalCase{"write_protected_file", [](Refusal& r) { ::chmod(r.file.c_str(), 0444); }, {},
                    [](Refusal& r) { ::chmod(r.file.c_str(), 0644); }, false, "read-only", "readonly", true},
        RefusalCase{"locked_by_another_program", {},
                    [](Refusal& r) {
                      ASSERT_EQ(sqlite3_open(r.file.c_str(), &r.other), SQLITE_OK);
                      ASSERT_EQ(sqlite3_exec(r.other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
                    },
                    [](Refusal& r) {
                      sqlite3_exec(r.other, "ROLLBACK", nullptr, nullptr, nullptr);
                      sqlite3_close_v2(r.other);
                    },
                    true, nullptr, "locked"},
        RefusalCase{"disk_full", {}, [](Refusal& r) { r.vfs.set_disk_full(true); },
                    [](Refusal& r) { r.vfs.set_disk_full(false); }, true, nullptr, "full"}),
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

}  // namespace
}  // namespace pf
