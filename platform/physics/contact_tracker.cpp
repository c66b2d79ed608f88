/*
 * Reduces the manifolds Bullet holds after a step to one touch per object pair, then walks these
 * alongside the pairs carried over from earlier calls. Both lists are sorted by (key_lo, key_hi),
 * so a single forward pass tells new, continuing and absent pairs apart. Absence is counted in
 * calls of update(), so it has to run once per step.
 */
#include "contact_tracker.h"

#include <algorithm>
#include <tuple>

#include <btBulletCollisionCommon.h>

#include "tuning.h"

namespace pf {

std::vector<ContactBegin> ContactTracker::update(btDispatcher& dispatcher) {
  using physics_tuning::kTouchDistance;
  touches_.clear();
  const int manifolds = dispatcher.getNumManifolds();
  // Nothing near anything and nothing still touching: nothing begins or ends.
  if (manifolds == 0 && tracked_.empty()) return {};
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    // Any touching point keeps a known pair alive, but only a solved one lets a new pair begin.
    bool touching = false, solved = false;
    for (int p = 0; p < m->getNumContacts(); ++p) {
      const float d = m->getContactPoint(p).getDistance();
      touching = touching || d < kTouchDistance;
      solved = solved || d <= physics_tuning::kContactProcessingDistance;
    }
    if (!touching) continue;
    const auto* p0 = static_cast<const Participant*>(m->getBody0()->getUserPointer());
    const auto* p1 = static_cast<const Participant*>(m->getBody1()->getUserPointer());
    if (!p0 || !p1) continue;
    const uint64_t k0 = object_key(p0->object), k1 = object_key(p1->object);
    // Two colliders of one object make no contact event.
    if (k0 == k1) continue;
    // Bullet may list the bodies either way round; putting the lower key first gives a pair the
    // same keys each time.
    if (k0 < k1)
      touches_.push_back({k0, k1, p0->serial, p1->serial, p0->object, p1->object, solved});
    else
      touches_.push_back({k1, k0, p1->serial, p0->serial, p1->object, p0->object, solved});
  }

  // One entry per object pair, with the earliest participant of each side.
  std::sort(touches_.begin(), touches_.end(), [](const Touch& x, const Touch& y) {
    return std::tie(x.key_lo, x.key_hi, x.serial_lo, x.serial_hi) <
           std::tie(y.key_lo, y.key_hi, y.serial_lo, y.serial_hi);
  });
  size_t n = 0;
  for (size_t i = 0; i < touches_.size(); ++i) {
    if (n > 0 && touches_[n - 1].key_lo == touches_[i].key_lo && touches_[n - 1].key_hi == touches_[i].key_hi) {
      // The sort puts the lowest serial_lo first, but not the lowest serial_hi: (2, 9) and (5, 4)
      // must merge to (2, 4).
      touches_[n - 1].serial_hi = std::min(touches_[n - 1].serial_hi, touches_[i].serial_hi);
      touches_[n - 1].solved = touches_[n - 1].solved || touches_[i].solved;
      continue;
    }
    touches_[n++] = touches_[i];
  }
  touches_.resize(n);

  // Merge with the pairs already touching (both lists sorted by key).
  struct Fresh {
    uint64_t first_serial, second_serial;
    ContactBegin event;
  };
  std::vector<Fresh> fresh;
  std::vector<Tracked>& next = next_;
  next.clear();
  size_t t = 0;
  for (const Touch& touch : touches_) {
    // Tracked pairs sorting before this touch were not touched this step. They stay until absent
    // reaches kContactEndSteps, so a brief gap does not make a pair begin again.
    for (; t < tracked_.size() && std::tie(tracked_[t].key_lo, tracked_[t].key_hi) < std::tie(touch.key_lo, touch.key_hi); ++t)
      if (++tracked_[t].absent < physics_tuning::kContactEndSteps) next.push_back(tracked_[t]);
    if (t < tracked_.size() && tracked_[t].key_lo == touch.key_lo && tracked_[t].key_hi == touch.key_hi) {
      ++t;  // still touching
    } else if (!touch.solved) {
      // A point still short of the surface: the solver has not answered it yet, so a
      // handler would see the velocity from before the bounce. It begins next step.
      continue;
    } else if (touch.serial_lo <= touch.serial_hi) {
      fresh.push_back({touch.serial_lo, touch.serial_hi, {touch.ref_lo, touch.ref_hi}});
    } else {
      // The event's order follows the serials, not the keys: with serial_lo 7 and serial_hi 3,
      // ref_hi becomes `a`.
      fresh.push_back({touch.serial_hi, touch.serial_lo, {touch.ref_hi, touch.ref_lo}});
    }
    // Added in key order, with absent back at 0, so the next step's merge finds its list sorted.
    next.push_back({touch.key_lo, touch.key_hi, 0});
  }
  for (; t < tracked_.size(); ++t)
    if (++tracked_[t].absent < physics_tuning::kContactEndSteps) next.push_back(tracked_[t]);
  tracked_.swap(next);

  std::sort(fresh.begin(), fresh.end(), [](const Fresh& x, const Fresh& y) {
    return std::tie(x.first_serial, x.second_serial) < std::tie(y.first_serial, y.second_serial);
  });
  std::vector<ContactBegin> out;
  out.reserve(fresh.size());
  for (const Fresh& f : fresh) out.push_back(f.event);
  return out;
}

void ContactTracker::forget(ObjectRef object) {
  const uint64_t key = object_key(object);
  // Erasing keeps the remaining pairs in order, which the merge in update() depends on.
  std::erase_if(tracked_, [key](const Tracked& p) { return p.key_lo == key || p.key_hi == key; });
}

}  // namespace pf
