#pragma once
// The rectangle of a UI control. The control's centre is its object's world position (x, y);
// the rectangle takes part in drawing order and pointer hit-testing.
#include <cstdint>

#include "platform/core/math.h"
#include "platform/scene/component.h"

namespace pf {

struct UiRectDef {
  Vec2 size{100, 100};
  int order = 0;               // higher draws later (on top) and is hit first
  bool hit_testable = true;  // false: the pointer passes through to what lies below
};

class UiRect final : public Component {
 public:
  explicit UiRect(UiRectDef def = {}) : def_(def) {}

  Vec2 size() const { return def_.size; }
  void set_size(Vec2 size);
  int order() const { return def_.order; }
  void set_order(int order);
  bool hit_testable() const { return def_.hit_testable; }
  void set_hit_testable(bool on) { def_.hit_testable = on; }

  Vec2 center() const;  // world x, y of the object
  // Edges included.
  bool contains(Vec2 canvas_point) const;
  // Bumped by every size change, so drawables know to rebuild their mesh.
  uint64_t version() const { return version_; }

 private:
  UiRectDef def_;
  uint64_t version_ = 1;
};

}  // namespace pf
