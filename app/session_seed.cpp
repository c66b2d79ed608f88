/*
 * Picks the seed a session plays, given or drawn, and logs it so the session can be repeated.
 */
#include "session_seed.h"

#include <random>
#include <string>

#include "platform/core/log.h"

namespace app {

uint64_t session_seed(const Options& o, const std::function<uint64_t()>& entropy) {
  return o.seed_given ? o.seed : entropy();
}

uint64_t system_entropy() {
  std::random_device device;
  static_assert(sizeof(std::random_device::result_type) >= 4);
  const uint64_t high = device(), low = device();
  // The first draw fills the upper half: draws of 1 and 2 give 0x100000002.
  return (high << 32) ^ low;
}

void log_seed(uint64_t seed, bool drawn) {
  const std::string n = std::to_string(seed);
  pf::log_info("seed " + n + (drawn ? " (drawn for this session; --seed " + n + " plays it again)" : ""));
}

}  // namespace app
