/*
 * Loads and shows the direct network's banner, interstitial, rewarded video and rewarded
 * interstitial, steered by status strings in the session's DirectAdsInfo. on_update() takes
 * commands from those strings and empties them; the ad callbacks write results back into the same
 * structure. on_created() must run before any request, because it finds the network and makes
 * handover_, through which every ad callback is wrapped. on_start() initialises the network, and
 * its completion starts the first loads. From then on a full-screen ad that closes or fails to
 * open requests its own successor.
 */
#include "game/ads/direct_ads_controller.h"

#include "game/ads/ad_text.h"
#include "game/ads/app_open_ad_manager.h"
#include "game/data/game_session.h"
#include "game/data/status_names.h"
#include "platform/core/log.h"
#include "platform/scene/engine.h"
#include "platform/scene/object.h"

using pf::ads::AdLoaded;
using pf::ads::DirectAd;
using pf::ads::DirectError;
using AdPtr = std::shared_ptr<DirectAd>;
using LoadError = std::optional<DirectError>;

namespace {
// Cuts blanks at both ends, for unit ids typed with stray spaces. In "  ab " the first kept index
// is 2 and the last 3, so the length is 3 - 2 + 1 = 2. A text of blanks alone gives an empty
// string.
std::string Trim(const std::string& s) {
  const char* blanks = " \t\n\r\f\v";
  const size_t first = s.find_first_not_of(blanks);
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}
}  // namespace

void DirectAdsController::on_created() {
  Session(engine()).DirectAdsController.instance = this;
  object().set_keeps_across_screens(true);
  // Looks on this controller's own object, so the network component has to be added before the
  // controller. If it is absent, sdk_ stays null and on_start() reports it.
  sdk_ = object().get<pf::ads::DirectSdk>();
  handover_ = std::make_unique<MainThreadHandover>(engine().main_queue);
}

void DirectAdsController::on_destroyed() {
  handover_.reset();  // callbacks still on their way are dropped
  DirectAdsController*& live = Session(engine()).DirectAdsController.instance;
  // Cleared only while it still points here, so a controller that has since taken the place keeps
  // its entry.
  if (live == this) live = nullptr;
}

void DirectAdsController::on_start() {
  // Without a network the run goes on: each request method returns at once on a null sdk_, no ad
  // pointer is ever set, and the show methods find nothing to show.
  if (!sdk_) {
    pf::log_error("DirectAdsController: no direct ad network on this object; no direct ads this run");
    return;
  }
  sdk_->set_pause_app_during_ads(true);
  sdk_->initialise([this](const pf::ads::InitStatus& s) { HandleInitCompleteAction(s); });
}

void DirectAdsController::HandleInitCompleteAction(const pf::ads::InitStatus&) {
  // The requests read ad pointers that on_update() uses without a lock, so they are moved to the
  // main thread instead of running wherever the completion arrives.
  sdk_->run_on_main_thread([this] {
    AppOpenAdManager::Instance(engine()).LoadAd(android_OpenAds);
    RequestInterstitial();
    RequestRewardedAd();
    Request_Rewarded_Interstitial();
  });
}

