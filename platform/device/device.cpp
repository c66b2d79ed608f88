#include "platform/device/device.h"

#include <SDL.h>

#include <algorithm>

#include "platform/core/log.h"

namespace pf {
namespace {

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

bool Device::open_url(std::string_view url) {
  if (!is_web_url(url)) {
    log_warning("Device: refusing to open \"" + printable(url) + "\": only http and https addresses are opened");
    return false;
  }
  opened_urls_.emplace_back(url);
  if (mode_ == DeviceMode::Headless) {
    log_info("Device: would open " + opened_urls_.back());
    return true;
  }
  // SDL starts the platform's opener directly (no shell), so the address is one argument.
  if (SDL_OpenURL(opened_urls_.back().c_str()) != 0) {
    log_error("Device: cannot open " + opened_urls_.back() + ": " + SDL_GetError());
    return false;
  }
  return true;
}

void Device::set_background(bool background) {
  if (background == in_background_) return;
  in_background_ = background;
  app_state_listeners_.notify(background);
}

}  // namespace pf
