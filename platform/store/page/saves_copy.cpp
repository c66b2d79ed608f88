// The page's files live in memory: every committed flush, and every hide of the page,
// writes the store file to IndexedDB at once (saves_copy.js), in the entry the folder's own
// copy writes, so the next visit reads it back.
#include <emscripten.h>

#include "platform/core/log.h"
#include "copy_lock.h"
#include "sqlite_store.h"

// In saves_copy.js.
extern "C" {
void pf_saves_copy_attach(void* store);
void pf_saves_copy_detach(void* store);
void pf_saves_copy_start(void* store, const char* file);
int pf_saves_copy_refusal(char* out, int size);
}

namespace pf::store_detail {

void SqliteStore::attach_page_copy() {
  char why[256] = {};
  if (pf_saves_copy_refusal(why, sizeof why)) page_storage_refused_ = why;
  pf_saves_copy_attach(this);
}

void SqliteStore::detach_page_copy() { pf_saves_copy_detach(this); }

void SqliteStore::start_page_copy() { pf_saves_copy_start(this, file_.c_str()); }

void SqliteStore::keep_committed() {
  if (keeping_ == Keeping::File && !page_storage_refused()) start_page_copy();
}

void SqliteStore::page_copy_ended(bool ok, const std::string& why, const std::string& kind) {
  page_copy_failed_ = !ok;
  if (ok) return;
  log_error("Preference store: saves not copied to IndexedDB: " + why + "; copied again at the next flush");
  ++failed_flushes_;
  // Short enough for the player's notice to show whole; the log has the rest.
  save_problem_ = "the browser did not keep them" + (kind.empty() ? std::string() : " (" + kind + ")");
}

// The page's files are memory, copied whole to IndexedDB after each flush, while the game
// runs on: with the journal in memory the store is one file, and every copy of it holds a
// whole commit (no journal file appears, changes or vanishes between a copy's steps).
const char* journal_mode() { return "memory"; }

bool copy_lock_needed() { return false; }

}  // namespace pf::store_detail

// A copy ended; `store` is one still attached (saves_copy.js forgets the others).
extern "C" EMSCRIPTEN_KEEPALIVE void pf_page_saves_copied(void* store, int ok, const char* why, const char* kind) {
  static_cast<pf::store_detail::SqliteStore*>(store)->page_copy_ended(ok != 0, why ? why : "", kind ? kind : "");
}
