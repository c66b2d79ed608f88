// The direct network's four full-screen formats (interstitial, rewarded, rewarded
// interstitial, app-open): one kind of ad, loaded, shown and closed alike; they differ only
// in how long their countdown runs and whether its end pays a reward.
#include "direct_sdk_shared.h"
#include "platform/audio/audio.h"
#include "platform/scene/engine.h"
#include "platform/scene/object.h"
#include "test_ad_views.h"

namespace pf::ads {

namespace {
constexpr int64_t kPaidMicros = 1200;

bool rewarded(AdFormat format) {
  return format == AdFormat::Rewarded || format == AdFormat::RewardedInterstitial;
}
}  // namespace

using direct::describe;
using direct::say;
using direct::store;

// The serial number tells apart two ads loaded for the same unit.
std::string DirectAd::response_info() const {
  return "{ network: direct test network, format: " + std::string(ad_format_name(format_)) +
         ", unit: " + unit_ + ", response: " + std::to_string(serial_) + " }";
}

void DirectAd::on_opened(std::function<void()> handler) { store(mutex_, opened_, std::move(handler)); }
void DirectAd::on_closed(std::function<void()> handler) { store(mutex_, closed_, std::move(handler)); }
void DirectAd::on_failed_to_open(std::function<void(const DirectError&)> handler) {
  store(mutex_, failed_, std::move(handler));
}
void DirectAd::on_paid(std::function<void(const AdValue&)> handler) {
  store(mutex_, paid_, std::move(handler));
}
void DirectAd::on_impression(std::function<void()> handler) {
  store(mutex_, impression_, std::move(handler));
}
void DirectAd::on_clicked(std::function<void()> handler) { store(mutex_, clicked_, std::move(handler)); }

// Turns false for good at the first show(), whether or not that show succeeds.
bool DirectAd::can_show() const {
  std::lock_guard lock(mutex_);
  return can_show_ && !destroyed_;
}

// Passing a shared pointer lets the network keep the ad alive while it is on screen, even if the
// app drops its own.
void DirectAd::show(std::function<void(const DirectReward&)> on_reward) {
  sdk_->ad_show(shared_from_this(), std::move(on_reward));
}

// Prevents a later show but does not take down one already accepted: that runs to its end and
// still raises its closed handler.
void DirectAd::destroy() {
  std::lock_guard lock(mutex_);
  destroyed_ = true;
  can_show_ = false;
}

bool DirectAd::destroyed() const {
  std::lock_guard lock(mutex_);
  return destroyed_;
}

void DirectSdk::load_interstitial(const std::string& unit, const AdRequest&, AdLoaded done) {
  load_full_screen(AdFormat::Interstitial, unit, std::move(done));
}
void DirectSdk::load_rewarded(const std::string& unit, const AdRequest&, AdLoaded done) {
  load_full_screen(AdFormat::Rewarded, unit, std::move(done));
}
void DirectSdk::load_rewarded_interstitial(const std::string& unit, const AdRequest&, AdLoaded done) {
  load_full_screen(AdFormat::RewardedInterstitial, unit, std::move(done));
}
void DirectSdk::load_app_open(const std::string& unit, const AdRequest&, AdLoaded done) {
  load_full_screen(AdFormat::AppOpen, unit, std::move(done));
}

// Hands done either an ad and no error, or a null ad and the error, on the network's thread after
// the load delay. The outcome is decided when the delay ends, but under the profile captured here.
void DirectSdk::load_full_screen(AdFormat format, const std::string& unit, AdLoaded done) {
  say("load requested: " + describe(format, unit));
  const AdProfile profile = this->profile();
  after(behaviour_.load_seconds + late_extra(profile), [this, format, unit, profile, done = std::move(done)] {
    std::optional<DirectError> error;
    std::shared_ptr<DirectAd> ad;
    {
      std::lock_guard lock(mutex_);
      error = load_error(format, profile, unit.empty());
      // Created under mutex_ because next_serial_ is shared; a failed load uses up no serial
      // number.
      if (!error) ad = std::shared_ptr<DirectAd>(new DirectAd(*this, format, unit, next_serial_++));
    }
    direct::say_load_result(format, unit, error);
    raise(direct::call_of(done, ad, error));
  });
}

// Claims the screen but draws nothing: an accepted ad goes into shown_, and update_show puts it
// up. A refusal reaches the app through the ad's failed handler, not a return value.
void DirectSdk::ad_show(std::shared_ptr<DirectAd> ad, std::function<void(const DirectReward&)> on_reward) {
  using namespace direct;
  std::optional<DirectError> error;
  {
    std::lock_guard ad_lock(ad->mutex_);
    if (ad->destroyed_)
      error = DirectError{kInternalError, "the ad was destroyed"};
    else if (!ad->can_show_)
      error = DirectError{kAlreadyUsed, "the ad has already been shown"};
    // Testing and clearing under one lock lets only one of two simultaneous calls through. The ad
    // is used up even when the show is refused below, for example because another ad is on screen,
    // so a new one must be loaded.
    ad->can_show_ = false;
  }
  if (!error) {
    std::lock_guard lock(mutex_);
    const int f = static_cast<int>(ad->format_);
    if (shown_)
      error = DirectError{kInternalError, "another ad is on screen"};
    else if (fail_next_show_[f])
      error = DirectError{kForced, "show failure asked for"};
    else if (profile_ == AdProfile::Flaky && roll(behaviour_.flaky_show_failure))
      error = DirectError{kInternalError, "the ad could not be presented"};
    // A forced failure is spent only by a show that found the screen free; one turned away by
    // another ad leaves it for the next. This must come before shown_ is set below, or the test
    // would see this very ad.
    if (!shown_) fail_next_show_[f] = false;
    if (!error) {
      shown_ = ad;
      shown_reward_ = std::move(on_reward);
      show_started_ = false;
    }
  }
  if (error) {
    say("show failed: " + describe(ad->format_, ad->unit_) + ": " + error->message);
    std::function<void(const DirectError&)> failed;
    {
      // The handler is copied under the ad's lock and raised after its release, because raise may
      // wait for the callback to finish.
      std::lock_guard ad_lock(ad->mutex_);
      failed = ad->failed_;
    }
    raise(call_of(failed, *error));
  }
}

void DirectSdk::fail_next_show(AdFormat format) {
  std::lock_guard lock(mutex_);
  fail_next_show_[static_cast<int>(format)] = true;
}
// Read when a show starts, so switching it during a show affects the next one, not the current
// one.
void DirectSdk::hold_shows_open(bool on) {
  std::lock_guard lock(mutex_);
  hold_open_ = on;
}

// Asks the screen to close; the closed event and the clean-up follow in update_show. Returns false
// also for an ad that was accepted but not yet put up.
bool DirectSdk::finish_show() {
  if (!screen_) return false;
  screen_->close();
  return true;
}

bool DirectSdk::showing() const { return screen_ != nullptr; }

std::optional<AdFormat> DirectSdk::showing_format() const {
  if (!screen_) return std::nullopt;
  return screen_->format();
}

// Puts an ad asked to show on screen, runs its countdown and takes it down when it closes.
void DirectSdk::update_show() {
  const double now = engine().clock.time;
  std::shared_ptr<DirectAd> ad;
  bool start = false;
  bool hold = false;
  {
    std::lock_guard lock(mutex_);
    ad = shown_;
    start = ad && !show_started_;
    // Set under the same lock that read shown_, so an accepted ad is put up once, and later frames
    // only advance it.
    if (start) show_started_ = true;
    hold = hold_open_;
  }
  if (start) {
    const double countdown = ad->format_ == AdFormat::AppOpen ? behaviour_.app_open_seconds
                             : rewarded(ad->format_)          ? behaviour_.rewarded_seconds
                                                              : behaviour_.interstitial_seconds;
    screen_ = std::make_unique<FullScreenShow>(
        object().scene(), object().ref(),
        FullScreenShowDef{.format = ad->format_,
                          .unit = ad->unit_,
                          .network = "direct test network",
                          .countdown = countdown,
                          .auto_close_after = hold ? -1.0 : behaviour_.auto_close_after},
        now);
    // Audio that something else had already paused is left alone and not recorded, so closing the
    // ad does not resume it by mistake.
    if (pause_app_ && engine().audio && !engine().audio->paused()) {
      engine().audio->pause_all();
      paused_audio_ = true;
    }
    say("shown: " + describe(ad->format_, ad->unit_));
    std::function<void()> opened, impression;
    std::function<void(const AdValue&)> paid;
    {
      std::lock_guard ad_lock(ad->mutex_);
      opened = ad->opened_;
      impression = ad->impression_;
      paid = ad->paid_;
    }
    // One callback for all three keeps them in this order; a handler that was not set is skipped.
    raise([opened, impression, paid] {
      if (opened) opened();
      if (impression) impression();
      if (paid) paid(AdValue{kPaidMicros, "USD"});
    });
  }
  if (!screen_ || !ad) return;
  const FullScreenShow::Step step = screen_->update(now);
  // The reward is earned when the countdown ends, not when the ad closes. If one step reports
  // both, the reward is still raised first.
  if (step.countdown_ended && rewarded(ad->format_)) {
    std::function<void(const DirectReward&)> reward;
    {
      std::lock_guard lock(mutex_);
      reward = shown_reward_;
    }
    say("rewarded: " + describe(ad->format_, ad->unit_));
    raise(direct::call_of(reward, DirectReward{"coins", 1}));
  }
  if (step.closed) {
    screen_.reset();
    // Resumes only what this show paused, then clears the mark so that on_destroyed does not
    // resume again.
    if (paused_audio_ && engine().audio) engine().audio->resume_all();
    paused_audio_ = false;
    {
      std::lock_guard lock(mutex_);
      // The screen is freed before the closed handler is raised, so a handler that shows the next
      // ad is not refused because of this one. The local ad pointer keeps the closing ad alive for
      // the lines below.
      shown_.reset();
      shown_reward_ = nullptr;
    }
    say("closed: " + describe(ad->format_, ad->unit_));
    std::function<void()> closed;
    {
      std::lock_guard ad_lock(ad->mutex_);
      closed = ad->closed_;
    }
    raise(direct::call_of(closed));
  }
}

}  // namespace pf::ads
