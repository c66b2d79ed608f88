// The lobby built from its template: counters, the saved dialog counter, free coins with the
// networks' turns, the reward check, the two games, the web pages and quit.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <thread>

#include "game/data/game_session.h"
#include "game/games.h"
#include "game/screens/cs_msg_tip.h"
#include "game/screens/lobby_template.h"
#include "game/screens/my_lobby.h"
#include "game/screens/screen_change.h"
#include "platform/core/resources.h"
#include "platform/device/device.h"
#include "platform/scene/templates.h"
#include "platform/store/preference_store.h"
#include "platform/ui/label.h"
#include "platform/ui/ui_rect.h"
#include "support/game_boards.h"
#include "support/mediation_ready.h"
#include "support/temp_dir.h"

namespace {

// Spawns the lobby from its template in a headless runtime and checks it through button clicks,
// label texts, log lines and values read back after a restart. Each test seeds the session or the
// store first and calls Open() afterwards, because the lobby takes its counters up while it
// starts. From there clicks and stepped frames drive it, and the tests set the ad fields of the
// session by hand to play the part of the networks. A restart() before reading the store separates
// what reached the disk from what was only held in memory.
class LobbyTest : public cptest::GameTest {
 protected:
  LobbyTest() { AddTemplates(); }
  // The second game's screen is left unregistered on purpose: AGameThatCannotBeBuiltKeepsTheLobby
  // needs a button whose screen cannot be built.
  void AddTemplates() {
    // The lobby with the games' buttons, and only the candy screen (a stand-in) to open.
    AddLobbyTemplate(rt().templates(), games::LobbyGames());
    rt().templates().add(std::string(games::Find("candy")->template_path), [](pf::Engine&, pf::Object&) {});
  }
  // Steps one frame after the spawn so that the lobby has started before a test looks at it. The
  // lookup is not checked for null, so the template must be registered first, and the reference
  // holds only while that lobby exists.
  MyLobby& Open() {
    engine().spawn(kLobbyTemplate);
    step_frames(1);
    return *find("MyLobby")->get<MyLobby>();
  }
  std::string Text(const char* label) { return find(label)->get<pf::Label>()->text(); }
  Cs_MsgTip& Tip() { return *find("Tip")->get<Cs_MsgTip>(); }
  bool TipShown() { return find("Tip")->shown(); }
};

TEST_F(LobbyTest, ShowsCreditAndCandiesAsPlainNumbers) {
  Session(engine()).GsData.MyCoins = 12345;
  Session(engine()).GsData.MyCandy = 678;
  Open();
  EXPECT_EQ(Text("Txt_MyCoins"), "12345");
  EXPECT_EQ(Text("Txt_MyCandys"), "678");
  EXPECT_FALSE(TipShown());
}

TEST_F(LobbyTest, AFirstStartWritesTheCounterItHas) {
  Session(engine()).GsData.Ads_Cnt = 0;
  Open();
  restart();
  ASSERT_TRUE(rt().store().has_key("Ads_cnt"));
  // The default of -1 tells a missing key from a saved 0.
  EXPECT_EQ(rt().store().get_int("Ads_cnt", -1), 0);
}

TEST_F(LobbyTest, EveryStartRestoresTheSavedCounter) {
  rt().store().set_int("Ads_cnt", 2);
  // The flush puts the 2 on disk before the lobby starts. The session holds 1 instead, so a lobby
  // that ignored the store would leave 1 and fail.
  ASSERT_TRUE(rt().store().flush());
  Session(engine()).GsData.Ads_Cnt = 1;
  Open();
  EXPECT_EQ(Session(engine()).GsData.Ads_Cnt, 2);
  EXPECT_TRUE(log().contains("Ads_cnt:2"));
}

// The counter cycles 1, 2, 0: any other saved number cannot come from play. It gives one
// warning naming it, and the cycle starts again at 0, saved back.
struct CounterLimitCase {
  const char* name;
  int32_t saved;
  int32_t want;
  bool warned;
};
class LobbyCounterLimits : public LobbyTest, public ::testing::WithParamInterface<CounterLimitCase> {};

TEST_P(LobbyCounterLimits, AnImpossibleCounterWarnsOnceAndStartsTheCycleAgain) {
  const CounterLimitCase& c = GetParam();
  rt().store().set_int("Ads_cnt", c.saved);
  ASSERT_TRUE(rt().store().flush());
  // 1 is not the wanted value of any row, so a counter the lobby never touched fails whether the
  // row wants 0 or 2.
  Session(engine()).GsData.Ads_Cnt = 1;
  Open();
  EXPECT_EQ(Session(engine()).GsData.Ads_Cnt, c.want);
  int warnings = 0;
  for (const pf::LogLine& line : log().lines())
    if (line.level == pf::LogLevel::Warning && line.text.find("Ads_cnt") != std::string::npos) {
      ++warnings;
      EXPECT_NE(line.text.find(std::to_string(c.saved)), std::string::npos) << line.text;
    }
  EXPECT_EQ(warnings, c.warned ? 1 : 0);
  // The plain "Ads_cnt:" line belongs to accepted values only. A saved 2 logs "Ads_cnt:2" and no
  // warning; a saved 3 logs the warning and must not log "Ads_cnt:0" as well.
  EXPECT_EQ(log().contains("Ads_cnt:" + std::to_string(c.want)), !c.warned);
  restart();
  // -7 appears in no row, so a missing key cannot pass for a saved value.
  EXPECT_EQ(rt().store().get_int("Ads_cnt", -7), c.want);
}

// The rows sit on both sides of the accepted range: 0 and 2 are kept, while their neighbours -1
// and 3 and the two ends of int32_t go back to 0.
INSTANTIATE_TEST_SUITE_P(
    Saved, LobbyCounterLimits,
    ::testing::Values(CounterLimitCase{"Three", 3, 0, true}, CounterLimitCase{"Negative", -1, 0, true},
                      CounterLimitCase{"Top", std::numeric_limits<int32_t>::max(), 0, true},
                      CounterLimitCase{"Lowest", std::numeric_limits<int32_t>::min(), 0, true},
                      CounterLimitCase{"ZeroKept", 0, 0, false}, CounterLimitCase{"TwoKept", 2, 2, false}),
    [](const auto& row) { return std::string(row.param.name); });

// Values at the top of their range, where sums stop instead of wrapping.
class LobbyLimits : public LobbyTest {};

// Restored unchecked, a counter at the top ran past it on the next result dialog.
TEST_F(LobbyLimits, ACounterSavedAtTheTopCyclesOnTheNextResult) {
  rt().store().set_int("Ads_cnt", std::numeric_limits<int32_t>::max());
  ASSERT_TRUE(rt().store().flush());
  Open();
  // The panel is driven directly, without being shown or clicked, since only the counter matters
  // here. Opening the lobby turned the saved maximum into 0, so OK in "ShowAD" mode steps it to 1,
  // and that 1 is saved.
  Tip().SetText("result", "", "", "Next", "ShowAD");
  Tip().MyBTN_OK();
  EXPECT_EQ(Session(engine()).GsData.Ads_Cnt, 1);
  restart();
  EXPECT_EQ(rt().store().get_int("Ads_cnt", -7), 1);
}

struct NoticeCase {
  int language;
  const char* text;
};
class LobbyNoVideo : public LobbyTest, public ::testing::WithParamInterface<NoticeCase> {};

// No network is made ready, so the press ends in the notice. The mode "Nothing" keeps its OK
// button from counting or asking for a video, yet Ads_mode already reads "Coins" at this point.
TEST_P(LobbyNoVideo, FreeCoinsWithNoVideoShowsTheNoticeAndPaysNothing) {
  Session(engine()).GsData.LanguageMode = GetParam().language;
  Open();
  ASSERT_TRUE(click("BTN_FreeCoins"));
  EXPECT_TRUE(TipShown());
  EXPECT_EQ(Tip().Tx_Note->text(), GetParam().text);
  EXPECT_EQ(Tip().Tx_OK->text(), "OK");
  EXPECT_FALSE(find("Btn_GO")->shown());
  EXPECT_FALSE(find("Btn_NO")->shown());
  EXPECT_EQ(Tip().Go_Mode, "Nothing");
  EXPECT_EQ(Session(engine()).Ads.Ads_mode, "Coins");
  // The press also switches the reward check on, so a few frames must pass to show that it finds
  // nothing to pay and the starting 1000 stays.
  step_frames(3);
  EXPECT_EQ(Session(engine()).GsData.MyCoins, 1000);
}

// Mode 7 expects the same text as mode 1: a language number with no text of its own gets the
// English notice.
INSTANTIATE_TEST_SUITE_P(Languages, LobbyNoVideo,
                         ::testing::Values(NoticeCase{0, "目前無廣告!!\n\n並請開啟手機網路！"},
                                           NoticeCase{1, "Sorry！No Ad Video. \n\nPlease try again later!"},
                                           NoticeCase{7, "Sorry！No Ad Video. \n\nPlease try again later!"}),
                         [](const auto& row) { return "Mode" + std::to_string(row.param.language); });

// The turn belongs to the lobby object. Three presses go mediation, direct, mediation, so a fourth
// in the same lobby would be direct and read "Show". Leaving for the game and opening a new lobby
// resets the turn, and the fourth press reads "Yes" instead.
TEST_F(LobbyTest, FreeCoinsWithBothReadyAlternatesAndANewLobbyStartsWithMediation) {
  cptest::MediationReady mediation(scene());
  mediation.set(true, false);
  // "Yes" left alone means the mediation network served; "Show" the direct one.
  const char* want[] = {"Yes", "Show", "Yes"};
  for (const char* w : want) {
    Session(engine()).DirectAdsInfo.IsVideoLoaded = "Yes";
    // Opens the lobby on the first pass only; a fresh one per pass would start with mediation each
    // time and hide the alternation.
    if (!find("MyLobby")) Open();
    ASSERT_TRUE(click("BTN_FreeCoins"));
    EXPECT_EQ(Session(engine()).DirectAdsInfo.IsVideoLoaded, w);
  }
  EXPECT_EQ(Session(engine()).GsData.Ads_mode, 0);  // the lobby keeps its own turn
  ASSERT_TRUE(click("BTN_PlayPinBall"));
  EXPECT_EQ(find("MyLobby"), nullptr);
  scene().destroy(*find("Play_CandyBall"));
  step_frames(1);
  Open();
  Session(engine()).DirectAdsInfo.IsVideoLoaded = "Yes";
  ASSERT_TRUE(click("BTN_FreeCoins"));
  EXPECT_EQ(Session(engine()).DirectAdsInfo.IsVideoLoaded, "Yes");
}

TEST_F(LobbyTest, WithOnlyOneNetworkReadyThatOneServesEveryTime) {
  Open();
  for (int i = 0; i < 3; ++i) {
    // Serving changes the field to "Show", so it is set back to "Yes" before each press to make
    // the direct video ready again.
    Session(engine()).DirectAdsInfo.IsVideoLoaded = "Yes";
    ASSERT_TRUE(click("BTN_FreeCoins"));
    EXPECT_EQ(Session(engine()).DirectAdsInfo.IsVideoLoaded, "Show") << i;
    EXPECT_FALSE(TipShown());
  }
}

// Both networks report a watched video, but the check stays off until free coins is pressed once.
// The reports must remain unread, not merely unpaid.
TEST_F(LobbyTest, ARewardBeforeFreeCoinsWasEverPressedIsLeftAlone) {
  Open();
  Session(engine()).MediationAdsInfo.MediationAds_Flow = "Rewarded_ShowOk";
  Session(engine()).DirectAdsInfo.IsVideoShowed = "Show_Ok";
  step_frames(5);
  EXPECT_EQ(Session(engine()).MediationAdsInfo.MediationAds_Flow, "Rewarded_ShowOk");
  EXPECT_EQ(Session(engine()).DirectAdsInfo.IsVideoShowed, "Show_Ok");
  EXPECT_EQ(Session(engine()).GsData.MyCoins, 1000);
}

TEST_F(LobbyTest, AWatchedVideoPaysFiveHundredOncePerFrameAndSavesIt) {
  Open();
  ASSERT_TRUE(click("BTN_FreeCoins"));
  // Closes the no-video notice, so that the panel seen later can only have been opened by the
  // reward.
  ASSERT_TRUE(click("Btn_OK"));
  Session(engine()).MediationAdsInfo.MediationAds_Flow = "Rewarded_ShowOk";
  Session(engine()).DirectAdsInfo.IsVideoShowed = "Show_Ok";
  // With both reports waiting, one frame pays one of them: 1000 becomes 1500 from the mediation
  // report, and the next frame pays the direct one for 2000. Each report is cleared when paid, so
  // the three further frames add nothing.
  step_frames(1);
  EXPECT_EQ(Session(engine()).GsData.MyCoins, 1500);
  EXPECT_EQ(Text("Txt_MyCoins"), "1500");
  EXPECT_TRUE(TipShown());
  EXPECT_EQ(Tip().Tx_Note->text(), "+ 500 \n\n$：1500");
  EXPECT_EQ(Tip().Tx_OK->text(), "OK");
  EXPECT_EQ(Session(engine()).DirectAdsInfo.IsVideoShowed, "Show_Ok");  // the second report waits a frame
  step_frames(1);
  EXPECT_EQ(Session(engine()).GsData.MyCoins, 2000);
  EXPECT_EQ(Session(engine()).DirectAdsInfo.IsVideoShowed, "");
  step_frames(3);
  EXPECT_EQ(Session(engine()).GsData.MyCoins, 2000);
  restart();
  EXPECT_EQ(rt().store().get_int("VuzOvir03_Credit", -1), 2000);
}

TEST_F(LobbyLimits, AVideoNearTheTopOfTheCreditStopsAtTheTop) {
  constexpr int32_t kTop = std::numeric_limits<int32_t>::max();
  // Adding 500 here would pass the maximum by 400. The first video fills the last 100, and the
  // second finds the credit already full and must leave it there. The note still says + 500 in
  // both cases.
  Session(engine()).GsData.MyCoins = kTop - 100;
  Open();
  ASSERT_TRUE(click("BTN_FreeCoins"));
  ASSERT_TRUE(click("Btn_OK"));
  for (int watched = 0; watched < 2; ++watched) {
    Session(engine()).DirectAdsInfo.IsVideoShowed = "Show_Ok";
    step_frames(1);
    EXPECT_EQ(Session(engine()).GsData.MyCoins, kTop) << watched;
  }
  EXPECT_EQ(Text("Txt_MyCoins"), std::to_string(kTop));
  EXPECT_EQ(Tip().Tx_Note->text(), "+ 500 \n\n$：" + std::to_string(kTop));
  restart();
  EXPECT_EQ(rt().store().get_int("VuzOvir03_Credit", -1), kTop);
}

// Unlike the turn, the switch that free coins turns on outlives the lobby: the second lobby pays
// 1000 + 500 without a press of its own.
TEST_F(LobbyTest, TheCheckStaysActiveInEveryLaterLobby) {
  Open();
  ASSERT_TRUE(click("BTN_FreeCoins"));
  scene().destroy(*find("MyLobby"));
  step_frames(1);
  Open();
  Session(engine()).DirectAdsInfo.IsVideoShowed = "Show_Ok";
  step_frames(1);
  EXPECT_EQ(Session(engine()).GsData.MyCoins, 1500);
}

TEST_F(LobbyTest, TheCandyButtonLeavesForTheCandyGame) {
  Open();
  ASSERT_TRUE(click("BTN_PlayPinBall"));
  EXPECT_EQ(find("MyLobby"), nullptr);
  EXPECT_NE(find("Play_CandyBall"), nullptr);
}

// The page fetches the games' pictures and sounds after its first frame: a game asked for
// before they are in waits under the lobby's "loading" cover, which takes every tap, and
// opens by itself once they are.
TEST_F(LobbyTest, AGameAskedForWhileItsResourcesArriveOpensOnceTheyAreIn) {
  struct Arriving {
    Arriving() { pf::set_resources_arriving(true); }
    ~Arriving() { pf::set_resources_arriving(false); }
  } arriving;
  Open();
  EXPECT_FALSE(find(kPackWaitName)->shown());
  ASSERT_TRUE(click("BTN_PlayPinBall"));
  step_frames(30);
  ASSERT_NE(find("MyLobby"), nullptr);
  EXPECT_TRUE(find(kPackWaitName)->shown());
  // Under the cover the other game's button is not reached (its screen could not be built).
  EXPECT_TRUE(click("BTN_PlayPinBall_B"));
  EXPECT_EQ(log().count("cannot build the screen Prefabs/CandyPinBall/Play_ScoreBall; staying on this one"), 0);
  pf::set_resources_arriving(false);
  step_frames(1);
  EXPECT_EQ(find("MyLobby"), nullptr);
  EXPECT_NE(find("Play_CandyBall"), nullptr);
}

TEST_F(LobbyTest, AGameThatCannotBeBuiltKeepsTheLobby) {
  Open();
  ASSERT_TRUE(click("BTN_PlayPinBall_B"));
  EXPECT_NE(find("MyLobby"), nullptr);
  EXPECT_TRUE(find("BTN_PlayPinBall")->shown());
  EXPECT_EQ(log().count("cannot build the screen Prefabs/CandyPinBall/Play_ScoreBall; staying on this one"), 1);
}

// A lobby handed no screen for a button keeps itself and says which button it was.
TEST_F(LobbyTest, AButtonWithNoGameHandedKeepsTheLobby) {
  // Drops the templates registered by the constructor, so the lobby can be registered again with a
  // single button handed a screen.
  restart();
  AddLobbyTemplate(rt().templates(), {{"BTN_PlayPinBall_B", std::string(games::Find("candy")->template_path)}});
  rt().templates().add(std::string(games::Find("candy")->template_path), [](pf::Engine&, pf::Object&) {});
  Open();
  ASSERT_TRUE(click("BTN_PlayPinBall"));
  EXPECT_NE(find("MyLobby"), nullptr);
  EXPECT_EQ(log().count("no game screen for BTN_PlayPinBall; staying on this one"), 1);
  // The other button opens what it was handed.
  ASSERT_TRUE(click("BTN_PlayPinBall_B"));
  EXPECT_EQ(find("MyLobby"), nullptr);
  EXPECT_NE(find("Play_CandyBall"), nullptr);
}

// A game the lobby has no handler named for gets its button from its entry alone: its
// picture, captions and a place in the stack, clear of the others and of the counters and
// free coins; its press opens its screen. The named buttons keep their places' order.
TEST_F(LobbyTest, AGameWithoutANamedHandlerGetsItsButtonFromItsEntry) {
  restart();
  std::vector<LobbyGame> handed = games::LobbyGames();
  handed.push_back({.button = "BTN_PlayThird",
                    .path = std::string(games::Find("candy")->template_path),
                    .art = std::string(games::Find("candy")->lobby_art),
                    .title = std::string(games::Find("candy")->title_caption),
                    .rule = std::string(games::Find("candy")->rule_caption)});
  AddLobbyTemplate(rt().templates(), handed);
  rt().templates().add(std::string(games::Find("candy")->template_path), [](pf::Engine&, pf::Object&) {});
  Open();
  struct Box {
    float bottom, top;
  };
  auto box = [&](const char* name) {
    const pf::UiRect& r = *find(name)->get<pf::UiRect>();
    return Box{r.center().y - r.size().y / 2, r.center().y + r.size().y / 2};
  };
  const Box counters = box("CoinsPlate"), free_coins = box("BTN_FreeCoins");
  float below = counters.bottom;
  for (const LobbyGame& g : handed) {
    SCOPED_TRACE(g.button);
    ASSERT_NE(find(g.button), nullptr);
    const Box b = box(g.button.c_str());
    EXPECT_LE(b.top, below) << "overlaps the button above it";
    EXPECT_GT(b.bottom, free_coins.top);
    below = b.bottom;
    ASSERT_NE(find(g.button + "_Title"), nullptr);
    ASSERT_NE(find(g.button + "_Rule"), nullptr);
    EXPECT_FALSE(find(g.button + "_Title")->get<pf::Label>()->text().empty());
  }
  // Its captions are its entry's keys: here the candy game's.
  EXPECT_EQ(Text("BTN_PlayThird_Title"), Text("BTN_PlayPinBall_Title"));
  EXPECT_EQ(Text("BTN_PlayThird_Rule"), Text("BTN_PlayPinBall_Rule"));
  ASSERT_TRUE(click("BTN_PlayThird"));
  EXPECT_EQ(find("MyLobby"), nullptr);
  EXPECT_NE(find("Play_CandyBall"), nullptr);
}

TEST_F(LobbyTest, WebPagesOpenTheirAddressesAndQuitEndsTheApp) {
  Open();
  // Headless there is no browser: each press shows the address, closed with OK.
  ASSERT_TRUE(click("BTN_Policy"));
  // The panel holds back clicks on the buttons below it, so it must be closed before the next one
  // is pressed.
  ASSERT_TRUE(click("Btn_OK"));
  ASSERT_TRUE(click("BTN_MoreGame"));
  ASSERT_TRUE(click("Btn_OK"));
  const auto& urls = rt().device().opened_urls();
  ASSERT_EQ(urls.size(), 2u);
  EXPECT_EQ(urls[0], kPolicyUrl);
  EXPECT_EQ(urls[1], kMoreGameUrl);
  EXPECT_TRUE(pf::is_web_url(urls[0]) && pf::is_web_url(urls[1]));
  EXPECT_FALSE(rt().quit_requested());
  ASSERT_TRUE(click("BTN_QUIT"));
  EXPECT_TRUE(rt().quit_requested());
}

// In a window the page opens off the frame: the press returns at once, and an opener that
// finds no browser shows the address in a later frame, on this lobby only while it stands.
TEST_F(LobbyTest, AnOpenerThatFindsNoBrowserShowsTheAddressInALaterFrame) {
  restart();
  options().windowed = true;
  AddTemplates();
  cptest::TempDir dir("cp-opener");
  const std::filesystem::path script = dir / "opener.sh";
  struct Case {
    const char* body;
    bool notice;
  };
  for (const Case c : {Case{"exit 3\n", true}, Case{"exit 0\n", false}}) {
    SCOPED_TRACE(c.body);
    std::ofstream(script) << "#!/bin/sh\n" << c.body;
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    rt().device().set_url_opener(script.string());
    Open();
    ASSERT_TRUE(click("BTN_Policy"));
    for (int i = 0; i < 500 && rt().device().url_openings() > 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      step_frames(1);
    }
    step_frames(1);
    EXPECT_EQ(TipShown(), c.notice);
    if (c.notice) {
      EXPECT_NE(Tip().Tx_Note->text().find(std::string(kPolicyUrl.substr(0, 12))), std::string::npos);
    }
    scene().destroy(*find("MyLobby"));
    step_frames(1);
  }
  // The lobby left before the opener ended: nothing is shown, nothing breaks.
  std::ofstream(script) << "#!/bin/sh\nsleep 0.2\nexit 3\n";
  Open();
  ASSERT_TRUE(click("BTN_MoreGame"));
  scene().destroy(*find("MyLobby"));
  for (int i = 0; i < 500 && rt().device().url_openings() > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    step_frames(1);
  }
  EXPECT_EQ(rt().device().url_openings(), 0u);
  EXPECT_EQ(find("MyLobby"), nullptr);
}

}  // namespace
