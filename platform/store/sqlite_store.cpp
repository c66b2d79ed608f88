#include "sqlite_store.h"

#include <limits>

#include "platform/core/log.h"

namespace pf::store_detail {
namespace {

// Resets a statement and drops its bindings when the scope ends, whatever path it takes.
class StmtUse {
 public:
  explicit StmtUse(sqlite3_stmt* stmt) : stmt_(stmt) {}
  ~StmtUse() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  StmtUse(const StmtUse&) = delete;
  StmtUse& operator=(const StmtUse&) = delete;
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_;
};

int bind_text(sqlite3_stmt* stmt, int index, std::string_view text) {
  // Explicit length: keys and values are views, not NUL-terminated strings.
  return sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// One entry as stored: SQLite keeps the type of each value, so the kind needs no column.
struct Entry {
  int type = SQLITE_NULL;
  int64_t number = 0;
  std::string text;
};

}  // namespace

std::string db_error(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

std::unique_ptr<SqliteStore> SqliteStore::create(DbPtr db, std::filesystem::path file, std::string& error) {
  std::unique_ptr<SqliteStore> store(new SqliteStore(std::move(db), std::move(file)));
  const bool ok = store->prepare(store->select_, "SELECT value FROM preferences WHERE key = ?1", error) &&
                  store->prepare(store->upsert_,
                                 "INSERT INTO preferences(key, value) VALUES(?1, ?2) "
                                 "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                                 error) &&
                  store->prepare(store->delete_, "DELETE FROM preferences WHERE key = ?1", error) &&
                  store->prepare(store->begin_, "BEGIN IMMEDIATE", error) &&
                  store->prepare(store->commit_, "COMMIT", error) &&
                  store->prepare(store->rollback_, "ROLLBACK", error);
  if (!ok) return nullptr;
  return store;
}

SqliteStore::~SqliteStore() {
  if (in_transaction()) {
    StmtUse use(rollback_.get());
    sqlite3_step(use.get());
  }
}

bool SqliteStore::prepare(StmtPtr& out, const char* sql, std::string& error) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) != SQLITE_OK) {
    error = db_error(db_.get());
    sqlite3_finalize(raw);
    return false;
  }
  out.reset(raw);
  return true;
}

namespace {
std::optional<Entry> lookup(sqlite3* db, sqlite3_stmt* select, std::string_view key) {
  StmtUse use(select);
  if (bind_text(select, 1, key) != SQLITE_OK) return std::nullopt;
  const int rc = sqlite3_step(select);
  if (rc == SQLITE_DONE) return std::nullopt;
  if (rc != SQLITE_ROW) {
    log_error("Preference store: cannot read \"" + std::string(key) + "\": " + db_error(db));
    return std::nullopt;
  }
  Entry entry;
  entry.type = sqlite3_column_type(select, 0);
  if (entry.type == SQLITE_INTEGER) {
    entry.number = sqlite3_column_int64(select, 0);
  } else if (entry.type == SQLITE_TEXT) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
    entry.text.assign(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(select, 0)));
  }
  return entry;
}
}  // namespace

bool SqliteStore::has_key(std::string_view key) const {
  return lookup(db_.get(), select_.get(), key).has_value();
}

int32_t SqliteStore::get_int(std::string_view key, int32_t fallback) const {
  const auto entry = lookup(db_.get(), select_.get(), key);
  if (!entry || entry->type != SQLITE_INTEGER) return fallback;
  // Only our own writes put numbers here; a wider one is not an int entry of ours.
  if (entry->number < std::numeric_limits<int32_t>::min() || entry->number > std::numeric_limits<int32_t>::max())
    return fallback;
  return static_cast<int32_t>(entry->number);
}

std::string SqliteStore::get_text(std::string_view key, std::string_view fallback) const {
  auto text = find_text(key);
  return text ? std::move(*text) : std::string(fallback);
}

std::optional<std::string> SqliteStore::find_text(std::string_view key) const {
  auto entry = lookup(db_.get(), select_.get(), key);
  if (!entry || entry->type != SQLITE_TEXT) return std::nullopt;
  return std::move(entry->text);
}

bool SqliteStore::begin_write() {
  if (in_transaction()) return true;
  StmtUse use(begin_.get());
  if (sqlite3_step(use.get()) == SQLITE_DONE) return true;
  log_error("Preference store: cannot start a write: " + db_error(db_.get()));
  return false;
}

void SqliteStore::run_write(sqlite3_stmt* stmt, std::string_view what, std::string_view key) {
  StmtUse use(stmt);
  if (sqlite3_step(stmt) != SQLITE_DONE)
    log_error("Preference store: cannot " + std::string(what) + " \"" + std::string(key) + "\": " +
              db_error(db_.get()));
}

void SqliteStore::set_int(std::string_view key, int32_t value) {
  if (!begin_write()) return;
  sqlite3_stmt* stmt = upsert_.get();
  bind_text(stmt, 1, key);
  sqlite3_bind_int64(stmt, 2, value);
  run_write(stmt, "write", key);
}

void SqliteStore::set_text(std::string_view key, std::string_view value) {
  if (!begin_write()) return;
  sqlite3_stmt* stmt = upsert_.get();
  bind_text(stmt, 1, key);
  bind_text(stmt, 2, value);
  run_write(stmt, "write", key);
}

void SqliteStore::remove(std::string_view key) {
  if (!begin_write()) return;
  sqlite3_stmt* stmt = delete_.get();
  bind_text(stmt, 1, key);
  run_write(stmt, "remove", key);
}

bool SqliteStore::flush() {
  if (!in_transaction()) return true;
  StmtUse use(commit_.get());
  if (sqlite3_step(use.get()) == SQLITE_DONE) return true;
  // SQLite keeps the transaction open after some failures (busy) and rolls it back after
  // others (disk full, I/O); either way the next flush commits whatever is still pending.
  log_error("Preference store: cannot save the pending writes: " + db_error(db_.get()));
  return false;
}

}  // namespace pf::store_detail
