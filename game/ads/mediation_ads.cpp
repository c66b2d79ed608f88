/*
 * Drives one rewarded and one interstitial ad through a cycle of load, show and reload. on_start
 * attaches every handler and then starts the network, whose completed initialisation asks for the
 * first two loads. From there the events keep the cycle going: they set the loaded flags, write
 * the outcome of a show for the session to read, and request the next ad. A rewarded load that
 * fails goes to a small list of retry routines, which on_update resumes once their game time has
 * come.
 */
#include "game/ads/mediation_ads.h"

#include "game/ads/ad_text.h"
#include "game/data/game_session.h"
#include "game/data/status_names.h"
#include "platform/core/log.h"
#include "platform/scene/engine.h"
#include "platform/scene/object.h"

using pf::ads::MediationAdInfo;
using pf::ads::MediationError;

namespace {
// With code 7 and message "no fill", a failed rewarded load reads "獎勵式廣告載入失敗. 錯誤碼: 7, 錯誤訊息: no
// fill".
std::string ErrorLine(const char* what, const MediationError& error) {
  return std::string(what) + ". 錯誤碼: " + std::to_string(error.code) + ", 錯誤訊息: " + error.message;
}
const char* TrueFalse(bool b) { return b ? "True" : "False"; }
}  // namespace

// Without a network on the object both ad pointers stay null, and the show and load methods then
// do nothing.
void MediationAds::on_start() {
  sdk_ = object().get<pf::ads::MediationSdk>();
  if (!sdk_) {
    pf::log_error("MediationAds: no mediation network on this object; no mediation ads this run");
    return;
  }
  // Both outcomes are hooked up before initialise() is called, so neither can arrive unheard.
  sdk_->on_init_success([this](const pf::ads::MediationConfig& c) { SdkInitializationCompletedEvent(c); });
  sdk_->on_init_failure([this](const MediationError& e) { SdkInitializationFailedEvent(e); });
  CreateRewardedAd(RewardedAdUnitId);
  CreateInterstitialAd();
  // Comes last because the completion event loads through RewardedAd and interstitialAd; were they
  // still null, it would skip the first loads.
  sdk_->initialise(Android_AppKey, "");
}

// Fetches the unit's ad and attaches the handlers, but does not load it. The first load comes from
// the initialisation event, so a caller that switches units later must ask for the load itself.
void MediationAds::CreateRewardedAd(const std::string& unit) {
  if (!sdk_) return;
  RewardedAd = &sdk_->rewarded_ad(unit);
  // Taken by reference: the assignments below have to land in the ad's own handlers, not in a
  // copy.
  auto& h = RewardedAd->handlers();
  h.loaded = [this](const std::string& u, const MediationAdInfo& i) { RewardedOnAdLoadedEvent(u, i); };
  h.load_failed = [this](const std::string& u, const MediationError& e) { RewardedOnAdLoadFailedEvent(u, e); };
  h.displayed = [this](const std::string& u, const MediationAdInfo& i) { RewardedOnAdDisplayedEvent(u, i); };
  h.display_failed = [this](const std::string& u, const MediationError& e, const MediationAdInfo& i) {
    RewardedOnAdDisplayFailedEvent(u, e, i);
  };
  h.rewarded = [this](const std::string& u, const pf::ads::MediationReward& r, const MediationAdInfo& i) {
    RewardedOnAdRewardedEvent(u, r, i);
  };
  h.closed = [this](const std::string& u, const MediationAdInfo& i) { RewardedOnAdClosedEvent(u, i); };
  h.clicked = [this](const std::string& u, const MediationAdInfo& i) { RewardedOnAdClickedEvent(u, i); };
  h.info_changed = [this](const std::string& u, const MediationAdInfo& i) { RewardedOnAdInfoChangedEvent(u, i); };
}

