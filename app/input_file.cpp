/*
 * Reads a whole regular file into memory under a byte limit and a line limit. Every failure leaves
 * the text empty and a reason in the error string, so a caller cannot mistake a partial read for a
 * short file.
 */
#include "input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace app {
namespace {

std::string system_error(int code) { return std::strerror(code); }

// Owns one descriptor and closes it on every return path. Copying is deleted because two owners
// would close the same number twice.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

bool read_input_file(const std::string& path, std::string& text, std::string& error) {
  text.clear();
  // Not blocking: a FIFO with no writer would hold the open for ever.
  Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) {
    error = system_error(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) {
    error = system_error(errno);
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    error = "it is a folder";
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    error = "it is not a regular file";
    return false;
  }
  const std::string too_big = "it is larger than " + std::to_string(kMaxInputBytes / (1024 * 1024)) + " MB";
  // Refuses a large file before reading any of it; exactly 16777216 bytes still pass.
  if (static_cast<uint64_t>(st.st_size) > kMaxInputBytes) {
    error = too_big;
    return false;
  }
  // The file may grow while it is read: one byte past the limit tells.
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buf, sizeof buf);
    // A signal that interrupts the read is no failure, so the read is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = "reading it failed: " + system_error(errno);
      text.clear();
      return false;
    }
    if (n == 0) break;
    text.append(buf, static_cast<size_t>(n));
    if (text.size() > kMaxInputBytes) {
      error = too_big;
      text.clear();
      return false;
    }
  }
  // Counts line ends, so 1000000 of them followed by an unterminated last line still pass.
  if (static_cast<uint64_t>(std::count(text.begin(), text.end(), '\n')) > kMaxInputLines) {
    error = "it has more than " + std::to_string(kMaxInputLines) + " lines";
    text.clear();
    return false;
  }
  return true;
}

}  // namespace app
