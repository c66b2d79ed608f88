#pragma once
// Turns Bullet's manifolds into "new contact" events between objects: touches are gathered
// after the step, merged per object pair, compared with the pairs already touching, and the
// new ones come out in a stable order.
#include <cstdint>
#include <vector>

#include "platform/scene/object_ref.h"

class btDispatcher;

namespace pf {

// What owns a Bullet collision object: a body, or a static collider.
struct Participant {
  ObjectRef object;
  uint64_t serial = 0;  // creation order in the world; orders contact events
  bool is_static = false;  // a static collider rather than a body
};

inline uint64_t object_key(ObjectRef ref) {
  return (static_cast<uint64_t>(ref.index()) << 32) | ref.generation();
}

// A pair that began touching this step; `a` is the side created first.
struct ContactBegin {
  ObjectRef a, b;
};

class ContactTracker {
 public:
  // Reads the manifolds of the step just taken; returns the pairs that began touching,
  // ordered by the serials of their participants.
  std::vector<ContactBegin> update(btDispatcher& dispatcher);
  // The object left the world: its pairs end now, so it begins again when it returns.
  void forget(ObjectRef object);
  int touching() const { return static_cast<int>(tracked_.size()); }

 private:
  struct Touch {
    uint64_t key_lo, key_hi;        // object keys, lo < hi
    uint64_t serial_lo, serial_hi;  // the lowest participant serial seen on each side
    ObjectRef ref_lo, ref_hi;
    bool solved;  // a point the solver acted on this step (no gap)
  };
  struct Tracked {
    uint64_t key_lo, key_hi;
    int absent = 0;  // steps in a row without a touch
  };
  std::vector<Touch> touches_;    // this step's, reused
  std::vector<Tracked> tracked_;  // sorted by key
  std::vector<Tracked> next_;     // the next tracked_, reused
};

}  // namespace pf
