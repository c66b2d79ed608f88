#include "game/candy/candy_screen.h"

#include <string>
#include <string_view>

#include "game/assets/asset_list.h"
#include "game/candy/candy_board.h"
#include "game/candy/cs_play_candy_ball.h"
#include "game/screens/cs_msg_tip.h"
#include "game/screens/fixed_caption.h"
#include "game/screens/msg_tip_template.h"
#include "game/screens/screen_change.h"
#include "game/ui/ani_btn_fire.h"
#include "game/ui/my_ui_button.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/scene/templates.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/texture.h"
#include "platform/ui/ui_rect.h"

namespace candy_screen {
namespace {

// Draw orders of the screen's controls, over the board.
constexpr int kOrderHud = 100;
constexpr int kOrderBadge = 120;
constexpr int kOrderWait = 300;
constexpr int kOrderWin = 310;

constexpr pf::Color kWhite{255, 255, 255, 255};
constexpr pf::Color kGold{255, 226, 122, 255};
constexpr pf::Color kPlum{90, 30, 70, 255};

// Where everything sits on the 640x960 canvas (centres, y up).
struct Spot {
  pf::Vec2 at, size;
};
constexpr Spot kExit{{42, 918}, {64, 64}};
constexpr Spot kCreditPlate{{190, 918}, {200, 50}};
constexpr Spot kCoinIcon{{104, 918}, {40, 40}};
constexpr Spot kCredit{{200, 918}, {150, 44}};
constexpr Spot kCandyPlate{{404, 918}, {200, 50}};
constexpr Spot kCandyIcon{{318, 918}, {40, 40}};
constexpr Spot kCandy{{414, 918}, {150, 44}};
constexpr Spot kSound{{598, 918}, {64, 64}};
// The launch controls sit between the banner strip (the bottom 50 rows, left of x 460) and
// the board (from y 150): the gauge shows its 60x150 picture at 0.63 scale, and balls left
// and the hint share the gap between the gauge and the start button, which the longer
// translation of the hint needs all of. The fire button is right of the banner.
constexpr Spot kGauge{{34, 101}, {38, 95}};
constexpr Spot kBallCnt{{132, 124}, {150, 36}};
constexpr Spot kHint{{132, 78}, {150, 48}};
constexpr Spot kStart{{350, 101}, {220, 88}};
constexpr Spot kOk{{350, 101}, {180, 76}};
constexpr Spot kFire{{548, 72}, {130, 130}};
constexpr Spot kWinCnt{{290, 752}, {96, 96}};
constexpr Spot kWinPanel{{290, 560}, {480, 300}};
constexpr Spot kWinTitle{{290, 630}, {400, 50}};
constexpr Spot kWinIcon{{200, 545}, {64, 64}};
constexpr Spot kWinScore{{310, 545}, {220, 90}};
constexpr Spot kWaitCaption{{290, 340}, {400, 60}};

pf::Object& Control(pf::Object& parent, std::string name, const Spot& spot, int order, bool hits = true) {
  pf::Object& o = *parent.scene().create(std::move(name), &parent).get();
  o.set_position({spot.at.x, spot.at.y, 0});
  o.add<pf::UiRect>(pf::UiRectDef{.size = spot.size, .order = order, .hit_testable = hits});
  return o;
}

pf::Object& Picture(pf::Object& parent, std::string name, const Spot& spot, std::string_view sprite, int order) {
  pf::Object& o = Control(parent, std::move(name), spot, order, false);
  o.add<pf::Image>(pf::ImageDef{.sprite = std::string(sprite)});
  return o;
}

pf::Label& Text(pf::Object& parent, std::string name, const Spot& spot, int order, int size, pf::Color color = kWhite) {
  pf::Object& o = Control(parent, std::move(name), spot, order, false);
  return o.add<pf::Label>(pf::LabelDef{.font_size = size, .color = color, .outline_width = 2, .outline_color = kPlum});
}

pf::Object& ButtonAt(pf::Object& parent, std::string name, const Spot& spot, std::string_view sprite,
                     Cs_PlayCandyBall& game, void (Cs_PlayCandyBall::*handler)()) {
  pf::Object& o = Control(parent, std::move(name), spot, kOrderHud);
  o.add<pf::Image>(pf::ImageDef{.sprite = std::string(sprite)});
  o.add<pf::Button>(pf::ButtonDef{.pressed_tint = pf::Color{210, 210, 210, 255}})
      .add_listener([&game, handler] { (game.*handler)(); });
  return o;
}

void BuildScreen(pf::Engine&, pf::Object& root) {
  Cs_PlayCandyBall& game = root.add<Cs_PlayCandyBall>();
  const candy_board::PlayfieldRefs field = candy_board::BuildPlayfield(root);
  game.Wall_Down = field.Wall_Down;
  game.BallSource = std::string(candy_board::kBallTemplate);

  // Top bar: exit, credit, candy, sound.
  ButtonAt(root, "BTN_Exit", kExit, assets::kButtonExit, game, &Cs_PlayCandyBall::Fun_BTN_Exit);
  Picture(root, "CreditPlate", kCreditPlate, assets::kInfoPlate, kOrderHud);
  Picture(root, "CoinIcon", kCoinIcon, assets::kIconCoin, kOrderHud + 1);
  game.Txt_Credit = &Text(root, "Txt_Credit", kCredit, kOrderHud + 1, 28, kGold);
  Picture(root, "CandyPlate", kCandyPlate, assets::kInfoPlate, kOrderHud);
  Picture(root, "CandyIcon", kCandyIcon, assets::kIconCandy, kOrderHud + 1);
  game.Txt_Candy = &Text(root, "Txt_Candy", kCandy, kOrderHud + 1, 28);
  game.Sound_Tx = {std::string(assets::kButtonSoundOn), std::string(assets::kButtonSoundOff)};
  game.MyBTN_SoundOff =
      ButtonAt(root, "MyBTN_SoundOff", kSound, assets::kButtonSoundOn, game, &Cs_PlayCandyBall::BTN_SoundOff).ref();

  // Bottom: gauge, balls left, start / OK, fire.
  pf::Object& gauge = Control(root, "PinBall_Power", kGauge, kOrderHud, false);
  game.PinBall_Power_Tx = {pf::Texture::load(assets::kGaugeEmpty), pf::Texture::load(assets::kGaugeFull)};
  game.PinBall_Power = &gauge.add<pf::TextureImage>(pf::TextureImageDef{.texture = game.PinBall_Power_Tx[0]});
  game.Txt_BallCnt = &Text(root, "Txt_BallCnt", kBallCnt, kOrderHud, 28);
  pf::Label& hint = Text(root, "Txt_FireHint", kHint, kOrderHud, 18);
  SetCaption(hint.object(), "FireHint");
  game.LaBart = hint.object().ref();
  game.BTN_StartGame =
      ButtonAt(root, "BTN_StartGame", kStart, assets::kButtonStart, game, &Cs_PlayCandyBall::Fun_BTN_StartGame).ref();
  game.BTN_OK = ButtonAt(root, "BTN_OK", kOk, assets::kButtonOk, game, &Cs_PlayCandyBall::Fun_BTN_OK).ref();
  pf::Object& fire = ButtonAt(root, "BTN_FireBall", kFire, assets::kButtonFire, game, &Cs_PlayCandyBall::Fun_BTN_FireBall);
  fire.add<MyUIButton>();
  fire.add<Ani_BtnFire>();
  game.BTN_FireBall = fire.ref();

  // One badge per number of filled holes, 3 to 16.
  for (int n = assets::kFirstWinCount; n <= assets::kLastWinCount; ++n)
    game.Img_WinCnt.push_back(Picture(root, "Img_WinCnt_" + std::to_string(n), kWinCnt, assets::wincnt_sprite(n),
                                      kOrderBadge)
                                  .ref());

  // The waiting overlay takes the pointer while the advertisement is asked for.
  pf::Object& wait = Control(root, "WaitUI", {{320, 480}, {640, 960}}, kOrderWait);
  wait.add<pf::Image>(pf::ImageDef{.sprite = std::string(assets::kWaiting)});
  SetCaption(Text(wait, "Txt_PleaseWait", kWaitCaption, kOrderWait + 1, 34).object(), "PleaseWait");
  wait.set_shown(false);
  game.WaitUI = wait.ref();

  pf::Object& win = Picture(root, "Img_WinUI", kWinPanel, assets::kWinPanel, kOrderWin);
  SetCaption(Text(win, "Txt_WinTitle", kWinTitle, kOrderWin + 1, 32, kGold).object(), "WinTitle");
  Picture(win, "WinCandyIcon", kWinIcon, assets::kIconCandy, kOrderWin + 1);
  game.Txt_WinScore = &Text(win, "Txt_WinScore", kWinScore, kOrderWin + 1, 64, kGold);
  game.Img_WinUI = win.ref();

  game.Cs_Tip = &BuildMsgTip(root);
  game.Tip = game.Cs_Tip->object().ref();
}

}  // namespace

void AddTemplates(pf::Templates& templates) {
  candy_board::AddTemplates(templates);
  templates.add(std::string(kCandyTemplate), BuildScreen);
}

}  // namespace candy_screen
