#pragma once
// Pointer input for the UI controls of a scene. Points are canvas points (y up).
//
// The control under a point is the topmost shown object with a UiRect that is hit-testable
// and contains it: highest UiRect order first, then the one drawn last (later in the
// hierarchy walk: roots in creation order, each followed by its children). The pointer goes
// to that object, or to its nearest ancestor with a Button when it has none itself, so a
// caption inside a button does not swallow the button's press.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/object_ref.h"

namespace pf {

class Scene;
class Object;

class UiSystem {
 public:
  explicit UiSystem(Scene& scene) : scene_(scene) {}
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  // Enter/exit first if the control under the point changed, then on_pointer_down to every
  // component of the control under it, which becomes the pressed control.
  void pointer_down(Vec2 point);
  // Enter/exit when the control under the pointer changed, pressed or not.
  void pointer_move(Vec2 point);
  // Enter/exit as for a move, then on_pointer_up to the pressed control's components; then,
  // if that control is still under the pointer, shown and has an enabled Button, the
  // Button's click handlers run.
  void pointer_up(Vec2 point);

  // The control that would take the pointer at this point, or nullptr.
  Object* control_at(Vec2 point) const;

  // Fingers are wider than small buttons: a shown button narrower or lower than this
  // (canvas units) also takes the pointer within this size about its centre, where no
  // button is drawn and nothing is drawn over it; of two, the nearer centre. How it looks
  // is unchanged. 0 (the default): only the drawn rectangle.
  void set_min_touch_size(float size) { min_touch_size_ = size; }
  float min_touch_size() const { return min_touch_size_; }
  Object* pressed() const { return pressed_.get(); }
  Object* hovered() const { return hovered_.get(); }

  // Every shown object with a UiRect, back to front (the order the renderer draws in).
  std::vector<Object*> draw_list() const;

  // The centre of a control in canvas coordinates (its object's world x, y).
  Vec2 control_center(const Object& control) const;
  // The control with this object name: the first shown one in creation order, else the
  // first hidden one; nullptr when no object of that name has a UiRect. Looked up in the
  // scene's name index.
  Object* find_control(std::string_view name) const;

  Scene& scene() const { return scene_; }

 private:
  void update_hover(Vec2 point);
  // Every object with a UiRect, shown or not, in the order of the hierarchy walk (roots in
  // creation order, each followed by its children): what a hit test looks through instead
  // of every board piece. Made again only when the scene's structure changed.
  const std::vector<ObjectRef>& controls() const;

  Scene& scene_;
  mutable std::vector<ObjectRef> controls_;
  mutable uint64_t controls_version_ = ~uint64_t{0};
  ObjectRef pressed_;
  ObjectRef hovered_;
  float min_touch_size_ = 0;
};

}  // namespace pf
