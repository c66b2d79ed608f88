#include "run_start.h"

#include <ostream>
#include <string>

#include "cli/command_line.h"
#include "cli/game_resources.h"
#include "platform/core/log.h"
#include "recorder.h"

namespace app {

std::optional<int> start_run(const Options& o, std::ostream& err) {
  // Before anything logs; every front end, the lab and scenarios alike, follows it.
  pf::set_stderr_level(o.verbose ? pf::LogLevel::Info : pf::LogLevel::Warning);
  // Before the run: a recording replaces nothing but a recording.
  if (!o.record.empty()) {
    if (const std::string why = record_target_problem(o.record); !why.empty()) {
      err << "candy-pinball: will not write the recording to " << o.record << ": " << why << std::endl;
      return cli::kBadCommandLineExit;
    }
  }
  if (!cli::use_game_resources("candy-pinball", o.resources, err)) return cli::kBadCommandLineExit;
  return std::nullopt;
}

}  // namespace app
