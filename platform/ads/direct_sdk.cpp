#include "platform/ads/direct_sdk.h"

#include <algorithm>

#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/scene/engine.h"
#include "platform/scene/object.h"
#include "platform/ui/canvas.h"
#include "sdk_thread.h"
#include "test_ad_views.h"

namespace pf::ads {

namespace {
constexpr int kInternalError = 0;
constexpr int kNoFill = 3;
constexpr int kNetworkError = 2;
constexpr int kAlreadyUsed = 1;
constexpr int kForced = 9;
constexpr int64_t kPaidMicros = 1200;

std::string describe(AdFormat format, const std::string& unit) {
  return std::string(ad_format_name(format)) + " " + unit;
}

void say(const std::string& what) { log_info("direct network: " + what); }
}  // namespace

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

// ---- banner ----

void BannerView::on_loaded(std::function<void()> handler) {
  std::lock_guard lock(mutex_);
  loaded_handler_ = std::move(handler);
}
void BannerView::on_load_failed(std::function<void(const DirectError&)> handler) {
  std::lock_guard lock(mutex_);
  failed_handler_ = std::move(handler);
}
void BannerView::on_opened(std::function<void()> handler) {
  std::lock_guard lock(mutex_);
  opened_handler_ = std::move(handler);
}
void BannerView::on_closed(std::function<void()> handler) {
  std::lock_guard lock(mutex_);
  closed_handler_ = std::move(handler);
}

void BannerView::load(const AdRequest& /*request*/) { sdk_->banner_load(shared_from_this()); }

void BannerView::show() {
  std::lock_guard lock(mutex_);
  hidden_ = false;
}
void BannerView::hide() {
  std::lock_guard lock(mutex_);
  hidden_ = true;
}
void BannerView::destroy() {
  std::lock_guard lock(mutex_);
  destroyed_ = true;
  loaded_ = false;
}
bool BannerView::loaded() const {
  std::lock_guard lock(mutex_);
  return loaded_;
}
bool BannerView::visible() const {
  std::lock_guard lock(mutex_);
  return loaded_ && !hidden_ && !destroyed_;
}
bool BannerView::destroyed() const {
  std::lock_guard lock(mutex_);
  return destroyed_;
}

// ---- full-screen ads ----

std::string DirectAd::response_info() const {
  return "{ network: direct test network, format: " + std::string(ad_format_name(format_)) + ", unit: " + unit_ +
         ", response: " + std::to_string(serial_) + " }";
}

void DirectAd::on_opened(std::function<void()> handler) {
  std::lock_guard lock(mutex_);
  opened_ = std::move(handler);
}
void DirectAd::on_closed(std::function<void()> handler) {
  std::lock_guard lock(mutex_);
  closed_ = std::move(handler);
}
void DirectAd::on_failed_to_open(std::function<void(const DirectError&)> handler) {
  std::lock_guard lock(mutex_);
  failed_ = std::move(handler);
}
void DirectAd::on_paid(std::function<void(const AdValue&)> handler) {
  std::lock_guard lock(mutex_);
  paid_ = std::move(handler);
}
void DirectAd::on_impression(std::function<void()> handler) {
  std::lock_guard lock(mutex_);
  impression_ = std::move(handler);
}
void DirectAd::on_clicked(std::function<void()> handler) {
  std::lock_guard lock(mutex_);
  clicked_ = std::move(handler);
}

bool DirectAd::can_show() const {
  std::lock_guard lock(mutex_);
  return can_show_ && !destroyed_;
}

void DirectAd::show(std::function<void(const DirectReward&)> on_reward) {
  sdk_->ad_show(shared_from_this(), std::move(on_reward));
}

void DirectAd::destroy() {
  std::lock_guard lock(mutex_);
  destroyed_ = true;
  can_show_ = false;
}

bool DirectAd::destroyed() const {
  std::lock_guard lock(mutex_);
  return destroyed_;
}

// ---- the network ----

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
  if (thread_) thread_->stop();
  std::lock_guard lock(mutex_);
  timed_.clear();
  main_actions_.clear();
}

void DirectSdk::on_destroyed() {
  shut_down();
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
    if (initialise_requested_) return;
    initialise_requested_ = true;
  }
  const AdProfile profile = this->profile();
  say("initialising (profile " + std::string(ad_profile_name(profile)) + ")");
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

BannerSize DirectSdk::full_width_banner_size() const {
  return {kCanvasWidth - std::clamp(options_.banner_keep_clear_right, 0, kCanvasWidth - 1), options_.banner_height};
}

std::shared_ptr<BannerView> DirectSdk::create_banner(std::string unit, BannerSize size, BannerPosition position) {
  auto banner = std::shared_ptr<BannerView>(new BannerView(*this, std::move(unit), size, position));
  std::lock_guard lock(mutex_);
  std::erase_if(banners_, [](const std::weak_ptr<BannerView>& w) { return w.expired(); });
  banners_.push_back(banner);
  return banner;
}

