#pragma once
// What the direct network's core, banner and full-screen parts share: its error codes, its
// log lines and the small steps every handler goes through.
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "platform/ads/direct_sdk.h"
#include "platform/core/log.h"

namespace pf::ads::direct {

inline constexpr int kInternalError = 0;
inline constexpr int kAlreadyUsed = 1;
inline constexpr int kNetworkError = 2;
inline constexpr int kNoFill = 3;
inline constexpr int kForced = 9;

inline std::string describe(AdFormat format, const std::string& unit) {
  return std::string(ad_format_name(format)) + " " + unit;
}

inline void say(const std::string& what) { log_info("direct network: " + what); }

inline void say_load_result(AdFormat format, const std::string& unit,
                            const std::optional<DirectError>& error) {
  say((error ? "load failed: " : "filled: ") + describe(format, unit) + (error ? ": " + error->message : ""));
}

// Handlers are set from any thread, so each is stored under its owner's lock.
template <class Handler>
void store(std::mutex& mutex, Handler& slot, Handler handler) {
  std::lock_guard lock(mutex);
  slot = std::move(handler);
}

// A call of `handler` with `args` for the network's thread; nothing when no handler is set.
template <class Handler, class... Args>
auto call_of(Handler handler, Args... args) {
  return [handler = std::move(handler), ... args = std::move(args)] {
    if (handler) handler(args...);
  };
}

}  // namespace pf::ads::direct
