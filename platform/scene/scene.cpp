#include "platform/scene/scene.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>

#include "platform/scene/engine.h"

namespace pf {

Object* ObjectRef::get() const {
  return scene_ ? scene_->get(*this) : nullptr;
}

Object* ObjectRef::checked() const {
  Object* o = get();
  if (!o) [[unlikely]] {
    if (!scene_)
      std::fprintf(stderr, "ObjectRef: dereferenced an empty handle\n");
    else
      std::fprintf(stderr, "ObjectRef: dereferenced a handle whose object is gone (slot %u, generation %u)\n",
                   index_, generation_);
    std::abort();
  }
  return o;
}

Scene::Scene(Engine& engine) : engine_(engine) {}

Scene::~Scene() {
  // Children first, so a component never outlives its parent's components.
  for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
    Slot& slot = slots_[*it];
    if (!slot.object) continue;
    for (auto& c : slot.object->components_) c->on_destroyed();
  }
  by_name_.clear();
  for (auto it = order_.rbegin(); it != order_.rend(); ++it) slots_[*it].object.reset();
}

ObjectRef Scene::create(std::string name, Object* parent) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& slot = slots_[index];
  const ObjectRef ref(this, index, slot.generation);
  slot.object = std::make_unique<Object>(*this, ref, std::move(name));
  slot.object->order_ = next_order_++;
  order_.push_back(index);
  ++live_count_;
  ++structure_version_;
  // The newest object: last in creation order.
  by_name_[slot.object->name_].push_back(slot.object.get());
  if (parent) slot.object->set_parent(parent);
  return ref;
}

Object* Scene::get(ObjectRef ref) const {
  if (ref.index() >= slots_.size()) return nullptr;
  const Slot& slot = slots_[ref.index()];
  if (slot.generation != ref.generation() || !slot.object) return nullptr;
  return slot.object.get();
}

void Scene::destroy(ObjectRef ref) {
  if (Object* o = get(ref)) mark(*o);
}

void Scene::mark(Object& object) {
  if (object.destroy_pending_) return;
  object.destroy_pending_ = true;
  note_drawn_change();
  ++structure_version_;
  pending_destroy_.push_back(object.ref());
  for (const auto& child : object.children_)
    if (Object* c = child.get()) mark(*c);
}

void Scene::destroy_screen_objects() {
  for (Object* o : objects()) {
    bool keep = false;
    for (const Object* p = o; p; p = p->parent()) keep = keep || p->keeps_across_screens();
    if (!keep) mark(*o);
  }
}

Object* Scene::find(std::string_view name) const {
  for (Object* o : named(name))
    if (!o->destroy_pending_) return o;
  return nullptr;
}

const std::vector<Object*>& Scene::named(std::string_view name) const {
  static const std::vector<Object*> none;
  const auto it = by_name_.find(name);
  return it == by_name_.end() ? none : it->second;
}

void Scene::unname(Object& object, const std::string& name) {
  const auto it = by_name_.find(name);
  if (it == by_name_.end()) return;
  std::erase(it->second, &object);
  if (it->second.empty()) by_name_.erase(it);
}

void Scene::renamed(Object& object, const std::string& old_name) {
  unname(object, old_name);
  std::vector<Object*>& list = by_name_[object.name_];
  list.insert(std::upper_bound(list.begin(), list.end(), &object,
                               [](const Object* a, const Object* b) { return a->order_ < b->order_; }),
              &object);
}

std::vector<Object*> Scene::objects() const {
  std::vector<Object*> out;
  out.reserve(live_count_);
  for (uint32_t index : order_)
    if (slots_[index].object) out.push_back(slots_[index].object.get());
  return out;
}

void Scene::enlist(Object& object, Component& component, uint32_t index) {
  const Hooked entry{object.order_, index, &component, &object, object.ref()};
  // Nearly always the newest object: the insert is an append.
  auto add = [&entry](std::vector<Hooked>& list) { list.insert(std::upper_bound(list.begin(), list.end(), entry), entry); };
  ++enlisted_;
  add(unstarted_);
  if (component.hooks_ & kHookUpdate) add(update_hooks_);
  if (component.hooks_ & kHookFixedStep) {
    add(fixed_hooks_);
    fixed_hooks_changed_ = true;
  }
}