void DirectAdsController::on_update(float) {
  // Rew_IsAdInterstitial serves only as a command here. It is emptied even if no ad is loaded, so
  // a Show that comes too early is dropped, not kept for later.
  if (Session(engine()).DirectAdsInfo.Rew_IsAdInterstitial == AdStatus::Show) {
    ShowRewardedInterstitialAd();
    // Wipes the results of the previous show, so that a later Close or ShowOk belongs to this one.
    // This relies on the wrapped callbacks running after the show call has returned: a result
    // written during it would be erased here.
    Session(engine()).DirectAdsInfo.Rew_IsAdInterstitial_Close = "";
    Session(engine()).DirectAdsInfo.Rew_IsAdInterstitial = "";
    Session(engine()).DirectAdsInfo.Rew_IsAdInterstitial_Showed = "";
  }
  if (Session(engine()).DirectAdsInfo.IsAdInterstitial == AdStatus::Show) {
    // IsAdInterstitial carries both the command and the state. Emptying it makes the Show run
    // once, and lets CheckInterstitialLoaded() set Yes again in a later frame if an ad is ready.
    Session(engine()).DirectAdsInfo.IsAdInterstitial_Close = "";
    Session(engine()).DirectAdsInfo.IsAdInterstitial = "";
    ShowInterstitial();
  } else {
    CheckInterstitialLoaded();
  }
  if (Session(engine()).DirectAdsInfo.IsVideoLoaded == AdStatus::Show) {
    // IsVideoShowed is emptied before the show, so a ShowOk found afterwards was earned by this
    // video and not by an earlier one.
    Session(engine()).DirectAdsInfo.IsVideoLoaded = "";
    Session(engine()).DirectAdsInfo.IsVideoShowed = "";
    ShowRewardBasedVideo();
  } else {
    CheckRewardBasedVideo();
  }
  // BannerCmd holds one command at a time. The branch that matches empties it, so the tests after
  // it no longer match in the same frame.
  if (Session(engine()).DirectAdsInfo.BannerCmd == AdStatus::Load) {
    RequestBanner();
    Session(engine()).DirectAdsInfo.BannerCmd = "";
  }
  if (Session(engine()).DirectAdsInfo.BannerCmd == AdStatus::Show) {
    ShowBanner();
    Session(engine()).DirectAdsInfo.BannerCmd = "";
  }
  if (Session(engine()).DirectAdsInfo.BannerCmd == AdStatus::Hide) {
    HideBanner();
    Session(engine()).DirectAdsInfo.BannerCmd = "";
  }
  if (Session(engine()).DirectAdsInfo.BannerCmd == AdStatus::Destory) {
    if (bannerView) bannerView->destroy();
    // A null view is what makes the next ShowBanner() build a new banner instead of calling show()
    // on a destroyed one.
    bannerView = nullptr;
    Session(engine()).DirectAdsInfo.BannerCmd = "";
  }
}

pf::ads::AdRequest DirectAdsController::CreateAdRequest() { return pf::ads::DirectSdk::default_request(); }

// ---- banner ----

void DirectAdsController::RequestBanner() {
  if (!sdk_) return;
  const std::string unit = IsTestMode ? kTestBannerUnit : Trim(androidBanner);
  // The member holds a single banner; the old one is taken down before its pointer is overwritten,
  // as nothing here could reach it afterwards.
  if (bannerView) bannerView->destroy();
  const pf::ads::BannerSize size = sdk_->full_width_banner_size();
  bannerView = sdk_->create_banner(unit, size, pf::ads::BannerPosition::Bottom);
  // Subscribed before load(), so that no outcome can arrive while nobody is listening.
  bannerView->on_loaded(handover_->wrap([this] { HandleAdLoaded(); }));
  bannerView->on_load_failed(handover_->wrap<const DirectError&>([this](const DirectError& e) { HandleAdFailedToLoad(e); }));
  bannerView->on_opened(handover_->wrap([this] { HandleAdOpened(); }));
  bannerView->on_closed(handover_->wrap([this] { HandleAdClosed(); }));
  bannerView->load(CreateAdRequest());
  pf::log_info("Loading banner ad.");
}

void DirectAdsController::ShowBanner() {
  // With no view yet, showing means requesting one; show() is not called on it here.
  if (!bannerView) {
    RequestBanner();
    return;
  }
  bannerView->show();
  pf::log_info("bannerView.Show()");
}

void DirectAdsController::HideBanner() {
  // Hiding keeps the view, so a later Show reuses it without another load.
  if (!bannerView) return;
  bannerView->hide();
  pf::log_info("HideBanner()");
}

void DirectAdsController::DestoryBanner() {
  if (bannerView) bannerView->destroy();
  bannerView = nullptr;
}

void DirectAdsController::HandleAdLoaded() {
  Session(engine()).DirectAdsInfo.IsHandleAdLoaded = AdStatus::Yes;
  pf::log_info("HandleAdLoaded event received.");
}

// Only records the outcome and starts no new load. The view stays in bannerView until it is
// replaced or destroyed.
void DirectAdsController::HandleAdFailedToLoad(const DirectError&) {
  Session(engine()).DirectAdsInfo.IsHandleAdLoaded = AdStatus::Failed;
  pf::log_info("HandleFailedToReceiveAd event received ");
}

void DirectAdsController::HandleAdOpened() { pf::log_info("HandleAdOpened event received"); }
void DirectAdsController::HandleAdClosed() { pf::log_info("HandleAdClosed event received"); }

// ---- interstitial ----

