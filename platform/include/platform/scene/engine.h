#pragma once
// Everything a component may reach, handed to it through its object. The runtime owns the
// parts; each pointer is set for the runtime's whole life.
#include <string_view>

#include "platform/core/math.h"
#include "platform/scene/object_ref.h"

namespace pf {

class Scene;
class Templates;
class PhysicsWorld;
class UiSystem;
class AudioSystem;
class PreferenceStore;
class Device;
class Random;
class MainThreadQueue;

// What the application keeps for one run: the runtime owns it for its whole life and the
// engine only hands it on. The application derives its own type and casts it back.
class AppData {
 public:
  virtual ~AppData() = default;
};

struct GameClock {
  double time = 0;         // seconds since start, constant within a frame
  float frame_time = 0;    // seconds since the previous frame
  uint64_t frame = 0;      // frames completed
};

struct Engine {
  Scene* scene = nullptr;
  Templates* templates = nullptr;
  PhysicsWorld* physics = nullptr;
  UiSystem* ui = nullptr;
  AudioSystem* audio = nullptr;
  PreferenceStore* store = nullptr;
  Device* device = nullptr;
  Random* random = nullptr;           // gameplay randomness
  Random* cosmetic_random = nullptr;  // effects only, never outcomes
  MainThreadQueue* main_queue = nullptr;
  AppData* app_data = nullptr;        // set by the application, nullptr until then
  GameClock clock;

  float time() const { return static_cast<float>(clock.time); }
  float frame_time() const { return clock.frame_time; }
  // Builds the template at `path` as a free-standing object at `position`.
  ObjectRef spawn(std::string_view path, Vec3 position = {}) const;
};

}  // namespace pf
