#pragma once
// Owns the engine's parts and runs frames. The front end (window or headless) hands in
// platform input and the frame time; nothing here reads the wall clock.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/engine.h"

namespace pf {

class AudioSystem;
class Device;
class MainThreadQueue;
class PhysicsWorld;
class PreferenceStore;
class Random;
class Scene;
class Templates;
class UiSystem;

struct RuntimeOptions {
  uint64_t seed = 1;
  // Where the store and the log file live; empty means the user's data folder.
  std::filesystem::path data_dir;
  // Keep the store in memory (tools that must not touch the player's data).
  bool in_memory_store = false;
  // Not empty: the player's saves cannot be kept this run, for this reason. The store lives
  // in memory and every flush of it fails, saying so.
  std::string unsaved_reason;
  // Use SDL2_mixer; otherwise the silent back end.
  bool real_audio = false;
  // What SDL2_mixer mixes in: the rate and channels the game's sounds are made in.
  int sound_rate = 44100;
  int sound_channels = 2;
  // A window front end drives this runtime (device requests go to SDL).
  bool windowed = false;
  // Language code that overrides the system's ("zh_TW", "en").
  std::string language_override;
  // Mirror log lines to a file in the data folder.
  bool log_file = false;
};

enum class PointerAction { Down, Move, Up };

struct PointerEvent {
  PointerAction action;
  Vec2 canvas;  // canvas coordinates, y up
};

// Sees the run's input as it enters and every frame as it runs (a recorder of sessions).
class RunObserver {
 public:
  virtual ~RunObserver() = default;
  virtual void pointer_posted(const PointerEvent& event) = 0;
  // Before a frame of `frame_seconds` (as handed in, before clamping) and after it.
  virtual void frame_starting(float frame_seconds) = 0;
  virtual void frame_ended() = 0;
};

class OffscreenPictures;

class Runtime {
 public:
  // The longest stretch of game time one frame may simulate: a slow frame never spirals.
  static constexpr float kMaxFrameSeconds = 0.1f;

  explicit Runtime(RuntimeOptions options = {});
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  Engine& engine() { return engine_; }
  Scene& scene() { return *scene_; }
  Templates& templates() { return *templates_; }
  PhysicsWorld& physics() { return *physics_; }
  UiSystem& ui() { return *ui_; }
  AudioSystem& audio() { return *audio_; }
  PreferenceStore& store() { return *store_; }
  Device& device() { return *device_; }
  MainThreadQueue& main_queue() { return *queue_; }
  const RuntimeOptions& options() const { return options_; }
  // The application's data for this run, replacing any before; set it before anything is
  // spawned. It outlives every object of the scene.
  void set_app_data(std::unique_ptr<AppData> data);

  // Input for the next frame, delivered at its start in order.
  void post_pointer(PointerEvent event);
  // One observer at most; null removes it. It must outlive its time here.
  void set_observer(RunObserver* observer) { observer_ = observer; }
  RunObserver* observer() const { return observer_; }

  // One frame of `frame_seconds`: input and queued actions, start hooks, fixed physics
  // steps from the accumulator, per-frame hooks, end-of-frame destruction. While the app is
  // in the background only the queued actions run: the clock, physics and hooks stand still,
  // and sound is held until it comes back.
  void frame(float frame_seconds);
  // After the app was in the background: forget the accumulated time so nothing jumps.
  void reset_accumulator() { accumulator_ = 0; }

  // Offscreen pictures of this run's scene; they keep their uploads until the run ends.
  OffscreenPictures& pictures();

  bool quit_requested() const;
  uint64_t physics_steps() const { return steps_; }

 private:
  void run_frame(float frame_seconds);

  RuntimeOptions options_;
  Engine engine_;
  std::unique_ptr<Random> random_;
  std::unique_ptr<Random> cosmetic_random_;
  std::unique_ptr<MainThreadQueue> queue_;
  std::unique_ptr<PreferenceStore> store_;
  std::unique_ptr<Device> device_;
  std::unique_ptr<Templates> templates_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<AudioSystem> audio_;
  // Declared before the scene, so destroyed after it: components may still reach it.
  std::unique_ptr<AppData> app_data_;
  std::unique_ptr<Scene> scene_;
  std::unique_ptr<UiSystem> ui_;
  std::unique_ptr<OffscreenPictures> pictures_;  // made with the first picture
  std::vector<PointerEvent> pending_pointer_;
  RunObserver* observer_ = nullptr;
  double accumulator_ = 0;
  uint64_t steps_ = 0;
};

}  // namespace pf
