#pragma once
// Scripts and recordings are read whole before anything runs, and only from a regular file:
// a FIFO would block the open, a device would never end, and a read that fails must never
// pass for a short file.
#include <cstdint>
#include <string>

namespace app {

inline constexpr uint64_t kMaxInputBytes = 16 * 1024 * 1024;
inline constexpr uint64_t kMaxInputLines = 1000000;

// The whole of `path` in `text`; false with `error` saying why ("it is a folder", "it is
// larger than 16 MB", ...).
bool read_input_file(const std::string& path, std::string& text, std::string& error);

}  // namespace app
