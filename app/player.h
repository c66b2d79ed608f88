#pragma once
// Playing a recording again and checking that it ends in the state it was made in.
#include <iosfwd>

#include "options.h"

namespace app {

// Plays the recording named by --replay; the exit code: 0 it matched, 1 it diverged, 2 it
// could not be played (unreadable, damaged, made under other rules).
int run_replay(const Options& o, std::ostream& out, std::ostream& err);

}  // namespace app