void MediationAds::CreateInterstitialAd() {
  if (!sdk_) return;
  interstitialAd = &sdk_->interstitial_ad(InterstitialAdUnitId);
  auto& h = interstitialAd->handlers();
  h.loaded = [this](const std::string& u, const MediationAdInfo& i) { InterstitialOnAdLoadedEvent(u, i); };
  h.load_failed = [this](const std::string& u, const MediationError& e) { InterstitialOnAdLoadFailedEvent(u, e); };
  h.displayed = [this](const std::string& u, const MediationAdInfo& i) { InterstitialOnAdDisplayedEvent(u, i); };
  h.display_failed = [this](const std::string& u, const MediationError& e, const MediationAdInfo& i) {
    InterstitialOnAdDisplayFailedEvent(u, e, i);
  };
  h.clicked = [this](const std::string& u, const MediationAdInfo& i) { InterstitialOnAdClickedEvent(u, i); };
  h.closed = [this](const std::string& u, const MediationAdInfo& i) { InterstitialOnAdClosedEvent(u, i); };
  h.info_changed = [this](const std::string& u, const MediationAdInfo& i) { InterstitialOnAdInfoChangedEvent(u, i); };
}

// Asks the network for readiness at the moment of the show instead of relying on
// _isInterstitialAdLoaded, which only follows past events.
void MediationAds::ShowAd() {
  if (interstitialAd && interstitialAd->ready()) interstitialAd->show();
}

void MediationAds::ShowRewardedAd() {
  if (RewardedAd && RewardedAd->ready()) {
    RewardedAd->show();
  } else {
    pf::log_info("獎勵式廣告 Is Not Ready!!");
  }
}

void MediationAds::LoadInterstitialAd() {
  if (interstitialAd) interstitialAd->load();
}

// ---- initialisation ----

void MediationAds::SdkInitializationCompletedEvent(const pf::ads::MediationConfig& config) {
  pf::log_info("聚合廣告 SDK 初始化成功");
  pf::log_info(std::string("Ad Quality is ") + (config.ad_quality_enabled ? "enabled" : "disabled"));
  if (RewardedAd) RewardedAd->load();
  if (interstitialAd) interstitialAd->load();
}

void MediationAds::SdkInitializationFailedEvent(const MediationError& error) {
  pf::log_info("聚合廣告 SDK 初始化失敗");
  pf::log_info(error.message);
}

// ---- rewarded ----

void MediationAds::RewardedOnAdLoadedEvent(const std::string&, const MediationAdInfo&) {
  _isRewardedAdLoaded = true;
  pf::log_info("獎勵式廣告載入成功！");
  pf::log_info(std::string("獎勵式廣告狀態:") + TrueFalse(RewardedAd && RewardedAd->ready()));
}

void MediationAds::RewardedOnAdLoadFailedEvent(const std::string&, const MediationError& error) {
  _isRewardedAdLoaded = false;
  pf::log_error(ErrorLine("獎勵式廣告載入失敗", error));
  // A retry that fails ends up here again and queues another, so attempts go on at least 5 seconds
  // of game time apart until one loads.
  RetryLoadRewardedAd(5);
}

void MediationAds::RewardedOnAdDisplayedEvent(const std::string&, const MediationAdInfo&) {
  // Cleared at display, not at closing, so IsReady() is already false while the ad is on screen
  // and stays so until the next load completes.
  _isRewardedAdLoaded = false;
  pf::log_info("獎勵式廣告開始顯示");
}

void MediationAds::RewardedOnAdDisplayFailedEvent(const std::string&, const MediationError& error,
                                                  const MediationAdInfo&) {
  pf::log_error(ErrorLine("獎勵式廣告顯示失敗", error));
  Session(engine()).MediationAdsInfo.MediationAds_Flow = AdStatus::RewardedShowError;
  if (RewardedAd) RewardedAd->load();
}

void MediationAds::RewardedOnAdRewardedEvent(const std::string&, const pf::ads::MediationReward&,
                                             const MediationAdInfo&) {
  pf::log_info("玩家獲得獎勵！");
  // Success is recorded when the reward is granted. Closing the ad only logs, so it neither
  // reports a result nor changes this one.
  Session(engine()).MediationAdsInfo.MediationAds_Flow = AdStatus::RewardedShowOk;
  if (RewardedAd) RewardedAd->load();
}

void MediationAds::RewardedOnAdClosedEvent(const std::string&, const MediationAdInfo&) {
  pf::log_info("獎勵式廣告已關閉");
}

