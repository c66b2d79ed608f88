// The direct network's core: its life as a component, initialisation, the profile, the
// timed results, the hand-over to its thread and to the main thread, app state changes.
// The banner and the full-screen formats live in their own files.
#include "platform/ads/direct_sdk.h"

#include <algorithm>

#include "direct_sdk_shared.h"
#include "platform/audio/audio.h"
#include "platform/device/device.h"
#include "platform/scene/engine.h"
#include "sdk_thread.h"
#include "test_ad_views.h"

namespace pf::ads {

using direct::say;

// Carries a simulated network's results from the game clock to its callers. after() queues timed
// actions, on_update() runs the due ones on the main thread, and raise() passes callbacks to the
// network's own thread; run_on_main_thread() brings work back for a later update. mutex_ guards
// these queues, the profile, the listeners and random_, and is released before queued work runs,
// because that work may take it again.
struct DirectSdk::Timed {
  double due = 0;
  uint64_t order = 0;
  std::function<void()> action;
};

std::string DirectError::full_text() const {
  return "Code: " + std::to_string(code) + ", Domain: " + domain + ", Message: " + message;
}

std::string_view app_state_name(AppState state) {
  return state == AppState::Foreground ? "Foreground" : "Background";
}

// The thread and random_ mix the one seed with different constants, so pauses and rolls draw from
// separate sequences.
DirectSdk::DirectSdk(AdBehaviour behaviour, DirectSdkOptions options)
    : behaviour_(behaviour),
      options_(options),
      thread_(std::make_unique<SdkThread>(behaviour.seed, options.callback_jitter_us)),
      profile_(behaviour.profile),
      random_(behaviour.seed ^ 0xd1ec7ULL) {}

DirectSdk::~DirectSdk() { shut_down(); }

void DirectSdk::on_start() {
  if (Device* device = engine().device)
    device_listener_ = device->add_app_state_listener([this](bool paused) { app_state_changed(paused); });
}

void DirectSdk::shut_down() {
  // Stopped before mutex_ is taken: stop() may join, and a callback still running may need the
  // lock to finish, for instance in run_on_main_thread().
  if (thread_) thread_->stop();
  std::lock_guard lock(mutex_);
  timed_.clear();
  main_actions_.clear();
}

void DirectSdk::on_destroyed() {
  shut_down();
  // The device's listener captures this, so it has to go before the object does; id 0 means none
  // is registered.
  if (device_listener_ != 0 && engine().device) engine().device->remove_app_state_listener(device_listener_);
  device_listener_ = 0;
  if (paused_audio_ && engine().audio) engine().audio->resume_all();
  paused_audio_ = false;
  screen_.reset();
  strip_.reset();
}

AdProfile DirectSdk::profile() const {
  std::lock_guard lock(mutex_);
  return profile_;
}

void DirectSdk::set_profile(AdProfile profile) {
  AdProfile old;
  {
    std::lock_guard lock(mutex_);
    old = profile_;
    profile_ = profile;
  }
  if (old != profile)
    say("profile " + std::string(ad_profile_name(old)) + " -> " + std::string(ad_profile_name(profile)));
}

void DirectSdk::initialise(std::function<void(const InitStatus&)> done) {
  {
    std::lock_guard lock(mutex_);
    // Only the first call counts; the done of a later one is dropped uncalled.
    if (initialise_requested_) return;
    initialise_requested_ = true;
  }
  const AdProfile profile = this->profile();
  say("initialising (profile " + std::string(ad_profile_name(profile)) + ")");
  // The profile is captured here, so a later set_profile() does not alter this result. With
  // init_seconds 1, flaky_late_seconds 2 and a draw of 0.25, a Flaky start is due 1 + 0.5 = 1.5
  // seconds after now_. late_extra() and after() each lock mutex_, so it must not be held here.
  after(behaviour_.init_seconds + late_extra(profile), [this, profile, done = std::move(done)] {
    const InitStatus status{.ready = profile != AdProfile::Offline};
    say(status.ready ? "initialised" : "initialisation found no network");
    // The one result raised on the main thread, as the kind of network this stands for does.
    if (done) done(status);
  });
}

void DirectSdk::run_on_main_thread(std::function<void()> action) {
  std::lock_guard lock(mutex_);
  main_actions_.push_back(std::move(action));
}

// Needs mutex_ held, for fail_next_load_ and for roll(). The first matching cause wins, so a
// forced failure hides a missing unit, and a random number is drawn only for Flaky when neither of
// those applies. An empty result means the load may fill.
std::optional<DirectError> DirectSdk::load_error(AdFormat format, AdProfile profile, bool unit_missing) {
  using namespace direct;
  const int f = static_cast<int>(format);
  std::optional<DirectError> error;
  if (fail_next_load_[f])
    error = DirectError{kForced, "load failure asked for"};
  else if (unit_missing)
    error = DirectError{kInternalError, "empty ad unit"};
  else if (profile == AdProfile::Offline)
    error = DirectError{kNetworkError, "network unreachable"};
  else if (profile == AdProfile::None)
    error = DirectError{kNoFill, "no fill"};
  else if (profile == AdProfile::Flaky && roll(behaviour_.flaky_load_failure))
    error = DirectError{kNoFill, "no fill"};
  // Cleared whatever the outcome, so one request fails one load of this format.
  fail_next_load_[f] = false;
  return error;
}

void DirectSdk::fail_next_load(AdFormat format) {
  std::lock_guard lock(mutex_);
  fail_next_load_[static_cast<int>(format)] = true;
}

int DirectSdk::add_app_state_listener(std::function<void(AppState)> listener) {
  std::lock_guard lock(mutex_);
  state_listeners_.emplace_back(next_listener_, std::move(listener));
  return next_listener_++;
}

void DirectSdk::remove_app_state_listener(int id) {
  std::lock_guard lock(mutex_);
  std::erase_if(state_listeners_, [id](const auto& l) { return l.first == id; });
}

void DirectSdk::app_state_changed(bool background) {
  const AppState state = background ? AppState::Background : AppState::Foreground;
  // Copied so that listeners run without mutex_ and can add or remove listeners themselves. One
  // removed after the copy is still called for this change.
  std::vector<std::function<void(AppState)>> listeners;
  {
    std::lock_guard lock(mutex_);
    for (const auto& l : state_listeners_) listeners.push_back(l.second);
  }
  say("app state " + std::string(app_state_name(state)));
  raise([listeners = std::move(listeners), state] {
    for (const auto& l : listeners) l(state);
  });
}

void DirectSdk::wait_for_callbacks() { thread_->wait_idle(); }
std::thread::id DirectSdk::thread_id() const { return thread_->id(); }
uint64_t DirectSdk::callbacks_raised() const { return thread_->raised(); }

void DirectSdk::after(double seconds, std::function<void()> action) {
  std::lock_guard lock(mutex_);
  auto t = std::make_unique<Timed>();
  // Counts from the time the latest update stored, not from the live clock. A delay of 0 is
  // therefore already due: scheduled by an action during on_update(), it runs in that same update.
  t->due = now_ + seconds;
  t->order = next_order_++;
  t->action = std::move(action);
  timed_.push_back(std::move(t));
}

void DirectSdk::raise(std::function<void()> callback) {
  thread_->raise(std::move(callback));
  // Waiting here (not only once a frame) keeps a seeded run repeatable: whatever a callback
  // posts to the main thread is queued before the frame that follows.
  if (options_.wait_for_callbacks) thread_->wait_idle();
}

double DirectSdk::late_extra(AdProfile profile) {
  if (profile != AdProfile::Flaky) return 0;
  std::lock_guard lock(mutex_);
  return random_.unit() * behaviour_.flaky_late_seconds;
}

bool DirectSdk::roll(double chance) { return random_.unit() < chance; }  // mutex_ held

bool DirectSdk::awaits_time() const {
  std::lock_guard lock(mutex_);
  return !timed_.empty() || shown_ != nullptr;
}

void DirectSdk::on_update(float /*frame_seconds*/) {
  std::vector<std::function<void()>> actions;
  {
    std::lock_guard lock(mutex_);
    now_ = engine().clock.time;
    // Taking the whole batch at once means that an action posted while these run waits for the
    // next update.
    actions.swap(main_actions_);
  }
  for (auto& a : actions) a();

  // Due results, in the order they were scheduled; an action may schedule more.
  for (;;) {
    std::function<void()> action;
    {
      std::lock_guard lock(mutex_);
      auto due = std::min_element(timed_.begin(), timed_.end(), [](const auto& a, const auto& b) {
        // The earliest due time goes first and order only breaks ties: entries (due 2.0, order 5),
        // (2.0, 3) and (1.5, 9) run as 9, 3, 5.
        return a->due != b->due ? a->due < b->due : a->order < b->order;
      });
      if (due == timed_.end() || (*due)->due > now_) break;
      // Moved out and erased before the call, since the action may reach after(), which locks
      // mutex_ and can reallocate timed_.
      action = std::move((*due)->action);
      timed_.erase(due);
    }
    action();
  }

  update_show();
  update_strip();
}

}  // namespace pf::ads
