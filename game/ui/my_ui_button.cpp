#include "game/ui/my_ui_button.h"

#include "game/ui/ui_button_down.h"
#include "platform/core/log.h"
#include "platform/scene/object.h"

void MyUIButton::on_pointer_down() {
  pf::log_info(object().name() + " Down");
  pointerDown = true;
  UIButtonDown::FireBall = 1;
}

// Leaving counts whether or not a press is under way.
void MyUIButton::on_pointer_exit() {
  pf::log_info(object().name() + "Exit");
  pointerDown = false;
  UIButtonDown::FireBall = 3;
}

// A release after the pointer left writes nothing: the leave already ended the press.
void MyUIButton::on_pointer_up() {
  if (!pointerDown) return;
  pointerDown = false;
  UIButtonDown::FireBall = 2;
  pf::log_info(object().name() + " Up");
}
