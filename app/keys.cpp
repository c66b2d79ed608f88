/*
 * Maps keys and pad buttons to what a pointer would do on the controls now on screen. The fire key
 * posts real pointer events, while the other keys act on the press alone and call a button's click
 * directly, after checking that nothing covers it. What must last between presses, the pending
 * Escape and the lobby focus, lives in a KeyNavigator on an object that outlives screen changes.
 * The hint and the ring it draws are children of the current screen and cannot be hit by the
 * pointer.
 */
#include "keys.h"

#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "game/data/game_session.h"
#include "game/games.h"
#include "game/play/play_screen.h"
#include "platform/device/device.h"
#include "platform/runtime/runtime.h"
#include "platform/scene/component.h"
#include "platform/scene/engine.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"
#include "recorder.h"

namespace app {
namespace {

constexpr std::string_view kNavigatorName = "KeyNavigator";
constexpr std::string_view kRingName = "FocusRing";
constexpr std::string_view kHintName = "Txt_KeyHint";
// Over every screen's own controls, under the advertisements.
constexpr int kOrderKeys = 900;
constexpr float kRingWidth = 5;
constexpr float kRingMargin = 6;
constexpr pf::Color kRingColor{255, 226, 122, 255};
// Over the middle of a board (pins only), and in the lobby over the strip above its title.
constexpr pf::Vec2 kHintAt{320, 480};
constexpr pf::Vec2 kLobbyHintAt{320, 926};
constexpr pf::Vec2 kHintSize{640, 48};

// The lobby's buttons in reading order, for Tab: the games, then the rest.
std::vector<std::string> lobby_buttons() {
  // The order here is also the Tab order, and its first shown entry is where the ring appears.
  std::vector<std::string> names;
  for (const games::Game& g : games::All()) names.emplace_back(g.lobby_button);
  for (const char* n : {"BTN_FreeCoins", "BTN_Policy", "BTN_MoreGame", "BTN_QUIT"}) names.emplace_back(n);
  return names;
}

// An object waiting to be destroyed counts as not shown, so a key cannot act on a screen that is
// being replaced.
pf::Object* shown_control(pf::Runtime& rt, std::string_view name) {
  pf::Object* o = rt.ui().find_control(name);
  return o && o->shown() && !o->destroy_pending() ? o : nullptr;
}

// Only as a click would: a message or an advertisement over the button holds it back.
bool on_top(pf::Runtime& rt, pf::Object& o) { return rt.ui().control_at(rt.ui().control_center(o)) == &o; }

void click(pf::Object& o) {
  if (auto* button = o.get<pf::Button>()) button->click();
}

pf::Object* lobby(pf::Runtime& rt) {
  pf::Object* o = rt.scene().find("MyLobby");
  return o && !o->destroy_pending() ? o : nullptr;
}

// The game screen that is up, if any.
const play::PlayScreen* game_screen(pf::Runtime& rt) {
  // Finding the root by name is not enough; the game's own is_screen test must agree as well.
  for (const games::Game& g : games::All()) {
    const pf::Object* o = rt.scene().find(g.root);
    if (o && !o->destroy_pending() && g.is_screen(*o)) return o->get<play::PlayScreen>();
  }
  return nullptr;
}

// The keys' state across presses: the focus in the lobby and a pending Escape.
class KeyNavigator final : public pf::Component {
 public:
  void on_update(float) override {
    pf::Object* hint = hint_.get();
    // Takes the hint down once its time has passed. confirm() uses the same limit, so a press at
    // exactly that moment still counts as the second one.
    if (hint && engine().time() > hint_since_ + kConfirmSeconds) {
      object().scene().destroy(*hint);
      hint_ = {};
    }
  }

