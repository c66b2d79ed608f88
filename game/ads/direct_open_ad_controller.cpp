#include "game/ads/direct_open_ad_controller.h"

#include "game/ads/app_open_ad_manager.h"
#include "game/data/game_session.h"
#include "game/data/status_names.h"
#include "platform/core/log.h"
#include "platform/scene/engine.h"
#include "platform/scene/object.h"

void DirectOpenAdController::on_created() {
  sdk_ = object().get<pf::ads::DirectSdk>();
  if (!sdk_) {
    pf::log_error("DirectOpenAdController: no direct ad network on this object; no app-open ads on return");
    return;
  }
  handover_ = std::make_unique<MainThreadHandover>(engine().main_queue);
  listener_ = sdk_->add_app_state_listener(
      handover_->wrap<pf::ads::AppState>([this](pf::ads::AppState state) { OnAppStateChanged(state); }));
}

void DirectOpenAdController::on_destroyed() {
  if (sdk_ && listener_ != 0) sdk_->remove_app_state_listener(listener_);
  listener_ = 0;
  handover_.reset();
}

void DirectOpenAdController::OnAppStateChanged(pf::ads::AppState state) {
  pf::log_info("OnAppStateChanged :" + std::to_string(AppOpenAdManager::Instance(engine()).IsShowIngAd()));
  pf::log_info("App State is " + std::string(pf::ads::app_state_name(state)));
  if (state != pf::ads::AppState::Foreground) return;
  Session(engine()).DirectAdsInfo.BannerCmd = AdStatus::Hide;
  IsNeedCkBanner = true;
  AppOpenAdManager::Instance(engine()).ShowAdIfAvailable();
}

void DirectOpenAdController::on_update(float) {
  // The network tells of the foreground on its own thread, but OnAppStateChanged only ever
  // runs here on the main thread (handed over through the main-thread queue), as do the
  // manager's ad events. So the flag, the banner command and the step it set all come from
  // one main-thread call: a true IsNeedCkBanner is never seen with a step from before its
  // show request.
  if (IsNeedCkBanner && AppOpenAdManager::Instance(engine()).IsShowIngAd() > 2) {
    Session(engine()).DirectAdsInfo.BannerCmd = AdStatus::Show;
    IsNeedCkBanner = false;
    pf::log_info("BannerCmd set to Show");
  }
}
