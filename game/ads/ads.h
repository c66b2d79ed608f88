#pragma once
// The holder of the mediation ad controller. It lives on the long-lived ads object; when it
// starts it adds the controller to its own object and publishes it for every screen as
// Ads.MyMediationAds of the run's session.
#include "platform/scene/component.h"

class MediationAds;

class Ads : public pf::Component {
 public:
  void on_start() override;
  void on_destroyed() override;
};

// A component class of the advertising plug-ins with no behaviour.
class RewardedVideoCallBack : public pf::Component {};
