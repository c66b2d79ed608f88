#include "game/ui/my_ui_button.h"

#include "game/data/game_session.h"
#include "platform/core/log.h"
#include "platform/scene/object.h"

void MyUIButton::on_pointer_down() {
  pf::log_info(object().name() + " Down");
  Session(engine()).MyUIButton.pointerDown = true;
  Session(engine()).UIButtonDown.FireBall = 1;
}

// Leaving counts whether or not a press is under way.
void MyUIButton::on_pointer_exit() {
  pf::log_info(object().name() + "Exit");
  Session(engine()).MyUIButton.pointerDown = false;
  Session(engine()).UIButtonDown.FireBall = 3;
}

// A release after the pointer left writes nothing: the leave already ended the press.
void MyUIButton::on_pointer_up() {
  if (!Session(engine()).MyUIButton.pointerDown) return;
  Session(engine()).MyUIButton.pointerDown = false;
  Session(engine()).UIButtonDown.FireBall = 2;
  pf::log_info(object().name() + " Up");
}
