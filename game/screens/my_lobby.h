#pragma once
// The menu screen: credit and candies, the two games, free credit for a rewarded video, two
// web pages and quit. While the free-coins button has been used in this run it grants the
// credit of every rewarded video that pays out.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "game/data/g_data.h"
#include "platform/scene/component.h"
#include "platform/scene/object_ref.h"

namespace pf {
class Label;
}
class Cs_MsgTip;

// The lobby's "loading" cover, shown while a game waits for resources still on their way.
inline constexpr std::string_view kPackWaitName = "Img_PackWait";

class MyLobby : public pf::Component {
 public:
  static constexpr int kVideoReward = Credits::VideoReward;

  int32_t No_a = 0, No_b = 0, No_c = 0, No_d = 0;
  pf::Label* Txt_MyCoins = nullptr;
  pf::Label* Txt_MyCandys = nullptr;
  pf::Label* Txt_HiScore = nullptr;  // the score game's best, beside credit and candies
  pf::ObjectRef MsgTip;
  pf::ObjectRef PackWait;
  // The game screen asked for while its resources are still on their way; opened once in.
  std::string WaitingFor;
  Cs_MsgTip* Cs_Tip = nullptr;
  // This lobby's own turn for free credit: 0 the mediation network next, 1 the direct one.
  int32_t Ads_mode = 0;
  // Settings of the template: the two web pages.
  std::string PolicyUrl;
  std::string MoreGameUrl;
  // The screen each game button opens, by the button's name: the games' table hands them
  // over, as the lobby sits below the games.
  std::map<std::string, std::string, std::less<>> GameScreens;

  void BTN_PlayPinBall();
  void BTN_PlayPinBall_B();
  void BTN_FreeCoins();
  void BTN_Policy();
  void BTN_MoreGame();
  void BTN_QUIT();
  void Check_Ads_Coins();
  void No_UsePinBall021() {}
  void No_UsePinBall022() {}
  void No_UsePinBall023() {}
  void No_UsePinBall024() {}
  // Builds the screen handed for `button`; a button no game was handed for keeps the lobby.
  void OpenGame(std::string_view button);

  void on_start() override;
  void on_update(float frame_seconds) override;

 private:
  void Grant();
  void OpenPage(const std::string& url);
  void ShowPageNotice(const std::string& url);
  void ShowNotice(const std::string& text);
};
