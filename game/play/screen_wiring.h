#pragma once
// Hands the parts laid out alike on both game screens to the screen's controller, whose
// members carry the same names in both games: the buttons call its handlers, and it gets
// the labels, pictures and panels it drives.
#include <string>

#include "game/assets/asset_list.h"
#include "game/play/screen_parts.h"
#include "game/screens/cs_msg_tip.h"
#include "game/screens/msg_tip_template.h"
#include "platform/scene/object.h"

namespace play {

// The top bar and the launch controls.
template <class Game>
void WireControls(pf::Object& root, Game& game) {
  const GameButtons buttons{.exit = [&game] { game.Fun_BTN_Exit(); },
                            .sound = [&game] { game.BTN_SoundOff(); },
                            .start = [&game] { game.Fun_BTN_StartGame(); },
                            .ok = [&game] { game.Fun_BTN_OK(); },
                            .fire = [&game] { game.Fun_BTN_FireBall(); },
                            // The fire handler launches only in "PA_Play" with a ball left.
                            .fire_ready = [&game] {
                              return game.Phase().Play_Pa == "PA_Play" && game.FireIndex() < Game::kBalls;
                            }};
  const TopBarRefs top = AddTopBar(root, buttons);
  game.Txt_Credit = top.Txt_Credit;
  game.Txt_Candy = top.Txt_Candy;
  game.MyBTN_SoundOff = top.MyBTN_SoundOff;
  game.Sound_Tx = {std::string(assets::kButtonSoundOn), std::string(assets::kButtonSoundOff)};

  const LaunchRefs launch = AddLaunchControls(root, buttons);
  game.PinBall_Power_Tx = launch.PinBall_Power_Tx;
  game.PinBall_Power = launch.PinBall_Power;
  game.Txt_BallCnt = launch.Txt_BallCnt;
  game.LaBart = launch.LaBart;
  game.BTN_StartGame = launch.BTN_StartGame;
  game.BTN_OK = launch.BTN_OK;
  game.BTN_FireBall = launch.BTN_FireBall;
}

// The waiting overlay, the win panel and the message dialog, over everything else.
template <class Game>
void WireOverlays(pf::Object& root, Game& game) {
  game.WaitUI = AddWaitOverlay(root);
  const WinPanelRefs win = AddWinPanel(root);
  game.Img_WinUI = win.Img_WinUI;
  game.Txt_WinScore = win.Txt_WinScore;
  game.Cs_Tip = &BuildMsgTip(root);
  game.Tip = game.Cs_Tip->object().ref();
}

}  // namespace play
