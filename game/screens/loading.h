#pragma once
// The first screen's component. Before its first frame it restores the saved progress,
// makes the display requests and decides the language mode; then, frame by frame, it blinks
// its label and tries one opening advertisement (an app-open ad if one is ready, else, from
// the 16th blink, the mediation interstitial), and hands over to the lobby when the ad is
// over, when there is none, or at the 101st blink.
#include <cstdint>
#include <string>

#include "platform/scene/component.h"

namespace pf {
class Label;
}

class Loading : public pf::Component {
 public:
  // The blinking label; a child of the start-up object, set by the template.
  pf::Label* Txt_Load = nullptr;
  int32_t Tcnt = 0;
  float NowTimers = 0;
  bool Isshow = false;
  // "ad_01" waiting for an ad, "ad_02" app-open ad up, "ad_03" interstitial up, "ad_04" done.
  std::string Pa = "ad_01";

  // Seconds between blinks; a blink needs strictly more.
  static constexpr float kBlinkSeconds = 0.31f;
  // Blinks before the interstitial may be tried, and the last blink an ad may take.
  static constexpr int32_t kFirstAdToggle = 16;
  static constexpr int32_t kLastToggle = 100;

  void on_start() override;
  void on_update(float frame_seconds) override;

  // Kept from the screen's first version; nothing calls them.
  void No_UsePinBall02_A() {}
  void No_UsePinBall02_B() {}
  bool DelayTime_Ck(float seconds) const;
  void DelayTime_0();

  // True once the lobby has been asked for (whether or not it could be built).
  bool HandedOver() const { return handed_over_; }

 private:
  void RestoreProgress();
  void Blink();
  void HandOver();

  bool handed_over_ = false;
};
