#pragma once
// Puts every static board of the game back to its start-of-run value, so each test starts
// from the state the app starts in, and a fixture that does so around a headless runtime.
#include "game/ads/ads.h"
#include "game/candy/cs_play_candy_ball.h"
#include "game/data/g_data.h"
#include "game/score/cs_play_score_ball.h"
#include "game/ui/ani_btn_fire.h"
#include "game/ui/my_ui_button.h"
#include "game/ui/ui_button_down.h"
#include "support/headless_fixture.h"

namespace cptest {

template <class Game>
void ResetPhaseBoard() {
  PhaseBoard<Game>::Play_Pa = "";
  PhaseBoard<Game>::Hold_Sw = {};
  PhaseBoard<Game>::Wall_Over = {};
}

inline void ResetGameBoards() {
  GsData::MyCandy = 0;
  GsData::MyCoins = 1000;
  GsData::MyTickets = 1;
  GsData::LanguageMode = 0;
  GsData::ReShowCoins = false;
  GsData::IsShowBonusGameUI = true;
  GsData::BetMax = 100;
  GsData::IsSoundOff = false;
  GsData::Ads_Cnt = 0;
  GsData::Ads_mode = 0;
  GsData::Hi_Score = 0;
  MediationAdsInfo::MediationAds_Flow = "nothing";
  DirectAdsInfo::IsAdInterstitial = "";
  DirectAdsInfo::IsAdInterstitial_Close = "";
  DirectAdsInfo::IsHandleAdLoaded = "";
  DirectAdsInfo::IsVideoLoaded = "";
  DirectAdsInfo::IsVideoShowed = "";
  DirectAdsInfo::BannerCmd = "";
  DirectAdsInfo::Rew_IsHandleAdLoaded = "";
  DirectAdsInfo::Rew_IsAdInterstitial = "";
  DirectAdsInfo::Rew_IsAdInterstitial_Close = "";
  DirectAdsInfo::Rew_IsAdInterstitial_Showed = "";
  Ads::Ads_mode = "";
  ResetPhaseBoard<Cs_PlayCandyBall>();
  ResetPhaseBoard<Cs_PlayScoreBall>();
  UIButtonDown::FireBall = 0;
  MyUIButton::pointerDown = false;
  BtnFireInfo::Down = false;
  BtnFireInfo::Up = false;
  BtnFireInfo::Exit = false;
  BtnFireInfo::timer = 0;
}

class GameTest : public HeadlessTest {
 protected:
  GameTest() { ResetGameBoards(); }
  ~GameTest() override { ResetGameBoards(); }
};

}  // namespace cptest
