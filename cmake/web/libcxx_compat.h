#pragma once
// Included first in every file of the browser build. Emscripten's C++ library (libc++ 14)
// lacks a few C++20 pieces the game uses; these stand in for them there and nowhere else.
#include <version>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <system_error>
#include <type_traits>

namespace std {

#ifndef __cpp_lib_bit_cast
template <class To, class From>
  requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
#endif

namespace cp_compat {
// The shortest "%.*g" text that reads back the same value: what to_chars gives for the
// numbers the game logs, though large and tiny ones may differ in form.
template <class T, T (*read)(const char*, char**)>
inline to_chars_result shortest(char* first, char* last, T value) {
  char buf[64];
  int n = 0;
  for (int precision = 1; precision <= 17; ++precision) {
    n = snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(value));
    if (read(buf, nullptr) == value) break;
  }
  if (n < 0 || n > last - first) return {last, errc::value_too_large};
  memcpy(first, buf, static_cast<size_t>(n));
  return {first + n, errc()};
}
}  // namespace cp_compat

inline to_chars_result to_chars(char* first, char* last, double value) {
  return cp_compat::shortest<double, strtod>(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, float value) {
  return cp_compat::shortest<float, strtof>(first, last, value);
}

namespace ranges {
struct cp_max_fn {
  template <class R>
  constexpr auto operator()(const R& r) const {
    auto it = std::begin(r);
    auto best = *it;
    for (++it; it != std::end(r); ++it)
      if (best < *it) best = *it;
    return best;
  }
};
inline constexpr cp_max_fn max{};
}  // namespace ranges

}  // namespace std
#endif
