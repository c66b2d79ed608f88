/*
 * Turns the Ready callback into an image tint; an unset callback counts as not ready.
 */
#include "game/ui/fire_ready_look.h"

#include "platform/scene/object.h"
#include "platform/ui/image.h"

void FireReadyLook::Apply() {
  pf::Image* image = object().get<pf::Image>();
  if (!image) return;
  const pf::Color want = Ready && Ready() ? kReady : kWaiting;
  if (image->color() != want) image->set_color(want);
}
