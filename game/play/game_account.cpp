/*
 * Moves credit in and out of the session for both games and shows the result on the screen.
 * PayForGame takes the cost, saves and refreshes the label, or opens a dialog and leaves the
 * credit alone. CollectVideoRewards turns a "shown" status from either ad network into a reward
 * through GrantVideo. Labels and the dialog script are optional: a null one is skipped.
 */
#include "game/play/game_account.h"

#include <string>

#include "game/ads/ads.h"
#include "game/ads/mediation_ads.h"
#include "game/data/game_session.h"
#include "game/data/saturating.h"
#include "game/data/saved_value.h"
#include "game/data/status_names.h"
#include "game/data/video_reward.h"
#include "game/screens/cs_msg_tip.h"
#include "game/screens/game_texts.h"
#include "platform/scene/engine.h"
#include "platform/scene/object.h"
#include "platform/ui/label.h"

namespace play {
namespace {

void GrantVideo(pf::Engine& engine, const AccountRefs& refs) {
  GrantVideoReward(engine, [&](int32_t credit) {
    // The bare number until the next screen or game start writes the usual form.
    if (refs.Txt_Credit) refs.Txt_Credit->set_text(std::to_string(credit));
    OpenDialog(refs, VideoRewardDialog(Session(engine).GsData.LanguageMode));
  });
}

}  // namespace

void SetShown(const pf::ObjectRef& ref, bool shown) {
  if (pf::Object* o = ref.get()) o->set_shown(shown);
}

void OpenDialog(const AccountRefs& refs, const DialogText& t) {
  SetShown(refs.Tip, true);
  if (refs.Cs_Tip) refs.Cs_Tip->SetText(t.ShowWord, t._NO, t._GO, t._OK, t.go_Mode);
}

void WriteCredit(pf::Label* Txt_Credit) {
  if (Txt_Credit) Txt_Credit->set_text(CreditText(Session(Txt_Credit->engine()).GsData.MyCoins));
}

void WriteCandy(pf::Label* Txt_Candy) {
  if (Txt_Candy) Txt_Candy->set_text(":" + std::to_string(Session(Txt_Candy->engine()).GsData.MyCandy));
}

bool PayForGame(pf::Engine& engine, const AccountRefs& refs) {
  // Credit equal to the cost is refused too, so a paid start leaves at least 1.
  if (Session(engine).GsData.MyCoins <= kGameCost) {
    const int32_t language = Session(engine).GsData.LanguageMode;
    // Only a rewarded ad loaded by the mediation network brings the video offer; the direct
    // network is not asked.
    const bool video = Session(engine).Ads.MyMediationAds && Session(engine).Ads.MyMediationAds->_isRewardedAdLoaded;
    OpenDialog(refs, video ? RefusedStartDialog(language) : LowCreditDialog(language));
    return false;
  }
  Session(engine).GsData.MyCoins = sat::Add(Session(engine).GsData.MyCoins, -kGameCost);
  SaveValue(engine.store, SaveKey::Credit, Session(engine).GsData.MyCoins);
  WriteCredit(refs.Txt_Credit);
  return true;
}

void CollectVideoRewards(pf::Engine& engine, const AccountRefs& refs) {
  if (Session(engine).MediationAdsInfo.MediationAds_Flow == AdStatus::RewardedShowOk) {
    // The status is the only record of the watched video, so clearing it keeps the next call from
    // paying again.
    Session(engine).MediationAdsInfo.MediationAds_Flow = "";
    GrantVideo(engine, refs);
  }
  // Tested on its own, not as an else: if both networks report in one call, both rewards are paid
  // and the second dialog text replaces the first.
  if (Session(engine).DirectAdsInfo.IsVideoShowed == AdStatus::ShowOk) {
    Session(engine).DirectAdsInfo.IsVideoShowed = "";
    GrantVideo(engine, refs);
  }
}

}  // namespace play