// Calls f on each started component of the list whose object is shown and not marked for
// destruction, looked at when the walk reaches the object's first entry. Components added
// during the walk are not started yet, so they are passed over; as the list is sorted, the
// walk finds its place again after a hook added some (nothing leaves it before the end of
// the frame).
template <class F>
void Scene::run_hooked(std::vector<Hooked>& list, F&& f) {
  uint64_t seen = enlisted_;
  const Object* current = nullptr;
  bool skip = false;
  for (size_t i = 0; i < list.size(); ++i) {
    const Hooked& h = list[i];
    if (h.object != current) {
      current = h.object;
      skip = h.object->destroy_pending_ || !h.object->shown_;
    }
    if (skip || !h.component->started_) continue;
    const Hooked at{h.order, h.index, nullptr, nullptr, {}};  // h may move with the list
    f(*h.component);
    if (enlisted_ != seen) [[unlikely]] {
      seen = enlisted_;
      i = static_cast<size_t>(std::upper_bound(list.begin(), list.end(), at) - list.begin()) - 1;
    }
  }
}

void Scene::run_start_hooks() {
  // Components of hidden objects wait here unstarted; they are looked at again only once
  // something was added, marked, removed, shown or hidden.
  if (idle_start_state_ == std::pair{structure_version_, shown_changes_}) return;
  // A start hook may create objects that need starting too: loop until none is left.
  for (int round = 0; round < 16; ++round) {
    std::vector<Component*> pending;
    for (const Hooked& h : unstarted_)
      if (!h.object->destroy_pending_ && h.object->shown_) pending.push_back(h.component);
    if (pending.empty()) {
      idle_start_state_ = {structure_version_, shown_changes_};
      return;
    }
    for (Component* c : pending) {
      c->started_ = true;
      c->on_start();
    }
    std::erase_if(unstarted_, [](const Hooked& h) { return h.component->started_; });
  }
}

void Scene::run_fixed_step(float step_seconds) {
  if (fixed_hooks_changed_) {
    fixed_walk_.clear();
    for (const Hooked& h : fixed_hooks_)
      if (!h.component->fixed_paused_) fixed_walk_.push_back(h);
    fixed_hooks_changed_ = false;
  }
  run_hooked(fixed_walk_, [&](Component& c) { c.on_fixed_step(step_seconds); });
}

void Scene::run_update(float frame_seconds) {
  run_hooked(update_hooks_, [&](Component& c) { c.on_update(frame_seconds); });
}

// Asked once a frame's work has all run: a later component's work may have given an
// earlier one a timer (a load asked of an ad network, say). The same components as
// run_update runs.
bool Scene::time_awaited() const {
  const Object* current = nullptr;
  bool skip = false;
  for (const Hooked& h : update_hooks_) {
    if (h.object != current) {
      current = h.object;
      skip = h.object->destroy_pending_ || !h.object->shown_;
    }
    if (!skip && h.component->started_ && h.component->awaits_time()) return true;
  }
  // An unpaused fixed-step hook moves with time (a ball in flight).
  if (fixed_hooks_changed_)
    return std::any_of(fixed_hooks_.begin(), fixed_hooks_.end(),
                       [](const Hooked& h) { return !h.component->fixed_paused_; });
  return !fixed_walk_.empty();
}

void Scene::take_moved(std::vector<ObjectRef>& out) {
  out.clear();
  out.swap(moved_);
  for (const ObjectRef& ref : out)
    if (Object* o = get(ref)) o->moved_ = false;
}

void Scene::flush_destroyed() {
  bool removed = false;
  // on_destroyed may mark more objects; keep going until the list is empty.
  while (!pending_destroy_.empty()) {
    std::vector<ObjectRef> batch;
    batch.swap(pending_destroy_);
    for (const ObjectRef& ref : batch)
      if (Object* o = get(ref))
        for (auto& c : o->components_) c->on_destroyed();
    // Children were marked after their parents: remove in reverse.
    for (auto it = batch.rbegin(); it != batch.rend(); ++it) {
      removed = removed || get(*it);
      remove_now(it->index());
    }
  }
  if (!removed) return;
  note_drawn_change();
  std::erase_if(order_, [this](uint32_t index) { return !slots_[index].object; });
  auto gone = [this](const Hooked& h) { return !get(h.ref); };
  std::erase_if(unstarted_, gone);
  std::erase_if(update_hooks_, gone);
  std::erase_if(fixed_hooks_, gone);
  std::erase_if(fixed_walk_, gone);
}

void Scene::remove_now(uint32_t index) {
  Slot& slot = slots_[index];
  if (!slot.object) return;
  Object& o = *slot.object;
  if (Object* parent = o.parent()) std::erase(parent->children_, o.ref());
  // A child made after its parent was marked outlives it, free-standing.
  for (const ObjectRef& child : o.children_)
    if (Object* c = get(child)) {
      c->parent_ = {};
      c->parent_object_ = nullptr;
      c->refresh_shown();
    }
  unname(o, o.name_);
  slot.object.reset();
  ++slot.generation;
  free_.push_back(index);
  --live_count_;
  ++structure_version_;
}

}  // namespace pf
