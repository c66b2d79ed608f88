#pragma once
// A clickable control. The UiSystem runs the click handlers when the pointer that pressed the
// control is released over it, in the same dispatch as the release.
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/listeners.h"
#include "platform/core/math.h"
#include "platform/scene/component.h"

namespace pf {

struct ButtonDef {
  bool enabled = true;
  // Multiplied into the object's drawables while the press is held over the control.
  std::optional<Color> pressed_tint;
};

class Button final : public Component {
 public:
  explicit Button(ButtonDef def = {}) : def_(def) {}

  // Handlers run in the order they were added; the id removes one again.
  int add_listener(std::function<void()> handler) { return listeners_.add(std::move(handler)); }
  void remove_listener(int id) { listeners_.remove(id); }
  void clear_listeners() { listeners_.clear(); }
  size_t listener_count() const { return listeners_.size(); }

  bool enabled() const { return def_.enabled; }
  void set_enabled(bool on);
  const std::optional<Color>& pressed_tint() const { return def_.pressed_tint; }
  void set_pressed_tint(std::optional<Color> tint);

  // Runs every handler now when enabled; false when it was not.
  bool click();

  void on_pointer_down() override;
  void on_pointer_up() override;
  void on_pointer_enter() override;
  void on_pointer_exit() override;
  void on_shown_changed(bool shown) override;

 private:
  void update_tint();

  ButtonDef def_;
  ListenerList<> listeners_;
  bool held_ = false;
  bool over_ = false;
};

}  // namespace pf
