#pragma once
// The seed of the game's random numbers for a session a player plays: the one asked for on
// the command line (or the page's address), else a fresh one from the system, so no two
// sessions draw the same numbers. Headless runs, tests and tools keep their fixed default.
#include <cstdint>
#include <functional>

#include "options.h"

namespace app {

// `entropy` is asked only when no seed was given.
uint64_t session_seed(const Options& o, const std::function<uint64_t()>& entropy);
// 64 bits from the system's entropy source.
uint64_t system_entropy();
// The info line that says which seed a session plays, so it can be played again.
void log_seed(uint64_t seed, bool drawn);

}  // namespace app
