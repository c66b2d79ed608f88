#include "game/screens/my_lobby.h"

#include <string>
#include <utility>

#include "game/ads/ads.h"
#include "game/data/game_session.h"
#include "game/data/saved_value.h"
#include "game/data/status_names.h"
#include "game/data/video_reward.h"
#include "game/screens/cs_msg_tip.h"
#include "game/screens/rewarded_choice.h"
#include "game/screens/screen_change.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/device/device.h"
#include "platform/scene/engine.h"
#include "platform/scene/object.h"
#include "platform/store/preference_store.h"
#include "platform/ui/label.h"

namespace {

// An address in lines that fit the dialog, broken after a "/" or "." where one is near.
std::string AddressLines(const std::string& url) {
  constexpr size_t kLine = 24;
  std::string out;
  size_t at = 0;
  while (url.size() - at > kLine) {
    // Looks back from the last character that fits. A mark in the first half of the line is
    // ignored and the line is cut at 24, so each pass takes at least 13 characters and the loop
    // ends. The 41-character policy address has a "." at index 21, so its first line takes 22
    // characters and the remaining 19 form the last.
    size_t cut = url.find_last_of("/.", at + kLine - 1);
    cut = (cut == std::string::npos || cut < at + kLine / 2) ? at + kLine : cut + 1;
    out += url.substr(at, cut - at) + "\n";
    at = cut;
  }
  return out + url.substr(at);
}

// The result-dialog counter cycles 1, 2, 0.
constexpr SavedRange kAdsCntRange{0, 2, 0};

}  // namespace

void MyLobby::on_start() {
  if (Txt_MyCoins) Txt_MyCoins->set_text(std::to_string(Session(engine()).GsData.MyCoins));
  if (Txt_MyCandys) Txt_MyCandys->set_text(std::to_string(Session(engine()).GsData.MyCandy));
  if (Txt_HiScore) Txt_HiScore->set_text(std::to_string(Session(engine()).GsData.Hi_Score));
  pf::PreferenceStore* store = engine().store;
  // RestoreValue needs a real store, so having none counts as Missing. Missing writes the
  // session's current count, Taken logs it, and any other result does neither here.
  const Restored restored =
      store ? RestoreValue(*store, SaveKey::AdsCnt, kAdsCntRange, Session(engine()).GsData.Ads_Cnt)
            : Restored::Missing;
  if (restored == Restored::Taken)
    pf::log_info("Ads_cnt:" + std::to_string(Session(engine()).GsData.Ads_Cnt));
  else if (restored == Restored::Missing)
    SaveValue(store, SaveKey::AdsCnt, Session(engine()).GsData.Ads_Cnt);
}

void MyLobby::on_update(float /*frame_seconds*/) {
  if (!WaitingFor.empty() && !pf::resources_arriving()) {
    const std::string path = std::exchange(WaitingFor, {});
    if (pf::Object* wait = PackWait.get()) wait->set_shown(false);
    // This lobby is gone once the game is built.
    if (ChangeScreen(object(), path)) return;
  }
  Check_Ads_Coins();
}

void MyLobby::BTN_PlayPinBall() { OpenGame("BTN_PlayPinBall"); }
void MyLobby::BTN_PlayPinBall_B() { OpenGame("BTN_PlayPinBall_B"); }

// A button no game was handed for keeps the lobby, as a screen that cannot be built does.
void MyLobby::OpenGame(std::string_view button) {
  const auto it = GameScreens.find(button);
  if (it == GameScreens.end()) {
    pf::log_error("no game screen for " + std::string(button) + "; staying on this one");
    return;
  }
  if (pf::resources_arriving()) {
    // The game's pictures and sounds are not all in yet: a short "loading", then the game.
    WaitingFor = it->second;
    if (pf::Object* wait = PackWait.get()) wait->set_shown(true);
    return;
  }
  ChangeScreen(object(), it->second);
}

void MyLobby::BTN_FreeCoins() {
  // Ads_mode is this lobby's turn between the two networks and is updated by the call. It is not
  // the session's Ads_mode text set below, which is left alone when no video is available.
  if (ShowRewardedOnTurn(engine(), Ads_mode) == RewardedSource::None) {
    ShowNotice(Session(engine()).GsData.LanguageMode != 0 ? "Sorry！No Ad Video. \n\nPlease try again later!"
                                                          : "目前無廣告!!\n\n並請開啟手機網路！");
  }
  Session(engine()).Ads.Ads_mode = "Coins";
}

void MyLobby::BTN_Policy() { OpenPage(PolicyUrl); }
void MyLobby::BTN_MoreGame() { OpenPage(MoreGameUrl); }

// With no browser to open the page in, the player at least gets its address: at once when
// there is none, or in a later frame when the opener finds none (if this lobby still
// stands then).
void MyLobby::OpenPage(const std::string& url) {
  const pf::ObjectRef self = object().ref();
  auto outcome = [self, url](bool opened) {
    if (opened) return;
    if (pf::Object* o = self.get())
      if (auto* lobby = o->get<MyLobby>()) lobby->ShowPageNotice(url);
  };
  if (engine().device && engine().device->open_url(url, outcome)) return;
  ShowPageNotice(url);
}

void MyLobby::ShowPageNotice(const std::string& url) {
  ShowNotice((Session(engine()).GsData.LanguageMode != 0 ? "Please open in a browser:\n\n" : "請用瀏覽器開啟：\n\n") + AddressLines(url));
}
void MyLobby::BTN_QUIT() {
  if (engine().device) engine().device->request_quit();
}

void MyLobby::Check_Ads_Coins() {
  if (Session(engine()).Ads.Ads_mode != "Coins") return;
  if (Session(engine()).MediationAdsInfo.MediationAds_Flow == AdStatus::RewardedShowOk) {
    Session(engine()).MediationAdsInfo.MediationAds_Flow = "";
    Grant();
  } else if (Session(engine()).DirectAdsInfo.IsVideoShowed == AdStatus::ShowOk) {
    Grant();
    Session(engine()).DirectAdsInfo.IsVideoShowed = "";
  }
}

void MyLobby::Grant() {
  // The counter and the message both use the credit handed to this callback. The "+ 500" is fixed
  // text and does not follow kVideoReward, so a changed reward needs a changed message.
  GrantVideoReward(engine(), [this](int32_t credit) {
    ShowNotice("+ 500 \n\n$：" + std::to_string(credit));
    if (Txt_MyCoins) Txt_MyCoins->set_text(std::to_string(credit));
  });
}

void MyLobby::ShowNotice(const std::string& text) {
  if (pf::Object* tip = MsgTip.get()) tip->set_shown(true);
  // One OK button is all a notice needs, so the other two texts are empty.
  if (Cs_Tip) Cs_Tip->SetText(text, "", "", "OK", "Nothing");
}
