// The message panel built as in a screen template, driven through its buttons.
#include <gtest/gtest.h>

#include <string>

#include "game/data/game_session.h"
#include "game/screens/cs_msg_tip.h"
#include "game/screens/msg_tip_template.h"
#include "platform/store/fault_vfs.h"
#include "platform/store/preference_store.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"
#include "support/game_boards.h"
#include "support/mediation_ready.h"

namespace {

// Builds the message panel under a fresh screen object, opens it with captions and a mode, clicks
// its buttons by object name and checks what each click left behind. Results are read from the
// panel's visibility, the label texts, the game session and the preference store. The session is
// the shared state: tests set its video flag, turn or counter before a click and compare the same
// fields afterwards. Frames are stepped after building and after opening, so a click meets a panel
// that has already run. The parameterized suites reuse this fixture and put one table row at a
// time through the same body.
class MsgTipTest : public cptest::GameTest {
 protected:
  MsgTipTest() {
    pf::Object& screen = *scene().create("Screen").get();
    tip_ = &BuildMsgTip(screen);
    step_frames(1);
  }
  // Captions go in the order no, go, ok, and an empty one hides its button. Showing the panel is a
  // separate step because SetText() alone leaves it hidden.
  void Open(const std::string& word, const std::string& no, const std::string& go, const std::string& ok,
            const std::string& mode) {
    tip_->object().set_shown(true);
    tip_->SetText(word, no, go, ok, mode);
    step_frames(1);
  }
  bool Shown(const char* name) { return find(name)->shown(); }
  std::string Text(const char* name) { return find(name)->get<pf::Label>()->text(); }
  bool PanelShown() { return tip_->object().shown(); }

