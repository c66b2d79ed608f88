#pragma once
// A self-playing run as the command line asks for one: the player with its game, count and
// seed, and its verdict at the run's end.
#include "autoplay.h"
#include "options.h"

namespace app {

AutoPlayer& AddAutoPlayer(pf::Runtime& rt, const Options& o, AutoGame game);

// Whether the player played every game it was asked for; says why not on standard error. A
// stop signal is the orderly end the user asked for, not a failure.
bool autoplay_done(const AutoPlayer& player, const Options& o);

}  // namespace app
