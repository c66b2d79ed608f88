#pragma once
// A simulated direct ad network: a banner and four full-screen formats (interstitial,
// rewarded, rewarded interstitial, app-open). Like a real one, it raises its results and
// ad events on a thread of its own; only the initialisation result comes on the main
// thread. It also offers a queue of actions that its next per-frame update runs on the
// main thread, and tells listeners when the app goes to the background and back.
//
// Everything here is safe to call from any thread; the handlers run on the network's
// thread, so whoever touches main-thread state from them has to hand over first.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/ad_behaviour.h"
#include "platform/core/random.h"
#include "platform/scene/component.h"

namespace pf::ads {

class SdkThread;
class FullScreenShow;
class BannerStrip;

struct DirectError {
  int code = 0;
  std::string message;
  std::string domain = "direct-network";
  // Everything in one line: code, domain and message.
  std::string full_text() const;
};

// Targeting for a load. The simulation ignores it; every load takes a fresh one.
struct AdRequest {
  std::vector<std::string> keywords;
};

struct AdValue {
  int64_t value_micros = 0;
  std::string currency = "USD";
};

struct DirectReward {
  std::string type = "coins";
  double amount = 1;
};

struct InitStatus {
  bool ready = true;
};

struct BannerSize {
  int width = 0;
  int height = 0;
};

enum class BannerPosition { Top, Bottom };
enum class AppState { Background = 0, Foreground = 1 };
std::string_view app_state_name(AppState state);

// A banner. Once loaded it shows by itself until hidden or destroyed.
class BannerView : public std::enable_shared_from_this<BannerView> {
 public:
  const std::string& unit() const { return unit_; }
  BannerSize size() const { return size_; }

  void on_loaded(std::function<void()> handler);
  void on_load_failed(std::function<void(const DirectError&)> handler);
  void on_opened(std::function<void()> handler);
  void on_closed(std::function<void()> handler);

  void load(const AdRequest& request);
  void show();
  void hide();
  void destroy();

  bool loaded() const;
  bool visible() const;  // loaded, not hidden, not destroyed
  bool destroyed() const;

 private:
  friend class DirectSdk;
  BannerView(class DirectSdk& sdk, std::string unit, BannerSize size, BannerPosition position)
      : sdk_(&sdk), unit_(std::move(unit)), size_(size), position_(position) {}

  DirectSdk* sdk_;
  std::string unit_;
  BannerSize size_;
  BannerPosition position_;
  mutable std::mutex mutex_;
  std::function<void()> loaded_handler_;
  std::function<void(const DirectError&)> failed_handler_;
  std::function<void()> opened_handler_;
  std::function<void()> closed_handler_;
  bool loading_ = false;
  bool loaded_ = false;
  bool hidden_ = false;
  bool destroyed_ = false;
};

// A full-screen ad of any of the four formats. It can be shown from a successful load
// until it has been shown once or destroyed.
class DirectAd : public std::enable_shared_from_this<DirectAd> {
 public:
  AdFormat format() const { return format_; }
  const std::string& unit() const { return unit_; }
  uint64_t serial() const { return serial_; }
  std::string response_info() const;

  void on_opened(std::function<void()> handler);
  void on_closed(std::function<void()> handler);
  void on_failed_to_open(std::function<void(const DirectError&)> handler);
  void on_paid(std::function<void(const AdValue&)> handler);
  void on_impression(std::function<void()> handler);
  void on_clicked(std::function<void()> handler);

  bool can_show() const;
  // Rewarded formats take the reward handler; it runs when the countdown has ended.
  void show(std::function<void(const DirectReward&)> on_reward = {});
  void destroy();
  bool destroyed() const;

 private:
  friend class DirectSdk;
  DirectAd(class DirectSdk& sdk, AdFormat format, std::string unit, uint64_t serial)
      : sdk_(&sdk), format_(format), unit_(std::move(unit)), serial_(serial) {}

  DirectSdk* sdk_;
  AdFormat format_;
  std::string unit_;
  uint64_t serial_;
  mutable std::mutex mutex_;
  std::function<void()> opened_;
  std::function<void()> closed_;
  std::function<void(const DirectError&)> failed_;
  std::function<void(const AdValue&)> paid_;
  std::function<void()> impression_;
  std::function<void()> clicked_;
  bool can_show_ = true;
  bool destroyed_ = false;
};

using AdLoaded = std::function<void(std::shared_ptr<DirectAd> ad, std::optional<DirectError> error)>;

struct DirectSdkOptions {
  // Width kept free at the right end of the bottom banner, for a control in that corner.
  int banner_keep_clear_right = 0;
  // The banner's height on the canvas.
  int banner_height = 50;
  // After raising a callback, wait until the network's thread has run it, so a seeded run
  // repeats. Off, the thread runs freely (stress tests).
  bool wait_for_callbacks = true;
  // Longest random pause the network's thread takes before each callback, in
  // microseconds (stress tests).
  int callback_jitter_us = 0;
};

class DirectSdk : public Component {
 public:
  explicit DirectSdk(AdBehaviour behaviour = {}, DirectSdkOptions options = {});
  ~DirectSdk() override;

