#pragma once
// The game in a window, as the desktop and the page both play it: the session's seed, the
// runtime, the recording, the game with its ads, the sounds, the save notice, the
// self-playing player, the window's options, and the run's end. Where the front ends differ
// (the seed's source, where saves and the log go) they say so through the hooks; what only
// one of them does (the desktop's icon and exit code, the page's exports and its own end
// page) stays in its own main.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "options.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/window.h"
#include "recorder.h"

namespace app {

class AutoPlayer;
class SaveNotice;

struct WindowedHooks {
  // The seed's source when none was given: the system's, or the browser's.
  std::function<uint64_t()> entropy;
  // Completes the runtime's options: where the saves and the log go.
  std::function<void(pf::RuntimeOptions&)> saves;
};

class WindowedSession {
 public:
  WindowedSession(Options o, const WindowedHooks& hooks);
  ~WindowedSession();
  WindowedSession(const WindowedSession&) = delete;
  WindowedSession& operator=(const WindowedSession&) = delete;

  pf::Runtime& runtime() { return rt_; }
  const pf::Runtime& runtime() const { return rt_; }
  // With the session's seed, drawn or given.
  const Options& options() const { return o_; }
  SaveNotice& save_notice() { return *notice_; }
  const SaveNotice& save_notice() const { return *notice_; }
  // What the window measures, filled as its loop goes.
  pf::WindowReport& report() { return report_; }
  const pf::WindowReport& report() const { return report_; }

  // The frame limit, the keys, the sprites to warm and when the process started.
  pf::WindowOptions window_options(std::chrono::steady_clock::time_point launched);
  // After the window's loop ended with `rc`: the window's figures on standard output, the
  // player's and the recording's verdicts, then the run's end. Returns the exit code.
  int finish(int rc);

 private:
  Options o_;
  pf::Runtime rt_;
  std::optional<Recorder> recorder_;
  AutoPlayer* player_ = nullptr;
  SaveNotice* notice_ = nullptr;
  pf::WindowReport report_;
};

}  // namespace app
