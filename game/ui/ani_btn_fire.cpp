#include "game/ui/ani_btn_fire.h"

#include "platform/core/log.h"

void Ani_BtnFire::on_pointer_down() {
  pf::log_info("Down");
  BtnFireInfo::Down = true;
  DownState = true;
}

void Ani_BtnFire::on_pointer_up() {
  pf::log_info("Up");
  BtnFireInfo::Up = true;
  DownState = false;
}

void Ani_BtnFire::on_pointer_exit() {
  pf::log_info("Exit");
  DownState = false;
  BtnFireInfo::Exit = true;
}

void Ani_BtnFire::on_update(float frame_seconds) {
  if (DownState)
    BtnFireInfo::timer += frame_seconds;
  else
    BtnFireInfo::timer = 0;
}
