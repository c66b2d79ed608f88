#pragma once
// The advertisement between games: which network's turn it is when both have an
// interstitial ready, and how long the game waits for it. The wait ends on a close or
// failure report; it also ends at once when nothing could be asked for, and when what was
// asked for has not opened within kOpenSeconds (it could not be shown, and no report will
// come). An ad that has opened is waited for as long as it stays open.
namespace pf {
struct Engine;
}

namespace play {

class InterstitialTurn {
 public:
  static constexpr float kOpenSeconds = 5;

  // Asks the network whose turn it is (GsData.Ads_mode), or whichever has an ad ready.
  void Request(pf::Engine& engine, float now);
  // True once the game may go on to its result; the reports it acted on are cleared by the
  // caller.
  bool WaitOver(pf::Engine& engine, float now);

 private:
  enum class Asked { Nothing, Mediation, Direct };
  Asked asked_ = Asked::Nothing;
  float asked_at_ = 0;
  bool opened_ = false;
};

}  // namespace play
