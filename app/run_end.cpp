#include "run_end.h"

#include <cstdio>
#include <iostream>
#include <string>

#include "game_state.h"
#include "platform/core/log.h"
#include "platform/render/screenshot.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/stop_signals.h"
#include "platform/scene/engine.h"
#include "platform/store/preference_store.h"

namespace app {

bool report_unsaved(pf::Runtime& rt, std::ostream& err) {
  // The count covers the whole run, so one early failure is still reported here even if later
  // flushes succeeded.
  const int failed = rt.store().failed_flushes();
  if (failed == 0) return true;
  err << "candy-pinball: " << failed << (failed == 1 ? " save" : " saves")
      << " not written: " << rt.store().save_problem() << "\n" << std::flush;
  return false;
}

int finish_run(pf::Runtime& rt, const RunEnd& end) { return finish_run(rt, end, std::cout, std::cerr); }

int finish_run(pf::Runtime& rt, const RunEnd& end, std::ostream& out, std::ostream& err) {
  int rc = end.rc;
  if (const int signal = pf::stop_signal())
    pf::log_info(std::string("stopping: ") + pf::stop_signal_name(signal) + " received");
  // Whatever is still pending gets its last chance; a failure is counted with the others.
  rt.store().flush();
  if (end.summary) {
    const nlohmann::json state = game_state(rt);
    char line[256];
    std::snprintf(line, sizeof line, "%s: %llu frames (%.1f s of game time), screen %s, credit %d, candy %d",
                  end.front_end, static_cast<unsigned long long>(rt.engine().clock.frame), rt.engine().time(),
                  state["screen"].get<std::string>().c_str(), state["credit"].get<int>(), state["candy"].get<int>());
    out << line << "\n";
  }
  if (!end.picture.empty()) {
    // A failed picture has been logged where it failed; only a written one is named.
    if (rt.pictures().write_png(end.picture))
      out << "screenshot: " << end.picture.string() << "\n";
    else
      rc = 1;
  }
  out << std::flush;
  // The warnings held back as repeats, before the run's own last line.
  pf::report_repeated_lines();
  if (!report_unsaved(rt, err) && rc == 0) rc = 1;
  return rc;
}

}  // namespace app
