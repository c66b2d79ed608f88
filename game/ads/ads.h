#pragma once
// The holder of the mediation ad controller. It lives on the long-lived ads object; when it
// starts it adds the controller to its own object and publishes it for every screen.
#include <string>

#include "platform/scene/component.h"

class MediationAds;

class Ads : public pf::Component {
 public:
  // The live controller: empty until the holder has started, then set for the whole run.
  inline static thread_local MediationAds* MyMediationAds = nullptr;
  // "Coins" while the lobby waits for a rewarded ad of its free-coins button.
  inline static thread_local std::string Ads_mode;

  void on_start() override;
  void on_destroyed() override;
};

// A component class of the advertising plug-ins with no behaviour.
class RewardedVideoCallBack : public pf::Component {};
