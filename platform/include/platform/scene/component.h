#pragma once
// Behaviour attached to an object. The runtime calls the hooks; every hook is optional.
namespace pf {

class Object;
struct Engine;

class Component {
 public:
  virtual ~Component() = default;
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  Object& object() const { return *object_; }
  Engine& engine() const;

  // Right after the component is added to its object.
  virtual void on_created() {}
  // Once, before the first frame in which the object is shown.
  virtual void on_start() {}
  // Every frame while the object is shown.
  virtual void on_update(float /*frame_seconds*/) {}
  // Every fixed physics step while the object is shown, before the world steps.
  virtual void on_fixed_step(float /*step_seconds*/) {}
  // Once per new touch between a collider of this object and one of `other`.
  virtual void on_contact_begin(Object& /*other*/) {}
  // The object was shown or hidden (taking its whole hierarchy into account).
  virtual void on_shown_changed(bool /*shown*/) {}
  // Pointer events on a UI control of this object: pressed on it, the pressing pointer
  // released (wherever it is), the pointer came over it / left it.
  virtual void on_pointer_down() {}
  virtual void on_pointer_up() {}
  virtual void on_pointer_enter() {}
  virtual void on_pointer_exit() {}
  // When the object is destroyed (end of frame), or the scene shuts down.
  virtual void on_destroyed() {}

 private:
  friend class Object;
  friend class Scene;
  Object* object_ = nullptr;
  bool started_ = false;
};

}  // namespace pf
