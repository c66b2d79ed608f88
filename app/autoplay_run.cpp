/*
 * Turns the command line's options into an AutoplaySetup and, at the run's end, the player's
 * results into a success flag, with a line on standard error when games are missing.
 */
#include "autoplay_run.h"

#include <cstdio>

#include "platform/runtime/stop_signals.h"

namespace app {

AutoPlayer& AddAutoPlayer(pf::Runtime& rt, const Options& o, AutoGame game) {
  AutoplaySetup setup;
  setup.game = game;
  // The default of 1 must match the one in autoplay_done, or a full run would be judged short.
  setup.games = static_cast<int>(o.games.value_or(1));
  setup.seed = o.seed;
  return AddAutoPlayer(rt, setup);
}

bool autoplay_done(const AutoPlayer& player, const Options& o) {
  const unsigned long long asked = o.games.value_or(1);
  const size_t played = player.results().size();
  if (!player.failure().empty()) {
    std::fprintf(stderr, "candy-pinball: autoplay gave up after %zu of %llu games: %s\n", played, asked,
                 player.failure().c_str());
    return false;
  }
  // Tested before the signal, so one that arrives after the last game prints nothing.
  if (played >= asked) return true;
  if (pf::stop_signal() != 0) {
    std::fprintf(stderr, "candy-pinball: autoplay stopped by signal after %zu of %llu games\n", played, asked);
    return true;
  }
  std::fprintf(stderr, "candy-pinball: autoplay stopped after %zu of %llu games\n", played, asked);
  return false;
}

}  // namespace app