  // A first Escape shows `text` and is false; a second while it shows is true.
  bool confirm(pf::Object& screen, const std::string& text, pf::Vec2 at) {
    pf::Object* hint = hint_.get();
    // The hint must belong to this screen: one raised on another screen does not confirm leaving
    // this one. The time is tested again here because a key may arrive before the update that
    // removes an expired hint.
    if (hint && hint->parent() == &screen && !hint->destroy_pending() &&
        engine().time() <= hint_since_ + kConfirmSeconds) {
      object().scene().destroy(*hint);
      hint_ = {};
      return true;
    }
    // A hint that is too old or belongs elsewhere is replaced, and the wait starts afresh.
    if (hint) object().scene().destroy(*hint);
    pf::Object& strip = *object().scene().create(std::string(kHintName), &screen).get();
    strip.set_position({at.x, at.y, 0});
    strip.add<pf::UiRect>(pf::UiRectDef{.size = kHintSize, .order = kOrderKeys, .hit_testable = false});
    strip.add<pf::Image>(pf::ImageDef{.color = {40, 12, 34, 210}});
    pf::Object& caption = *object().scene().create("Txt_KeyHintText", &strip).get();
    caption.set_position({at.x, at.y, 0});
    // One order above the strip, so the text is drawn over its background.
    caption.add<pf::UiRect>(pf::UiRectDef{.size = kHintSize, .order = kOrderKeys + 1, .hit_testable = false});
    caption.add<pf::Label>(pf::LabelDef{.font_size = 24, .color = kRingColor}).set_text(text);
    hint_ = strip.ref();
    hint_since_ = engine().time();
    return false;
  }

  std::string hint_text() const {
    const pf::Object* hint = hint_.get();
    // Relies on the caption being the strip's first child, as confirm() builds it.
    if (!hint || hint->destroy_pending() || hint->children().empty()) return "";
    const pf::Object* caption = hint->children().front().get();
    const auto* label = caption ? caption->get<pf::Label>() : nullptr;
    return label ? label->text() : "";
  }

  // The lobby button in focus, shown on the ring; nullptr when the ring is not up.
  pf::Object* focused(pf::Runtime& rt) {
    // focus_ keeps its name after the ring is gone, so the ring is checked first. The button is
    // then looked up by name on each call, and one that is hidden by now gives nullptr.
    if (!ring_.get()) return nullptr;
    return focus_.empty() ? nullptr : shown_control(rt, focus_);
  }

  void move(pf::Runtime& rt, pf::Key key) {
    pf::Object* root = lobby(rt);
    if (!root) return;
    std::vector<pf::Object*> buttons;
    for (const std::string& n : lobby_buttons())
      if (pf::Object* o = shown_control(rt, n)) buttons.push_back(o);
    if (buttons.empty()) return;
    pf::Object* now = focused(rt);
    // Without a current focus, whatever the key, the ring goes to the first shown button.
    pf::Object* next = buttons.front();
    if (now) next = key == pf::Key::Tab || key == pf::Key::BackTab ? step(buttons, *now, key == pf::Key::Tab)
                                                                    : nearest(rt, buttons, *now, key);
    show_ring(rt, *root, *next);
  }

 private:
  static pf::Object* step(const std::vector<pf::Object*>& buttons, pf::Object& now, bool forward) {
    size_t i = 0;
    while (i < buttons.size() && buttons[i] != &now) ++i;
    const size_t n = buttons.size();
    // Wraps at both ends: with 6 buttons, forward from index 5 gives 6 % 6 = 0 and back from 0
    // gives 5 % 6 = 5. Adding n before subtracting 1 keeps the unsigned index from passing below
    // zero.
    return buttons[(forward ? i + 1 : i + n - 1) % n];
  }

