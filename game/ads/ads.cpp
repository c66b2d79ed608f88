#include "game/ads/ads.h"

#include "game/ads/mediation_ads.h"
#include "platform/scene/object.h"

void Ads::on_start() {
  MyMediationAds = &object().add<MediationAds>();
}

void Ads::on_destroyed() {
  // Only a torn-down run gets here; no screen may reach a controller that is gone.
  if (MyMediationAds && &MyMediationAds->object() == &object()) MyMediationAds = nullptr;
}
