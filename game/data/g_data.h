#pragma once
// The values every screen shares for the run, the two advertising status boards, and the
// keys under which progress is saved. Plain fields of the run's session (game_session.h):
// readers poll, writers assign a whole value, and a reader that acts on a status clears it
// to "". Only the runtime's thread touches a board; the ad network's callbacks are handed
// to the main thread first.
#include <cstdint>
#include <string>
#include <string_view>

#include "game/data/status_names.h"

struct GsDataBoard {
  int32_t MyCandy = 0;
  int32_t MyCoins = 1000;
  int32_t MyTickets = 1;
  // 0 selects the Chinese texts, any other value the English ones.
  int32_t LanguageMode = 0;
  bool ReShowCoins = false;
  bool IsShowBonusGameUI = true;
  int32_t BetMax = 100;
  bool IsSoundOff = false;
  // Result-dialog counter, cycling 1, 2, 0.
  int32_t Ads_Cnt = 0;
  // Whose turn it is for the next ad: 0 the mediation network, 1 the direct one.
  int32_t Ads_mode = 0;
  int32_t Hi_Score = 0;
};

// The one report of the mediation ad controller: "Interstitial_ShowIng",
// "Interstitial_ShowOk", "Interstitial_ShowError", "Rewarded_ShowOk", "Rewarded_ShowError".
struct MediationAdsInfoBoard {
  std::string MediationAds_Flow = AdStatus::Nothing;
};

// Commands to the direct ad controller and its reports; all start empty.
struct DirectAdsInfoBoard {
  std::string IsAdInterstitial;             // "Yes", "Show", "Opened", "Closed"
  std::string IsAdInterstitial_Close;       // "Closed"
  std::string IsHandleAdLoaded;             // "Yes", "Failed"
  std::string IsVideoLoaded;                // "Yes", "Show"
  std::string IsVideoShowed;                // "Show_Ok"
  std::string BannerCmd;                    // "Load", "Show", "Hide", "Destory"
  std::string Rew_IsHandleAdLoaded;         // "Yes", "Failed"
  std::string Rew_IsAdInterstitial;         // "Show"
  std::string Rew_IsAdInterstitial_Close;   // "Close"
  std::string Rew_IsAdInterstitial_Showed;  // "Show_Ok"
};

// Declared with the game data; nothing creates one.
struct CARDINFO {
  int32_t cSw = 0;
  int32_t cSlt = 0;
  int32_t cPx = 0;
  int32_t cPy = 0;
  int32_t Num = 0;
  int32_t cSee = 0;
  int32_t cType = 0;
  int32_t cValue = 0;
  float ccValue = 0;
};

// What a game costs and what a watched rewarded video pays, in credits, wherever they are
// paid or shown.
namespace Credits {
inline constexpr int32_t GameCost = 50;
inline constexpr int32_t VideoReward = 500;
}  // namespace Credits

// Integer entries of the preference store; every write is followed by a flush.
namespace SaveKey {
inline constexpr std::string_view Credit = "VuzOvir03_Credit";     // GsData.MyCoins
inline constexpr std::string_view Candy = "MyPinBall_Candy";       // GsData.MyCandy
inline constexpr std::string_view HiScore = "MyPinBall_Hi_Score";  // GsData.Hi_Score
inline constexpr std::string_view AdsCnt = "Ads_cnt";              // GsData.Ads_Cnt
}  // namespace SaveKey
