#pragma once
// Owns every object. Objects live in slots with generations so handles can tell when their
// object is gone. Destruction is deferred to the end of the frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/scene/object.h"

namespace pf {

struct Engine;

class Scene {
 public:
  explicit Scene(Engine& engine);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // A new object; a child of `parent` when given, else free-standing.
  ObjectRef create(std::string name, Object* parent = nullptr);
  Object* get(ObjectRef ref) const;
  // Marks the object and its children; they go at the end of the frame.
  void destroy(ObjectRef ref);
  void destroy(Object& object) { destroy(object.ref()); }
  // Every object that does not keep across screens (nor is a child of one that does).
  void destroy_screen_objects();

  // First object (creation order) with this name, shown or not; nullptr if none.
  Object* find(std::string_view name) const;
  // Live objects with this name in creation order, those marked for destruction included:
  // looked up in the scene's name index, not by a walk.
  const std::vector<Object*>& named(std::string_view name) const;
  // Every live object, in creation order.
  std::vector<Object*> objects() const;
  // Bumped whenever an object is made, marked or removed, gains a component or changes
  // parent: a list worked out from the hierarchy is good while this stays the same.
  uint64_t structure_version() const { return structure_version_; }
  size_t object_count() const { return live_count_; }

  // Frame steps, called by the runtime.
  void run_start_hooks();
  void run_fixed_step(float step_seconds);
  void run_update(float frame_seconds);
  // Whether a shown, started component's per-frame work awaits time
  // (Component::awaits_time), or a fixed step with work in it may come. Walked when asked,
  // after a frame's work, so a frame pays nothing for it when no one asks.
  bool time_awaited() const;
  void flush_destroyed();

  // Moves by the game (set_position, set_local_position, set_parent), for the physics to
  // take bodies and colliders along: once asked for, every moved object is listed once,
  // in the order of its first move, until take_moved hands the list over.
  void track_moves() { tracks_moves_ = true; }
  void take_moved(std::vector<ObjectRef>& out);

  // Moves on with every change that can alter the drawn picture: an object moved, turned,
  // shown, hidden, reparented or destroyed, a component added, and what drawing components
  // report through Component::note_drawn_change. A window draws only when it moved on, so
  // a still screen costs no drawing; a change costs a count, never a walk of the scene.
  uint64_t drawn_version() const { return drawn_version_; }
  void note_drawn_change() { ++drawn_version_; }

  Engine& engine() const { return engine_; }

 private:
  friend class Object;
  friend class Component;
  struct Slot {
    std::unique_ptr<Object> object;
    uint32_t generation = 1;
  };
  // A component with a hook, in the order hooks run: objects in creation order, each
  // object's components in the order they were added. That order keeps runs repeatable.
  struct Hooked {
    uint64_t order;
    uint32_t index;
    Component* component;
    Object* object;
    ObjectRef ref;
    friend bool operator<(const Hooked& a, const Hooked& b) {
      return a.order != b.order ? a.order < b.order : a.index < b.index;
    }
  };
  void enlist(Object& object, Component& component, uint32_t index);
  template <class F>
  void run_hooked(std::vector<Hooked>& list, F&& f);
  void mark(Object& object);
  void remove_now(uint32_t index);
  void renamed(Object& object, const std::string& old_name);
  void unname(Object& object, const std::string& name);

  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  Engine& engine_;
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  std::vector<uint32_t> order_;  // slot indices in creation order
  uint64_t next_order_ = 1;
  size_t live_count_ = 0;
  std::vector<ObjectRef> pending_destroy_;
  std::vector<Hooked> unstarted_;     // every component not started yet
  std::vector<Hooked> update_hooks_;  // components with on_update
  std::vector<Hooked> fixed_hooks_;   // components with on_fixed_step
  std::vector<Hooked> fixed_walk_;    // those of them not paused, made again after a change
  bool fixed_hooks_changed_ = true;
  uint64_t enlisted_ = 0;             // components enlisted so far: a walk sees additions
  bool tracks_moves_ = false;
  std::vector<ObjectRef> moved_;
  uint64_t drawn_version_ = 1;
  // Objects by name, each list in creation order.
  std::unordered_map<std::string, std::vector<Object*>, NameHash, std::equal_to<>> by_name_;
  uint64_t structure_version_ = 0;
  uint64_t shown_changes_ = 0;  // objects whose shown state changed
  // (structure_version_, shown_changes_) when the start hooks last found nothing to start:
  // until either moves, nothing can have become startable.
  std::pair<uint64_t, uint64_t> idle_start_state_{~uint64_t{0}, ~uint64_t{0}};
};

}  // namespace pf
