/*
 * Keeps objects in a tree and works out each one's shown state and position from its own values
 * and its ancestors'. Setters store the local value, then leave word with the scene through
 * counters, flags and lists, which it reads later when it starts, steps or hands out moved
 * objects. Parents are linked by both handle and pointer, children by handle only, so a child that
 * is gone reads as null and is passed over.
 */
#include "platform/scene/object.h"

#include <algorithm>

#include "platform/scene/engine.h"
#include "platform/scene/scene.h"

namespace pf {

Engine& Component::engine() const { return object_->engine(); }

void Component::note_drawn_change() const {
  if (object_) object_->scene().note_drawn_change();
}

// The scene's walk list is not touched here. The flag makes the next run_fixed_step() rebuild it,
// so a component paused in the middle of a step may still be called in that step.
void Component::set_fixed_step_paused(bool paused) {
  if (paused == fixed_paused_) return;
  fixed_paused_ = paused;
  if (object_) object_->scene().fixed_hooks_changed_ = true;
}

Object::Object(Scene& scene, ObjectRef self, std::string name)
    : scene_(&scene), self_(self), name_(std::move(name)) {}

Object::~Object() = default;

Engine& Object::engine() const { return scene_->engine(); }

void Object::set_name(std::string name) {
  // The scene's index is keyed by name, so it needs the old one to find the entry to drop.
  std::string old = std::move(name_);
  name_ = std::move(name);
  name_tag_ = kNoNameTag;
  scene_->renamed(*this, old);
}

void Object::set_shown(bool shown) {
  if (shown_self_ == shown) return;
  const bool was = shown_;
  shown_self_ = shown;
  scene_->note_drawn_change();
  refresh_shown();
  notify_shown_changed(was);
}

// The whole subtree is brought up to date before anyone is told, so a component that looks
// at another object's state while being told sees it as it now is.
void Object::refresh_shown() {
  const bool now = shown_self_ && (!parent_object_ || parent_object_->shown_);
  // Below this object, states depend on its shown_ and on flags that did not change, so the walk
  // can stop here.
  if (now == shown_) return;
  shown_ = now;
  ++scene_->shown_changes_;
  for (const auto& child : children_)
    if (Object* o = child.get()) o->refresh_shown();
}

// Tells every component in the hierarchy whose effective state changed.
void Object::notify_shown_changed(bool was_shown) {
  const bool now = shown_;
  if (now == was_shown) return;
  for (auto& c : components_) c->on_shown_changed(now);
  for (const auto& child : children_) {
    Object* o = child.get();
    if (!o || !o->shown_self_) continue;  // a hidden child stays hidden either way
    // The child's effective state followed ours.
    o->notify_shown_changed(was_shown);
  }
}

// The new parent must not be this object or one below it: position() climbs until it finds no
// parent.
void Object::set_parent(Object* parent, bool keep_world) {
  // Read before the links change. With the old parent at x 10 and a local x of 2, the world x is
  // 12; under a new parent at x 5, keep_world then gives a local x of 7.
  const Vec3 world = position();
  const bool was = shown_;
  if (Object* old = this->parent())
    std::erase(old->children_, self_);
  parent_ = parent ? parent->ref() : ObjectRef{};
  parent_object_ = parent;
  if (parent) parent->children_.push_back(self_);
  ++scene_->structure_version_;
  if (keep_world) set_position(world);
  note_moved();
  scene_->note_drawn_change();
  refresh_shown();
  notify_shown_changed(was);
}

// Depth first: a match below the first child wins over the second child itself.
Object* Object::find_child(std::string_view name) const {
  for (const auto& child : children_) {
    Object* o = child.get();
    if (!o) continue;
    if (o->name_ == name) return o;
    if (Object* deeper = o->find_child(name)) return deeper;
  }
  return nullptr;
}

Vec3 Object::position() const {
  Vec3 p = local_position_;
  for (const Object* o = parent(); o; o = o->parent()) p = p + o->local_position_;
  return p;
}

void Object::set_local_position(Vec3 p) {
  if (!(p == local_position_)) scene_->note_drawn_change();
  local_position_ = p;
  note_moved();
}

void Object::set_position(Vec3 world) {
  const Object* p = parent();
  set_local_position(p ? world - p->position() : world);
}

void Object::set_rotation_z(float r) {
  if (r == rotation_z_) return;
  rotation_z_ = r;
  scene_->note_drawn_change();
}

// The flag keeps an object in the list once however often it moves, until take_moved() clears it.
void Object::note_moved() {
  if (moved_ || !scene_->tracks_moves_) return;
  moved_ = true;
  scene_->moved_.push_back(self_);
}

// Unlike set_position(), this does not call note_moved(), so the placement alone does not put the
// object in the list take_moved() hands out.
void Object::place_from_body(Vec3 world, float rotation_z) {
  const Object* p = parent();
  const Vec3 local = p ? world - p->position() : world;
  if (local == local_position_ && rotation_z == rotation_z_) return;
  local_position_ = local;
  rotation_z_ = rotation_z;
  scene_->note_drawn_change();
}

void Object::attach(std::unique_ptr<Component> component) {
  component->object_ = this;
  Component& c = *component;
  const auto index = static_cast<uint32_t>(components_.size());
  components_.push_back(std::move(component));
  ++scene_->structure_version_;
  scene_->enlist(*this, c, index);
  scene_->note_drawn_change();
  // Runs last, when the component has its object and is in the scene's lists, so the hook can
  // already use engine().
  c.on_created();
}

}  // namespace pf
