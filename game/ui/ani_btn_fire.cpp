/*
 * The handlers only set their session flags to true and clear none of them. DownState, kept per
 * component, decides each frame whether the timer grows or restarts from zero.
 */
#include "game/ui/ani_btn_fire.h"

#include "game/data/game_session.h"
#include "platform/core/log.h"

void Ani_BtnFire::on_pointer_down() {
  pf::log_info("Down");
  Session(engine()).BtnFireInfo.Down = true;
  DownState = true;
}

void Ani_BtnFire::on_pointer_up() {
  pf::log_info("Up");
  Session(engine()).BtnFireInfo.Up = true;
  DownState = false;
}

void Ani_BtnFire::on_pointer_exit() {
  pf::log_info("Exit");
  DownState = false;
  Session(engine()).BtnFireInfo.Exit = true;
}

void Ani_BtnFire::on_update(float frame_seconds) {
  if (DownState)
    Session(engine()).BtnFireInfo.timer += frame_seconds;
  else
    Session(engine()).BtnFireInfo.timer = 0;
}
