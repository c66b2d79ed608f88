/*
 * Takes an exclusive lock on a file beside the store file and shares it within the process. take()
 * looks in a mutex-guarded map of weak pointers before it opens anything, so the callers' shared
 * pointers alone decide how long the lock lives.
 */
#include "copy_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <system_error>

namespace pf::store_detail {
namespace {

struct Held {
  std::mutex mutex;
  std::map<std::string, std::weak_ptr<CopyLock>> locks;
};

Held& held() {
  static Held h;
  return h;
}

}  // namespace

std::filesystem::path CopyLock::lock_file(const std::filesystem::path& file) {
  std::filesystem::path lock = file;
  lock += ".lock";
  return lock;
}

std::shared_ptr<CopyLock> CopyLock::take(const std::filesystem::path& file, bool& other_copy, std::string& why) {
  other_copy = false;
  why.clear();
  const std::filesystem::path lock_file = CopyLock::lock_file(file);
  std::error_code ec;
  // Different spellings of one path must give one key; the weak form also accepts a lock file that
  // does not exist yet.
  std::filesystem::path absolute = std::filesystem::weakly_canonical(lock_file, ec);
  if (ec) absolute = std::filesystem::absolute(lock_file, ec).lexically_normal();
  const std::string key = absolute.string();

  Held& h = held();
  std::lock_guard lock(h.mutex);
  // flock() belongs to the open file, so a second open in this process would be refused just as
  // another process is.
  if (auto live = h.locks[key].lock()) return live;
  const int fd = ::open(lock_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    why = std::error_code(errno, std::generic_category()).message();
    return nullptr;
  }
  // The lock goes with the open file, so a copy that crashes frees the folder at once.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // errno is read before close() can change it.
    other_copy = errno == EWOULDBLOCK;
    if (!other_copy) why = std::error_code(errno, std::generic_category()).message();
    ::close(fd);
    return nullptr;
  }
  auto taken = std::make_shared<CopyLock>(fd, key);
  h.locks[key] = taken;
  return taken;
}

CopyLock::~CopyLock() {
  Held& h = held();
  std::lock_guard lock(h.mutex);
  ::close(fd_);
  // An entry that is not expired belongs to a newer lock under the same key and stays.
  if (const auto it = h.locks.find(key_); it != h.locks.end() && it->second.expired()) h.locks.erase(it);
}

}  // namespace pf::store_detail
