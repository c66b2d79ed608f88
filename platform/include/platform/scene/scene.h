#pragma once
// Owns every object. Objects live in slots with generations so handles can tell when their
// object is gone. Destruction is deferred to the end of the frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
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
  // Every live object, in creation order.
  std::vector<Object*> objects() const;
  size_t object_count() const { return live_count_; }

  // Frame steps, called by the runtime.
  void run_start_hooks();
  void run_fixed_step(float step_seconds);
  void run_update(float frame_seconds);
  void flush_destroyed();

  Engine& engine() const { return engine_; }

 private:
  friend class Object;
  struct Slot {
    std::unique_ptr<Object> object;
    uint32_t generation = 1;
    uint64_t order = 0;  // creation order, keeps hook order stable across runs
  };
  template <class F>
  void for_each_shown_component(F&& f);
  void mark(Object& object);
  void remove_now(uint32_t index);

  Engine& engine_;
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  std::vector<uint32_t> order_;  // slot indices in creation order
  uint64_t next_order_ = 1;
  size_t live_count_ = 0;
  std::vector<ObjectRef> pending_destroy_;
};

}  // namespace pf
