/*
 * Plays the part of an ad mediation network whose results follow a chosen profile and a seed.
 * Initialisation and loads are scheduled with after() on the engine clock, and on_update runs them
 * when due and decides their outcome; shows start at once and are advanced by on_update. The app's
 * handlers are not called directly but through post(), from the main-thread queue. This code takes
 * no lock around its state, so calls must come from the thread that runs on_update.
 */
#include "platform/ads/mediation_sdk.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/main_thread_queue.h"
#include "platform/scene/engine.h"
#include "platform/scene/object.h"
#include "test_ad_views.h"

namespace pf::ads {

namespace {
constexpr int kNoFill = 204;
constexpr int kForcedFailure = -1;
constexpr int kNotReady = -24;
constexpr int kDisplayFailed = -23;
constexpr int kOffline = -1009;
constexpr const char* kNetworkName = "mediation test network";

std::string unit_line(const MediationAd& ad) {
  return std::string(ad_format_name(ad.format())) + " " + ad.unit();
}
}  // namespace

void MediationAd::load() { sdk_->start_load(*this); }
void MediationAd::show(const std::string& /*placement*/) { sdk_->start_show(*this); }

MediationSdk::MediationSdk(AdBehaviour behaviour)
    : behaviour_(behaviour), profile_(behaviour.profile), random_(behaviour.seed ^ 0x3ed1a7ULL) {}

// Events still in the main queue hold pointers to this object and its ads; the flag turns them
// into no-ops.
MediationSdk::~MediationSdk() { *alive_ = false; }

void MediationSdk::on_init_success(std::function<void(const MediationConfig&)> handler) {
  init_success_ = std::move(handler);
}
void MediationSdk::on_init_failure(std::function<void(const MediationError&)> handler) {
  init_failure_ = std::move(handler);
}

void MediationSdk::set_profile(AdProfile profile) {
  if (profile == profile_) return;
  log_info("mediation network: profile " + std::string(ad_profile_name(profile_)) + " -> " +
           std::string(ad_profile_name(profile)));
  profile_ = profile;
}

// Only the first call has an effect, even if that one ended in failure. Success or failure is
// reported by the handlers after the delay, not by this call.
void MediationSdk::initialise(const std::string& app_key, const std::string& /*user_id*/) {
  if (init_requested_) return;
  init_requested_ = true;
  const AdProfile profile = profile_;
  log_info("mediation network: initialising (profile " + std::string(ad_profile_name(profile)) + ")");
  after(behaviour_.init_seconds + late_extra(profile), [this, app_key, profile] {
    // An empty app key also fails after the normal delay and with the same code as being offline;
    // the message tells the two apart.
    if (profile == AdProfile::Offline || app_key.empty()) {
      const MediationError error{kOffline, app_key.empty() ? "no app key" : "the network cannot be reached"};
      log_info("mediation network: initialisation failed: " + error.message);
      // The handler is looked up when the event runs, so one set after initialise() is still
      // called.
      post([this, error] {
        if (init_failure_) init_failure_(error);
      });
      return;
    }
    // Set before the event is posted, so a load coming due in the same frame already finds the
    // network ready.
    initialised_ = true;
    log_info("mediation network: initialised");
    post([this] {
      if (init_success_) init_success_(MediationConfig{.ad_quality_enabled = true});
    });
  });
}

// Each call makes a new ad, even for a unit asked for before. The vector holds pointers, so
// references returned earlier, and the raw pointers in scheduled actions, stay valid when it
// grows.
MediationAd& MediationSdk::rewarded_ad(const std::string& unit) {
  ads_.push_back(std::unique_ptr<MediationAd>(new MediationAd(*this, AdFormat::Rewarded, unit)));
  return *ads_.back();
}

MediationAd& MediationSdk::interstitial_ad(const std::string& unit) {
  ads_.push_back(std::unique_ptr<MediationAd>(new MediationAd(*this, AdFormat::Interstitial, unit)));
  return *ads_.back();
}

void MediationSdk::start_load(MediationAd& ad) {
  // A load while the ad is still on screen is allowed: it readies the next one.
  if (ad.loading_ || ad.ready_) return;
  ad.loading_ = true;
  log_info("mediation network: load requested: " + unit_line(ad));
  MediationAd* target = &ad;
  // The profile of the moment of asking decides this load, whatever comes later.
  const AdProfile profile = profile_;
  after(behaviour_.load_seconds + late_extra(profile), [this, target, profile] {
    MediationAd& a = *target;
    a.loading_ = false;
    const int f = static_cast<int>(a.format_);
    std::optional<MediationError> error;
    // Initialisation is checked when the load comes due, not when it is asked for, so a load
    // requested shortly before it completes can still succeed.
    if (!initialised_) error = MediationError{kForcedFailure, "the network is not initialised"};
    else if (fail_next_load_[f]) error = MediationError{kForcedFailure, "load failure asked for"};
    else if (profile == AdProfile::Offline) error = MediationError{kOffline, "the network cannot be reached"};
    else if (profile == AdProfile::None) error = MediationError{kNoFill, "no fill"};
    else if (profile == AdProfile::Flaky && roll(behaviour_.flaky_load_failure))
      error = MediationError{kNoFill, "no fill"};
    // A forced failure is spent by the first load of this format to come due, even if a different
    // ad asked for it.
    fail_next_load_[f] = false;
    if (error) {
      log_info("mediation network: load failed: " + unit_line(a) + ": " + error->message);
      post([target, error = *error] {
        if (target->handlers_.load_failed) target->handlers_.load_failed(target->unit_, error);
      });
      return;
    }
    a.ready_ = true;
    log_info("mediation network: filled: " + unit_line(a));
    const MediationAdInfo info{.unit = a.unit_, .network = kNetworkName, .revenue = 0.002};
    // Both handlers run in one event, with loaded before info_changed.
    post([target, info] {
      if (target->handlers_.loaded) target->handlers_.loaded(target->unit_, info);
      if (target->handlers_.info_changed) target->handlers_.info_changed(target->unit_, info);
    });
  });
}

// Either puts the ad on screen before returning or posts a display failure; there is no delay. The
// causes are tested in order, and the flaky roll comes last, so a show refused for another reason
// draws no random number.
void MediationSdk::start_show(MediationAd& ad) {
  MediationAd* target = &ad;
  const MediationAdInfo info{.unit = ad.unit_, .network = kNetworkName};
  const int f = static_cast<int>(ad.format_);
  std::optional<MediationError> error;
  if (!ad.ready_) error = MediationError{kNotReady, "no ad is ready"};
  else if (show_) error = MediationError{kDisplayFailed, "another ad is on screen"};
  else if (fail_next_show_[f]) error = MediationError{kDisplayFailed, "display failure asked for"};
  else if (profile_ == AdProfile::Flaky && roll(behaviour_.flaky_show_failure))
    error = MediationError{kDisplayFailed, "the ad could not be displayed"};
  // A forced failure waits for a show that has a ready ad and a free screen. ready_ is read here
  // before the lines below clear it.
  if (ad.ready_ && !show_) fail_next_show_[f] = false;
  if (error) {
    if (error->code != kNotReady) ad.ready_ = false;  // a failed display uses the ad up
    log_info("mediation network: show failed: " + unit_line(ad) + ": " + error->message);
    post([target, info, error = *error] {
      if (target->handlers_.display_failed) target->handlers_.display_failed(target->unit_, error, info);
    });
    return;
  }
  // Cleared at the start of the show, not at its end, so that start_load accepts a request for the
  // next ad while this one is on screen.
  ad.ready_ = false;
  ad.showing_ = true;
  shown_ad_ = target;
  const double countdown =
      ad.format_ == AdFormat::Rewarded ? behaviour_.rewarded_seconds : behaviour_.interstitial_seconds;
  // hold_open_ is read just this once, so changing it later does not affect the show being
  // created.
  show_ = std::make_unique<FullScreenShow>(
      object().scene(), object().ref(),
      FullScreenShowDef{.format = ad.format_, .unit = ad.unit_, .network = kNetworkName, .countdown = countdown,
                        .auto_close_after = hold_open_ ? -1.0 : behaviour_.auto_close_after},
      engine().clock.time);
  log_info("mediation network: shown: " + unit_line(ad));
  post([target, info] {
    if (target->handlers_.displayed) target->handlers_.displayed(target->unit_, info);
  });
}

// The closed event does not come from here but from the on_update that sees the show has closed.
bool MediationSdk::finish_show() {
  if (!show_) return false;
  show_->close();
  return true;
}

bool MediationSdk::showing() const { return show_ != nullptr; }

// next_pending_ numbers the actions so that two due at the same time keep their order.
void MediationSdk::after(double seconds, std::function<void()> action) {
  pending_.push_back(Pending{engine().clock.time + seconds, next_pending_++, std::move(action)});
}

// Delivers an event from the main-thread queue, so a handler does not run inside the load or show
// that caused it. The event is dropped if the network has been destroyed meanwhile, whether its
// flag is false or already gone.
void MediationSdk::post(std::function<void()> event) {
  engine().main_queue->post([alive = std::weak_ptr<bool>(alive_), event = std::move(event)] {
    if (auto a = alive.lock(); a && *a) event();
  });
}

double MediationSdk::late_extra(AdProfile profile) {
  if (profile != AdProfile::Flaky) return 0;
  return random_.unit() * behaviour_.flaky_late_seconds;
}

// Shares random_ with late_extra, so repeating a seeded run also takes the same requests in the
// same order.
bool MediationSdk::roll(double chance) { return random_.unit() < chance; }

void MediationSdk::on_update(float /*frame_seconds*/) {
  const double now = engine().clock.time;
  // Due actions in the order they were scheduled; an action may schedule more.
  for (;;) {
    auto due = std::min_element(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) {
      return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    if (due == pending_.end() || due->due > now) break;
    // Moved out and erased before it runs: the action may call after(), and a push into pending_
    // can invalidate due.
    auto action = std::move(due->action);
    pending_.erase(due);
    action();
  }
  if (!show_) return;
  const FullScreenShow::Step step = show_->update(now);
  // Kept in a local because shown_ad_ is cleared below while the closed event still needs the ad.
  MediationAd* target = shown_ad_;
  const MediationAdInfo info{.unit = target->unit_, .network = kNetworkName};
  // Posted ahead of the closed event, so the reward arrives first even when one step reports both.
  if (step.countdown_ended && target->format_ == AdFormat::Rewarded) {
    log_info("mediation network: rewarded: " + unit_line(*target));
    post([target, info] {
      if (target->handlers_.rewarded) target->handlers_.rewarded(target->unit_, MediationReward{}, info);
    });
  }
  if (step.closed) {
    // All show state is reset before the event is posted, so a closed handler can start the next
    // show straight away.
    show_.reset();
    shown_ad_ = nullptr;
    target->showing_ = false;
    log_info("mediation network: closed: " + unit_line(*target));
    post([target, info] {
      if (target->handlers_.closed) target->handlers_.closed(target->unit_, info);
    });
  }
}

// The flag goes first, which silences events already queued. A show still on screen is removed
// without a closed event, and scheduled loads are dropped without a result.
void MediationSdk::on_destroyed() {
  *alive_ = false;
  show_.reset();
  pending_.clear();
}

}  // namespace pf::ads
