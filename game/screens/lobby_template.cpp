#include "game/screens/lobby_template.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "game/assets/asset_list.h"
#include "game/screens/caption_keys.h"
#include "game/screens/cs_msg_tip.h"
#include "game/screens/fixed_caption.h"
#include "game/screens/msg_tip_template.h"
#include "game/screens/my_lobby.h"
#include "game/screens/screen_change.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/scene/templates.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/ui_rect.h"

namespace {

constexpr pf::Color kWhite{255, 255, 255, 255};
constexpr pf::Color kGold{255, 226, 122, 255};
constexpr pf::Color kPlum{90, 30, 70, 255};

struct Spot {
  pf::Vec2 at, size;
};

// Layout of the lobby (centres on the 640x960 canvas, y up).
constexpr Spot kBackground{{320, 480}, {640, 960}};
constexpr Spot kTitle{{320, 845}, {600, 100}};
// Credit, candies and the score game's hi score side by side.
constexpr Spot kCoinsPlate{{122, 735}, {190, 56}};
constexpr Spot kCoinIcon{{50, 735}, {44, 44}};
constexpr Spot kCoins{{144, 735}, {128, 50}};
constexpr Spot kCandyPlate{{320, 735}, {190, 56}};
constexpr Spot kCandyIcon{{248, 735}, {44, 44}};
constexpr Spot kCandys{{342, 735}, {128, 50}};
constexpr Spot kHiPlate{{518, 735}, {190, 56}};
constexpr Spot kHiCaption{{518, 775}, {190, 26}};
constexpr Spot kHiScore{{518, 735}, {170, 50}};
// The game buttons stack in this band, each at most kGameButton, kGameGap apart.
constexpr float kGamesTop = 670;
constexpr float kGamesBottom = 310;
constexpr pf::Vec2 kGameButton{460, 170};
constexpr float kGameGap = 20;
constexpr Spot kFreeCoins{{320, 245}, {220, 96}};
constexpr Spot kFreeCoinsCaption{{320, 185}, {300, 34}};
// The bottom row stands clear of the banner strip (the bottom 50 rows).
constexpr Spot kPolicy{{120, 96}, {180, 72}};
constexpr Spot kMoreGame{{320, 96}, {180, 72}};
constexpr Spot kQuit{{520, 96}, {180, 72}};
// Over everything while a game waits for its pictures and sounds (the page fetches them
// after its first frame); the caption below the spinner.
constexpr Spot kPackWait{{320, 480}, {640, 960}};
constexpr Spot kPackWaitCaption{{320, 370}, {500, 60}};
constexpr int kOrderPackWait = 600;
// A game button's captions sit right of its picture (at a full-size button).
constexpr pf::Vec2 kGameTitleOffset{70, 42};
constexpr pf::Vec2 kGameRuleOffset{70, -26};

// The buttons whose handlers the lobby names, each with its handler.
struct NamedGameButton {
  std::string_view name;
  void (MyLobby::*handler)();
};
constexpr NamedGameButton kNamedGameButtons[] = {{"BTN_PlayPinBall", &MyLobby::BTN_PlayPinBall},
                                                 {"BTN_PlayPinBall_B", &MyLobby::BTN_PlayPinBall_B}};

// The place of game button i of n: full size while they fit, smaller (keeping the picture's
// shape) when more games share the band; the stack is centred in it.
Spot GameSpot(int i, int n) {
  const float band = kGamesTop - kGamesBottom;
  const float h = std::min(kGameButton.y, (band + kGameGap) / static_cast<float>(n) - kGameGap);
  const float stack = static_cast<float>(n) * h + static_cast<float>(n - 1) * kGameGap;
  const float top = (kGamesTop + kGamesBottom) / 2 + stack / 2;
  return {{320, top - h / 2 - static_cast<float>(i) * (h + kGameGap)}, {kGameButton.x * h / kGameButton.y, h}};
}

// The base of every control here. `spot.at` is a canvas position even when `parent` is itself a
// control, as with a button's captions. `hits` is true only for buttons.
pf::Object& Control(pf::Object& parent, std::string name, const Spot& spot, int order, bool hits) {
  pf::Object& o = *parent.scene().create(std::move(name), &parent).get();
  o.set_position({spot.at.x, spot.at.y, 0});
  o.add<pf::UiRect>(pf::UiRectDef{.size = spot.size, .order = order, .hit_testable = hits});
  return o;
}

void Picture(pf::Object& parent, std::string name, const Spot& spot, std::string_view sprite, int order) {
  Control(parent, std::move(name), spot, order, false).add<pf::Image>(pf::ImageDef{.sprite = std::string(sprite)});
}

// Adds a text at order 20, in front of the plates (5), icons (6) and buttons (10), and not
// hit-testable, so a press on a caption can reach the button behind it. An empty `key` leaves the
// label without a caption; the counters use this, as MyLobby writes their numbers in on_start.
pf::Object& TextAt(pf::Object& parent, std::string name, const Spot& spot, std::string_view key, int size,
                    pf::Color color = kWhite) {
  pf::Object& o = Control(parent, std::move(name), spot, 20, false);
  o.add<pf::Label>(pf::LabelDef{.font_size = size, .color = color, .outline_width = 2, .outline_color = kPlum});
  if (!key.empty()) SetCaption(o, key);
  return o;
}

pf::Object& ButtonAt(pf::Object& parent, std::string name, const Spot& spot, std::string_view sprite,
                     std::function<void()> press) {
  pf::Object& o = Control(parent, std::move(name), spot, 10, true);
  o.add<pf::Image>(pf::ImageDef{.sprite = std::string(sprite)});
  o.add<pf::Button>(pf::ButtonDef{.pressed_tint = pf::Color{210, 210, 210, 255}}).add_listener(std::move(press));
  return o;
}

std::function<void()> Runs(MyLobby& lobby, void (MyLobby::*handler)()) {
  return [&lobby, handler] { (lobby.*handler)(); };
}

// A game's button: the handler named for it when the lobby has one, else a press that opens
// the screen it was handed.
void GameButton(pf::Object& root, const LobbyGame& game, const Spot& spot, MyLobby& lobby) {
  std::function<void()> press = [&lobby, name = game.button] { lobby.OpenGame(name); };
  for (const NamedGameButton& n : kNamedGameButtons)
    if (n.name == game.button) press = Runs(lobby, n.handler);
  pf::Object& b =
      ButtonAt(root, game.button, spot, game.art.empty() ? assets::kButtonBlank : std::string_view(game.art),
               std::move(press));
  const float s = spot.size.y / kGameButton.y;
  const pf::Vec2 c = spot.at;
  auto caption = [&](const char* suffix, pf::Vec2 offset, pf::Vec2 size, const std::string& key, int font,
                     pf::Color color) {
    if (key.empty()) return;
    TextAt(b, b.name() + suffix, {{c.x + offset.x * s, c.y + offset.y * s}, {size.x * s, size.y * s}}, key,
           static_cast<int>(std::lround(static_cast<float>(font) * s)), color);
  };
  caption("_Title", kGameTitleOffset, {280, 56}, game.title, 40, kGold);
  caption("_Rule", kGameRuleOffset, {280, 70}, game.rule, 18, kWhite);
}

// The games handed, then each named button no game was handed for.
std::vector<LobbyGame> GameButtons(const std::vector<LobbyGame>& games) {
  std::vector<LobbyGame> out = games;
  for (const NamedGameButton& n : kNamedGameButtons)
    if (std::none_of(games.begin(), games.end(), [&](const LobbyGame& g) { return g.button == n.name; }))
      out.push_back({.button = std::string(n.name), .path = ""});
  return out;
}

void BuildLobby(pf::Object& root, const std::vector<LobbyGame>& games) {
  MyLobby& lobby = root.add<MyLobby>();
  for (const LobbyGame& g : games)
    if (!g.path.empty()) lobby.GameScreens[g.button] = g.path;
  lobby.PolicyUrl = std::string(kPolicyUrl);
  lobby.MoreGameUrl = std::string(kMoreGameUrl);

  Picture(root, "LobbyBackground", kBackground, assets::kLobbyBackground, 0);
  TextAt(root, "Txt_Title", kTitle, Caption::GameTitle, 66, kGold).get<pf::Label>()->set_outline(4, kPlum);
  Picture(root, "CoinsPlate", kCoinsPlate, assets::kInfoPlate, 5);
  Picture(root, "CoinIcon", kCoinIcon, assets::kIconCoin, 6);
  lobby.Txt_MyCoins = TextAt(root, "Txt_MyCoins", kCoins, "", 32, kGold).get<pf::Label>();
  lobby.Txt_MyCoins->set_shrink_to_fit(true);
  Picture(root, "CandyPlate", kCandyPlate, assets::kInfoPlate, 5);
  Picture(root, "CandyIcon", kCandyIcon, assets::kIconCandy, 6);
  lobby.Txt_MyCandys = TextAt(root, "Txt_MyCandys", kCandys, "", 32).get<pf::Label>();
  lobby.Txt_MyCandys->set_shrink_to_fit(true);
  Picture(root, "HiScorePlate", kHiPlate, assets::kInfoPlate, 5);
  TextAt(root, "Txt_HiScoreCaption", kHiCaption, Caption::HiScore, 20, kGold);
  lobby.Txt_HiScore = TextAt(root, "Txt_HiScore", kHiScore, "", 32, kGold).get<pf::Label>();
  lobby.Txt_HiScore->set_shrink_to_fit(true);

  const std::vector<LobbyGame> buttons = GameButtons(games);
  const int n = static_cast<int>(buttons.size());
  for (int i = 0; i < n; ++i) GameButton(root, buttons[static_cast<size_t>(i)], GameSpot(i, n), lobby);
  ButtonAt(root, "BTN_FreeCoins", kFreeCoins, assets::kButtonFreeCoins, Runs(lobby, &MyLobby::BTN_FreeCoins));
  TextAt(root, "Txt_FreeCoins", kFreeCoinsCaption, Caption::FreeCoins, 26, kGold);
  struct Small {
    const char* name;
    const Spot& spot;
    std::string_view key;
    void (MyLobby::*handler)();
  };
  for (const Small& s : {Small{"BTN_Policy", kPolicy, Caption::Privacy, &MyLobby::BTN_Policy},
                         Small{"BTN_MoreGame", kMoreGame, Caption::MoreGames, &MyLobby::BTN_MoreGame},
                         Small{"BTN_QUIT", kQuit, Caption::Quit, &MyLobby::BTN_QUIT}}) {
    pf::Object& b = ButtonAt(root, s.name, s.spot, assets::kLobbySmall, Runs(lobby, s.handler));
    TextAt(b, std::string(s.name) + "_Caption", {s.spot.at, {170, 60}}, s.key, 24);
  }

  lobby.Cs_Tip = &BuildMsgTip(root);
  lobby.MsgTip = lobby.Cs_Tip->object().ref();

  // It takes the pointer while shown, so nothing else starts meanwhile.
  pf::Object& wait = Control(root, std::string(kPackWaitName), kPackWait, kOrderPackWait, true);
  wait.add<pf::Image>(pf::ImageDef{.sprite = std::string(assets::kWaiting)});
  pf::Object& caption = Control(wait, "Txt_PackWait", kPackWaitCaption, kOrderPackWait + 1, false);
  caption.add<pf::Label>(pf::LabelDef{.font_size = 34, .color = kWhite, .outline_width = 2, .outline_color = kPlum});
  SetCaption(caption, "Loading");
  wait.set_shown(false);
  lobby.PackWait = wait.ref();
}

}  // namespace

void AddLobbyTemplate(pf::Templates& templates, std::vector<LobbyGame> games) {
  // The builder keeps its own list of games and only reads it, so the template can be built again
  // after each return to the lobby, whatever became of the caller's list.
  templates.add(std::string(kLobbyTemplate),
                [games = std::move(games)](pf::Engine&, pf::Object& root) { BuildLobby(root, games); });
}
