/*
 * Fills, shows and closes the message panel. SetText stores the texts and the mode together, and a
 * later GO or OK acts on that stored mode before closing, while NO just closes. Closing hides the
 * panel but keeps its texts and mode, so it needs a new SetText before it is shown again.
 */
#include "game/screens/cs_msg_tip.h"

#include "game/data/game_session.h"
#include "game/data/saturating.h"
#include "game/data/saved_value.h"
#include "game/data/status_names.h"
#include "game/screens/rewarded_choice.h"
#include "platform/scene/engine.h"
#include "platform/scene/object.h"
#include "platform/store/preference_store.h"
#include "platform/ui/label.h"

namespace {

// Label and button are checked separately: with a text but no label, the button still appears.
void Caption(pf::Label* label, pf::ObjectRef& button, const std::string& text) {
  if (!text.empty()) {
    if (label) label->set_text(text);
    if (button) button->set_shown(true);
  } else if (button) {
    button->set_shown(false);
  }
}

}  // namespace

void Cs_MsgTip::SetText(const std::string& ShowWord, const std::string& _NO, const std::string& _GO,
                        const std::string& _OK, const std::string& go_Mode) {
  if (Tx_Note) Tx_Note->set_text(ShowWord);
  if (Tx_NoteLeft) Tx_NoteLeft->set_text("");
  Caption(Tx_GO, Btn_GO, _GO);
  Caption(Tx_NO, Btn_NO, _NO);
  Caption(Tx_OK, Btn_OK, _OK);
  Go_Mode = go_Mode;
}

void Cs_MsgTip::MyBTN_GO() {
  if (Go_Mode == "AdsPoint") {
    // With no rewarded ad anywhere the player still gets the credit: the owning screen's
    // reward check grants it as after a watched video.
    if (ShowRewardedOnTurn(engine(), Session(engine()).GsData.Ads_mode) == RewardedSource::None)
      Session(engine()).MediationAdsInfo.MediationAds_Flow = AdStatus::RewardedShowOk;
  }
  CloseMsgTip();
}

void Cs_MsgTip::MyBTN_NO() { CloseMsgTip(); }

void Cs_MsgTip::MyBTN_OK() {
  if (Go_Mode == "ShowAD") {
    Session(engine()).GsData.Ads_Cnt = sat::Add(Session(engine()).GsData.Ads_Cnt, 1);
    // The stored count cycles 0, 1, 2: an OK at 2 makes 3, which wraps to 0 before it is saved.
    if (Session(engine()).GsData.Ads_Cnt > 2) Session(engine()).GsData.Ads_Cnt = 0;
    SaveValue(engine().store, SaveKey::AdsCnt, Session(engine()).GsData.Ads_Cnt);
  }
  CloseMsgTip();
}

void Cs_MsgTip::CloseMsgTip() { object().set_shown(false); }
