// Opening the store: the health check, moving a damaged file aside, and the fallbacks that
// keep the game running on a broken save.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "copy_lock.h"
#include "platform/core/log.h"
#include "sqlite_store.h"

namespace pf {
namespace fs = std::filesystem;
using store_detail::CopyLock;
using store_detail::db_error;
using store_detail::DbPtr;
using store_detail::Keeping;
using store_detail::SqliteStore;
using store_detail::StmtPtr;

namespace {

enum class Outcome { Ok, Damaged, Failed };

struct Attempt {
  std::unique_ptr<PreferenceStore> store;
  Outcome outcome = Outcome::Failed;
  std::string reason;
};

Attempt failed(Outcome outcome, std::string reason) { return {nullptr, outcome, std::move(reason)}; }

// Only these codes say the bytes are bad. Anything else (busy, locked, permissions, I/O)
// says nothing about the file, and moving a healthy save aside would lose it.
bool means_damaged(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Runs a statement that returns text rows; collects at most `max_rows` of them.
int text_rows(sqlite3* db, const char* sql, std::vector<std::string>& rows, size_t max_rows = 2) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  StmtPtr stmt(raw);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
    if (rows.size() < max_rows) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
      rows.emplace_back(text ? text : "");
    }
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The check reports one problem per line; the log takes one line per call.
std::string one_line(std::string text) {
  for (auto& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  constexpr size_t kMax = 160;
  if (text.size() > kMax) text = text.substr(0, kMax) + "...";
  return text;
}

int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS preferences(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)";

// Prepares the connection's schema (unless it has ours already) and wraps it in a store.
Attempt finish(DbPtr db, fs::path file, Keeping keeping, bool create_table = true) {
  if (create_table) {
    if (const int rc = exec(db.get(), kSchema); rc != SQLITE_OK)
      return failed(means_damaged(rc) ? Outcome::Damaged : Outcome::Failed, db_error(db.get()));
  }
  std::string error;
  auto store = SqliteStore::create(std::move(db), std::move(file), keeping, error);
  if (!store) return failed(Outcome::Failed, error);
  return {std::move(store), Outcome::Ok, {}};
}

enum class Schema { Empty, Ours, Foreign };

// A sound SQLite file may still belong to someone else: ours has a preferences table keyed
// by key with a value column. Other tables next to it are left alone; a file without our
// table but with other things in it is not ours to write into.
int read_schema(sqlite3* db, Schema& schema, std::string& why) {
  std::vector<std::string> columns;
  int rc = text_rows(db, "SELECT name || ':' || pk FROM pragma_table_info('preferences')", columns, 64);
  if (rc != SQLITE_OK) return rc;
  if (!columns.empty()) {
    auto has = [&](const char* c) { return std::find(columns.begin(), columns.end(), c) != columns.end(); };
    const bool one_key = std::none_of(columns.begin(), columns.end(),
                                      [](const std::string& c) { return c.ends_with(":2"); });
    schema = has("key:1") && has("value:0") && one_key ? Schema::Ours : Schema::Foreign;
    if (schema == Schema::Foreign) why = "not a preference store: its preferences table is not keyed by key with a value";
    return SQLITE_OK;
  }
  std::vector<std::string> tables;
  rc = text_rows(db, "SELECT name FROM sqlite_schema WHERE type IN ('table', 'view') AND name NOT LIKE 'sqlite%'",
                 tables, 1);
  if (rc != SQLITE_OK) return rc;
  schema = tables.empty() ? Schema::Empty : Schema::Foreign;
  if (schema == Schema::Foreign) why = one_line("not a preference store: it holds \"" + tables[0] + "\"");
  return SQLITE_OK;
}

Attempt try_open(const fs::path& file) {
  sqlite3* raw = nullptr;
  const int open_rc =
      sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  DbPtr db(raw);  // closed on every path, even when the open failed
  if (open_rc != SQLITE_OK) return failed(Outcome::Failed, db_error(db.get()));
  sqlite3_extended_result_codes(db.get(), 1);
  // Another copy of the game may hold the write lock for a moment.
  sqlite3_busy_timeout(db.get(), 2000);

  // Until the file has passed the check, closing must not checkpoint its journal into it
  // nor delete the journal: a damaged store is moved aside exactly as it was found.
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  std::vector<std::string> rows;
  if (const int rc = text_rows(db.get(), "PRAGMA quick_check", rows); rc != SQLITE_OK)
    return failed(means_damaged(rc) ? Outcome::Damaged : Outcome::Failed, db_error(db.get()));
  if (rows.size() != 1 || rows[0] != "ok")
    return failed(Outcome::Damaged, rows.empty() ? "integrity check returned nothing" : one_line(rows[0]));
  Schema schema = Schema::Empty;
  std::string foreign;
  if (const int rc = read_schema(db.get(), schema, foreign); rc != SQLITE_OK)
    return failed(means_damaged(rc) ? Outcome::Damaged : Outcome::Failed, db_error(db.get()));
  if (schema == Schema::Foreign) return failed(Outcome::Damaged, foreign);
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

  // A write-protected file opens read-only: its saved progress is read, and every flush
  // says that nothing was saved.
  if (sqlite3_db_readonly(db.get(), "main") == 1) {
    if (schema == Schema::Empty) return failed(Outcome::Failed, "read-only, and it holds no preferences");
    return finish(std::move(db), file, Keeping::File, false);
  }

  rows.clear();
  // The front end's journal (desktop/ and page/saves_copy.cpp).
  const std::string mode = store_detail::journal_mode();
  const std::string journal_pragma = "PRAGMA journal_mode=" + mode;
  if (const int rc = text_rows(db.get(), journal_pragma.c_str(), rows); rc != SQLITE_OK)
    return failed(means_damaged(rc) ? Outcome::Damaged : Outcome::Failed, db_error(db.get()));
  if (rows.empty() || rows[0] != mode)
    log_warning("Preference store: write-ahead journal unavailable for " + file.string() + "; using " +
                (rows.empty() ? std::string("the default journal") : rows[0]));
  // FULL syncs the journal on every commit: a flushed write survives a crash.
  if (exec(db.get(), "PRAGMA synchronous=FULL") != SQLITE_OK)
    return failed(Outcome::Failed, db_error(db.get()));
  return finish(std::move(db), file, Keeping::File, schema == Schema::Empty);
}

fs::path with_suffix(const fs::path& file, std::string_view suffix) {
  fs::path out = file;
  out += std::string(suffix);
  return out;
}

bool path_exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

// Moves the store file and its journal files to "<file>.corrupt-<n>" (and "-wal", "-shm"),
// n the first number not yet taken. Returns the new name of the store file, or empty.
fs::path move_aside(const fs::path& file, std::string& error) {
  fs::path aside;
  for (int n = 1;; ++n) {
    aside = with_suffix(file, ".corrupt-" + std::to_string(n));
    if (!path_exists(aside) && !path_exists(with_suffix(aside, "-wal")) && !path_exists(with_suffix(aside, "-shm")))
      break;
  }
  std::error_code ec;
  fs::rename(file, aside, ec);
  if (ec) {
    error = "cannot rename it: " + ec.message();
    return {};
  }
  for (std::string_view journal : {"-wal", "-shm"}) {
    const fs::path from = with_suffix(file, journal);
    if (!path_exists(from)) continue;
    fs::rename(from, with_suffix(aside, journal), ec);
    // A journal left behind would be replayed into the fresh file, so it must go.
    if (ec) fs::remove(from, ec);
    if (path_exists(from)) {
      error = "cannot move " + from.string() + " away";
      return {};
    }
  }
  return aside;
}

std::unique_ptr<PreferenceStore> memory_store(Keeping keeping, std::string why = {}, bool other_copy = false) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  DbPtr db(raw);
  if (rc != SQLITE_OK) return nullptr;
  auto store = finish(std::move(db), {}, keeping).store;
  if (store) static_cast<SqliteStore*>(store.get())->fell_back(std::move(why), other_copy);
  return store;
}

std::unique_ptr<PreferenceStore> fall_back_to_memory(const fs::path& file, const std::string& reason) {
  log_error("Preference store: cannot use " + file.string() + " (" + reason +
            "); keeping preferences in memory, nothing will be saved this run");
  return memory_store(Keeping::MemoryFallback, "cannot use " + file.string() + ": " + reason);
}

// The store on the file, holding the lock that keeps other copies of the game off it.
std::unique_ptr<PreferenceStore> opened(Attempt& attempt, const fs::path& file, std::shared_ptr<CopyLock> lock) {
  auto* store = static_cast<SqliteStore*>(attempt.store.get());
  store->hold(std::move(lock));
  if (store->read_only())
    log_warning("Preference store: " + file.string() + " is read-only; nothing will be saved this run");
  return std::move(attempt.store);
}

}  // namespace

std::unique_ptr<PreferenceStore> PreferenceStore::open_in_memory() { return memory_store(Keeping::Memory); }

std::unique_ptr<PreferenceStore> PreferenceStore::open_unsaved(std::string why) {
  return memory_store(Keeping::MemoryFallback, std::move(why));
}

std::unique_ptr<PreferenceStore> PreferenceStore::open(const fs::path& file) {
  if (file.has_parent_path()) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) return fall_back_to_memory(file, "cannot create its folder: " + ec.message());
  }
  bool other_copy = false;
  std::string no_lock;
  const bool lockable = store_detail::copy_lock_needed();
  std::shared_ptr<CopyLock> lock = lockable ? CopyLock::take(file, other_copy, no_lock) : nullptr;
  if (other_copy) {
    // Not an error of the save: the other copy goes on saving to it.
    log_warning("Preference store: another copy of the game is using " + file.string() +
                "; keeping preferences in memory, nothing will be saved this run");
    return memory_store(Keeping::MemoryFallback, "another copy of the game is using " + file.parent_path().string(),
                        true);
  }
  if (lockable && !lock) {
    // Without the lock nothing keeps a second copy off the file, and of two copies saving to
    // one file the last one to save wins: this copy must behave as if another held it.
    const std::string lock_file = CopyLock::lock_file(file).string();
    log_warning("Preference store: cannot lock " + lock_file + " (" + no_lock +
                "); another copy of the game may be using " + file.string() +
                ", so preferences are kept in memory and nothing will be saved this run");
    return memory_store(Keeping::MemoryFallback, "cannot lock " + lock_file + ": " + no_lock, true);
  }

  // A device or a folder in the store's place (a link to /dev/null, say) is no save file:
  // SQLite would open it and put its journal beside whatever the link points to.
  std::error_code ec;
  if (const fs::file_status st = fs::status(file, ec); fs::exists(st) && !fs::is_regular_file(st))
    return fall_back_to_memory(file, fs::is_directory(st) ? "it is a folder" : "it is not a regular file");

  Attempt first = try_open(file);
  if (first.outcome == Outcome::Ok) return opened(first, file, std::move(lock));
  if (first.outcome == Outcome::Failed) return fall_back_to_memory(file, first.reason);

  std::string error;
  const fs::path aside = move_aside(file, error);
  if (aside.empty())
    return fall_back_to_memory(file, "damaged (" + first.reason + ") and " + error);
  log_error("Preference store " + file.string() + " is damaged (" + first.reason + "); moved it to " +
            aside.string() + " and started a fresh store");

  Attempt fresh = try_open(file);
  if (fresh.outcome == Outcome::Ok) return opened(fresh, file, std::move(lock));
  return fall_back_to_memory(file, fresh.reason);
}

fs::path PreferenceStore::default_data_dir(const fs::path& override_dir, std::string* note) {
  if (note) note->clear();
  if (!override_dir.empty()) return override_dir;
  // Relative values of XDG_DATA_HOME are invalid and must be ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
    return fs::path(xdg) / "candy-pinball";
  if (const char* home = std::getenv("HOME"); home && *home)
    return fs::path(home) / ".local" / "share" / "candy-pinball";
  // Nowhere of the user's own: the current folder, named in full so the player can find it.
  std::error_code ec;
  const fs::path dir = fs::absolute("candy-pinball", ec);
  const fs::path used = ec ? fs::path("candy-pinball") : dir;
  if (note)
    *note = "neither XDG_DATA_HOME nor HOME is set: saved progress is kept in " + used.string() +
            " (--data-dir DIR names another folder)";
  return used;
}

}  // namespace pf
