#pragma once
// A handle to a scene object that knows when its object is gone: a slot index plus the
// generation of the object that held the slot.
#include <cstdint>

namespace pf {

class Object;
class Scene;

class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(Scene* scene, uint32_t index, uint32_t generation)
      : scene_(scene), index_(index), generation_(generation) {}

  // The object, or nullptr once it has been destroyed (or for an empty handle).
  Object* get() const;
  bool alive() const { return get() != nullptr; }
  explicit operator bool() const { return alive(); }
  Object* operator->() const { return get(); }
  Object& operator*() const { return *get(); }

  uint32_t index() const { return index_; }
  uint32_t generation() const { return generation_; }
  friend bool operator==(const ObjectRef& a, const ObjectRef& b) {
    return a.scene_ == b.scene_ && a.index_ == b.index_ && a.generation_ == b.generation_;
  }

 private:
  Scene* scene_ = nullptr;
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace pf