void MediationAds::RewardedOnAdClickedEvent(const std::string&, const MediationAdInfo&) {
  pf::log_info("玩家點擊了獎勵式廣告");
}

void MediationAds::RewardedOnAdInfoChangedEvent(const std::string&, const MediationAdInfo&) {
  pf::log_info("獎勵式廣告資訊已更新");
}

// ---- interstitial ----

void MediationAds::InterstitialOnAdLoadedEvent(const std::string&, const MediationAdInfo&) {
  _isInterstitialAdLoaded = true;
  pf::log_info("插頁式廣告載入成功！");
  pf::log_info(std::string("插頁式廣告狀態:") + TrueFalse(interstitialAd && interstitialAd->ready()));
}

void MediationAds::InterstitialOnAdLoadFailedEvent(const std::string&, const MediationError&) {
  _isInterstitialAdLoaded = false;
  pf::log_info("插頁式廣告載入失敗！");
}

void MediationAds::InterstitialOnAdDisplayedEvent(const std::string&, const MediationAdInfo&) {
  _isInterstitialAdLoaded = false;
  pf::log_info("插頁式廣告開始顯示");
  // The same field later takes the closing or failure status, so a reader sees only the latest
  // stage of the show.
  Session(engine()).MediationAdsInfo.MediationAds_Flow = AdStatus::InterstitialShowIng;
}

void MediationAds::InterstitialOnAdDisplayFailedEvent(const std::string&, const MediationError& error,
                                                      const MediationAdInfo&) {
  pf::log_error(ErrorLine("插頁式廣告顯示失敗", error));
  Session(engine()).MediationAdsInfo.MediationAds_Flow = AdStatus::InterstitialShowError;
  if (interstitialAd) interstitialAd->load();
}

void MediationAds::InterstitialOnAdClickedEvent(const std::string&, const MediationAdInfo&) {}

void MediationAds::InterstitialOnAdClosedEvent(const std::string&, const MediationAdInfo&) {
  pf::log_info("插頁式廣告已關閉");
  // An interstitial has no reward event, so its closing is what counts as a completed show.
  Session(engine()).MediationAdsInfo.MediationAds_Flow = AdStatus::InterstitialShowOk;
  if (interstitialAd) interstitialAd->load();
}

void MediationAds::InterstitialOnAdInfoChangedEvent(const std::string&, const MediationAdInfo&) {}

// ---- retry routine ----

void MediationAds::RetryLoadRewardedAd(float delay) {
  // The routine starts at step 0, and the Resume call below fixes its deadline from the current
  // time.
  retries_.push_back(RetryRoutine{.delay = delay});
  Resume(retries_.back());  // runs to its first wait at once
}

// Runs one leg of the routine per call: 0 sets the deadline and moves to 1, 1 loads the ad and
// ends at -1.
void MediationAds::Resume(RetryRoutine& routine) {
  switch (routine.step) {
    case 0:
      pf::log_info("將在 " + ShortNumber(routine.delay) + " 秒後透過協程重試...");
      routine.step = 1;
      // With a delay of 5 at game time 12, the routine becomes due in the first update at time 17
      // or later.
      routine.resume_at = engine().time() + routine.delay;
      break;
    case 1:
      pf::log_info("協程等待結束，開始重試載入廣告。");
      // Marked done before load(): should that call fail at once and queue another retry, the
      // vector may reallocate and leave this reference dangling. Nothing may touch the routine
      // after the load.
      routine.step = -1;
      if (RewardedAd) RewardedAd->load();
      break;
    default: break;
  }
}

int MediationAds::RetriesWaiting() const {
  int n = 0;
  // Counts step 1 only, so a finished routine not yet erased does not keep awaits_time() true.
  for (const RetryRoutine& r : retries_) n += r.step == 1 ? 1 : 0;
  return n;
}

void MediationAds::on_update(float) {
  const float now = engine().time();
  // By index: the list may grow while it is walked.
  for (size_t i = 0; i < retries_.size(); ++i)
    if (retries_[i].step == 1 && now >= retries_[i].resume_at) Resume(retries_[i]);
  // Erased after the walk, since removing entries inside it would shift the indices and skip a
  // routine.
  std::erase_if(retries_, [](const RetryRoutine& r) { return r.step == -1; });
}
