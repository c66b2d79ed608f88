#include "game/ads/ads.h"

#include "game/ads/mediation_ads.h"
#include "game/data/game_session.h"
#include "platform/scene/object.h"

void Ads::on_start() { Session(engine()).Ads.MyMediationAds = &object().add<MediationAds>(); }

void Ads::on_destroyed() {
  // Only a torn-down run gets here; no screen may reach a controller that is gone.
  MediationAds*& live = Session(engine()).Ads.MyMediationAds;
  if (live && &live->object() == &object()) live = nullptr;
}
