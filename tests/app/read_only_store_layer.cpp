// Loaded into a game process with LD_PRELOAD: SQLite's default file layer then opens every
// main database file read-only, as it opens a write-protected file for anyone but root.
#include <sqlite3.h>

namespace {

sqlite3_vfs g_layer;
sqlite3_vfs* g_base = nullptr;

int open_read_only(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* out_flags) {
  if (flags & SQLITE_OPEN_MAIN_DB)
    flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
  return g_base->xOpen(g_base, name, file, flags, out_flags);
}

__attribute__((constructor)) void install() {
  g_base = sqlite3_vfs_find(nullptr);
  if (!g_base) return;
  g_layer = *g_base;
  g_layer.zName = "read-only-store";
  g_layer.pNext = nullptr;
  g_layer.xOpen = open_read_only;
  sqlite3_vfs_register(&g_layer, 1);
}

}  // namespace