void DirectSdk::banner_load(std::shared_ptr<BannerView> banner) {
  {
    std::lock_guard lock(banner->mutex_);
    if (banner->destroyed_ || banner->loading_) return;
    banner->loading_ = true;
  }
  say("load requested: " + describe(AdFormat::Banner, banner->unit_));
  // The profile of the moment of asking decides this load, whatever comes later.
  const AdProfile profile = this->profile();
  after(behaviour_.load_seconds + late_extra(profile), [this, banner, profile] {
    std::optional<DirectError> error;
    {
      std::lock_guard lock(mutex_);
      const int f = static_cast<int>(AdFormat::Banner);
      if (fail_next_load_[f]) error = DirectError{kForced, "load failure asked for"};
      else if (profile == AdProfile::Offline) error = DirectError{kNetworkError, "network unreachable"};
      else if (profile == AdProfile::None) error = DirectError{kNoFill, "no fill"};
      else if (profile == AdProfile::Flaky && roll(behaviour_.flaky_load_failure))
        error = DirectError{kNoFill, "no fill"};
      fail_next_load_[f] = false;
    }
    std::function<void()> loaded;
    std::function<void(const DirectError&)> failed;
    {
      std::lock_guard lock(banner->mutex_);
      banner->loading_ = false;
      if (banner->destroyed_) return;
      if (!error) banner->loaded_ = true;
      loaded = banner->loaded_handler_;
      failed = banner->failed_handler_;
    }
    if (error) {
      say("load failed: " + describe(AdFormat::Banner, banner->unit_) + ": " + error->message);
      raise([failed, e = *error] {
        if (failed) failed(e);
      });
    } else {
      say("filled: " + describe(AdFormat::Banner, banner->unit_));
      raise([loaded] {
        if (loaded) loaded();
      });
    }
  });
}

bool DirectSdk::click_banner() {
  const std::shared_ptr<BannerView> banner = visible_banner();
  if (!banner) return false;
  std::function<void()> opened, closed;
  {
    std::lock_guard lock(banner->mutex_);
    opened = banner->opened_handler_;
    closed = banner->closed_handler_;
  }
  say("banner clicked: " + banner->unit_);
  raise([opened, closed] {
    if (opened) opened();
    if (closed) closed();
  });
  return true;
}

