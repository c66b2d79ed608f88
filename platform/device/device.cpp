/*
 * Passes display requests and background changes on to listeners, and opens web addresses without
 * holding up the caller. A display request is stored first and then handed over whole, with SDL
 * touched only in window mode. An address being opened becomes an Opening, which its watch may
 * complete on another thread; it stays in openings_ until deliver_url_outcomes joins the watch and
 * runs the outcome on the calling thread, so that method has to be called regularly.
 */
#include "platform/device/device.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/log.h"
#include "url_opening.h"

namespace pf {
namespace {

// Only `s` is folded to lower case, so `prefix` must already be lower case.
bool starts_with_nocase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// For log lines: an address as given, but with control characters made visible.
std::string printable(std::string_view s) {
  std::string out;
  // The cast keeps bytes of 0x80 and above, as in UTF-8 text, from turning negative where char is
  // signed and being replaced too.
  for (char c : s.substr(0, 200)) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
  if (s.size() > 200) out += "...";
  return out;
}

bool video_up() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }


}  // namespace

bool is_web_url(std::string_view url) {
  size_t rest = 0;
  if (starts_with_nocase(url, "https://"))
    rest = 8;
  else if (starts_with_nocase(url, "http://"))
    rest = 7;
  else
    return false;
  for (char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
  // A host must follow the scheme.
  return rest < url.size() && url[rest] != '/' && url[rest] != '?' && url[rest] != '#';
}

void Device::request_portrait() {
  display_.portrait = true;
  if (mode_ == DeviceMode::Window) SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait PortraitUpsideDown");
  display_changed();
}

void Device::request_resolution(int width, int height, bool fullscreen) {
  if (width <= 0 || height <= 0) {
    log_warning("Device: ignoring a display size of " + std::to_string(width) + "x" + std::to_string(height));
    return;
  }
  display_.width = width;
  display_.height = height;
  // Stored even where the desktop ignores it, so the display listener still sees the request.
  display_.fullscreen = fullscreen;
#if !defined(__ANDROID__) && !defined(__IPHONEOS__)
  // On a desktop full screen is the player's choice (F11), not the game's.
  if (fullscreen && mode_ == DeviceMode::Window)
    log_info("Device: full screen requested; ignored on a desktop (F11 switches it)");
#endif
  display_changed();
}

void Device::set_keep_screen_on(bool on) {
  display_.keep_screen_on = on;
  // The screen saver calls need SDL's video subsystem; without it the wish is only stored and
  // passed on.
  if (mode_ == DeviceMode::Window && video_up()) {
    if (on)
      SDL_DisableScreenSaver();
    else
      SDL_EnableScreenSaver();
  }
  display_changed();
}

void Device::display_changed() {
  if (display_listener_) display_listener_(display_);
}

// One address being opened: its watch, and what it found once done.
struct Device::Opening {
  std::string address;
  std::function<void(bool)> outcome;
  std::thread watch;
  bool done = false;  // under openings_mutex_
  // Set under the same lock before done, so whoever sees done as true there also sees the final
  // result.
  bool opened = false;
  std::string why;
};

Device::Device(DeviceMode mode) : mode_(mode) {}

Device::~Device() {
  std::vector<std::unique_ptr<Opening>> openings;
  {
    const std::lock_guard lock(openings_mutex_);
    // Taken out under the lock but joined after it is released: a watch that is finishing needs
    // the same mutex, so joining while holding it would deadlock. Outcomes still pending are
    // dropped without being called.
    openings.swap(openings_);
  }
  for (auto& o : openings)
    if (o->watch.joinable()) o->watch.join();
}

bool Device::open_url(std::string_view url, std::function<void(bool opened)> outcome) {
  if (!is_web_url(url)) {
    log_warning("Device: refusing to open \"" + printable(url) + "\": only http and https addresses are opened");
    return false;
  }
  // Recorded before the mode check, so headless runs list the address too, although they return
  // false.
  opened_urls_.emplace_back(url);
  const std::string& address = opened_urls_.back();
  if (mode_ == DeviceMode::Headless) {
    log_info("Device: no browser in a headless run; not opened: " + address);
    return false;
  }
  auto opening = std::make_unique<Opening>();
  opening->address = address;
  opening->outcome = std::move(outcome);
  // The heap object stays put when its unique_ptr moves between vectors, so the callback's
  // reference remains valid until the watch has been joined.
  Opening& o = *opening;
  start_url_opening(address, url_opener_, o.watch, [this, &o](bool opened, std::string why) {
    const std::lock_guard done(openings_mutex_);
    o.opened = opened;
    o.why = std::move(why);
    o.done = true;
  });
  // Locked only after the start, because the finish callback takes this mutex and may run before
  // start_url_opening returns. An opening can therefore already be done when it is added.
  const std::lock_guard lock(openings_mutex_);
  openings_.push_back(std::move(opening));
  return true;
}

void Device::deliver_url_outcomes() {
  std::vector<std::unique_ptr<Opening>> ended;
  {
    const std::lock_guard lock(openings_mutex_);
    if (openings_.empty()) return;
    for (auto& o : openings_)
      if (o->done) ended.push_back(std::move(o));
    std::erase(openings_, nullptr);
  }
  // Runs without the lock, so an outcome may call open_url or url_openings, which take it.
  for (auto& o : ended) {
    if (o->watch.joinable()) o->watch.join();
    if (!o->opened) log_error("Device: cannot open " + o->address + ": " + o->why);
    if (o->outcome) o->outcome(o->opened);
  }
}

size_t Device::url_openings() const {
  const std::lock_guard lock(openings_mutex_);
  // Counts finished openings too, until their outcomes are delivered.
  return openings_.size();
}

void Device::set_background(bool background) {
  // Repeated reports of the same state, such as "will enter" followed by "did enter" background,
  // reach the listeners once.
  if (background == in_background_) return;
  in_background_ = background;
  app_state_listeners_.notify(background);
}

}  // namespace pf
