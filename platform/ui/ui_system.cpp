#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_rect.h"

namespace pf {
namespace {

bool usable(const Object* o) { return o && !o->destroy_pending() && o->shown(); }

// Pre-order walk of the shown hierarchy: a hidden object hides its subtree.
void walk(Object& o, std::vector<Object*>& out) {
  if (o.destroy_pending() || !o.shown_self()) return;
  if (o.get<UiRect>()) out.push_back(&o);
  for (const ObjectRef& child : o.children())
    if (Object* c = child.get()) walk(*c, out);
}

// The object itself when it has a Button, else its nearest ancestor with one, else itself.
Object* pointer_target(Object* hit) {
  for (Object* o = hit; o; o = o->parent())
    if (o->get<Button>()) return o;
  return hit;
}

// Each hook may hide or destroy things or add components: index loop, re-checked.
template <class Hook>
void send(Object* o, Hook hook) {
  if (!usable(o)) return;
  const ObjectRef ref = o->ref();
  for (size_t i = 0; i < o->components().size(); ++i) {
    hook(*o->components()[i]);
    if (!ref.alive()) return;
  }
}

}  // namespace

std::vector<Object*> UiSystem::draw_list() const {
  std::vector<Object*> out;
  for (Object* o : scene_.objects())
    if (!o->parent()) walk(*o, out);
  std::stable_sort(out.begin(), out.end(), [](const Object* a, const Object* b) {
    return a->get<UiRect>()->order() < b->get<UiRect>()->order();
  });
  return out;
}

namespace {
// A button's touch area: its rectangle grown to at least `reach` about its centre. True with
// the squared distance from the centre when the point lies in it.
bool in_reach(const UiRect& rect, Vec2 point, float reach, float& distance) {
  const Vec2 c = rect.center(), size = rect.size();
  const float hw = std::max(size.x, reach) / 2, hh = std::max(size.y, reach) / 2;
  if (point.x < c.x - hw || point.x > c.x + hw || point.y < c.y - hh || point.y > c.y + hh) return false;
  distance = (point.x - c.x) * (point.x - c.x) + (point.y - c.y) * (point.y - c.y);
  return true;
}

void collect_controls(Object& o, std::vector<ObjectRef>& out) {
  if (o.get<UiRect>()) out.push_back(o.ref());
  for (const ObjectRef& child : o.children())
    if (Object* c = child.get()) collect_controls(*c, out);
}

// Shown and not going: no hidden or marked object on the way up to its root.
bool hit_testable_now(const Object& o) {
  if (!o.shown()) return false;
  for (const Object* p = &o; p; p = p->parent())
    if (p->destroy_pending()) return false;
  return true;
}
}  // namespace

const std::vector<ObjectRef>& UiSystem::controls() const {
  if (controls_version_ != scene_.structure_version()) {
    controls_.clear();
    for (Object* o : scene_.objects())
      if (!o->parent()) collect_controls(*o, controls_);
    controls_version_ = scene_.structure_version();
  }
  return controls_;
}

// The last hit with the highest order in the walk's order: the one the sorted draw list
// would have on top.
Object* UiSystem::control_at(Vec2 point) const {
  Object* best = nullptr;
  int best_order = 0;
  size_t best_seq = 0;
  // Beside it, the button whose touch area holds the point, nearest centre first.
  Object* near = nullptr;
  int near_order = 0;
  size_t near_seq = 0;
  float near_distance = 0;
  const std::vector<ObjectRef>& list = controls();
  for (size_t seq = 0; seq < list.size(); ++seq) {
    Object* o = list[seq].get();
    if (!o || !hit_testable_now(*o)) continue;
    const UiRect* rect = o->get<UiRect>();
    if (!rect->hit_testable()) continue;
    if ((!best || rect->order() >= best_order) && rect->contains(point)) {
      best = o;
      best_order = rect->order();
      best_seq = seq;
    }
    float distance = 0;
    if (min_touch_size_ > 0 && o->get<Button>() && in_reach(*rect, point, min_touch_size_, distance) &&
        (!near || distance < near_distance)) {
      near = o;
      near_order = rect->order();
      near_seq = seq;
      near_distance = distance;
    }
  }
  Object* exact = best ? pointer_target(best) : nullptr;
  // A drawn control keeps all of its own area; a touch area reaches only past controls
  // drawn under the button, never into one drawn over it (a dialog's panel).
  if (near && !(exact && exact->get<Button>()) &&
      (!best || near_order > best_order || (near_order == best_order && near_seq >= best_seq)))
    return near;
  return exact;
}

void UiSystem::update_hover(Vec2 point) {
  Object* now = control_at(point);
  Object* before = hovered_.get();
  if (now == before) return;
  hovered_ = now ? now->ref() : ObjectRef{};
  send(before, [](Component& c) { c.on_pointer_exit(); });
  // The exit hooks may have changed the scene; enter only what is still there.
  if (hovered_.get() == now) send(now, [](Component& c) { c.on_pointer_enter(); });
}

void UiSystem::pointer_down(Vec2 point) {
  update_hover(point);
  Object* target = control_at(point);
  pressed_ = target ? target->ref() : ObjectRef{};
  send(target, [](Component& c) { c.on_pointer_down(); });
}

void UiSystem::pointer_move(Vec2 point) { update_hover(point); }

void UiSystem::pointer_up(Vec2 point) {
  update_hover(point);
  Object* target = pressed_.get();
  pressed_ = {};
  if (!usable(target)) return;
  const ObjectRef ref = target->ref();
  send(target, [](Component& c) { c.on_pointer_up(); });
  // The up hooks run first and may hide the control; only a control still under the
  // pointer clicks.
  if (!usable(ref.get()) || control_at(point) != target) return;
  if (Button* button = target->get<Button>()) button->click();
}

Vec2 UiSystem::control_center(const Object& control) const {
  const Vec3 p = control.position();
  return {p.x, p.y};
}

Object* UiSystem::find_control(std::string_view name) const {
  Object* hidden = nullptr;
  for (Object* o : scene_.named(name)) {
    if (o->destroy_pending() || !o->get<UiRect>()) continue;
    if (o->shown()) return o;
    if (!hidden) hidden = o;
  }
  return hidden;
}

}  // namespace pf
