/*
 * Holds a control's size and order, reporting only real changes, and tests points against a box
 * centred on its object.
 */
#include "platform/ui/ui_rect.h"

#include "platform/scene/object.h"

namespace pf {

void UiRect::set_size(Vec2 size) {
  if (size == def_.size) return;
  def_.size = size;
  ++version_;
  note_drawn_change();
}

void UiRect::set_order(int order) {
  if (order == def_.order) return;
  def_.order = order;
  note_drawn_change();
}

Vec2 UiRect::center() const {
  const Vec3 p = object().position();
  return {p.x, p.y};
}

bool UiRect::contains(Vec2 point) const {
  const Vec2 c = center();
  const float hw = def_.size.x / 2, hh = def_.size.y / 2;
  // Edges count as inside: a width of 10 around x = 0 accepts -5 and 5.
  return point.x >= c.x - hw && point.x <= c.x + hw && point.y >= c.y - hh && point.y <= c.y + hh;
}

}  // namespace pf
