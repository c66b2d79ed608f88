/*
 * Folds the fixed numbers that shape a run, then the games' own rules, into one hash.
 */
#include "rules_id.h"

#include <cstdint>

#include "game/rules.h"
#include "platform/core/hash.h"
#include "platform/physics/physics.h"
#include "platform/runtime/headless.h"
#include "platform/runtime/runtime.h"
#include "recording_file.h"

namespace app {

std::string rules_id() {
  pf::Fnv1a h;
  // Order and integer width feed the hash, so reordering or recasting changes the id though no
  // rule changed.
  h.add(std::string_view(kRecordingMagic));
  h.add(static_cast<int32_t>(kRecordingVersion));
  h.add(static_cast<uint64_t>(kCheckEvery));
  h.add(pf::HeadlessRuntime::kFrameSeconds);
  h.add(static_cast<int32_t>(pf::PhysicsWorld::kStepsPerSecond));
  h.add(pf::PhysicsWorld::kStepSeconds);
  h.add(pf::Runtime::kMaxFrameSeconds);
  games::AddRules(h);
  return hash_text(h.value);
}

}  // namespace app
