/*
 * Builds the shared pieces of a game screen under a root object and copies the references they
 * return into the PlayScreen that runs the game. Control flows the other way through callbacks: a
 * press on a button calls the controller's handler. WireOverlays also builds the message dialog
 * and moves its parts down to the place a game screen needs.
 */
#include "game/play/screen_wiring.h"

#include <string>

#include "game/assets/asset_list.h"
#include "game/play/play_screen.h"
#include "game/play/screen_parts.h"
#include "game/screens/cs_msg_tip.h"
#include "game/screens/msg_tip_template.h"
#include "platform/scene/object.h"

namespace play {

void WireControls(pf::Object& root, PlayScreen& game) {
  // The callbacks hold the controller by reference, so it has to outlive the buttons that keep
  // them.
  const GameButtons buttons{.exit = [&game] { game.Fun_BTN_Exit(); },
                            .sound = [&game] { game.BTN_SoundOff(); },
                            .start = [&game] { game.Fun_BTN_StartGame(); },
                            .ok = [&game] { game.Fun_BTN_OK(); },
                            .fire = [&game] { game.Fun_BTN_FireBall(); },
                            // The fire handler launches only in "PA_Play" with a ball left.
                            .fire_ready = [&game] { return game.FireReady(); }};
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

void WireOverlays(pf::Object& root, PlayScreen& game) {
  game.WaitUI = AddWaitOverlay(root);
  const WinPanelRefs win = AddWinPanel(root);
  game.Img_WinUI = win.Img_WinUI;
  game.Txt_WinScore = win.Txt_WinScore;
  game.Cs_Tip = &BuildMsgTip(root);
  // Tip comes from Cs_Tip, so the dialog has to be built first. The loop below adds the shift to
  // each child's own place, which keeps their spacing; a second pass would move them by -504 in
  // all.
  game.Tip = game.Cs_Tip->object().ref();
  // The message sits below the win panel, so a game's result reads whole beside it.
  for (const pf::ObjectRef& part : game.Tip->children())
    if (pf::Object* o = part.get()) o->set_local_position(o->local_position() + pf::Vec3{0, kGameMessageShift, 0});
}

}  // namespace play
