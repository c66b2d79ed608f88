#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <vector>

#include "url_opening.h"

#if !defined(_WIN32) && !defined(__APPLE__) && !defined(__ANDROID__)
#include <spawn.h>
#include <sys/wait.h>
#define PF_DESKTOP_OPENER 1
extern char** environ;
#endif

namespace pf {
namespace {

#ifdef PF_DESKTOP_OPENER
// Openers still running when their watch stopped waiting; reaped on later openings, which
// may run on several threads at once.
std::mutex& openers_mutex() {
  static std::mutex m;
  return m;
}
std::vector<pid_t>& running_openers() {
  static std::vector<pid_t> pids;
  return pids;
}

void reap_openers() {
  const std::lock_guard lock(openers_mutex());
  auto& pids = running_openers();
  std::erase_if(pids, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

// Runs `program url` directly (no shell) and reports whether it opened the page: it must
// start, and exit with 0 or still be running (a browser it started in the foreground)
// after a short wait. xdg-open exits non-zero when it finds no browser.
bool run_opener(const std::string& program, const std::string& url, std::string& why) {
  reap_openers();
  std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  const int spawned = program.find('/') == std::string::npos
                          ? posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ)
                          : posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (spawned != 0) {
    why = program + " could not be started: " + std::strerror(spawned);
    return false;
  }
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
      // posix_spawnp reports a missing program as exit 127 on some C libraries.
      why = WIFEXITED(status) ? program + " exited with " + std::to_string(WEXITSTATUS(status))
                              : program + " was ended by a signal";
      return false;
    }
    if (done < 0 && errno != EINTR) {
      why = std::string("cannot wait for ") + program + ": " + std::strerror(errno);
      return false;
    }
    if (std::chrono::steady_clock::now() >= give_up) {
      const std::lock_guard lock(openers_mutex());
      running_openers().push_back(pid);
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}
#endif

}  // namespace

void start_url_opening(const std::string& address, const std::string& program, std::thread& watch,
                       std::function<void(bool opened, std::string why)> finish) {
#ifdef PF_DESKTOP_OPENER
  // SDL's opener reports success even when xdg-open is missing or fails, so run it here,
  // and watch it on a thread of its own.
  watch = std::thread([address, program, finish = std::move(finish)] {
    std::string why;
    const bool opened = run_opener(program, address, why);
    finish(opened, std::move(why));
  });
#else
  (void)program;
  (void)watch;
  // SDL starts the platform's opener directly (no shell), so the address is one argument.
  const bool opened = SDL_OpenURL(address.c_str()) == 0;
  finish(opened, opened ? std::string() : std::string(SDL_GetError()));
#endif
}

}  // namespace pf
