#include "platform/ui/button.h"

#include <algorithm>

#include "platform/scene/object.h"
#include "platform/ui/graphic.h"

namespace pf {

int Button::add_listener(std::function<void()> handler) {
  const int id = next_id_++;
  listeners_.emplace_back(id, std::move(handler));
  return id;
}

void Button::remove_listener(int id) {
  std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void Button::set_interactable(bool on) {
  def_.interactable = on;
  update_tint();
}

void Button::set_pressed_tint(std::optional<Color> tint) {
  def_.pressed_tint = tint;
  update_tint();
}

bool Button::click() {
  if (!def_.interactable) return false;
  // A handler may add or remove handlers (or rebuild the screen): run a snapshot.
  const auto snapshot = listeners_;
  for (const auto& [id, handler] : snapshot)
    if (handler) handler();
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

void Button::on_active_changed(bool active) {
  if (active) return;
  held_ = over_ = false;
  update_tint();
}

void Button::update_tint() {
  const bool tinted = held_ && over_ && def_.interactable && def_.pressed_tint;
  const Color tint = tinted ? *def_.pressed_tint : Color{};
  for (Graphic* g : object().get_all<Graphic>()) g->set_state_tint(tint);
}

}  // namespace pf
