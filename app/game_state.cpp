/*
 * Takes a snapshot of the running game by reading the scene, the session and the store, changing
 * none of them. game_state first settles which screen is up, since phase, tally and score come
 * from that game's entry in the table, then walks the scene once for balls, labels and buttons.
 * The helpers build the nested parts. state_field and state_text then let a caller pick one value
 * out of the result and compare it as text.
 */
#include "game_state.h"

#include <cstdlib>
#include <string>

#include "game/data/game_session.h"
#include "game/games.h"
#include "game/pinball/pin_ball.h"
#include "game/screens/cs_msg_tip.h"
#include "game/screens/my_lobby.h"
#include "platform/runtime/runtime.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/store/preference_store.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"

namespace app {
namespace {

using nlohmann::json;

bool live(const pf::Object* o) { return o && !o->destroy_pending(); }

// Null means the button is not on offer, which a reader can tell from a shown button with an empty
// caption.
json caption_of(const pf::ObjectRef& button, const pf::Label* caption) {
  if (!button || !button->shown() || !caption) return nullptr;
  return caption->text();
}

json dialog_state(const pf::Scene& scene) {
  for (pf::Object* o : scene.objects()) {
    auto* tip = o->get<Cs_MsgTip>();
    // A message under a hidden parent is passed over, but one that is itself hidden is still
    // reported, with shown false.
    if (!tip || !live(o) || (o->parent() && !o->parent()->shown())) continue;
    return {{"shown", o->shown()},
            {"text", tip->Tx_Note ? tip->Tx_Note->text() : ""},
            {"go", caption_of(tip->Btn_GO, tip->Tx_GO)},
            {"no", caption_of(tip->Btn_NO, tip->Tx_NO)},
            {"ok", caption_of(tip->Btn_OK, tip->Tx_OK)},
            {"mode", tip->Go_Mode}};
  }
  // The same keys as above, so a path such as "dialog.mode" resolves even when there is no
  // message.
  return {{"shown", false}, {"text", ""}, {"go", nullptr}, {"no", nullptr}, {"ok", nullptr}, {"mode", ""}};
}

json tally(const PhaseBoard& board) {
  json out = json::array();
  for (int32_t n : board.Hold_Sw) out.push_back(n);
  return out;
}

json saved(pf::PreferenceStore& store) {
  json out = json::object();
  // A key never saved gives null, distinct from a saved 0.
  for (std::string_view key : {SaveKey::Credit, SaveKey::Candy, SaveKey::HiScore, SaveKey::AdsCnt})
    out[std::string(key)] = store.has_key(key) ? json(store.get_int(key)) : json(nullptr);
  return out;
}

}  // namespace

json game_state(pf::Runtime& rt) {
  pf::Scene& scene = rt.scene();
  json s = json::object();
  const pf::Object* lobby = scene.find("MyLobby");
  const pf::Object* loading = scene.find("Loading");
  // The first game in the table whose screen is up, by its root's name.
  const games::Game* game = nullptr;
  const pf::Object* screen = nullptr;
  // After a loop without a match, screen may still point at the last root looked up, so only game
  // tells whether one was found.
  for (const games::Game& g : games::All()) {
    screen = scene.find(g.root);
    if (screen && g.is_screen(*screen)) {
      game = &g;
      break;
    }
  }
  if (game) {
    const PhaseBoard& board = game->phase(Session(rt.engine()));
    s["screen"] = game->name;
    s["phase"] = board.Play_Pa;
    s["fire_inx"] = game->fire_index(*screen);
    s["hold_sw"] = tally(board);
    // The score key is left out for a game without a score function.
    if (game->score) s["score"] = game->score(*screen);
  } else {
    s["screen"] = lobby && lobby->get<MyLobby>() ? "lobby" : loading ? "loading" : "none";
    s["phase"] = "";
    s["fire_inx"] = nullptr;
    s["hold_sw"] = json::array();
  }
  s["time"] = rt.engine().clock.time;
  s["credit"] = Session(rt.engine()).GsData.MyCoins;
  s["candy"] = Session(rt.engine()).GsData.MyCandy;
  s["hi_score"] = Session(rt.engine()).GsData.Hi_Score;
  s["ads_cnt"] = Session(rt.engine()).GsData.Ads_Cnt;
  s["language_mode"] = Session(rt.engine()).GsData.LanguageMode;

  json balls = json::array();
  json labels = json::object();
  json buttons = json::array();
  for (pf::Object* o : scene.objects()) {
    if (!live(o) || !o->shown()) continue;
    const PinBall* b = nullptr;
    for (const games::Game& g : games::All())
      if ((b = g.ball_of(*o))) break;
    if (b) {
      const pf::Vec3 p = o->position();
      const size_t cut = o->name().find('_');
      // The number follows the first underscore: "Ball_12" gives 12. A name without one gives -1,
      // and text that is not a number gives 0.
      const int number = cut == std::string::npos ? -1 : std::atoi(o->name().c_str() + cut + 1);
      balls.push_back({{"name", o->name()}, {"number", number}, {"x", p.x}, {"y", p.y}, {"IsWallDown", b->IsWallDown}});
    }
    // When several shown labels share a name the first in scene order is kept, while buttons below
    // may list a name twice.
    if (const auto* l = o->get<pf::Label>(); l && !labels.contains(o->name())) labels[o->name()] = l->text();
    if (o->get<pf::Button>()) buttons.push_back(o->name());
  }
  s["balls"] = std::move(balls);
  s["dialog"] = dialog_state(scene);
  s["labels"] = std::move(labels);
  s["buttons"] = std::move(buttons);
  s["saved"] = saved(rt.store());
  return s;
}

// Walks one key per turn: "dialog.mode" looks up "dialog", then "mode" inside it. Only objects are
// entered, so a path into the balls array finds nothing, and an empty path gives the whole state.
// The result points into `state` and must not outlive it.
const nlohmann::json* state_field(const nlohmann::json& state, std::string_view path) {
  const json* at = &state;
  while (!path.empty()) {
    const size_t dot = path.find('.');
    const std::string part(path.substr(0, dot));
    if (!at->is_object() || !at->contains(part)) return nullptr;
    at = &(*at)[part];
    path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
  }
  return at;
}

std::string state_text(const nlohmann::json& value) {
  // dump() would put quotes around a string; null comes out as the text null.
  return value.is_string() ? value.get<std::string>() : value.dump();
}

}  // namespace app
