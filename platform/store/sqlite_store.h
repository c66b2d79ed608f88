#pragma once
// The SQLite-backed preference store. Private to the store module: everyone else sees
// PreferenceStore only.
#include <sqlite3.h>

#include <memory>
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

class SqliteStore final : public PreferenceStore {
 public:
  // Takes a connection whose table exists. Returns nullptr (with `error` set) if the
  // statements cannot be prepared.
  static std::unique_ptr<SqliteStore> create(DbPtr db, std::filesystem::path file, std::string& error);
  // Unflushed writes are rolled back: only flush() promises that a write is kept, so a
  // clean exit and a crash leave the same data behind.
  ~SqliteStore() override;

  bool has_key(std::string_view key) const override;
  int32_t get_int(std::string_view key, int32_t fallback) const override;
  std::string get_text(std::string_view key, std::string_view fallback) const override;
  std::optional<std::string> find_text(std::string_view key) const override;
  void set_int(std::string_view key, int32_t value) override;
  void set_text(std::string_view key, std::string_view value) override;
  void remove(std::string_view key) override;
  bool flush() override;
  std::filesystem::path file() const override { return file_; }

 private:
  SqliteStore(DbPtr db, std::filesystem::path file) : db_(std::move(db)), file_(std::move(file)) {}
  bool prepare(StmtPtr& out, const char* sql, std::string& error);
  // Opens the write transaction if none is open. False (logged) if that failed.
  bool begin_write();
  // Runs a prepared write statement to completion and resets it.
  void run_write(sqlite3_stmt* stmt, std::string_view what, std::string_view key);
  bool in_transaction() const { return sqlite3_get_autocommit(db_.get()) == 0; }

  // Declared first so the statements are finalised before the connection closes.
  DbPtr db_;
  std::filesystem::path file_;
  StmtPtr select_;
  StmtPtr upsert_;
  StmtPtr delete_;
  StmtPtr begin_;
  StmtPtr commit_;
  StmtPtr rollback_;
};

}  // namespace pf::store_detail
