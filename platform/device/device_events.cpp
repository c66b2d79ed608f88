// The SDL events that mean background, foreground or quit.
#include <SDL.h>

#include "platform/device/device.h"

namespace pf {

bool Device::handle_sdl_event(const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        // Background is a window the player cannot see. Focus alone is not: another window
        // clicked, or the page's address bar, leaves the game in sight.
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          notify_background();
          return true;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
          notify_foreground();
          return true;
        default:
          return false;
      }
    // Phones: the system may stop the app soon after "will enter background", so react
    // then rather than after the fact.
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      notify_background();
      return true;
    case SDL_APP_DIDENTERFOREGROUND:
      notify_foreground();
      return true;
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      request_quit();
      return true;
    default:
      return false;
  }
}

}  // namespace pf
