#include "game/screens/loading.h"

#include <string>
#include <string_view>

#include "game/ads/ads.h"
#include "game/ads/app_open_ad_manager.h"
#include "game/ads/mediation_ads.h"
#include "game/data/game_session.h"
#include "game/data/saturating.h"
#include "game/data/saved_value.h"
#include "game/data/status_names.h"
#include "game/screens/language_mar.h"
#include "game/screens/screen_change.h"
#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/scene/engine.h"
#include "platform/scene/object.h"
#include "platform/store/preference_store.h"
#include "platform/ui/label.h"

namespace {

constexpr int32_t kLowestKeptCredit = 99;  // a saved credit at or below this is topped up
constexpr int32_t kToppedUpCredit = 1000;
constexpr int kCanvasWidth = 640;
constexpr int kCanvasHeight = 960;

// No play takes credit, candies or the hi score below 0 or past the top (sums stop there).
// A saved credit from 0 up to the top-up line is the top-up rule's, not a fault.
constexpr SavedRange kCreditRange{0, sat::kMax, kToppedUpCredit};
constexpr SavedRange kCandyRange{0, sat::kMax, 0};
constexpr SavedRange kHiScoreRange{0, sat::kMax, 0};

}  // namespace

void Loading::RestoreProgress() {
  pf::PreferenceStore& store = *engine().store;
  if (RestoreValue(store, SaveKey::Credit, kCreditRange, Session(engine()).GsData.MyCoins) !=
      Restored::Missing) {
    if (Session(engine()).GsData.MyCoins <= kLowestKeptCredit) {
      Session(engine()).GsData.MyCoins = kToppedUpCredit;
      SaveValue(&store, SaveKey::Credit, kToppedUpCredit);
    }
  } else {
    SaveValue(&store, SaveKey::Credit, Session(engine()).GsData.MyCoins);
  }

  Session(engine()).GsData.MyCandy = 0;
  if (RestoreValue(store, SaveKey::Candy, kCandyRange, Session(engine()).GsData.MyCandy) == Restored::Missing)
    SaveValue(&store, SaveKey::Candy, Session(engine()).GsData.MyCandy);

  Session(engine()).GsData.Hi_Score = 0;
  if (RestoreValue(store, SaveKey::HiScore, kHiScoreRange, Session(engine()).GsData.Hi_Score) ==
      Restored::Missing)
    SaveValue(&store, SaveKey::HiScore, 0);
}

void Loading::on_start() {
  Tcnt = 0;
  Pa = "ad_01";
  RestoreProgress();

  pf::Device& device = *engine().device;
  device.request_portrait();
  device.request_resolution(kCanvasWidth, kCanvasHeight, true);
  device.set_keep_screen_on(true);

  Tcnt = 0;
  Session(engine()).GsData.LanguageMode = LanguageModeFor(device.system_language().language);
  NowTimers = engine().time();
}

void Loading::Blink() {
  const float now = engine().time();
  if (!(now > NowTimers + kBlinkSeconds)) return;
  NowTimers = now;
  Isshow = !Isshow;
  if (Txt_Load) Txt_Load->object().set_shown(Isshow);
  Tcnt += 1;
}

void Loading::on_update(float) {
  if (handed_over_) return;
  Blink();

  if (Pa == "ad_01") {
    AppOpenAdManager& open = AppOpenAdManager::Instance(engine());
    if (open.IsAdAvailable()) {
      open.ShowAdIfAvailable();
      Pa = "ad_02";
      return;
    }
    if (Tcnt < kFirstAdToggle) return;
    // The holder publishes the controller when it starts; before that there is no
    // interstitial to show.
    MediationAds* mediation = Session(engine()).Ads.MyMediationAds;
    if (mediation && mediation->_isInterstitialAdLoaded) {
      mediation->ShowAd();
      Pa = "ad_03";
      return;
    }
    HandOver();
  } else if (Pa == "ad_02") {
    if (AppOpenAdManager::Instance(engine()).IsShowIngAd() > 2 || Tcnt > kLastToggle) HandOver();
  } else if (Pa == "ad_03") {
    const std::string& flow = Session(engine()).MediationAdsInfo.MediationAds_Flow;
    if (flow == AdStatus::InterstitialShowOk || flow == AdStatus::InterstitialShowError ||
        Tcnt > kLastToggle) {
      Pa = "ad_04";
      Session(engine()).MediationAdsInfo.MediationAds_Flow = "";
      Session(engine()).DirectAdsInfo.IsAdInterstitial_Close = "";
      HandOver();
    }
  }
}

void Loading::HandOver() {
  // Once only: a lobby that cannot be built keeps this screen on show rather than leave
  // the player an empty window, and the banner is asked for only once either way.
  handed_over_ = true;
  Session(engine()).DirectAdsInfo.BannerCmd = AdStatus::Load;
  ChangeScreen(object(), kLobbyTemplate);
}

bool Loading::DelayTime_Ck(float seconds) const { return engine().time() > NowTimers + seconds; }

void Loading::DelayTime_0() { NowTimers = engine().time(); }
