#pragma once
// The device the game runs on: its language, display requests, the browser, quitting, and
// the app going to the background and back. Works headless: requests are recorded, a web
// address is recorded instead of opened, and SDL is only touched in window mode.
// Main thread only (an opener program is waited for on a thread of its own).
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/listeners.h"
#include "platform/device/language.h"

union SDL_Event;

namespace pf {

enum class DeviceMode {
  Headless,  // no window: nothing leaves the process
  Window,    // an SDL video front end: requests go to SDL, addresses open in the browser
};

// What the game asked of the display; the window front end applies what it can.
struct DisplayRequests {
  bool portrait = false;
  int width = 0;  // 0: no resolution requested
  int height = 0;
  bool fullscreen = false;
  bool keep_screen_on = false;
};

// Only absolute http and https addresses with a host and without spaces or control
// characters are opened.
bool is_web_url(std::string_view url);

class Device {
 public:
  explicit Device(DeviceMode mode = DeviceMode::Headless);
  // Waits for the openers still being watched (each for at most a few seconds).
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  DeviceMode mode() const { return mode_; }

  // The override (the command line's language), else the first of the platform's
  // preferred locales, else LC_ALL, LC_MESSAGES, LANG; "C" and "POSIX" are skipped.
  SystemLanguage system_language() const;
  // Empty clears the override. A code naming no language we tell apart is refused with
  // one warning line, and the system's language stays in use; false then.
  bool set_language_override(std::string code);

  void request_portrait();
  void request_resolution(int width, int height, bool fullscreen);
  // True keeps the screen from sleeping while the game runs.
  void set_keep_screen_on(bool on);
  const DisplayRequests& display_requests() const { return display_; }
  // Called after every change of the requests (the window front end resizes itself).
  void set_display_listener(std::function<void(const DisplayRequests&)> listener) {
    display_listener_ = std::move(listener);
  }

  // Opens a web address in the browser, without a shell. Anything but is_web_url is
  // refused with a warning line. Every accepted address is recorded. False when it cannot
  // be opened at all (refused, or headless, where there is no browser); true when opening
  // has begun. Whether a browser was reached comes later, through `outcome`, from
  // deliver_url_outcomes() in a later frame: on a desktop the opener program (xdg-open)
  // gets the address as its one argument and must start and not fail, and it is waited
  // for off the frame thread, since it can take a quarter of a second.
  bool open_url(std::string_view url, std::function<void(bool opened)> outcome = {});
  // Runs the outcomes of the openings that have ended (the frame calls it).
  void deliver_url_outcomes();
  // Openings whose outcome is not delivered yet.
  size_t url_openings() const;
  // The desktop opener program, looked up on PATH unless it holds a "/".
  void set_url_opener(std::string program) { url_opener_ = std::move(program); }
  const std::vector<std::string>& opened_urls() const { return opened_urls_; }

  // Ends the app: the runtime polls the flag and leaves its loop.
  void request_quit() { quit_requested_ = true; }
  bool quit_requested() const { return quit_requested_; }

  // Listeners hear `true` when the app goes to the background and `false` when it comes
  // back; repeated notices of the same state are dropped. Returns an id for removal.
  int add_app_state_listener(std::function<void(bool paused)> listener) {
    return app_state_listeners_.add(std::move(listener));
  }
  void remove_app_state_listener(int id) { app_state_listeners_.remove(id); }
  void notify_background() { set_background(true); }
  void notify_foreground() { set_background(false); }
  bool in_background() const { return in_background_; }

  // Feeds an SDL event: window minimised, hidden or unfocused, or the phone's
  // will-enter-background, means background; restored, shown, focused or
  // did-enter-foreground means foreground; quit and terminating request a quit.
  // Returns whether the event meant anything here.
  bool handle_sdl_event(const SDL_Event& event);

 private:
  void set_background(bool background);
  void display_changed();

  DeviceMode mode_;
  std::string language_override_;
  DisplayRequests display_;
  std::function<void(const DisplayRequests&)> display_listener_;
  std::vector<std::string> opened_urls_;
  std::string url_opener_ = "xdg-open";
  struct Opening;
  mutable std::mutex openings_mutex_;
  std::vector<std::unique_ptr<Opening>> openings_;
  bool quit_requested_ = false;
  bool in_background_ = false;
  ListenerList<bool> app_state_listeners_;
};

}  // namespace pf
