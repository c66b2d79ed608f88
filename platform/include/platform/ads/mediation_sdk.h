#pragma once
// A simulated ad-mediation network. The app starts it with its app key; it then serves
// rewarded and interstitial ads per unit id. Every result and event is posted to the
// engine's main-thread queue, so handlers run on the main thread at the start of a frame.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/ad_behaviour.h"
#include "platform/core/random.h"
#include "platform/scene/component.h"

namespace pf::ads {

class FullScreenShow;

struct MediationConfig {
  bool ad_quality_enabled = false;
};

struct MediationError {
  int code = 0;
  std::string message;
};

struct MediationAdInfo {
  std::string unit;
  std::string network = "test network";
  double revenue = 0;
};

struct MediationReward {
  std::string label = "coins";
  int amount = 1;
};

// One ad unit. Loads fill it, a show empties it; reload for the next show.
class MediationAd {
 public:
  struct Handlers {
    std::function<void(const std::string& unit, const MediationAdInfo&)> loaded;
    std::function<void(const std::string& unit, const MediationError&)> load_failed;
    std::function<void(const std::string& unit, const MediationAdInfo&)> displayed;
    std::function<void(const std::string& unit, const MediationError&, const MediationAdInfo&)> display_failed;
    std::function<void(const std::string& unit, const MediationReward&, const MediationAdInfo&)> rewarded;
    std::function<void(const std::string& unit, const MediationAdInfo&)> closed;
    std::function<void(const std::string& unit, const MediationAdInfo&)> clicked;
    std::function<void(const std::string& unit, const MediationAdInfo&)> info_changed;
  };

  const std::string& unit() const { return unit_; }
  AdFormat format() const { return format_; }
  Handlers& handlers() { return handlers_; }

  // A new load; ignored while one is in flight or an ad is ready.
  void load();
  bool ready() const { return ready_; }
  // Shows the ready ad; without one, raises display_failed.
  void show(const std::string& placement = "");

 private:
  friend class MediationSdk;
  MediationAd(class MediationSdk& sdk, AdFormat format, std::string unit)
      : sdk_(&sdk), format_(format), unit_(std::move(unit)) {}

  MediationSdk* sdk_;
  AdFormat format_;
  std::string unit_;
  Handlers handlers_;
  bool ready_ = false;
  bool loading_ = false;
  bool showing_ = false;
};

class MediationSdk : public Component {
 public:
  explicit MediationSdk(AdBehaviour behaviour = {});
  ~MediationSdk() override;

  void on_init_success(std::function<void(const MediationConfig&)> handler);
  void on_init_failure(std::function<void(const MediationError&)> handler);
  // Starts the network once; a second call is ignored. The user id may be empty.
  void initialise(const std::string& app_key, const std::string& user_id = "");
  bool initialised() const { return initialised_; }

  // Ad objects live as long as the network; the references stay valid.
  MediationAd& rewarded_ad(const std::string& unit);
  MediationAd& interstitial_ad(const std::string& unit);

  // The knobs it was built with; profile() is the profile in force now.
  const AdBehaviour& behaviour() const { return behaviour_; }
  AdProfile profile() const { return profile_; }
  // From now on: loads and shows asked for later follow `profile`; results already on
  // their way arrive as the old profile decided. An initialisation that has already been
  // asked for is not repeated.
  void set_profile(AdProfile profile);

  // Test controls: the next load of a format fails, the next show fails to display, and
  // shown ads stay open until finish_show().
  void fail_next_load(AdFormat format) { fail_next_load_[static_cast<int>(format)] = true; }
  void fail_next_show(AdFormat format) { fail_next_show_[static_cast<int>(format)] = true; }
  void hold_shows_open(bool on) { hold_open_ = on; }
  // Ends the ad on screen as the close control does; false when none is shown.
  bool finish_show();
  bool showing() const;

  void on_update(float frame_seconds) override;
  // A scheduled result or a shown ad's countdown.
  bool awaits_time() const override { return !pending_.empty() || show_ != nullptr; }
  void on_destroyed() override;

 private:
  friend class MediationAd;
  struct Pending {
    double due = 0;
    uint64_t order = 0;
    std::function<void()> action;
  };
  void after(double seconds, std::function<void()> action);
  void post(std::function<void()> event);
  void start_load(MediationAd& ad);
  void start_show(MediationAd& ad);
  double late_extra(AdProfile profile);
  bool roll(double chance);

  AdBehaviour behaviour_;
  AdProfile profile_;
  Random random_;
  std::function<void(const MediationConfig&)> init_success_;
  std::function<void(const MediationError&)> init_failure_;
  bool init_requested_ = false;
  bool initialised_ = false;
  std::vector<std::unique_ptr<MediationAd>> ads_;
  std::vector<Pending> pending_;
  std::unique_ptr<FullScreenShow> show_;
  MediationAd* shown_ad_ = nullptr;
  uint64_t next_pending_ = 0;
  bool fail_next_load_[kAdFormatCount] = {};
  bool fail_next_show_[kAdFormatCount] = {};
  bool hold_open_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace pf::ads
