/*
 * Builds the controls of a game screen as objects under one root and hands back the pointers and
 * references the screen keeps. Control makes a placed rectangle, Picture, Text and ButtonAt add
 * what is drawn or pressed, and the Add functions assemble these into the top bar, launch
 * controls, wait overlay and win panel. A spot is a position on the screen, for children of
 * another control too. Only the wait overlay is hidden here; the screen itself hides the other
 * parts that must not show at the start.
 */
#include "game/play/screen_parts.h"

#include "game/assets/asset_list.h"
#include "game/play/power_charge.h"
#include "game/screens/caption_keys.h"
#include "game/screens/fixed_caption.h"
#include "game/ui/ani_btn_fire.h"
#include "game/ui/fire_ready_look.h"
#include "game/ui/my_ui_button.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/texture.h"
#include "platform/ui/ui_rect.h"

namespace play {
namespace {

// A spot is centre and size, with y counted upwards: this button spans x 10 to 74 and y 886 to
// 950.
constexpr Spot kExit{{42, 918}, {64, 64}};
constexpr Spot kCreditPlate{{190, 918}, {200, 50}};
constexpr Spot kCoinIcon{{104, 918}, {40, 40}};
constexpr Spot kCredit{{200, 918}, {150, 44}};
constexpr Spot kCandyPlate{{404, 918}, {200, 50}};
constexpr Spot kCandyIcon{{318, 918}, {40, 40}};
constexpr Spot kCandy{{414, 918}, {150, 44}};
constexpr Spot kSound{{598, 918}, {64, 64}};
// The launch controls sit between the banner strip (the bottom 50 rows, left of x 460, kept
// clear by kBannerClearance) and the board (from y 150): the gauge shows its 60x150 picture
// at 0.6 scale, and balls left and the hint share the gap between the gauge and the start
// button, which the longer translation of the hint needs all of. The fire button is right
// of the banner.
constexpr float kBannerTop = 50;
constexpr float kBannerClearance = 8;
// The centre is 50 + 8 + 45 = 103, so the 90 rows run from 58 to 148, between the banner strip and
// the board at 150.
constexpr Spot kGauge{{34, kBannerTop + kBannerClearance + 45}, {36, 90}};
constexpr Spot kBallCnt{{132, 129}, {150, 34}};
constexpr Spot kHint{{132, 84}, {150, 46}};
constexpr Spot kStart{{350, 104}, {220, 88}};
constexpr Spot kStartCaption{{413, 104}, {70, 40}};
// Same centre as the start button; the screen shows one of the two at a time.
constexpr Spot kOk{{350, 104}, {180, 76}};
// Its left edge is 548 - 65 = 483, past the banner's end at 460, so it may reach down to y 7.
constexpr Spot kFire{{548, 72}, {130, 130}};
// The win panel stands between the hole-count badge above it and the message below it
// (kGameMessageShift), so the result and the panel each read whole.
constexpr Spot kWinPanel{{290, 554}, {384, 240}};
constexpr Spot kWinTitle{{290, 610}, {320, 40}};
constexpr Spot kWinIcon{{218, 542}, {52, 52}};
constexpr Spot kWinScore{{306, 542}, {176, 72}};
constexpr Spot kWaitCaption{{290, 340}, {400, 60}};

}  // namespace

pf::Object& Control(pf::Object& parent, std::string name, const Spot& spot, int order, bool hits) {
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

pf::Label& Text(pf::Object& parent, std::string name, const Spot& spot, int order, int size, pf::Color color) {
  // Not hit-testable: a caption drawn over a button must let the press through to it.
  pf::Object& o = Control(parent, std::move(name), spot, order, false);
  return o.add<pf::Label>(pf::LabelDef{.font_size = size, .color = color, .outline_width = 2, .outline_color = kPlum});
}

pf::Object& ButtonAt(pf::Object& parent, std::string name, const Spot& spot, std::string_view sprite,
                     std::function<void()> handler) {
  pf::Object& o = Control(parent, std::move(name), spot, kOrderHud);
  o.add<pf::Image>(pf::ImageDef{.sprite = std::string(sprite)});
  o.add<pf::Button>(pf::ButtonDef{.pressed_tint = pf::Color{210, 210, 210, 255}}).add_listener(std::move(handler));
  return o;
}

TopBarRefs AddTopBar(pf::Object& root, const GameButtons& buttons) {
  TopBarRefs refs;
  ButtonAt(root, "BTN_Exit", kExit, assets::kButtonExit, buttons.exit);
  // Plates take kOrderHud and their icons and numbers one more, so that these draw on top of the
  // plate.
  Picture(root, "CreditPlate", kCreditPlate, assets::kInfoPlate, kOrderHud);
  Picture(root, "CoinIcon", kCoinIcon, assets::kIconCoin, kOrderHud + 1);
  refs.Txt_Credit = &Text(root, "Txt_Credit", kCredit, kOrderHud + 1, 28, kGold);
  // A long number shrinks to stay inside its 150 wide spot instead of running over the plate.
  refs.Txt_Credit->set_shrink_to_fit(true);
  Picture(root, "CandyPlate", kCandyPlate, assets::kInfoPlate, kOrderHud);
  Picture(root, "CandyIcon", kCandyIcon, assets::kIconCandy, kOrderHud + 1);
  refs.Txt_Candy = &Text(root, "Txt_Candy", kCandy, kOrderHud + 1, 28);
  refs.Txt_Candy->set_shrink_to_fit(true);
  // Starts with the sound-on picture; the screen swaps it in on_start when the sound is already
  // paused.
  refs.MyBTN_SoundOff = ButtonAt(root, "MyBTN_SoundOff", kSound, assets::kButtonSoundOn, buttons.sound).ref();
  return refs;
}

LaunchRefs AddLaunchControls(pf::Object& root, const GameButtons& buttons) {
  LaunchRefs refs;
  pf::Object& gauge = Control(root, "PinBall_Power", kGauge, kOrderHud, false);
  // Empty first, full second: the order PowerGauge expects of its pictures.
  refs.PinBall_Power_Tx = {pf::Texture::load(assets::kGaugeEmpty), pf::Texture::load(assets::kGaugeFull)};
  refs.PinBall_Power = &gauge.add<pf::TextureImage>(pf::TextureImageDef{.texture = refs.PinBall_Power_Tx[0]});
  // From this height up a launch clears the lane; below it the ball falls back.
  const float mark_y = kGauge.at.y - kGauge.size.y / 2 + kGauge.size.y * kLaneClearingCharge / kMaxPower;
  // The charge is (69 - 40) / 3 = 9.67 of 20, which puts the mark 43.5 above the gauge's bottom at
  // 58, at y 101.5. It is 10 wider than the gauge, so 5 stick out on each side.
  Control(gauge, "Img_LaneMark", {{kGauge.at.x, mark_y}, {kGauge.size.x + 10, 3}}, kOrderHud + 1, false)
      .add<pf::Image>(pf::ImageDef{.color = kWhite});
  refs.Txt_BallCnt = &Text(root, "Txt_BallCnt", kBallCnt, kOrderHud, 28);
  pf::Label& hint = Text(root, "Txt_FireHint", kHint, kOrderHud, 18);
  SetCaption(hint.object(), "FireHint");
  refs.LaBart = hint.object().ref();
  pf::Object& start = ButtonAt(root, "BTN_StartGame", kStart, assets::kButtonStart, buttons.start);
  // A child of the button, so hiding the button hides its caption too.
  pf::Label& start_caption = Text(start, "Txt_StartGame", kStartCaption, kOrderHud + 1, 26);
  start_caption.set_shrink_to_fit(true);
  SetCaption(start_caption.object(), Caption::StartValue);
  refs.BTN_StartGame = start.ref();
  refs.BTN_OK = ButtonAt(root, "BTN_OK", kOk, assets::kButtonOk, buttons.ok).ref();
  pf::Object& fire = ButtonAt(root, "BTN_FireBall", kFire, assets::kButtonFire, buttons.fire);
  fire.add<MyUIButton>();
  fire.add<Ani_BtnFire>();
  fire.add<FireReadyLook>(buttons.fire_ready);
  refs.BTN_FireBall = fire.ref();
  return refs;
}

pf::ObjectRef AddWaitOverlay(pf::Object& root) {
  // It takes the pointer while the advertisement is asked for.
  pf::Object& wait = Control(root, "WaitUI", {{320, 480}, {640, 960}}, kOrderWait);
  wait.add<pf::Image>(pf::ImageDef{.sprite = std::string(assets::kWaiting)});
  SetCaption(Text(wait, "Txt_PleaseWait", kWaitCaption, kOrderWait + 1, 34).object(), "PleaseWait");
  // The screen shows it when the game is won and hides it once the wait for the ad is over.
  wait.set_shown(false);
  return wait.ref();
}

WinPanelRefs AddWinPanel(pf::Object& root) {
  WinPanelRefs refs;
  // Being a Picture, it lets the pointer through. It is left visible here: PlayScreen hides it in
  // on_start and PayCandies shows it with the score.
  pf::Object& win = Picture(root, "Img_WinUI", kWinPanel, assets::kWinPanel, kOrderWin);
  pf::Label& title = Text(win, "Txt_WinTitle", kWinTitle, kOrderWin + 1, 28, kGold);
  title.set_shrink_to_fit(true);
  SetCaption(title.object(), "WinTitle");
  Picture(win, "WinCandyIcon", kWinIcon, assets::kIconCandy, kOrderWin + 1);
  refs.Txt_WinScore = &Text(win, "Txt_WinScore", kWinScore, kOrderWin + 1, 52, kGold);
  refs.Txt_WinScore->set_shrink_to_fit(true);
  refs.Img_WinUI = win.ref();
  return refs;
}

}  // namespace play
