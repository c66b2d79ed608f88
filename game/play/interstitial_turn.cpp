/*
 * Asks for one interstitial, alternating between two ad networks, and tells the caller when to
 * stop waiting for it. Request picks the network and restarts the clock; WaitOver is then polled
 * with the same clock until it returns true.
 */
#include "game/play/interstitial_turn.h"

#include <string>

#include "game/ads/ads.h"
#include "game/ads/mediation_ads.h"
#include "game/data/game_session.h"
#include "game/data/status_names.h"
#include "platform/core/log.h"

namespace play {

void InterstitialTurn::Request(pf::Engine& engine, float now) {
  MediationAds* mediation = Session(engine).Ads.MyMediationAds;
  const bool mediation_ready = mediation && mediation->_isInterstitialAdLoaded;
  const bool direct_ready = Session(engine).DirectAdsInfo.IsAdInterstitial == AdStatus::Yes;
  asked_ = Asked::Nothing;
  // Ads_mode names whose turn it is: 0 mediation, 1 direct. It flips only when that network can
  // show.
  if (mediation_ready && Session(engine).GsData.Ads_mode == 0) {
    mediation->ShowAd();
    Session(engine).GsData.Ads_mode = 1;
    asked_ = Asked::Mediation;
  } else if (direct_ready && Session(engine).GsData.Ads_mode == 1) {
    Session(engine).DirectAdsInfo.IsAdInterstitial = AdStatus::Show;
    Session(engine).GsData.Ads_mode = 0;
    asked_ = Asked::Direct;
  } else if (direct_ready) {
    Session(engine).DirectAdsInfo.IsAdInterstitial = AdStatus::Show;
    asked_ = Asked::Direct;
  } else if (mediation_ready) {
    mediation->ShowAd();
    asked_ = Asked::Mediation;
  }
  asked_at_ = now;
  opened_ = false;
}

bool InterstitialTurn::WaitOver(pf::Engine& engine, float now) {
  const std::string& flow = Session(engine).MediationAdsInfo.MediationAds_Flow;
  if (flow == AdStatus::InterstitialShowOk || flow == AdStatus::InterstitialShowError ||
      Session(engine).DirectAdsInfo.IsAdInterstitial_Close == AdStatus::Closed)
    return true;
  if (asked_ == Asked::Nothing) {
    pf::log_info("no interstitial to wait for");
    return true;
  }
  // Once seen open, the ad lifts the time limit, and only a close, finish or error status ends the
  // wait.
  if (flow == AdStatus::InterstitialShowIng ||
      Session(engine).DirectAdsInfo.IsAdInterstitial == AdStatus::Opened)
    opened_ = true;
  if (!opened_ && now > asked_at_ + kOpenSeconds) {
    pf::log_warning("the interstitial did not open; going on to the result");
    return true;
  }
  return false;
}

}  // namespace play
