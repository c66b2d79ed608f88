#pragma once
// The SQLite-backed preference store. Private to the store module: everyone else sees
// PreferenceStore only.
#include <sqlite3.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/store/preference_store.h"

namespace pf::store_detail {

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
  void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// sqlite3_errmsg of the connection, or a fixed text when there is no connection.
std::string db_error(sqlite3* db);

// The journal mode the front end's store files use, as SQLite names it.
const char* journal_mode();

// One entry as stored: SQLite keeps the type of each value, so the kind needs no column.
struct Entry {
  int type = SQLITE_NULL;
  int64_t number = 0;
  std::string text;
};

// Where the store's writes end up.
enum class Keeping {
  File,            // in its file, once flushed
  Memory,          // in memory, as asked: flush() has nothing more to make durable
  MemoryFallback,  // in memory because the file could not be used: flush() saves nothing
};

// Another copy of the game holds the data folder: the lock is process-wide, so stores of one
// process share it.
class CopyLock;

class SqliteStore final : public PreferenceStore {
 public:
  // Takes a connection whose table exists. Returns nullptr (with `error` set) if the
  // statements cannot be prepared.
  static std::unique_ptr<SqliteStore> create(DbPtr db, std::filesystem::path file, Keeping keeping,
                                             std::string& error);
  // Unflushed writes are dropped: only flush() promises that a write is kept, so a clean
  // exit and a crash leave the same data behind.
  ~SqliteStore() override;

  Kind kind(std::string_view key) const override;
  std::optional<int64_t> find_int64(std::string_view key) const override;
  bool has_key(std::string_view key) const override;
  int32_t get_int(std::string_view key, int32_t fallback) const override;
  std::string get_text(std::string_view key, std::string_view fallback) const override;
  std::optional<std::string> find_text(std::string_view key) const override;
  void set_int(std::string_view key, int32_t value) override;
  void set_text(std::string_view key, std::string_view value) override;
  void remove(std::string_view key) override;
  bool flush() override;
  std::filesystem::path file() const override { return file_; }
  int failed_flushes() const override { return failed_flushes_; }
  std::string save_problem() const override { return save_problem_; }
  bool other_copy_running() const override { return other_copy_; }

  // A store kept in memory because its file could not be used: why, for every flush to say.
  void fell_back(std::string why, bool other_copy) {
    fallback_reason_ = std::move(why);
    other_copy_ = other_copy;
  }

  // Held while the store lives, so no other copy of the game uses the same file.
  void hold(std::shared_ptr<CopyLock> lock) { lock_ = std::move(lock); }
  bool read_only() const { return sqlite3_db_readonly(db_.get(), "main") == 1; }

  // The page's files are memory: each commit is copied to the browser's storage, and a
  // hidden or closing page copies what is committed at once (page/saves_copy.cpp). The
  // desktop's commit keeps its file by itself (desktop/saves_copy.cpp does nothing).
  void keep_committed() override;
  // A copy that failed is counted as a flush that saved nothing, and the next flush copies
  // again.
  void page_copy_ended(bool ok, const std::string& why, const std::string& kind);
  bool page_storage_refused() const { return !page_storage_refused_.empty(); }

 private:
  SqliteStore(DbPtr db, std::filesystem::path file, Keeping keeping)
      : db_(std::move(db)), file_(std::move(file)), keeping_(keeping) {}
  bool prepare(StmtPtr& out, const char* sql, std::string& error);
  std::optional<Entry> lookup(std::string_view key) const;
  // Writes every pending entry in one transaction. On failure nothing is kept on disk,
  // everything stays pending, and `error` and `key` (the first key not written) are set.
  bool commit_pending(std::string& error, std::string& key);
  bool in_transaction() const { return sqlite3_get_autocommit(db_.get()) == 0; }
  // The page's copy of a store kept in a file: taken up when the store is made, dropped when
  // it goes (a copy still on its way then reports to no one), started after each commit.
  void attach_page_copy();
  void detach_page_copy();
  void start_page_copy();

  // Declared first so the statements are finalised before the connection closes.
  DbPtr db_;
  std::filesystem::path file_;
  Keeping keeping_;
  std::shared_ptr<CopyLock> lock_;
  std::string fallback_reason_;
  bool other_copy_ = false;
  int failed_flushes_ = 0;
  std::string save_problem_;
  bool page_copy_failed_ = false;
  // Set when the page could not read the browser's storage: saves last for this visit only.
  std::string page_storage_refused_;
  // Writes not yet committed, last value per key; an empty entry removes the key. Reads see
  // them first, so a run always sees its own writes, saved or not.
  std::map<std::string, std::optional<Entry>, std::less<>> pending_;
  StmtPtr select_;
  StmtPtr upsert_;
  StmtPtr delete_;
  StmtPtr begin_;
  StmtPtr commit_;
  StmtPtr rollback_;
};

}  // namespace pf::store_detail
