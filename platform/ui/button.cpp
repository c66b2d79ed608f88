/*
 * Turns pointer events into held and over flags and derives one tint from them, while click()
 * separately notifies the listeners.
 */
#include "platform/ui/button.h"

#include <algorithm>

#include "platform/scene/object.h"
#include "platform/ui/drawable.h"

namespace pf {

void Button::set_enabled(bool on) {
  def_.enabled = on;
  update_tint();
}

void Button::set_pressed_tint(std::optional<Color> tint) {
  def_.pressed_tint = tint;
  update_tint();
}

bool Button::click() {
  if (!def_.enabled) return false;
  // A handler may add or remove handlers (or rebuild the screen): the list calls a snapshot.
  listeners_.notify();
  // True means the button was enabled, even with no listeners registered.
  return true;
}

void Button::on_pointer_down() {
  held_ = true;
  over_ = true;
  update_tint();
}

void Button::on_pointer_up() {
  held_ = false;
  update_tint();
}

void Button::on_pointer_enter() {
  over_ = true;
  update_tint();
}

void Button::on_pointer_exit() {
  over_ = false;
  update_tint();
}

// Hiding clears both flags, so a button hidden mid-press does not reappear tinted.
void Button::on_shown_changed(bool shown) {
  if (shown) return;
  held_ = over_ = false;
  update_tint();
}

void Button::update_tint() {
  // Dragging off a held button drops the tint and dragging back restores it, because exit leaves
  // held_ set.
  const bool tinted = held_ && over_ && def_.enabled && def_.pressed_tint;
  const Color tint = tinted ? *def_.pressed_tint : Color{};
  for (Drawable* g : object().get_all<Drawable>()) g->set_state_tint(tint);
}

}  // namespace pf
