/*
 * Polls the session's advertisement status strings every frame until it can write one request into
 * them; asked_ then makes later updates return at once.
 */
#include "ad_preview.h"

#include "game/data/game_session.h"
#include "game/data/status_names.h"
#include "platform/core/log.h"

namespace app {

void AdPreview::on_update(float) {
  if (asked_) return;
  if (format_ == "banner") {
    Session(engine()).DirectAdsInfo.BannerCmd = AdStatus::Load;
    asked_ = true;
    pf::log_info("ad preview: asked for a test banner");
    return;
  }
  // Any format but "banner" and "rewarded" ends up on the interstitial field.
  std::string& field = format_ == "rewarded" ? Session(engine()).DirectAdsInfo.IsVideoLoaded
                                             : Session(engine()).DirectAdsInfo.IsAdInterstitial;
  if (field != AdStatus::Yes) return;
  field = AdStatus::Show;
  asked_ = true;
  pf::log_info("ad preview: asked for a test " + format_);
}

}  // namespace app
