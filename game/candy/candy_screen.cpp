#include "game/candy/candy_screen.h"

#include <string>

#include "game/assets/asset_list.h"
#include "game/candy/candy_board.h"
#include "game/candy/cs_play_candy_ball.h"
#include "game/play/screen_parts.h"
#include "game/screens/cs_msg_tip.h"
#include "game/screens/msg_tip_template.h"
#include "game/screens/screen_change.h"
#include "platform/scene/object.h"
#include "platform/scene/templates.h"

namespace candy_screen {
namespace {

// The hole-count badges, over the middle of the field.
constexpr play::Spot kWinCnt{{290, 752}, {96, 96}};

void BuildScreen(pf::Engine&, pf::Object& root) {
  Cs_PlayCandyBall& game = root.add<Cs_PlayCandyBall>();
  const candy_board::PlayfieldRefs field = candy_board::BuildPlayfield(root);
  game.Wall_Down = field.Wall_Down;
  game.BallSource = std::string(candy_board::kBallTemplate);

  const play::GameButtons buttons{.exit = [&game] { game.Fun_BTN_Exit(); },
                                  .sound = [&game] { game.BTN_SoundOff(); },
                                  .start = [&game] { game.Fun_BTN_StartGame(); },
                                  .ok = [&game] { game.Fun_BTN_OK(); },
                                  .fire = [&game] { game.Fun_BTN_FireBall(); }};
  const play::TopBarRefs top = play::AddTopBar(root, buttons);
  game.Txt_Credit = top.Txt_Credit;
  game.Txt_Candy = top.Txt_Candy;
  game.MyBTN_SoundOff = top.MyBTN_SoundOff;
  game.Sound_Tx = {std::string(assets::kButtonSoundOn), std::string(assets::kButtonSoundOff)};

  const play::LaunchRefs launch = play::AddLaunchControls(root, buttons);
  game.PinBall_Power_Tx = launch.PinBall_Power_Tx;
  game.PinBall_Power = launch.PinBall_Power;
  game.Txt_BallCnt = launch.Txt_BallCnt;
  game.LaBart = launch.LaBart;
  game.BTN_StartGame = launch.BTN_StartGame;
  game.BTN_OK = launch.BTN_OK;
  game.BTN_FireBall = launch.BTN_FireBall;

  // One badge per number of filled holes, 3 to 16.
  for (int n = assets::kFirstWinCount; n <= assets::kLastWinCount; ++n)
    game.Img_WinCnt.push_back(
        play::Picture(root, "Img_WinCnt_" + std::to_string(n), kWinCnt, assets::wincnt_sprite(n), play::kOrderBadge)
            .ref());

  game.WaitUI = play::AddWaitOverlay(root);
  const play::WinPanelRefs win = play::AddWinPanel(root);
  game.Img_WinUI = win.Img_WinUI;
  game.Txt_WinScore = win.Txt_WinScore;

  game.Cs_Tip = &BuildMsgTip(root);
  game.Tip = game.Cs_Tip->object().ref();
}

}  // namespace

void AddTemplates(pf::Templates& templates) {
  candy_board::AddTemplates(templates);
  templates.add(std::string(kCandyTemplate), BuildScreen);
}

}  // namespace candy_screen
