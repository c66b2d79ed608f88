#include "game/screens/lobby_template.h"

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
constexpr Spot kCandyGame{{320, 585}, {460, 170}};
constexpr Spot kScoreGame{{320, 395}, {460, 170}};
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
// A game button's captions sit right of its picture.
constexpr pf::Vec2 kGameTitleOffset{70, 42};
constexpr pf::Vec2 kGameRuleOffset{70, -26};

pf::Object& Control(pf::Object& parent, std::string name, const Spot& spot, int order, bool hits) {
  pf::Object& o = *parent.scene().create(std::move(name), &parent).get();
  o.set_position({spot.at.x, spot.at.y, 0});
  o.add<pf::UiRect>(pf::UiRectDef{.size = spot.size, .order = order, .hit_testable = hits});
  return o;
}

void Picture(pf::Object& parent, std::string name, const Spot& spot, std::string_view sprite, int order) {
  Control(parent, std::move(name), spot, order, false).add<pf::Image>(pf::ImageDef{.sprite = std::string(sprite)});
}

pf::Object& TextAt(pf::Object& parent, std::string name, const Spot& spot, std::string_view key, int size,
                    pf::Color color = kWhite) {
  pf::Object& o = Control(parent, std::move(name), spot, 20, false);
  o.add<pf::Label>(pf::LabelDef{.font_size = size, .color = color, .outline_width = 2, .outline_color = kPlum});
  if (!key.empty()) SetCaption(o, key);
  return o;
}

pf::Object& ButtonAt(pf::Object& parent, std::string name, const Spot& spot, std::string_view sprite, MyLobby& lobby,
                     void (MyLobby::*handler)()) {
  pf::Object& o = Control(parent, std::move(name), spot, 10, true);
  o.add<pf::Image>(pf::ImageDef{.sprite = std::string(sprite)});
  o.add<pf::Button>(pf::ButtonDef{.pressed_tint = pf::Color{210, 210, 210, 255}})
      .add_listener([&lobby, handler] { (lobby.*handler)(); });
  return o;
}

void GameButton(pf::Object& root, std::string name, const Spot& spot, std::string_view sprite, std::string_view title,
                std::string_view rule, MyLobby& lobby, void (MyLobby::*handler)()) {
  pf::Object& b = ButtonAt(root, std::move(name), spot, sprite, lobby, handler);
  const pf::Vec2 c = spot.at;
  TextAt(b, b.name() + "_Title", {{c.x + kGameTitleOffset.x, c.y + kGameTitleOffset.y}, {280, 56}}, title, 40, kGold);
  TextAt(b, b.name() + "_Rule", {{c.x + kGameRuleOffset.x, c.y + kGameRuleOffset.y}, {280, 70}}, rule, 18);
}

void BuildLobby(pf::Object& root, const std::vector<LobbyGame>& games) {
  MyLobby& lobby = root.add<MyLobby>();
  for (const LobbyGame& g : games) lobby.GameScreens[g.button] = g.path;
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

  GameButton(root, "BTN_PlayPinBall", kCandyGame, assets::kLobbyCandyGame, Caption::CandyGame, Caption::CandyGameRule,
             lobby, &MyLobby::BTN_PlayPinBall);
  GameButton(root, "BTN_PlayPinBall_B", kScoreGame, assets::kLobbyScoreGame, Caption::ScoreGame,
             Caption::ScoreGameRule, lobby, &MyLobby::BTN_PlayPinBall_B);
  ButtonAt(root, "BTN_FreeCoins", kFreeCoins, assets::kButtonFreeCoins, lobby, &MyLobby::BTN_FreeCoins);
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
    pf::Object& b = ButtonAt(root, s.name, s.spot, assets::kLobbySmall, lobby, s.handler);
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
  templates.add(std::string(kLobbyTemplate),
                [games = std::move(games)](pf::Engine&, pf::Object& root) { BuildLobby(root, games); });
}
