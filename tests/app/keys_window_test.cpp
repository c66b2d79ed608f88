// The keys through the window's own event path, on a virtual display: SDL key events as the
// keyboard sends them reach the lobby's focus ring, Enter and the double Escape.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game_setup.h"
#include "keys.h"
#include "options.h"
#include "platform/core/log.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/window.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/ui/ui_system.h"
#include "support/scoped_env.h"
#include "support/virtual_display.h"

namespace {

void push_key(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
  }
}

// Steps each waiting for its condition (a few frames at most after its key), then pressing
// the next key; what each step found is kept for the test to check.
struct Step {
  const char* what;
  std::function<bool()> ready;
  SDL_Keycode key;
  Uint16 mod = KMOD_NONE;
};

TEST(KeysInTheWindow, EnterArrowsTabAndDoubleEscapeThroughSdlEvents) {
  cptest::VirtualDisplay display(800, 1000);
  if (!display.name()) GTEST_SKIP() << "no Xvfb to start";
  pf::set_log_to_stderr(false);
  cptest::ScopedEnv x{"DISPLAY", display.name()->c_str()};
  cptest::ScopedEnv driver{"SDL_VIDEODRIVER", "x11"};
  cptest::ScopedEnv render{"SDL_RENDER_DRIVER", "software"};
  pf::Runtime rt(pf::RuntimeOptions{.in_memory_store = true, .windowed = true, .language_override = "en"});
  app::Options o;
  o.ads = "none";
  app::register_templates(rt);
  app::start_game(rt, o, false);

  auto shown = [&](const char* name) {
    pf::Object* c = rt.ui().find_control(name);
    return c && c->shown();
  };
  auto focus = [&](const char* name) { return [&, name] { return app::key_focus(rt) == name; }; };
  const std::vector<Step> steps = {
      {"the lobby", [&] { return shown("BTN_QUIT") && rt.scene().find("MyLobby"); }, SDLK_DOWN},
      {"the ring on the first game", focus("BTN_PlayPinBall"), SDLK_DOWN},
      {"the ring on the second game", focus("BTN_PlayPinBall_B"), SDLK_TAB, KMOD_LSHIFT},
      {"Shift+Tab back to the first", focus("BTN_PlayPinBall"), SDLK_TAB},
      {"Tab on to the second", focus("BTN_PlayPinBall_B"), SDLK_KP_ENTER},
      {"keypad Enter opened the score game", [&] { return shown("BTN_StartGame"); }, SDLK_RETURN},
      {"Enter paid for a game", [&] { return shown("BTN_FireBall"); }, SDLK_ESCAPE},
      {"a first Escape asks", [&] { return !app::key_hint(rt).empty() && shown("BTN_Exit"); }, SDLK_ESCAPE},
      {"the second leaves", [&] { return shown("BTN_QUIT"); }, SDLK_ESCAPE},
      {"a first Escape in the lobby asks", [&] { return app::key_hint(rt) == "press Esc again to quit"; },
       SDLK_ESCAPE},
  };
  size_t at = 0;
  int waited = 0;
  std::vector<std::string> reached;
  pf::WindowOptions w;
  w.max_frames = 3000;
  w.on_key = [&rt](pf::Key key, bool down) { app::handle_key(rt, key, down); };
  w.before_frame = [&] {
    if (at >= steps.size()) return;
    const Step& s = steps[at];
    // The lobby may take the start-up screen's time; every other step a few frames.
    if (!s.ready()) {
      if (at > 0 && ++waited > 30) at = steps.size();
      return;
    }
    reached.push_back(s.what);
    push_key(s.key, s.mod);
    waited = 0;
    ++at;
  };
  ASSERT_EQ(pf::run_window(rt, w), 0);
  std::vector<std::string> all;
  for (const Step& s : steps) all.push_back(s.what);
  EXPECT_EQ(reached, all);
  EXPECT_TRUE(rt.quit_requested()) << "the second Escape in the lobby quit";
}

}  // namespace
