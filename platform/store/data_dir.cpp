// Whether a data folder can hold the store and the log, asked before anything is opened.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "platform/store/preference_store.h"

namespace pf {
namespace fs = std::filesystem;

std::string PreferenceStore::prepare_data_dir(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return ec.message();
  if (!fs::is_directory(dir, ec)) return "it is not a folder";
  // Permissions alone do not tell (read-only mounts, special file systems): make a file.
  const fs::path probe = dir / (".write-check-" + std::to_string(::getpid()));
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return std::strerror(errno);
  ::close(fd);
  ::unlink(probe.c_str());
  return {};
}

}  // namespace pf
