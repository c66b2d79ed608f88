#pragma once
// What every front end does with its options before it runs anything: the terminal's log
// level set, the recording's target and the resources checked.
#include <iosfwd>
#include <optional>

#include "options.h"

namespace app {

// The exit code to end with when the recording's target or the resources will not do (one
// line on `err`); none to go on.
std::optional<int> start_run(const Options& o, std::ostream& err);

}  // namespace app
