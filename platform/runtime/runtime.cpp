#include "platform/runtime/runtime.h"

#include <algorithm>

#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/core/main_thread_queue.h"
#include "platform/core/random.h"
#include "platform/device/device.h"
#include "platform/physics/physics.h"
#include "platform/render/screenshot.h"
#include "platform/scene/scene.h"
#include "platform/scene/templates.h"
#include "platform/store/preference_store.h"
#include "platform/ui/ui_system.h"

namespace pf {

namespace {
// The two random sources must never share a sequence: effects would then shift outcomes.
constexpr uint64_t kCosmeticSalt = 0x5eed'c05e'7c01'0f00ULL;
}  // namespace

Runtime::Runtime(RuntimeOptions options) : options_(std::move(options)) {
  random_ = std::make_unique<Random>(options_.seed);
  cosmetic_random_ = std::make_unique<Random>(options_.seed ^ kCosmeticSalt);
  queue_ = std::make_unique<MainThreadQueue>();

  if (!options_.unsaved_reason.empty()) {
    store_ = PreferenceStore::open_unsaved(options_.unsaved_reason);
  } else if (options_.in_memory_store) {
    store_ = PreferenceStore::open_in_memory();
  } else {
    const auto dir = PreferenceStore::default_data_dir(options_.data_dir);
    // The store first: a second copy of the game on this folder leaves the first copy's
    // log alone (what it said while opening the store went to the terminal).
    store_ = PreferenceStore::open(dir / std::string(PreferenceStore::kFileName));
    if (options_.log_file && !store_->other_copy_running()) set_log_file(dir / "candy-pinball.log");
  }
  device_ = std::make_unique<Device>(options_.windowed ? DeviceMode::Window : DeviceMode::Headless);
  if (!options_.language_override.empty()) device_->set_language_override(options_.language_override);
  templates_ = std::make_unique<Templates>();
  physics_ = std::make_unique<PhysicsWorld>();
  // The device opens once the window shows its first frame (see run_window): with no
  // sound card, finding that out alone can take longer than the whole first frame.
  audio_ = options_.real_audio ? AudioSystem::create_mixer_later({options_.sound_rate, options_.sound_channels}) : AudioSystem::create_silent();

  // In the background sound holds and game time stops; on return nothing may jump.
  device_->add_app_state_listener([this](bool background) {
    audio_->set_background(background);
    if (!background) accumulator_ = 0;
  });

  engine_.templates = templates_.get();
  engine_.physics = physics_.get();
  engine_.audio = audio_.get();
  engine_.store = store_.get();
  engine_.device = device_.get();
  engine_.random = random_.get();
  engine_.cosmetic_random = cosmetic_random_.get();
  engine_.main_queue = queue_.get();

  scene_ = std::make_unique<Scene>(engine_);
  engine_.scene = scene_.get();
  ui_ = std::make_unique<UiSystem>(*scene_);
  engine_.ui = ui_.get();
}

Runtime::~Runtime() {
  // The pictures' uploads go before the scene they were drawn from.
  pictures_.reset();
  // Components go first, while the systems they unregister from still exist.
  ui_.reset();
  scene_.reset();
  engine_.scene = nullptr;
  engine_.ui = nullptr;
}

OffscreenPictures& Runtime::pictures() {
  if (!pictures_) pictures_ = std::make_unique<OffscreenPictures>(*scene_, *ui_);
  return *pictures_;
}

void Runtime::set_app_data(std::unique_ptr<AppData> data) {
  app_data_ = std::move(data);
  engine_.app_data = app_data_.get();
}

void Runtime::post_pointer(PointerEvent event) {
  if (observer_) observer_->pointer_posted(event);
  pending_pointer_.push_back(event);
}

bool Runtime::quit_requested() const { return device_->quit_requested(); }

void Runtime::frame(float frame_seconds) {
  if (observer_) observer_->frame_starting(frame_seconds);
  run_frame(frame_seconds);
  if (observer_) observer_->frame_ended();
}

void Runtime::run_frame(float frame_seconds) {
  if (device_->in_background()) {
    // Only what other threads handed over runs; input, time, physics and hooks wait.
    pending_pointer_.clear();
    queue_->drain();
    return;
  }
  const float dt = std::clamp(frame_seconds, 0.0f, kMaxFrameSeconds);
  engine_.clock.frame_time = dt;
  engine_.clock.time += dt;

  // Input first, so handlers and the frame's hooks see the same state.
  std::vector<PointerEvent> events;
  events.swap(pending_pointer_);
  for (const PointerEvent& e : events) {
    switch (e.action) {
      case PointerAction::Down: ui_->pointer_down(e.canvas); break;
      case PointerAction::Move: ui_->pointer_move(e.canvas); break;
      case PointerAction::Up: ui_->pointer_up(e.canvas); break;
    }
  }
  queue_->drain();
  device_->deliver_url_outcomes();
  scene_->run_start_hooks();

  // Fixed steps from our own accumulator; a tiny tolerance keeps 1/60 s frames at exactly
  // four 1/240 s steps despite rounding.
  constexpr double h = 1.0 / PhysicsWorld::kStepsPerSecond;
  accumulator_ += dt;
  while (accumulator_ + 1e-9 >= h) {
    scene_->run_fixed_step(PhysicsWorld::kStepSeconds);
    physics_->step();
    accumulator_ -= h;
    ++steps_;
  }

  scene_->run_update(dt);
  audio_->update(engine_.clock.time);
  scene_->flush_destroyed();
  // What the frame's work built (a screen, say) starts now: it is drawn filled in, and the
  // next frame's input never reaches it before its start-up has run.
  scene_->run_start_hooks();
  ++engine_.clock.frame;
}

}  // namespace pf
