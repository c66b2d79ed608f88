/*
 * Keeps preferences in a SQLite table, gathering writes in memory until flush() commits them in
 * one transaction. The setters touch only pending_, and reads go through lookup(), which asks
 * pending_ first and the table second. The statements are prepared once in create() and reused.
 * Whether a committed flush counts as saved then depends on keeping_ and, on the page, on the
 * browser's storage.
 */
#include "sqlite_store.h"

#include <limits>

#include "platform/core/log.h"

namespace pf::store_detail {
namespace {

// Resets a statement and drops its bindings when the scope ends, whatever path it takes.
class StmtUse {
 public:
  explicit StmtUse(sqlite3_stmt* stmt) : stmt_(stmt) {}
  // A SELECT left without a reset would keep its read open, and the next bind on the statement
  // would be refused.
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

// Runs a statement without rows; true when it completed.
bool run(sqlite3_stmt* stmt) {
  StmtUse use(stmt);
  return sqlite3_step(stmt) == SQLITE_DONE;
}

}  // namespace

std::string db_error(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

std::unique_ptr<SqliteStore> SqliteStore::create(DbPtr db, std::filesystem::path file, Keeping keeping,
                                                 std::string& error) {
  std::unique_ptr<SqliteStore> store(new SqliteStore(std::move(db), std::move(file), keeping));
  // The chain stops at the first statement that fails, so the error is that statement's.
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
  if (keeping == Keeping::File) store->attach_page_copy();
  return store;
}

SqliteStore::~SqliteStore() {
  if (keeping_ == Keeping::File) detach_page_copy();
  if (in_transaction()) run(rollback_.get());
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

// A pending removal comes back empty and so hides a row still in the table. A failed read is
// logged and comes back empty too, so callers see it as a missing key.
std::optional<Entry> SqliteStore::lookup(std::string_view key) const {
  if (const auto it = pending_.find(key); it != pending_.end()) return it->second;
  sqlite3_stmt* select = select_.get();
  StmtUse use(select);
  if (bind_text(select, 1, key) != SQLITE_OK) return std::nullopt;
  const int rc = sqlite3_step(select);
  if (rc == SQLITE_DONE) return std::nullopt;
  if (rc != SQLITE_ROW) {
    log_error("Preference store: cannot read \"" + std::string(key) + "\": " + db_error(db_.get()));
    return std::nullopt;
  }
  Entry entry;
  entry.type = sqlite3_column_type(select, 0);
  // Real and blob values pass with their type alone: kind() can name them, while the typed getters
  // turn them down.
  if (entry.type == SQLITE_INTEGER) {
    entry.number = sqlite3_column_int64(select, 0);
  } else if (entry.type == SQLITE_TEXT) {
    // The text is fetched before its size, because the fetch may convert the value and the size
    // must be that of the result. Using the size also keeps any NUL inside the text.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
    entry.text.assign(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(select, 0)));
  }
  return entry;
}

PreferenceStore::Kind SqliteStore::kind(std::string_view key) const {
  const auto entry = lookup(key);
  if (!entry) return Kind::Missing;
  switch (entry->type) {
    case SQLITE_INTEGER: return Kind::Integer;
    case SQLITE_TEXT: return Kind::Text;
    case SQLITE_FLOAT: return Kind::Real;
    case SQLITE_BLOB: return Kind::Bytes;
    // A stored NULL is still an entry: has_key() is true for it, and Missing is left for keys
    // without one.
    default: return Kind::Null;
  }
}

// No range check here: a stored 3000000000 is returned as it is, while get_int() gives its
// fallback, the value being above 2147483647.
std::optional<int64_t> SqliteStore::find_int64(std::string_view key) const {
  const auto entry = lookup(key);
  if (!entry || entry->type != SQLITE_INTEGER) return std::nullopt;
  return entry->number;
}

bool SqliteStore::has_key(std::string_view key) const { return lookup(key).has_value(); }

int32_t SqliteStore::get_int(std::string_view key, int32_t fallback) const {
  const auto entry = lookup(key);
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
  auto entry = lookup(key);
  if (!entry || entry->type != SQLITE_TEXT) return std::nullopt;
  return std::move(entry->text);
}

// Replaces whatever was pending for the key, so setting 1, removing the key and setting 3 reach
// the table as a single write of 3.
void SqliteStore::set_int(std::string_view key, int32_t value) {
  pending_.insert_or_assign(std::string(key), Entry{SQLITE_INTEGER, value, {}});
}

void SqliteStore::set_text(std::string_view key, std::string_view value) {
  pending_.insert_or_assign(std::string(key), Entry{SQLITE_TEXT, 0, std::string(value)});
}

void SqliteStore::remove(std::string_view key) { pending_.insert_or_assign(std::string(key), std::nullopt); }

// pending_ must not be empty, which flush() sees to. Its first key stands in the report when BEGIN
// or COMMIT fails; a failing write puts its own key there instead.
bool SqliteStore::commit_pending(std::string& error, std::string& key) {
  key = pending_.begin()->first;
  // BEGIN IMMEDIATE asks for the write lock at once, so a file another connection is writing to is
  // refused here, before any entry is written.
  if (!run(begin_.get())) {
    error = db_error(db_.get());
    return false;
  }
  bool ok = true;
  for (const auto& [k, entry] : pending_) {
    // An empty entry is a removal, whose statement takes the key alone.
    sqlite3_stmt* stmt = entry ? upsert_.get() : delete_.get();
    bind_text(stmt, 1, k);
    if (entry && entry->type == SQLITE_INTEGER)
      sqlite3_bind_int64(stmt, 2, entry->number);
    else if (entry)
      bind_text(stmt, 2, entry->text);
    if (!run(stmt)) {
      key = k;
      ok = false;
      break;
    }
  }
  // Cleared only after COMMIT succeeds, since until then these are the values a later flush has to
  // write again.
  if (ok && run(commit_.get())) {
    pending_.clear();
    return true;
  }
  // Read before the rollback, which would replace the connection's message with its own result.
  error = db_error(db_.get());
  // SQLite keeps the transaction open after some failures (busy) and rolls it back after
  // others (disk full, I/O); either way none of it may stay half done.
  if (in_transaction()) run(rollback_.get());
  return false;
}

namespace {
// With key "a", 3 pending and the reason "disk full", the line reads: Preference store: "a" and 2
// more not saved: disk full.
std::string unsaved_line(const std::string& key, size_t pending, const std::string& why) {
  std::string line = "Preference store: \"" + key + "\"";
  if (pending > 1) line += " and " + std::to_string(pending - 1) + " more";
  return line + " not saved: " + why;
}
}  // namespace

// On the page, true means committed and a copy started, not a copy finished. The outcome comes
// later through page_copy_ended(), and a failed copy is started again by the next flush, even one
// with nothing pending.
bool SqliteStore::flush() {
  if (pending_.empty()) {
    // The last copy to the browser's storage failed: everything committed is copied again.
    if (page_copy_failed_) start_page_copy();
    return true;
  }
  // Counted now, as a successful commit empties pending_ before the log lines below are made.
  const size_t pending = pending_.size();
  std::string error, key;
  if (!commit_pending(error, key)) {
    log_error(unsaved_line(key, pending, error + "; kept for the next flush"));
    ++failed_flushes_;
    save_problem_ = read_only() ? "the save file is read-only" : error;
    return false;
  }
  // The commit has succeeded by here, and what remains is whether it lasts. Memory is done, File
  // goes on to the browser's storage, and MemoryFallback drops through to be counted as a failed
  // flush.
  if (keeping_ != Keeping::MemoryFallback) {
    if (keeping_ != Keeping::File) return true;
    // Returns false although pending_ is now empty: the values can be read for the rest of the
    // visit, and the next flush has nothing to retry.
    if (!page_storage_refused_.empty()) {
      log_warning(unsaved_line(key, pending, "kept for this visit only, as " + page_storage_refused_));
      ++failed_flushes_;
      save_problem_ = page_storage_refused_ + "; kept for this visit only";
      return false;
    }
    start_page_copy();
    return true;
  }
  // The open said once that nothing is saved this run; each flush is counted, and the log
  // file names its keys.
  log_info(unsaved_line(key, pending, "preferences are kept in memory this run"));
  ++failed_flushes_;
  save_problem_ = fallback_reason_.empty() ? "the save file cannot be used" : fallback_reason_;
  return false;
}

}  // namespace pf::store_detail