  // Not owned: it points into the scene, so a test that calls restart() and goes on using the
  // panel must build it again and reassign this.
  Cs_MsgTip* tip_ = nullptr;
};

// One row pairs the three captions with the visibility each should produce; a button is expected
// exactly where its caption is not empty.
struct SetTextCase {
  const char* name;
  const char *no, *go, *ok;
  bool no_shown, go_shown, ok_shown;
};

class MsgTipSetText : public MsgTipTest, public ::testing::WithParamInterface<SetTextCase> {};

TEST_P(MsgTipSetText, ShowsExactlyTheButtonsWithCaptions) {
  const SetTextCase& c = GetParam();
  Open("line one\n\nline two", c.no, c.go, c.ok, "Nothing");
  EXPECT_EQ(Text("Tx_Note"), "line one\n\nline two");
  EXPECT_EQ(Text("Tx_NoteLeft"), "");
  EXPECT_EQ(Shown("Btn_NO"), c.no_shown);
  EXPECT_EQ(Shown("Btn_GO"), c.go_shown);
  EXPECT_EQ(Shown("Btn_OK"), c.ok_shown);
  // Captions are compared for shown buttons only, since a hidden button keeps its previous caption
  // instead of taking the empty one.
  if (c.no_shown) {
    EXPECT_EQ(Text("Tx_NO"), c.no);
  }
  if (c.go_shown) {
    EXPECT_EQ(Text("Tx_GO"), c.go);
  }
  if (c.ok_shown) {
    EXPECT_EQ(Text("Tx_OK"), c.ok);
  }
  EXPECT_EQ(tip_->Go_Mode, "Nothing");
}

INSTANTIATE_TEST_SUITE_P(Captions, MsgTipSetText,
                         ::testing::Values(SetTextCase{"NoButton", "", "", "", false, false, false},
                                           SetTextCase{"YesNo", "否", "是", "", true, true, false},
                                           SetTextCase{"OkOnly", "", "", "下一局", false, false, true},
                                           SetTextCase{"All", "No", "Yes", "OK", true, true, true}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(MsgTipTest, NoComesBeforeGoInTheArguments) {
  Open("?", "left", "right", "", "AdsPoint");
  EXPECT_EQ(Text("Tx_NO"), "left");
  EXPECT_EQ(Text("Tx_GO"), "right");
}

TEST_F(MsgTipTest, AHiddenButtonKeepsItsCaptionAndTakesTheNextOne) {
  Open("a", "No", "Yes", "", "AdsPoint");
  Open("b", "", "", "OK", "Nothing");
  EXPECT_FALSE(Shown("Btn_GO"));
  EXPECT_EQ(Text("Tx_GO"), "Yes");
  EXPECT_EQ(Text("Tx_NO"), "No");
  Open("c", "", "Again", "", "Nothing");
  EXPECT_TRUE(Shown("Btn_GO"));
  EXPECT_EQ(Text("Tx_GO"), "Again");
}

TEST_F(MsgTipTest, SetTextDoesNotShowThePanel) {
  // Open() is bypassed here because it shows the panel itself and would hide the effect being
  // tested.
  tip_->SetText("x", "", "", "OK", "Nothing");
  step_frames(1);
  EXPECT_FALSE(PanelShown());
}

// Every button closes the panel, whatever the mode.
struct CloseCase {
  const char* mode;
  const char* button;
};
class MsgTipClose : public MsgTipTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(MsgTipClose, ButtonClosesThePanel) {
  Open("x", "No", "Yes", "OK", GetParam().mode);
  ASSERT_TRUE(click(GetParam().button));
  EXPECT_FALSE(PanelShown());
}

// Test names join mode and button, as in "Nothing_Btn_GO", because a mode repeats across rows and
// googletest requires unique names. Closing by GO in AdsPoint is checked in
// GoWithNoVideoAnywhereReportsARewardForTheScreenToGrant.
INSTANTIATE_TEST_SUITE_P(Modes, MsgTipClose,
                         ::testing::Values(CloseCase{"Nothing", "Btn_GO"}, CloseCase{"Nothing", "Btn_OK"},
                                           CloseCase{"Nothing", "Btn_NO"}, CloseCase{"ShowAD", "Btn_GO"},
                                           CloseCase{"ShowAD", "Btn_NO"}, CloseCase{"AdsPoint", "Btn_NO"},
                                           CloseCase{"AdsPoint", "Btn_OK"}, CloseCase{"other", "Btn_GO"}),
                         [](const auto& row) { return std::string(row.param.mode) + "_" + row.param.button; });

TEST_F(MsgTipTest, OnlyGoInAdsPointAsksForAVideo) {
  // A loaded direct video makes an unwanted request visible: it would turn "Yes" into "Show". Set
  // once, the flag has to survive all four clicks. The "adspoint" entry shows that the mode match
  // is case-sensitive.
  Session(engine()).DirectAdsInfo.IsVideoLoaded = "Yes";
  for (const char* mode : {"Nothing", "ShowAD", "", "adspoint"}) {
    Open("x", "", "Yes", "", mode);
    ASSERT_TRUE(click("Btn_GO"));
    EXPECT_EQ(Session(engine()).DirectAdsInfo.IsVideoLoaded, "Yes") << mode;
    EXPECT_EQ(Session(engine()).MediationAdsInfo.MediationAds_Flow, "nothing") << mode;
  }
}

TEST_F(MsgTipTest, GoWithNoVideoAnywhereReportsARewardForTheScreenToGrant) {
  Open("x", "No", "Yes", "", "AdsPoint");
  ASSERT_TRUE(click("Btn_GO"));
  EXPECT_EQ(Session(engine()).MediationAdsInfo.MediationAds_Flow, "Rewarded_ShowOk");
  EXPECT_EQ(Session(engine()).DirectAdsInfo.IsVideoLoaded, "");
  EXPECT_FALSE(PanelShown());
}

TEST_F(MsgTipTest, GoWithOnlyTheDirectVideoUsesItAndKeepsTheTurn) {
  // Both turn values are tried because the turn may pass only when both networks are ready. "Yes"
  // is set again on each pass, as the click before left "Show".
  for (int turn : {0, 1}) {
    Session(engine()).GsData.Ads_mode = turn;
    Session(engine()).DirectAdsInfo.IsVideoLoaded = "Yes";
    Open("x", "No", "Yes", "", "AdsPoint");
    ASSERT_TRUE(click("Btn_GO"));
    EXPECT_EQ(Session(engine()).DirectAdsInfo.IsVideoLoaded, "Show");
    EXPECT_EQ(Session(engine()).GsData.Ads_mode, turn);
    EXPECT_EQ(Session(engine()).MediationAdsInfo.MediationAds_Flow, "nothing");
  }
}

TEST_F(MsgTipTest, OkOnResultsCountsOneTwoZeroAndSavesEachStep) {
  // The counter runs in a cycle of three: from 0 the clicks give 1, 2, then back to 0, and the
  // fourth gives 1 again.
  const int want[] = {1, 2, 0, 1};
  for (int expected : want) {
    Open("result", "", "", "Next", "ShowAD");
    ASSERT_TRUE(click("Btn_OK"));
    EXPECT_EQ(Session(engine()).GsData.Ads_Cnt, expected);
  }
  restart();  // the saved value must be on disk, not only in the open store
  // The default of -1 tells a key that was never saved from any value the counter can take.
  EXPECT_EQ(rt().store().get_int("Ads_cnt", -1), 1);
}

TEST_F(MsgTipTest, ACounterThatCouldNotBeSavedIsLoggedAsUnsaved) {
  restart();
  storetest::FaultVfs vfs;  // the store opened from now on writes through it
  pf::Object& screen = *scene().create("Screen").get();
  tip_ = &BuildMsgTip(screen);
  step_frames(1);
  // The disk fills only after the panel is built, so the failure falls on the save made by the
  // click. The counter in memory still advances to 1.
  vfs.set_disk_full(true);
  Open("result", "", "", "Next", "ShowAD");
  ASSERT_TRUE(click("Btn_OK"));
  EXPECT_EQ(Session(engine()).GsData.Ads_Cnt, 1);
  EXPECT_TRUE(log().contains_substring("Preference store: \"Ads_cnt\" not saved"));
  restart();  // the store goes before the file layer it writes through
}

TEST_F(MsgTipTest, OkInAnotherModeLeavesTheCounter) {
  // Starting at 2 makes a wrong count obvious, since OK in ShowAD would wrap it to 0 and write the
  // key.
  Session(engine()).GsData.Ads_Cnt = 2;
  Open("x", "", "", "OK", "Nothing");
  ASSERT_TRUE(click("Btn_OK"));
  EXPECT_EQ(Session(engine()).GsData.Ads_Cnt, 2);
  EXPECT_FALSE(rt().store().has_key("Ads_cnt"));
}

TEST_F(MsgTipTest, ThePanelTakesEveryPointerOffTheScreenBelow) {
  pf::Object& below = *scene().create("Below").get();
  below.set_position({320, 800, 0});
  below.add<pf::UiRect>(pf::UiRectDef{.size = {100, 100}});
  int clicks = 0;
  below.add<pf::Button>().add_listener([&] { ++clicks; });
  Open("x", "", "", "OK", "Nothing");
  // This asks only that the point, the centre of Below, does not resolve to Below; which control
  // takes it instead is left open. Once the panel is closed, the same object must receive its
  // click.
  EXPECT_NE(rt().ui().control_at({320, 800}), &below);
  tip_->CloseMsgTip();
  step_frames(1);
  ASSERT_TRUE(click("Below"));
  EXPECT_EQ(clicks, 1);
}

}  // namespace

namespace {

// GO with both networks ready takes turns starting from the mediation network; the mediation
// network's turn shows in the turn passing with the direct video left alone.
TEST_F(MsgTipTest, GoWithBothReadyAlternatesMediationDirectMediationDirect) {
  cptest::MediationReady mediation(scene());
  mediation.set(true, false);
  // From turn 0 the mediation network goes first: the flag stays "Yes" and the turn becomes 1. The
  // next GO uses the direct video: the flag becomes "Show" and the turn returns to 0. The flag is
  // therefore loaded again before every click.
  const char* want[] = {"Yes", "Show", "Yes", "Show"};
  const int turn_after[] = {1, 0, 1, 0};
  for (int i = 0; i < 4; ++i) {
    Session(engine()).DirectAdsInfo.IsVideoLoaded = "Yes";
    Open("x", "No", "Yes", "", "AdsPoint");
    ASSERT_TRUE(click("Btn_GO"));
    EXPECT_EQ(Session(engine()).DirectAdsInfo.IsVideoLoaded, want[i]) << i;
    EXPECT_EQ(Session(engine()).GsData.Ads_mode, turn_after[i]) << i;
    EXPECT_EQ(Session(engine()).MediationAdsInfo.MediationAds_Flow, "nothing") << i;
  }
}

TEST_F(MsgTipTest, GoWithOnlyMediationReadyUsesItAndKeepsTheTurn) {
  cptest::MediationReady mediation(scene());
  mediation.set(true, false);
  // Turn 1 would be the direct network's, yet mediation must serve it. The flow staying at
  // "nothing" tells this apart from having no video at all, where GO reports "Rewarded_ShowOk" at
  // once.
  for (int turn : {0, 1}) {
    Session(engine()).GsData.Ads_mode = turn;
    Open("x", "No", "Yes", "", "AdsPoint");
    ASSERT_TRUE(click("Btn_GO"));
    EXPECT_EQ(Session(engine()).GsData.Ads_mode, turn);
    EXPECT_EQ(Session(engine()).DirectAdsInfo.IsVideoLoaded, "");
    EXPECT_EQ(Session(engine()).MediationAdsInfo.MediationAds_Flow, "nothing");
  }
}

}  // namespace