void DirectAdsController::RequestInterstitial() {
  if (!sdk_) return;
  const std::string unit = IsTestMode ? kTestInterstitialUnit : Trim(androidInterstitial);
  // The old ad stays referenced until a new one has loaded; destroyed, it can no longer show.
  if (interstitialAd) interstitialAd->destroy();
  // On an error or a null ad the callback returns early and interstitialAd keeps its earlier
  // value. Only a loaded ad replaces it.
  sdk_->load_interstitial(unit, CreateAdRequest(), handover_->wrap<AdPtr, LoadError>([this](AdPtr ad, LoadError error) {
    if (error) {
      pf::log_info("Interstitial ad failed to load with error: " + error->message);
      return;
    }
    if (!ad) {
      pf::log_info("Interstitial ad failed to load.");
      return;
    }
    pf::log_info("Interstitial ad loaded.");
    interstitialAd = ad;
    // Handlers belong to one ad object, so each newly loaded ad is subscribed afresh. They capture
    // only this, not the ad, and so do not keep the ad alive themselves.
    ad->on_failed_to_open(handover_->wrap<const DirectError&>([this](const DirectError& e) {
      pf::log_error("Interstitial ad failed to open full screen content with error : " + e.full_text());
      RequestInterstitial();
    }));
    ad->on_opened(handover_->wrap([this] { HandleInterstitialOpened(); }));
    ad->on_closed(handover_->wrap([this] { HandleInterstitialClosed(); }));
  }));
}

// The result tells a direct caller whether show() was called; on_update() ignores it.
bool DirectAdsController::ShowInterstitial() {
  if (interstitialAd && interstitialAd->can_show()) {
    pf::log_info("Showing interstitial ad.");
    interstitialAd->show();
    return true;
  }
  pf::log_error("Interstitial ad is not ready yet.");
  return false;
}

// Polled from on_update(). The comparison with Yes keeps the status from being written and logged
// again in every frame while the same ad waits.
void DirectAdsController::CheckInterstitialLoaded() {
  if (interstitialAd && interstitialAd->can_show() &&
      Session(engine()).DirectAdsInfo.IsAdInterstitial != AdStatus::Yes) {
    Session(engine()).DirectAdsInfo.IsAdInterstitial = AdStatus::Yes;
    pf::log_info("HandleInterstitialLoaded event received.");
  }
}

void DirectAdsController::HandleInterstitialOpened() {
  Session(engine()).DirectAdsInfo.IsAdInterstitial = AdStatus::Opened;
  pf::log_info("HandleInterstitialOpened event received");
}

void DirectAdsController::HandleInterstitialClosed() {
  // Two fields, because IsAdInterstitial turns back to Yes once the next ad is ready, while
  // IsAdInterstitial_Close keeps Closed until on_update() handles the next Show.
  Session(engine()).DirectAdsInfo.IsAdInterstitial_Close = AdStatus::Closed;
  Session(engine()).DirectAdsInfo.IsAdInterstitial = AdStatus::Closed;
  pf::log_info("HandleInterstitialClosed event received");
  RequestInterstitial();
}

// ---- rewarded video ----

void DirectAdsController::RequestRewardedAd() {
  // Unlike the interstitial, the previous ad is not destroyed here: rewardedAd keeps it until a
  // new one has loaded.
  if (!sdk_) return;
  const std::string unit = IsTestMode ? kTestRewardedUnit : Trim(androidRewardedVideo);
  sdk_->load_rewarded(unit, CreateAdRequest(), handover_->wrap<AdPtr, LoadError>([this](AdPtr ad, LoadError error) {
    if (error) {
      pf::log_info("Rewarded ad failed to load with error: " + error->message);
      return;
    }
    if (!ad) {
      pf::log_info("Rewarded ad failed to load.");
      return;
    }
    pf::log_info("Rewarded ad loaded.");
    rewardedAd = ad;
    ad->on_paid(handover_->wrap<const pf::ads::AdValue&>([](const pf::ads::AdValue& v) {
      pf::log_info("Rewarded ad paid " + std::to_string(v.value_micros) + " " + v.currency + ".");
    }));
    ad->on_impression(handover_->wrap([] { pf::log_info("Rewarded ad recorded an impression."); }));
    ad->on_clicked(handover_->wrap([] { pf::log_info("Rewarded ad was clicked."); }));
    ad->on_opened(handover_->wrap([] { pf::log_info("Rewarded ad full screen content opened."); }));
    // Closing only fetches the next ad and writes no status; whether the player earned anything is
    // told by the reward callback alone.
    ad->on_closed(handover_->wrap([this] {
      pf::log_info("Rewarded ad full screen content closed.");
      RequestRewardedAd();
    }));
    ad->on_failed_to_open(handover_->wrap<const DirectError&>([this](const DirectError& e) {
      pf::log_error("Rewarded ad failed to open full screen content with error : " + e.full_text());
      RequestRewardedAd();
    }));
  }));
}

