#include "platform/scene/object.h"

#include <algorithm>

#include "platform/scene/engine.h"
#include "platform/scene/scene.h"

namespace pf {

Engine& Component::engine() const { return object_->engine(); }

Object::Object(Scene& scene, ObjectRef self, std::string name)
    : scene_(&scene), self_(self), name_(std::move(name)) {}

Object::~Object() = default;

Engine& Object::engine() const { return scene_->engine(); }

Object* Object::parent() const { return parent_.get(); }

bool Object::shown() const {
  for (const Object* o = this; o; o = o->parent())
    if (!o->shown_self_) return false;
  return true;
}

void Object::set_shown(bool shown) {
  if (shown_self_ == shown) return;
  const bool was = this->shown();
  shown_self_ = shown;
  notify_shown_changed(was);
}

// Tells every component in the hierarchy whose effective state changed.
void Object::notify_shown_changed(bool was_shown) {
  const bool now = shown();
  if (now == was_shown) return;
  for (auto& c : components_) c->on_shown_changed(now);
  for (const auto& child : children_) {
    Object* o = child.get();
    if (!o || !o->shown_self_) continue;  // a hidden child stays hidden either way
    // The child's effective state followed ours.
    o->notify_shown_changed(was_shown);
  }
}

void Object::set_parent(Object* parent, bool keep_world) {
  const Vec3 world = position();
  const bool was = shown();
  if (Object* old = this->parent())
    std::erase(old->children_, self_);
  parent_ = parent ? parent->ref() : ObjectRef{};
  if (parent) parent->children_.push_back(self_);
  if (keep_world) set_position(world);
  notify_shown_changed(was);
}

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

void Object::set_position(Vec3 world) {
  const Object* p = parent();
  local_position_ = p ? world - p->position() : world;
}

void Object::attach(std::unique_ptr<Component> component) {
  component->object_ = this;
  Component& c = *component;
  components_.push_back(std::move(component));
  c.on_created();
}

}  // namespace pf
