/*
 * Each successful load stamps the ad with the clock's time and subscribes to its events, and those
 * events move NowShowStep, which the foreground controller polls to bring the banner back. Closing
 * or failing to open starts the next load of the same unit, while a failed load only records 999.
 * Attach has to come before LoadAd, since it supplies both the network and the handover that
 * brings callbacks to the main thread.
 */
#include "game/ads/app_open_ad_manager.h"

#include "game/data/game_session.h"
#include "platform/core/log.h"

using pf::ads::DirectAd;
using pf::ads::DirectError;

AppOpenAdManager::AppOpenAdManager() : clock_([] { return std::chrono::system_clock::now(); }) {}

// The slot belongs to the session, so each run has its own manager. The constructor is private,
// which is why the slot is filled with new and not make_shared.
AppOpenAdManager& AppOpenAdManager::Instance(const pf::Engine& engine) {
  std::shared_ptr<AppOpenAdManager>& slot = Session(engine).AppOpenAdManager.Instance;
  if (!slot) slot.reset(new AppOpenAdManager());
  return *slot;
}

void AppOpenAdManager::Attach(pf::ads::DirectSdk* sdk, pf::MainThreadQueue* main_queue) {
  sdk_ = sdk;
  handover_ = std::make_unique<MainThreadHandover>(main_queue);
}

// Dropping the handover closes its gate, so results still queued for the old network run nothing.
// The unit and NowShowStep are kept.
void AppOpenAdManager::Detach() {
  sdk_ = nullptr;
  handover_.reset();
  appOpenAd = nullptr;  // its network is gone
}

void AppOpenAdManager::SetClock(UtcClock clock) {
  if (clock) clock_ = std::move(clock);
}

// The age is in fractional hours: after 3 h 54 min it is 3.9 and the ad passes, at exactly 4.0 it
// does not.
bool AppOpenAdManager::IsAdAvailable() const {
  if (!appOpenAd) return false;
  const std::chrono::duration<double, std::ratio<3600>> age = clock_() - loadTime;
  return age.count() < 4.0;
}

void AppOpenAdManager::LoadAd(const std::string& adUnitId) {
  pf::log_info("Loading the app open ad.00");
  if (appOpenAd) {
    appOpenAd->destroy();
    appOpenAd = nullptr;
  }
  pf::log_info("Loading the app open ad.01");
  const pf::ads::AdRequest request = pf::ads::DirectSdk::default_request();
  // Reloads pass AD_UNIT_ID itself, so this can be a self-assignment, which std::string permits.
  AD_UNIT_ID = adUnitId;
  if (!sdk_ || !handover_) {
    NowShowStep = 999;
    pf::log_error("app open ad failed to load an ad with error : no ad network attached");
    return;
  }
  sdk_->load_app_open(adUnitId, request,
                      handover_->wrap<std::shared_ptr<DirectAd>, std::optional<DirectError>>(
                          [this](std::shared_ptr<DirectAd> ad, std::optional<DirectError> error) {
                            if (!ad || error) {
                              NowShowStep = 999;
                              pf::log_error("app open ad failed to load an ad with error : " +
                                            (error ? error->full_text() : std::string()));
                              return;
                            }
                            pf::log_info("App open ad loaded with response : " + ad->response_info());
                            appOpenAd = ad;
                            loadTime = clock_();
                            RegisterEventHandlers(ad);
                          }));
}

void AppOpenAdManager::RegisterEventHandlers(const std::shared_ptr<DirectAd>& ad) {
  if (!ad || !handover_) return;
  ad->on_paid(handover_->wrap<const pf::ads::AdValue&>([](const pf::ads::AdValue& v) {
    pf::log_info("App open ad paid " + std::to_string(v.value_micros) + " " + v.currency + ".");
  }));
  ad->on_impression(handover_->wrap([] { pf::log_info("App open ad recorded an impression."); }));
  ad->on_clicked(handover_->wrap([] { pf::log_info("App open ad was clicked."); }));
  ad->on_opened(handover_->wrap([this] {
    pf::log_info("App open ad full screen content opened.");
    NowShowStep = 2;
  }));
  // Steps 3 and 4 are both above 2, the limit past which the foreground controller orders the
  // banner back.
  ad->on_closed(handover_->wrap([this] {
    NowShowStep = 3;
    pf::log_info("App open ad full screen content closed.");
    LoadAd(AD_UNIT_ID);
  }));
  ad->on_failed_to_open(handover_->wrap<const DirectError&>([this](const DirectError& e) {
    NowShowStep = 4;
    pf::log_error("App open ad failed to open full screen content with error : " + e.full_text());
    LoadAd(AD_UNIT_ID);
  }));
}

void AppOpenAdManager::ShowAdIfAvailable() {
  if (appOpenAd && appOpenAd->can_show() && IsAdAvailable()) {
    // Set before show(), whose events arrive later through the queue and move the step on from
    // here.
    NowShowStep = 1;
    pf::log_info("Showing app open ad.");
    appOpenAd->show();
    return;
  }
  pf::log_error("App open ad is not ready yet.");
  NowShowStep = 99;
}
