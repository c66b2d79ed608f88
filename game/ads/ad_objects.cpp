#include "game/ads/ad_objects.h"

#include "game/ads/ads.h"
#include "game/ads/app_open_ad_manager.h"
#include "game/ads/direct_ads_controller.h"
#include "game/ads/direct_open_ad_controller.h"
#include "platform/ads/direct_sdk.h"
#include "platform/ads/mediation_sdk.h"
#include "platform/scene/engine.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"

namespace {

// Deployment settings of the direct network (this build runs on the simulated networks).
struct DirectUnits {
  bool test_mode = false;
  const char* banner = "direct-app/candy-banner-7f31";
  const char* interstitial = "direct-app/candy-interstitial-2c84";
  const char* rewarded = "direct-app/candy-rewarded-9e05";
  const char* rewarded_interstitial = "direct-app/candy-rewarded-interstitial-41d6";
  const char* open = "direct-app/candy-app-open-b803";
};
constexpr DirectUnits kDirectUnits{};

// The launcher and its fire button sit in the lower right corner of the game screens; the
// banner ends this far from the right edge, so it never lies over them.
constexpr int kBannerKeepClearRight = 180;
constexpr int kBannerHeight = 50;

// Binds the run's app-open manager to this object's network for as long as
// the object lives.
class AppOpenAdLink : public pf::Component {
 public:
  void on_created() override {
    AppOpenAdManager::Instance(engine()).Attach(object().get<pf::ads::DirectSdk>(), engine().main_queue);
  }
  void on_destroyed() override { AppOpenAdManager::Instance(engine()).Detach(); }
};

}  // namespace

pf::ObjectRef AddAdObjects(pf::Engine& engine, const AdObjectsSetup& setup) {
  const pf::ObjectRef ref = engine.scene->create(kAdObjectsName);
  pf::Object& o = *ref.get();
  o.set_keeps_across_screens(true);

  const pf::ads::AdBehaviour behaviour =
      setup.behaviour.value_or(pf::ads::behaviour_for(setup.profile, setup.seed, setup.auto_close));
  // The networks come first: their per-frame work runs before the controllers'.
  o.add<pf::ads::MediationSdk>(behaviour);
  o.add<pf::ads::DirectSdk>(behaviour, pf::ads::DirectSdkOptions{.banner_keep_clear_right = kBannerKeepClearRight,
                                                                 .banner_height = kBannerHeight,
                                                                 .wait_for_callbacks = setup.wait_for_callbacks,
                                                                 .callback_jitter_us = setup.callback_jitter_us});
  o.add<AppOpenAdLink>();

  DirectAdsController& direct = o.add<DirectAdsController>();
  direct.IsTestMode = kDirectUnits.test_mode;
  direct.androidBanner = kDirectUnits.banner;
  direct.androidInterstitial = kDirectUnits.interstitial;
  direct.androidRewardedVideo = kDirectUnits.rewarded;
  direct.Rew_androidInterstitial = kDirectUnits.rewarded_interstitial;
  direct.android_OpenAds = kDirectUnits.open;

  DirectOpenAdController& open = o.add<DirectOpenAdController>();
  open.IsTestMode = kDirectUnits.test_mode;
  open.android_OpenAds = kDirectUnits.open;

  o.add<Ads>();
  return ref;
}