  // The button the arrow points at: ahead of this one, the straightest and closest; this
  // one when none lies that way.
  static pf::Object* nearest(pf::Runtime& rt, const std::vector<pf::Object*>& buttons, pf::Object& now, pf::Key key) {
    // Up is positive y here.
    const pf::Vec2 dir = key == pf::Key::Up     ? pf::Vec2{0, 1}
                         : key == pf::Key::Down ? pf::Vec2{0, -1}
                         : key == pf::Key::Left ? pf::Vec2{-1, 0}
                                                : pf::Vec2{1, 0};
    const pf::Vec2 from = rt.ui().control_center(now);
    pf::Object* best = &now;
    float best_cost = 0;
    for (pf::Object* o : buttons) {
      if (o == &now) continue;
      const pf::Vec2 d = rt.ui().control_center(*o) - from;
      // The dot product gives the distance along the arrow, the cross product the distance to its
      // side. For Right and an offset of {100, 30}, ahead is 100 and aside is 30.
      const float ahead = d.x * dir.x + d.y * dir.y;
      const float aside = std::fabs(d.x * dir.y - d.y * dir.x);
      // Drops buttons behind this one or level with it, such as those in the same row when the key
      // is Up.
      if (ahead <= 1) continue;
      // Sideways distance counts double: {100, 30} costs 160 and loses to {150, 0}, which costs
      // 150.
      const float cost = ahead + 2 * aside;
      // best still being the current button means no candidate yet, so the initial cost of 0 is
      // not compared. On a tie the earlier button stays.
      if (best == &now || cost < best_cost) best = o, best_cost = cost;
    }
    return best;
  }

  void show_ring(pf::Runtime& rt, pf::Object& root, pf::Object& target) {
    pf::Object* ring = ring_.get();
    // A ring under another lobby object cannot be reused; a new one is built under the present
    // root.
    if (!ring || ring->parent() != &root) {
      ring = object().scene().create(std::string(kRingName), &root).get();
      ring->add<pf::UiRect>(pf::UiRectDef{.size = {1, 1}, .order = kOrderKeys, .hit_testable = false});
      for (const char* side : {"Top", "Bottom", "Left", "Right"}) {
        pf::Object& edge = *object().scene().create(std::string("FocusRing") + side, ring).get();
        edge.add<pf::UiRect>(pf::UiRectDef{.size = {1, 1}, .order = kOrderKeys, .hit_testable = false});
        edge.add<pf::Image>(pf::ImageDef{.color = kRingColor});
      }
      ring_ = ring->ref();
    }
    focus_ = target.name();
    const pf::Vec2 c = rt.ui().control_center(target);
    // The margin is added on both sides: a 200 by 80 button gives a 212 by 92 ring, whose top edge
    // is 217 by 5 and lies 46 above the centre. The extra kRingWidth in each edge's length closes
    // the corners.
    const pf::Vec2 size = target.get<pf::UiRect>()->size() + pf::Vec2{2 * kRingMargin, 2 * kRingMargin};
    ring->set_position({c.x, c.y, 0});
    const pf::Vec2 half = size * 0.5f;
    struct Edge {
      pf::Vec2 offset, size;
    };
    // Same order as the names the edges are created with: top, bottom, left, right. The loop below
    // pairs them with the children by position, so both lists must change together.
    const Edge edges[] = {{{0, half.y}, {size.x + kRingWidth, kRingWidth}},
                          {{0, -half.y}, {size.x + kRingWidth, kRingWidth}},
                          {{-half.x, 0}, {kRingWidth, size.y + kRingWidth}},
                          {{half.x, 0}, {kRingWidth, size.y + kRingWidth}}};
    size_t i = 0;
    for (const pf::ObjectRef& ref : ring->children()) {
      pf::Object* edge = ref.get();
      if (!edge || i >= std::size(edges)) break;
      // The centre is added for each edge, although the ring is their parent and already stands
      // there.
      edge->set_position({c.x + edges[i].offset.x, c.y + edges[i].offset.y, 0});
      edge->get<pf::UiRect>()->set_size(edges[i].size);
      ++i;
    }
  }

