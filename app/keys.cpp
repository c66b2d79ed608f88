#include "keys.h"

#include "platform/device/device.h"
#include "recorder.h"
#include "platform/runtime/runtime.h"
#include "platform/scene/object.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_system.h"

namespace app {
namespace {

pf::Object* shown_control(pf::Runtime& rt, std::string_view name) {
  pf::Object* o = rt.ui().find_control(name);
  return o && o->shown() ? o : nullptr;
}

// Only as a click would: a message or an advertisement over the button holds it back.
bool on_top(pf::Runtime& rt, pf::Object& o) { return rt.ui().control_at(rt.ui().control_center(o)) == &o; }

void click(pf::Object& o) {
  if (auto* button = o.get<pf::Button>()) button->click();
}

}  // namespace

void handle_key(pf::Runtime& rt, pf::Key key, bool down) {
  const Recorder::KeyScope recorded(rt, key, down);
  if (key == pf::Key::Space || key == pf::Key::PadSouth) {
    // The pointer goes down and up over the fire button, so a launch is exactly a press.
    // A release goes to the button even if it was hidden meanwhile, so no press is left open.
    pf::Object* fire = down ? shown_control(rt, "BTN_FireBall") : rt.ui().find_control("BTN_FireBall");
    if (!fire) return;
    const pf::Vec2 at = rt.ui().control_center(*fire);
    rt.post_pointer({pf::PointerAction::Move, at});
    rt.post_pointer({down ? pf::PointerAction::Down : pf::PointerAction::Up, at});
    return;
  }
  if (!down) return;
  if (key == pf::Key::Escape || key == pf::Key::PadEast) {
    for (const char* name : {"BTN_Exit", "BTN_QUIT"}) {
      if (pf::Object* o = shown_control(rt, name)) {
        if (on_top(rt, *o)) click(*o);
        return;
      }
    }
    rt.device().request_quit();
    return;
  }
  if (key == pf::Key::PadStart) {
    // A game's start or OK button, or the message's OK: the one a tap on it would reach.
    for (const char* name : {"Btn_OK", "BTN_OK", "BTN_StartGame"}) {
      pf::Object* o = shown_control(rt, name);
      if (o && on_top(rt, *o)) {
        click(*o);
        return;
      }
    }
  }
}

}  // namespace app
