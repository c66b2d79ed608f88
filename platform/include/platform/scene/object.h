#pragma once
// A scene object: a name, a shown/hidden flag, a place in the hierarchy, a local position
// (relative to its parent) and its components.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/component.h"
#include "platform/scene/object_ref.h"

namespace pf {

class Scene;
struct Engine;
struct PhysicsAccess;

class Object {
 public:
  Object(Scene& scene, ObjectRef self, std::string name);
  ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& name() const { return name_; }
  // Renaming clears the name tag: it was worked out from the old name.
  void set_name(std::string name);

  // A number a game works out from the name once and keeps here, so code that meets the
  // object often reads it instead of the name. The engine only stores it.
  static constexpr int32_t kNoNameTag = -1;
  int32_t name_tag() const { return name_tag_; }
  void set_name_tag(int32_t tag) { name_tag_ = tag; }

  // Shown/hidden. A hidden object takes its children out of updates, drawing, input and
  // physics with it.
  bool shown_self() const { return shown_self_; }
  bool shown() const { return shown_; }  // shown, and every ancestor shown
  void set_shown(bool shown);

  ObjectRef ref() const { return self_; }
  Object* parent() const { return parent_object_; }
  const std::vector<ObjectRef>& children() const { return children_; }
  // Reparents; the local position is kept unless keep_world is set.
  void set_parent(Object* parent, bool keep_world = false);
  // First descendant (depth first, creation order) with this name, or nullptr.
  Object* find_child(std::string_view name) const;

  Vec3 local_position() const { return local_position_; }
  void set_local_position(Vec3 p);
  Vec3 position() const;  // world
  void set_position(Vec3 world);
  // Rotation about z in radians, for drawing only.
  float rotation_z() const { return rotation_z_; }
  void set_rotation_z(float r);

  // Marked objects are not removed by Scene::destroy_screen_objects (long-lived objects).
  bool keeps_across_screens() const { return keeps_across_screens_; }
  void set_keeps_across_screens(bool p) { keeps_across_screens_ = p; }
  bool destroy_pending() const { return destroy_pending_; }

  template <class T, class... Args>
  T& add(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    owned->hooks_ = detail::component_hooks<T>();
    T& ref = *owned;
    attach(std::move(owned));
    return ref;
  }
  template <class T>
  T* get() const {
    for (auto& c : components_)
      if (auto* t = as<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> get_all() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = as<T>(c.get())) out.push_back(t);
    return out;
  }
  // A component of this object or of any descendant.
  template <class T>
  T* find_in_tree() const {
    if (auto* t = get<T>()) return t;
    for (const auto& child : children_)
      if (Object* o = child.get())
        if (auto* t = o->find_in_tree<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  Scene& scene() const { return *scene_; }
  Engine& engine() const;

 private:
  friend class Scene;
  friend struct PhysicsAccess;
  // A final type has no subclasses, so its exact type is the only match: a type comparison
  // finds it without the walk of the class hierarchy a dynamic_cast makes on every miss.
  template <class T>
  static T* as(Component* c) {
    if constexpr (std::is_final_v<T>)
      return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
    else
      return dynamic_cast<T*>(c);
  }
  void attach(std::unique_ptr<Component> component);
  // Brings the cached shown flag of this object and its subtree up to date.
  void refresh_shown();
  void notify_shown_changed(bool was_shown);
  void note_moved();
  // The physics writes a body's step back without counting it as a move by the game.
  void place_from_body(Vec3 world, float rotation_z);

  Scene* scene_;
  ObjectRef self_;
  uint64_t order_ = 0;  // creation order in the scene
  std::string name_;
  int32_t name_tag_ = kNoNameTag;
  bool shown_self_ = true;
  bool shown_ = true;  // shown_self_ and every ancestor's, kept current
  bool keeps_across_screens_ = false;
  bool destroy_pending_ = false;
  bool moved_ = false;  // in the scene's list of moved objects
  ObjectRef parent_;
  Object* parent_object_ = nullptr;  // parent_'s object; cleared if the parent goes first
  std::vector<ObjectRef> children_;
  Vec3 local_position_{};
  float rotation_z_ = 0;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace pf