  // Pauses the app's sound and frame updates while a full-screen ad is up.
  void set_pause_app_during_ads(bool on) { pause_app_ = on; }
  bool pauses_app_during_ads() const { return pause_app_; }

  // Starts the network once; `done` runs on the main thread when it is up (or not).
  void initialise(std::function<void(const InitStatus&)> done);
  // Runs the action on the main thread in the network's next per-frame update.
  void run_on_main_thread(std::function<void()> action);

  static AdRequest default_request() { return {}; }
  // The banner size for the canvas's full width in its current orientation.
  BannerSize full_width_banner_size() const;
  std::shared_ptr<BannerView> create_banner(std::string unit, BannerSize size, BannerPosition position);

  void load_interstitial(const std::string& unit, const AdRequest& request, AdLoaded done);
  void load_rewarded(const std::string& unit, const AdRequest& request, AdLoaded done);
  void load_rewarded_interstitial(const std::string& unit, const AdRequest& request, AdLoaded done);
  void load_app_open(const std::string& unit, const AdRequest& request, AdLoaded done);

  // Background and foreground changes of the app, raised on the network's thread.
  int add_app_state_listener(std::function<void(AppState)> listener);
  void remove_app_state_listener(int id);

  // The knobs it was built with; profile() is the profile in force now.
  const AdBehaviour& behaviour() const { return behaviour_; }
  const DirectSdkOptions& options() const { return options_; }
  AdProfile profile() const;
  // From now on: loads and shows asked for later follow `profile`; results already on
  // their way arrive as the old profile decided. An initialisation that has already been
  // asked for is not repeated.
  void set_profile(AdProfile profile);

  // Test controls: the next load of a format fails, the next show fails to open, shown
  // ads stay open until finish_show().
  void fail_next_load(AdFormat format);
  void fail_next_show(AdFormat format);
  void hold_shows_open(bool on);
  // Ends the full-screen ad on screen as its close control does; false when none is up.
  bool finish_show();
  bool showing() const;
  std::optional<AdFormat> showing_format() const;
  // A tap on the visible banner: it opens its landing page and comes back.
  bool click_banner();
  // The banner that is on screen, if any.
  std::shared_ptr<BannerView> visible_banner() const;
  // Blocks until the network's thread has run everything raised so far.
  void wait_for_callbacks();
  std::thread::id thread_id() const;
  // How many callbacks the network's thread has raised so far.
  uint64_t callbacks_raised() const;

  void on_start() override;
  void on_update(float frame_seconds) override;
  // A scheduled result, or an ad asked to show or on screen.
  bool awaits_time() const override;
  void on_destroyed() override;

 private:
  friend class BannerView;
  friend class DirectAd;
  struct Timed;
  void load_full_screen(AdFormat format, const std::string& unit, AdLoaded done);
  void banner_load(std::shared_ptr<BannerView> banner);
  void ad_show(std::shared_ptr<DirectAd> ad, std::function<void(const DirectReward&)> on_reward);
  void after(double seconds, std::function<void()> action);
  void raise(std::function<void()> callback);
  // Why a load asked for under `profile` fails, if it does; mutex_ held.
  std::optional<DirectError> load_error(AdFormat format, AdProfile profile, bool unit_missing);
  void app_state_changed(bool background);
  void update_show();
  void update_strip();
  double late_extra(AdProfile profile);
  bool roll(double chance);
  void shut_down();

  AdBehaviour behaviour_;
  DirectSdkOptions options_;
  bool pause_app_ = false;
  std::unique_ptr<SdkThread> thread_;

  mutable std::mutex mutex_;  // everything below
  AdProfile profile_;
  Random random_;
  uint64_t next_serial_ = 1;
  uint64_t next_order_ = 1;
  double now_ = 0;
  std::vector<std::unique_ptr<Timed>> timed_;
  std::vector<std::function<void()>> main_actions_;
  std::vector<std::pair<int, std::function<void(AppState)>>> state_listeners_;
  int next_listener_ = 1;
  std::vector<std::weak_ptr<BannerView>> banners_;
  std::shared_ptr<DirectAd> shown_;  // asked to show or on screen
  bool show_started_ = false;
  bool paused_audio_ = false;
  std::weak_ptr<BannerView> strip_banner_;
  std::function<void(const DirectReward&)> shown_reward_;
  bool fail_next_load_[kAdFormatCount] = {};
  bool fail_next_show_[kAdFormatCount] = {};
  bool hold_open_ = false;
  bool initialise_requested_ = false;
  int device_listener_ = 0;

  // Main thread only: what is drawn.
  std::unique_ptr<FullScreenShow> screen_;
  std::unique_ptr<BannerStrip> strip_;
};

}  // namespace pf::ads
