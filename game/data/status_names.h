#pragma once
// Every phase a game's phase board takes and every value written to the ad status boards,
// named once so a typo fails to compile instead of silently never matching. The texts are
// the ones logged and compared; they never change.

// Phases of a game's phase board, in the order a game runs through them.
namespace PhaseName {
inline constexpr char Init[] = "PA_Init";
inline constexpr char WaitIniBall[] = "PA_WaitIniBall";
inline constexpr char Play[] = "PA_Play";
inline constexpr char WaitNext[] = "PA_WaitNext";
inline constexpr char CkWin[] = "PA_CkWin";
inline constexpr char ShowAds[] = "PA_ShowAds";
inline constexpr char WaitAds[] = "PA_WaitAds";
inline constexpr char ShowScore[] = "PA_ShowScore";
inline constexpr char Over[] = "PA_Over";
}  // namespace PhaseName

// Values of the ad status boards: commands the screens write to the direct controller,
// and the reports both controllers write back.
namespace AdStatus {
// Mediation report, MediationAdsInfo.MediationAds_Flow.
inline constexpr char Nothing[] = "nothing";  // the board's value before any report
inline constexpr char InterstitialShowIng[] = "Interstitial_ShowIng";
inline constexpr char InterstitialShowOk[] = "Interstitial_ShowOk";
inline constexpr char InterstitialShowError[] = "Interstitial_ShowError";
inline constexpr char RewardedShowOk[] = "Rewarded_ShowOk";
inline constexpr char RewardedShowError[] = "Rewarded_ShowError";
// Commands to the direct controller.
inline constexpr char Show[] = "Show";
inline constexpr char Load[] = "Load";
inline constexpr char Hide[] = "Hide";
inline constexpr char Destory[] = "Destory";
// Reports of the direct controller. "Closed" ends an interstitial, "Close" a rewarded one.
inline constexpr char Yes[] = "Yes";
inline constexpr char Opened[] = "Opened";
inline constexpr char Closed[] = "Closed";
inline constexpr char Close[] = "Close";
inline constexpr char Failed[] = "Failed";
inline constexpr char ShowOk[] = "Show_Ok";
}  // namespace AdStatus
