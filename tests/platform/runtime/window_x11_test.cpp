// The window front end on a bare X server (a virtual one of our own, with no window manager):
// full screen and back, with the frame and the pointer following the window's real size.
#include <SDL.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/window.h"
#include "platform/runtime/window_size.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/store/preference_store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_rect.h"
#include "support/scoped_env.h"
#include "support/virtual_display.h"

// Last: Xlib's macros (None, Status, ...) clash with names above.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

constexpr int kScreenW = 1280, kScreenH = 1024;

SDL_Window* the_window() {
  for (Uint32 id = 1; id < 10000; ++id)
    if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
  return nullptr;
}

// The size the X server gives the window: what is really on screen.
SDL_Rect real_geometry(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
  XWindowAttributes a;
  if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &a)) return {};
  return {a.x, a.y, a.width, a.height};
}

void push_key(SDL_Keycode key) {
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
  }
}

// A click where the X server would report it: at the canvas point's pixel in the window
// as it really is.
void push_click(SDL_Window* window, pf::Vec2 canvas_point) {
  const SDL_Rect real = real_geometry(window);
  const pf::Vec2 at = pf::canvas_to_window(pf::letterbox(real.w, real.h), canvas_point);
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(at.x);
    e.button.y = static_cast<int>(at.y);
    SDL_PushEvent(&e);
  }
}

// Plays the player: F11, a click, F11 again, a click, noting the window's real size.
struct Player : pf::Component {
  pf::Vec2 target;
  int frame = 0;
  std::vector<SDL_Rect> seen;    // the real geometry at each click
  std::vector<SDL_Point> drawn;  // the size the frame is drawn for, then
  void note(SDL_Window* w) {
    seen.push_back(real_geometry(w));
    SDL_Point out{};
    SDL_GetRendererOutputSize(SDL_GetRenderer(w), &out.x, &out.y);
    drawn.push_back(out);
  }
  void on_update(float) override {
    SDL_Window* w = the_window();
    if (!w) return;
    switch (++frame) {
      case 3:
        push_key(SDLK_F11);
        break;
      case 30:
        note(w);
        push_click(w, target);
        break;
      case 40:
        push_key(SDLK_F11);
        break;
      case 70:
        note(w);
        push_click(w, target);
        break;
      case 80:
        engine().device->request_quit();
        break;
      default:
        break;
    }
  }
};

TEST(WindowOnBareX, FullScreenTwiceLeavesTheFrameAndClicksOnTheWindowAsItReallyIs) {
  cptest::VirtualDisplay display(kScreenW, kScreenH);
  if (!display.name()) GTEST_SKIP() << "no Xvfb to start";
  pf::set_log_to_stderr(false);
  cptest::ScopedEnv x{"DISPLAY", display.name()->c_str()};
  cptest::ScopedEnv driver{"SDL_VIDEODRIVER", "x11"};
  cptest::ScopedEnv render{"SDL_RENDER_DRIVER", "software"};
  pf::Runtime rt(pf::RuntimeOptions{.in_memory_store = true});
  ASSERT_TRUE(pf::save_window_size(rt.store(), {500, 750}));

  // A control away from the canvas centre, where a wrong scale or offset shows.
  pf::Object& control = *rt.scene().create("control").get();
  const pf::Vec2 target{100, 120};
  control.set_position({target.x, target.y, 0});
  control.add<pf::UiRect>(pf::UiRectDef{.size = {80, 80}});
  int clicks = 0;
  control.add<pf::Button>().add_listener([&] { ++clicks; });
  Player& player = rt.scene().create("player")->add<Player>();
  player.target = target;

  pf::WindowOptions options;
  options.max_frames = 200;
  ASSERT_EQ(pf::run_window(rt, options), 0);
  ASSERT_EQ(player.seen.size(), 2u);
  EXPECT_EQ(player.seen[0].w, kScreenW) << "full screen covers the display";
  EXPECT_EQ(player.seen[0].h, kScreenH);
  EXPECT_EQ(player.seen[1].w, 500) << "back to the window's own size";
  EXPECT_EQ(player.seen[1].h, 750);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(player.drawn[i].x, player.seen[i].w) << "the frame is drawn for the real window";
    EXPECT_EQ(player.drawn[i].y, player.seen[i].h);
  }
  EXPECT_EQ(clicks, 2) << "a click on the control reaches it in full screen and after";
}

// The class the X server knows the window by: what a desktop entry's StartupWMClass must name.
struct ClassReader : pf::Component {
  std::string res_class, res_name;
  void on_update(float) override {
    SDL_Window* w = the_window();
    if (!w || !res_class.empty()) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return;
    XClassHint hint{};
    if (!XGetClassHint(info.info.x11.display, info.info.x11.window, &hint)) return;
    res_class = hint.res_class ? hint.res_class : "";
    res_name = hint.res_name ? hint.res_name : "";
    XFree(hint.res_class);
    XFree(hint.res_name);
  }
};

TEST(WindowOnBareX, TheWindowClassIsTheOneSetNotTheFileName) {
  cptest::VirtualDisplay display(kScreenW, kScreenH);
  if (!display.name()) GTEST_SKIP() << "no Xvfb to start";
  pf::set_log_to_stderr(false);
  cptest::ScopedEnv x{"DISPLAY", display.name()->c_str()};
  cptest::ScopedEnv driver{"SDL_VIDEODRIVER", "x11"};
  cptest::ScopedEnv render{"SDL_RENDER_DRIVER", "software"};
  pf::set_window_class("some-game-class");
  pf::Runtime rt(pf::RuntimeOptions{.in_memory_store = true});
  ClassReader& reader = rt.scene().create("reader")->add<ClassReader>();
  pf::WindowOptions options;
  options.max_frames = 5;
  ASSERT_EQ(pf::run_window(rt, options), 0);
  pf::set_window_class("");
  EXPECT_EQ(reader.res_class, "some-game-class");
  EXPECT_EQ(reader.res_name, "some-game-class");
}

}  // namespace
