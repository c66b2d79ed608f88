// The desktop's store file is kept by its own commits: there is no copy to make.
#include "copy_lock.h"
#include "sqlite_store.h"

namespace pf::store_detail {

void SqliteStore::attach_page_copy() {}
void SqliteStore::detach_page_copy() {}
void SqliteStore::start_page_copy() {}
void SqliteStore::keep_committed() {}

const char* journal_mode() { return "wal"; }

bool copy_lock_needed() { return true; }

}  // namespace pf::store_detail
