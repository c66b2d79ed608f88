#pragma once
// Behaviour attached to an object. The runtime calls the hooks; every hook is optional.
#include <cstdint>
#include <type_traits>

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
  // Asked after each on_update: whether this per-frame work waits for game time to pass (a
  // timer, a countdown, a charge). One that only reacts to what input, callbacks or other
  // components change says false; when no component waits, a still screen may stop its
  // game time until something happens.
  virtual bool awaits_time() const { return true; }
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

  // A component whose fixed-step hook has nothing to do for a while can pause it: the scene
  // then passes it by, with no call, until it is resumed. It takes effect from the next
  // fixed step (a pause in the middle of one leaves the rest of that step as it was).
  void set_fixed_step_paused(bool paused);
  bool fixed_step_paused() const { return fixed_paused_; }

  // What this component draws changed (see Scene::drawn_version); a no-op before it is
  // added to an object.
  void note_drawn_change() const;

 private:
  friend class Object;
  friend class Scene;
  Object* object_ = nullptr;
  bool started_ = false;
  bool fixed_paused_ = false;
  uint8_t hooks_ = 0;  // ComponentHook bits: the per-frame and per-step hooks it overrides
};

// The scene keeps one list per hook of the components that override it, so a frame visits
// only those. Which hooks a type overrides is read from its type when it is added.
enum ComponentHook : uint8_t { kHookUpdate = 1 << 0, kHookFixedStep = 1 << 1 };

namespace detail {
// &T::on_update names Component's own member unless T (or a base between) declares one.
// A declaration that cannot be named from here (private, overloaded) counts as an override.
template <class T>
constexpr uint8_t component_hooks() {
  uint8_t hooks = 0;
  if constexpr (requires { &T::on_update; }) {
    if constexpr (!std::is_same_v<decltype(&T::on_update), void (Component::*)(float)>) hooks |= kHookUpdate;
  } else {
    hooks |= kHookUpdate;
  }
  if constexpr (requires { &T::on_fixed_step; }) {
    if constexpr (!std::is_same_v<decltype(&T::on_fixed_step), void (Component::*)(float)>) hooks |= kHookFixedStep;
  } else {
    hooks |= kHookFixedStep;
  }
  return hooks;
}
}  // namespace detail

}  // namespace pf
