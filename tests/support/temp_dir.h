/*
 * Owns one uniquely named directory for the lifetime of an object: the constructor creates it and
 * the destructor deletes it with its contents.
 */
#pragma once
// A fresh folder under the system's temporary directory, removed when the test ends.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

namespace cptest {

class TempDir {
 public:
  explicit TempDir(const std::string& tag = "cp") {
    static std::atomic<int> counter{0};
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
      path_ = base / (tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
      std::error_code ec;
      // False when the name already exists, as after an earlier process with the same pid, so the
      // next counter value is tried.
      if (std::filesystem::create_directory(path_, ec)) break;
    }
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& rel) const { return path_ / rel; }

 private:
  std::filesystem::path path_;
};

}  // namespace cptest