void DirectAdsController::ShowRewardBasedVideo() {
  // If no video is ready the call does nothing, and the command on_update() has already emptied is
  // gone.
  if (rewardedAd && rewardedAd->can_show())
    rewardedAd->show(handover_->wrap<const pf::ads::DirectReward&>(
        [this](const pf::ads::DirectReward& r) { RewardedVideoEarned(r); }));
}

// Turns IsVideoLoaded back to Yes after a show has emptied it, as soon as a video can be shown
// again.
void DirectAdsController::CheckRewardBasedVideo() {
  if (rewardedAd && rewardedAd->can_show() && Session(engine()).DirectAdsInfo.IsVideoLoaded != AdStatus::Yes)
    Session(engine()).DirectAdsInfo.IsVideoLoaded = AdStatus::Yes;
}

void DirectAdsController::RewardedVideoEarned(const pf::ads::DirectReward& reward) {
  pf::log_info("Rewarded ad rewarded the user. Type: " + reward.type + ", amount: " + ShortNumber(reward.amount) + ".");
  // Set only for an earned reward. A video closed early leaves the field empty, as on_update()
  // left it before the show.
  Session(engine()).DirectAdsInfo.IsVideoShowed = AdStatus::ShowOk;
}

// ---- rewarded interstitial ----

void DirectAdsController::Request_Rewarded_Interstitial() {
  if (!sdk_) return;
  const std::string unit = IsTestMode ? kTestRewardedInterstitialUnit : Trim(Rew_androidInterstitial);
  sdk_->load_rewarded_interstitial(
      unit, CreateAdRequest(), handover_->wrap<AdPtr, LoadError>([this](AdPtr ad, LoadError error) {
        // No ad without an error counts as a failure too: there is nothing to subscribe to.
        if (error || !ad) {
          // This kind of ad has no per-frame readiness check: the load callback itself reports Yes
          // or Failed. After a failure an earlier ad stays in rewardedInterstitialAd.
          Session(engine()).DirectAdsInfo.Rew_IsHandleAdLoaded = AdStatus::Failed;
          return;
        }
        rewardedInterstitialAd = ad;
        Session(engine()).DirectAdsInfo.Rew_IsHandleAdLoaded = AdStatus::Yes;
        pf::log_info("Rewarded HandleAdLoaded event received.");
        ad->on_failed_to_open(
            handover_->wrap<const DirectError&>([this](const DirectError& e) { HandleAdFailedToPresent(e); }));
        ad->on_opened(handover_->wrap([this] { HandleAdDidOpened(); }));
        ad->on_closed(handover_->wrap([this] { HandleAdDidClosed(); }));
        ad->on_paid(handover_->wrap<const pf::ads::AdValue&>([this](const pf::ads::AdValue& v) { HandlePaidEvent(v); }));
      }));
}

void DirectAdsController::ShowRewardedInterstitialAd() {
  if (rewardedInterstitialAd)
    rewardedInterstitialAd->show(handover_->wrap<const pf::ads::DirectReward&>(
        [this](const pf::ads::DirectReward& r) { userEarnedRewardCallback(r); }));
}

void DirectAdsController::HandleAdFailedToPresent(const DirectError&) {
  pf::log_info("Rewarded interstitial ad failed to open full screen content.");
  Request_Rewarded_Interstitial();
  // The same Close as after a normal closing, so code waiting for the ad to end is released even
  // if it never opened.
  Session(engine()).DirectAdsInfo.Rew_IsAdInterstitial_Close = AdStatus::Close;
}

void DirectAdsController::HandleAdDidOpened() { pf::log_info("Rewarded interstitial ad full screen content opened."); }

void DirectAdsController::HandleAdDidClosed() {
  pf::log_info("Rewarded interstitial ad full screen content closed.");
  Request_Rewarded_Interstitial();
  // Close says only that the ad is over; whether a reward was earned stands in
  // Rew_IsAdInterstitial_Showed.
  Session(engine()).DirectAdsInfo.Rew_IsAdInterstitial_Close = AdStatus::Close;
}

void DirectAdsController::HandlePaidEvent(const pf::ads::AdValue&) {
  pf::log_info("Rewarded interstitial ad has received a paid event.");
}

// The reward's type and amount are not used: the session learns only that one was earned, through
// a ShowOk that on_update() wipes at the next Show.
void DirectAdsController::userEarnedRewardCallback(const pf::ads::DirectReward&) {
  pf::log_info("Reward the user");
  Request_Rewarded_Interstitial();
  Session(engine()).DirectAdsInfo.Rew_IsAdInterstitial_Showed = AdStatus::ShowOk;
}
