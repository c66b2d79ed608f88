#pragma once
// Keeps two copies of the game off one store file: the first copy holds an advisory lock on
// "<file>.lock" for as long as its store lives. Stores within one process share the lock.
#include <filesystem>
#include <memory>
#include <string>

namespace pf::store_detail {

class CopyLock {
 public:
  // The lock of `file` for this process. Null with `other_copy` set when another process
  // holds it; null with `why` set when the lock cannot be taken or made at all (the lock
  // file is a folder, or may not be opened). Either way another copy may be saving there.
  static std::shared_ptr<CopyLock> take(const std::filesystem::path& file, bool& other_copy, std::string& why);
  static std::filesystem::path lock_file(const std::filesystem::path& file);

  CopyLock(int fd, std::string key) : fd_(fd), key_(std::move(key)) {}
  ~CopyLock();
  CopyLock(const CopyLock&) = delete;
  CopyLock& operator=(const CopyLock&) = delete;

 private:
  int fd_;
  std::string key_;
};

// Whether the front end's store files need the lock: the desktop's do (desktop/saves_copy.cpp).
// A page's files are its own memory, which no other copy can open (and the page offers no
// file locks); the page's tabs share the saves by a lock of their own (page/saves_owner.js).
bool copy_lock_needed();

}  // namespace pf::store_detail
