#pragma once
// Numbers in log lines as the shortest text that reads back the same value ("5", "0.5").
#include <array>
#include <charconv>
#include <string>

inline std::string ShortNumber(double value) {
  std::array<char, 32> buf{};
  auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value);
  return ec == std::errc() ? std::string(buf.data(), end) : std::to_string(value);
}

inline std::string ShortNumber(float value) {
  std::array<char, 32> buf{};
  auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value);
  return ec == std::errc() ? std::string(buf.data(), end) : std::to_string(value);
}
