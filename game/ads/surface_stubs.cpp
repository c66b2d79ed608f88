// Bodies to come; the declarations are the public surface.
#include "game/ads/ad_objects.h"
#include "game/ads/ads.h"
#include "game/ads/app_open_ad_manager.h"
#include "game/ads/direct_ads_controller.h"
#include "game/ads/direct_open_ad_controller.h"
#include "game/ads/mediation_ads.h"
#include "platform/scene/engine.h"

// Gives the ad classes bodies that do nothing, so calls to them link and return at once: no load,
// show or retry is started and no argument is kept. The queries give fixed answers: RetriesWaiting
// is 0, IsAdAvailable is false, and AddAdObjects returns a default ObjectRef whatever engine and
// setup it is given. The only state held is the one AppOpenAdManager behind Instance().
void Ads::on_start() {}
void MediationAds::ShowAd() {}
void MediationAds::ShowRewardedAd() {}
void MediationAds::LoadInterstitialAd() {}
void MediationAds::CreateRewardedAd(const std::string&) {}
void MediationAds::CreateInterstitialAd() {}
void MediationAds::RetryLoadRewardedAd(float) {}
int MediationAds::RetriesWaiting() const { return 0; }
void MediationAds::on_start() {}
void MediationAds::on_update(float) {}
// Built on the first call and shared by reference from then on; the language runs that
// construction once even if several threads arrive together.
AppOpenAdManager& AppOpenAdManager::Instance() {
  static AppOpenAdManager m;
  return m;
}
void AppOpenAdManager::Reset() {}
AppOpenAdManager::AppOpenAdManager() = default;
bool AppOpenAdManager::IsAdAvailable() const { return false; }
void AppOpenAdManager::LoadAd(const std::string&) {}
void AppOpenAdManager::ShowAdIfAvailable() {}
void AppOpenAdManager::RegisterEventHandlers(const std::shared_ptr<pf::ads::DirectAd>&) {}
void AppOpenAdManager::Attach(pf::ads::DirectSdk*, pf::MainThreadQueue*) {}
void AppOpenAdManager::Detach() {}
void AppOpenAdManager::SetClock(UtcClock) {}
void DirectAdsController::on_created() {}
void DirectAdsController::on_start() {}
void DirectAdsController::on_update(float) {}
void DirectAdsController::on_destroyed() {}
void DirectOpenAdController::OnAppStateChanged(pf::ads::AppState) {}
void DirectOpenAdController::on_created() {}
void DirectOpenAdController::on_update(float) {}
void DirectOpenAdController::on_destroyed() {}
pf::ObjectRef AddAdObjects(pf::Engine&, const AdObjectsSetup&) { return {}; }
