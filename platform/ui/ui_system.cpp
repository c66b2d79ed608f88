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
<<<<<<< HEAD
// The walk of draw_list, keeping only the last hit with the highest order: the one the
// sorted list would have on top. No list, no sort: a press or a move costs one walk.
// Beside it, the button whose touch area (its rectangle grown to `reach` about its centre)
// holds the point, nearest centre first, with its place in the drawing order.
struct Hits {
  Vec2 point;
  float reach = 0;
  Object* best = nullptr;
  int best_order = 0;
  size_t best_seq = 0;
  Object* near = nullptr;
  int near_order = 0;
  size_t near_seq = 0;
  float near_distance = 0;
  size_t seq = 0;
};

bool in_reach(const UiRect& rect, Vec2 point, float reach, float& distance) {
  const Vec2 c = rect.center(), size = rect.size();
  const float hw = std::max(size.x, reach) / 2, hh = std::max(size.y, reach) / 2;
  if (point.x < c.x - hw || point.x > c.x + hw || point.y < c.y - hh || point.y > c.y + hh) return false;
  distance = (point.x - c.x) * (point.x - c.x) + (point.y - c.y) * (point.y - c.y);
  return true;
}

void topmost_hit(Object& o, Hits& h) {
  if (o.destroy_pending() || !o.shown_self()) return;
  if (const UiRect* rect = o.get<UiRect>()) {
    ++h.seq;
    if ((!h.best || rect->order() >= h.best_order) && rect->hit_testable() && rect->contains(h.point)) {
      h.best = &o;
      h.best_order = rect->order();
      h.best_seq = h.seq;
    }
    float distance = 0;
    if (h.reach > 0 && rect->hit_testable() && o.get<Button>() && in_reach(*rect, h.point, h.reach, distance) &&
        (!h.near || distance < h.near_distance)) {
      h.near = &o;
      h.near_order = rect->order();
      h.near_seq = h.seq;
      h.near_distance = distance;
    }
  }
  for (const ObjectRef& child : o.children())
    if (Object* c = child.get()) topmost_hit(*c, h);
=======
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
>>>>>>> main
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
<<<<<<< HEAD
  Hits h{.point = point, .reach = min_touch_size_};
  for (Object* o : scene_.objects())
    if (!o->parent()) topmost_hit(*o, h);
  Object* exact = h.best ? pointer_target(h.best) : nullptr;
  // A drawn control keeps all of its own area; a touch area reaches only past controls
  // drawn under the button, never into one drawn over it (a dialog's panel).
  if (h.near && !(exact && exact->get<Button>()) &&
      (!h.best || h.near_order > h.best_order || (h.near_order == h.best_order && h.near_seq >= h.best_seq)))
    return h.near;
  return exact;
=======
  Object* best = nullptr;
  int best_order = 0;
  for (const ObjectRef& ref : controls()) {
    Object* o = ref.get();
    if (!o || !hit_testable_now(*o)) continue;
    const UiRect* rect = o->get<UiRect>();
    if ((!best || rect->order() >= best_order) && rect->hit_testable() && rect->contains(point)) {
      best = o;
      best_order = rect->order();
    }
  }
  return best ? pointer_target(best) : nullptr;
>>>>>>> main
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