std::shared_ptr<BannerView> DirectSdk::visible_banner() const {
  std::lock_guard lock(mutex_);
  for (auto it = banners_.rbegin(); it != banners_.rend(); ++it)
    if (auto b = it->lock(); b && b->visible()) return b;
  return nullptr;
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

void DirectSdk::load_full_screen(AdFormat format, const std::string& unit, AdLoaded done) {
  say("load requested: " + describe(format, unit));
  const AdProfile profile = this->profile();
  after(behaviour_.load_seconds + late_extra(profile), [this, format, unit, profile, done = std::move(done)] {
    std::optional<DirectError> error;
    std::shared_ptr<DirectAd> ad;
    {
      std::lock_guard lock(mutex_);
      const int f = static_cast<int>(format);
      if (fail_next_load_[f]) error = DirectError{kForced, "load failure asked for"};
      else if (unit.empty()) error = DirectError{kInternalError, "empty ad unit"};
      else if (profile == AdProfile::Offline) error = DirectError{kNetworkError, "network unreachable"};
      else if (profile == AdProfile::None) error = DirectError{kNoFill, "no fill"};
      else if (profile == AdProfile::Flaky && roll(behaviour_.flaky_load_failure))
        error = DirectError{kNoFill, "no fill"};
      fail_next_load_[f] = false;
      if (!error) ad = std::shared_ptr<DirectAd>(new DirectAd(*this, format, unit, next_serial_++));
    }
    say((error ? "load failed: " : "filled: ") + describe(format, unit) + (error ? ": " + error->message : ""));
    raise([done, ad, error] {
      if (done) done(ad, error);
    });
  });
}

void DirectSdk::ad_show(std::shared_ptr<DirectAd> ad, std::function<void(const DirectReward&)> on_reward) {
  std::optional<DirectError> error;
  {
    std::lock_guard ad_lock(ad->mutex_);
    if (ad->destroyed_) error = DirectError{kInternalError, "the ad was destroyed"};
    else if (!ad->can_show_) error = DirectError{kAlreadyUsed, "the ad has already been shown"};
    ad->can_show_ = false;
  }
  if (!error) {
    std::lock_guard lock(mutex_);
    const int f = static_cast<int>(ad->format_);
    if (shown_) error = DirectError{kInternalError, "another ad is on screen"};
    else if (fail_next_show_[f]) error = DirectError{kForced, "show failure asked for"};
    else if (profile_ == AdProfile::Flaky && roll(behaviour_.flaky_show_failure))
      error = DirectError{kInternalError, "the ad could not be presented"};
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
      std::lock_guard ad_lock(ad->mutex_);
      failed = ad->failed_;
    }
    raise([failed, e = *error] {
      if (failed) failed(e);
    });
  }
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

void DirectSdk::fail_next_load(AdFormat format) {
  std::lock_guard lock(mutex_);
  fail_next_load_[static_cast<int>(format)] = true;
}
void DirectSdk::fail_next_show(AdFormat format) {
  std::lock_guard lock(mutex_);
  fail_next_show_[static_cast<int>(format)] = true;
}
void DirectSdk::hold_shows_open(bool on) {
  std::lock_guard lock(mutex_);
  hold_open_ = on;
}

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

void DirectSdk::wait_for_callbacks() { thread_->wait_idle(); }
std::thread::id DirectSdk::thread_id() const { return thread_->id(); }
uint64_t DirectSdk::callbacks_raised() const { return thread_->raised(); }

void DirectSdk::after(double seconds, std::function<void()> action) {
  std::lock_guard lock(mutex_);
  auto t = std::make_unique<Timed>();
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

void DirectSdk::on_update(float /*frame_seconds*/) {
  std::vector<std::function<void()>> actions;
  {
    std::lock_guard lock(mutex_);
    now_ = engine().clock.time;
    actions.swap(main_actions_);
  }
  for (auto& a : actions) a();

  // Due results, in the order they were scheduled; an action may schedule more.
  for (;;) {
    std::function<void()> action;
    {
      std::lock_guard lock(mutex_);
      auto due = std::min_element(timed_.begin(), timed_.end(), [](const auto& a, const auto& b) {
        return a->due != b->due ? a->due < b->due : a->order < b->order;
      });
      if (due == timed_.end() || (*due)->due > now_) break;
      action = std::move((*due)->action);
      timed_.erase(due);
    }
    action();
  }

  update_views();
}

void DirectSdk::update_views() {
  const double now = engine().clock.time;
  std::shared_ptr<DirectAd> ad;
  bool start = false;
  bool hold = false;
  {
    std::lock_guard lock(mutex_);
    ad = shown_;
    start = ad && !show_started_;
    if (start) show_started_ = true;
    hold = hold_open_;
  }
  if (start) {
    const double countdown = ad->format_ == AdFormat::AppOpen ? behaviour_.app_open_seconds
                             : (ad->format_ == AdFormat::Rewarded || ad->format_ == AdFormat::RewardedInterstitial)
                                 ? behaviour_.rewarded_seconds
                                 : behaviour_.interstitial_seconds;
    screen_ = std::make_unique<FullScreenShow>(
        object().scene(), object().ref(),
        FullScreenShowDef{.format = ad->format_, .unit = ad->unit_, .network = "direct test network",
                          .countdown = countdown, .auto_close_after = hold ? -1.0 : behaviour_.auto_close_after},
        now);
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
    raise([opened, impression, paid] {
      if (opened) opened();
      if (impression) impression();
      if (paid) paid(AdValue{kPaidMicros, "USD"});
    });
  }
  if (screen_ && ad) {
    const FullScreenShow::Step step = screen_->update(now);
    if (step.countdown_ended && (ad->format_ == AdFormat::Rewarded || ad->format_ == AdFormat::RewardedInterstitial)) {
      std::function<void(const DirectReward&)> reward;
      {
        std::lock_guard lock(mutex_);
        reward = shown_reward_;
      }
      say("rewarded: " + describe(ad->format_, ad->unit_));
      raise([reward] {
        if (reward) reward(DirectReward{"coins", 1});
      });
    }
    if (step.closed) {
      screen_.reset();
      if (paused_audio_ && engine().audio) engine().audio->resume_all();
      paused_audio_ = false;
      {
        std::lock_guard lock(mutex_);
        shown_.reset();
        shown_reward_ = nullptr;
      }
      say("closed: " + describe(ad->format_, ad->unit_));
      std::function<void()> closed;
      {
        std::lock_guard ad_lock(ad->mutex_);
        closed = ad->closed_;
      }
      raise([closed] {
        if (closed) closed();
      });
    }
  }

  // The banner strip follows the newest visible banner.
  const std::shared_ptr<BannerView> banner = visible_banner();
  if (!banner) {
    if (strip_) strip_->set_visible(false);
  } else if (strip_banner_.lock() != banner || !strip_) {
    strip_ = std::make_unique<BannerStrip>(object().scene(), object().ref(), banner->unit_, banner->size_.width,
                                           banner->size_.height, banner->position_ == BannerPosition::Top);
    strip_banner_ = banner;
  } else {
    strip_->set_visible(true);
  }
}

}  // namespace pf::ads