  pf::ObjectRef hint_;
  // Means something only while hint_ refers to a strip.
  float hint_since_ = 0;
  pf::ObjectRef ring_;
  std::string focus_;
};

// Created by the first key that needs it and found by name afterwards. It is kept across screens,
// so the references it holds may point to objects of a screen that has gone and have to be checked
// at each use.
KeyNavigator& navigator(pf::Runtime& rt) {
  if (pf::Object* o = rt.scene().find(kNavigatorName))
    if (auto* n = o->get<KeyNavigator>()) return *n;
  pf::Object& o = *rt.scene().create(std::string(kNavigatorName)).get();
  o.set_keeps_across_screens(true);
  return o.add<KeyNavigator>();
}

bool chinese(pf::Runtime& rt) { return Session(rt.engine()).GsData.LanguageMode == 0; }

// Tries the game's exit button, then the lobby's quit button, and asks the device to quit only if
// neither is shown. A button that is shown but covered ends the search, so Escape does nothing
// under a message or an advertisement.
void escape(pf::Runtime& rt) {
  if (pf::Object* exit = shown_control(rt, "BTN_Exit")) {
    if (!on_top(rt, *exit)) return;
    const play::PlayScreen* game = game_screen(rt);
    pf::Object* screen = exit->parent();
    // Only a game underway asks for a second press; otherwise the first one leaves at once.
    if (game && game->GameUnderway() && screen &&
        !navigator(rt).confirm(*screen, chinese(rt) ? "再按一次 Esc 離開：已付的 50 點將不退還"
                                                    : "press Esc again to leave: the 50 credits paid are lost",
                                 kHintAt))
      return;
    click(*exit);
    return;
  }
  if (pf::Object* quit = shown_control(rt, "BTN_QUIT")) {
    if (!on_top(rt, *quit)) return;
    pf::Object* root = lobby(rt);
    if (root && !navigator(rt).confirm(*root, chinese(rt) ? "再按一次 Esc 結束遊戲" : "press Esc again to quit",
                                       kLobbyHintAt))
      return;
    click(*quit);
    return;
  }
  rt.device().request_quit();
}

void start(pf::Runtime& rt) {
  // The message's OK first, then a game's start or OK button: the one a tap would reach.
  for (const char* name : {"Btn_OK", "BTN_OK", "BTN_StartGame"}) {
    pf::Object* o = shown_control(rt, name);
    // A covered button is passed over and the next name tried, unlike in escape().
    if (o && on_top(rt, *o)) {
      click(*o);
      return;
    }
  }
  if (!lobby(rt)) return;
  KeyNavigator& keys = navigator(rt);
  pf::Object* focused = keys.focused(rt);
  if (!focused) {
    keys.move(rt, pf::Key::Tab);  // the ring comes up on the first button
    return;
  }
  // With the ring up but its button covered, Enter does nothing.
  if (on_top(rt, *focused)) click(*focused);
}

}  // namespace

void handle_key(pf::Runtime& rt, pf::Key key, bool down) {
  // Declared first and alive until the function returns, so everything the key sets off happens
  // within its scope.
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
  // Only the fire key needs its release; the rest have done their work on the press.
  if (!down) return;
  switch (key) {
    case pf::Key::Escape:
    case pf::Key::PadEast: escape(rt); return;
    case pf::Key::Enter:
    case pf::Key::PadStart: start(rt); return;
    case pf::Key::Up:
    case pf::Key::Down:
    case pf::Key::Left:
    case pf::Key::Right:
    case pf::Key::Tab:
    case pf::Key::BackTab: navigator(rt).move(rt, key); return;
    default: return;
  }
}

std::string key_hint(pf::Runtime& rt) {
  // Looks the object up without navigator(), so that asking for the hint does not create one.
  pf::Object* o = rt.scene().find(kNavigatorName);
  const KeyNavigator* n = o ? o->get<KeyNavigator>() : nullptr;
  return n ? n->hint_text() : "";
}

// Empty when there is no navigator, no ring, or the focused button is not shown.
std::string key_focus(pf::Runtime& rt) {
  pf::Object* o = rt.scene().find(kNavigatorName);
  KeyNavigator* n = o ? o->get<KeyNavigator>() : nullptr;
  pf::Object* f = n ? n->focused(rt) : nullptr;
  return f ? f->name() : "";
}

}  // namespace app
