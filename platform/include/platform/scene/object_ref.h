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
  // Reaching through a handle whose object is gone is a programming error: it stops the
  // program here, with a message naming the handle, rather than as a null dereference
  // somewhere later. Code that may hold a dead handle asks get() or alive() first.
  Object* operator->() const { return checked(); }
  Object& operator*() const { return *checked(); }

  uint32_t index() const { return index_; }
  uint32_t generation() const { return generation_; }
  friend bool operator==(const ObjectRef& a, const ObjectRef& b) {
    return a.scene_ == b.scene_ && a.index_ == b.index_ && a.generation_ == b.generation_;
  }

 private:
  Object* checked() const;

  Scene* scene_ = nullptr;
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace pf
