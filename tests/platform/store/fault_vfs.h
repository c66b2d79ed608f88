#pragma once
// A file layer for SQLite that sits over the default one and can misbehave on purpose: it
// keeps every write in memory until the file is synced, loses what was not synced at a
// power cut, fills the disk, or opens the store file read-only. While it lives it is the
// default file layer of the process, so the store uses it without knowing.
#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/random.h"

namespace storetest {

class FaultVfs {
 public:
  FaultVfs();
  ~FaultVfs();
  FaultVfs(const FaultVfs&) = delete;
  FaultVfs& operator=(const FaultVfs&) = delete;

  // Writes, truncations and syncs counted so far.
  uint64_t changes() const;
  // The power goes off just before change number `n` (counted from now, 1 = the next one):
  // that change and every file operation after it fail until restore_power().
  void cut_power_before(uint64_t n);
  bool power_is_cut() const;
  // Power comes back. What was not synced is gone, except that with `random` set each
  // unsynced write reaches the disk or not by a coin toss, as a disk cache may write some
  // of its queue in the order it was given. Every connection must be closed by now.
  void restore_power(pf::Random* random = nullptr);

  // Writes that would make a file longer fail with SQLITE_FULL.
  void set_disk_full(bool full);
  // The main database file opens read-only, as it does when it is write-protected.
  void set_store_read_only(bool read_only);
  // Files opened from now on offer no shared memory, as on a file system without it: SQLite
  // then has no write-ahead journal to give and keeps the rollback journal.
  void set_shared_memory(bool offered);

  // Open files of this layer (a connection closed cleanly leaves none).
  int open_files() const;

  // One change not yet on disk.
  struct Change {
    bool truncate = false;
    int64_t offset = 0;  // the new size for a truncation
    std::string bytes;
  };
  // What a file holds as the program sees it, and what is still only in memory.
  struct FileState {
    std::string path;
    std::string image;
    std::vector<Change> unsynced;
  };

  // Internals for the C callbacks.
  struct Handle;
  int open(const char* name, Handle* handle, int flags, int* out_flags);
  int del(const char* name, int sync_dir);
  int access(const char* name, int flags, int* out);
  // Counts a change; false if the power is off (or went off just now).
  bool change_allowed();
  bool disk_full() const;
  sqlite3_vfs* base() const { return base_; }
  std::mutex& mutex() const { return mutex_; }
  void closed();

 private:
  sqlite3_vfs* base_;
  sqlite3_vfs vfs_{};
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<FileState>> files_;
  uint64_t changes_ = 0;
  uint64_t cut_at_ = 0;  // 0: no cut planned
  bool cut_ = false;
  bool full_ = false;
  bool read_only_ = false;
  bool shared_memory_ = true;
  int open_ = 0;
};

}  // namespace storetest
