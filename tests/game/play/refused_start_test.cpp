// A start refused for too little credit, with no video to offer, says so in the player's
// language, whatever the dialog held before; with a video it offers the video.
#include <gtest/gtest.h>

#include <string>

#include "both_games_fixture.h"
#include "game/data/game_session.h"
#include "game/screens/cs_msg_tip.h"
#include "platform/store/preference_store.h"
#include "support/mediation_ready.h"

namespace {

using cptest::BothGames;
using cptest::BothGamesTest;

template <class Screen>
class RefusedStart : public BothGamesTest<Screen> {
 protected:
  // A game played to its result, the result confirmed and the screen back at its start: the
  // dialog still holds the result and its counting mode.
  void FinishOneGame() {
    this->Board().Hold_Sw[0] = 1;
    this->Board().ChangePA("PA_CkWin");
    ASSERT_TRUE(this->RunUntil("PA_Over", 10));
    ASSERT_EQ(this->Tip().Go_Mode, "ShowAD");
    ASSERT_TRUE(this->click("Btn_OK"));
    ASSERT_TRUE(this->click("BTN_OK"));
    ASSERT_EQ(this->Phase(), "PA_Init");
    ASSERT_FALSE(this->Shown("Tip"));
  }
};
TYPED_TEST_SUITE(RefusedStart, BothGames, cptest::GameName);

struct NoticeCase {
  int language;
  const char* note;
  const char* ok;
};
constexpr NoticeCase kNotices[] = {
    {0, "點數不足!!\n\n一局需要 51 點以上", "確認"},
    {1, "Not enough credit!!\n\nA game needs more than 50.", "OK"},
};

TYPED_TEST(RefusedStart, WithNoVideoShowsTheLowCreditNoticeNotTheLastResult) {
  for (const NoticeCase& c : kNotices) {
    SCOPED_TRACE(c.language);
    this->restart();
    this->AddTemplates();
    Session(this->engine()).GsData.LanguageMode = c.language;
    Session(this->engine()).GsData.MyCoins = 1000;
    this->Open();
    this->FinishOneGame();
    const int32_t counted = Session(this->engine()).GsData.Ads_Cnt;

    Session(this->engine()).GsData.MyCoins = 50;
    ASSERT_TRUE(this->click("BTN_StartGame"));
    EXPECT_TRUE(this->Shown("Tip"));
    EXPECT_EQ(this->Tip().Tx_Note->text(), c.note);
    EXPECT_EQ(this->Tip().Tx_OK->text(), c.ok);
    EXPECT_TRUE(this->Shown("Btn_OK"));
    EXPECT_FALSE(this->Shown("Btn_GO"));
    EXPECT_FALSE(this->Shown("Btn_NO"));
    EXPECT_EQ(this->Tip().Go_Mode, "Nothing");
    EXPECT_EQ(Session(this->engine()).GsData.MyCoins, 50);
    EXPECT_EQ(this->Phase(), "PA_Init");

    // Its OK only closes: no result is counted for a game that never happened.
    ASSERT_TRUE(this->click("Btn_OK"));
    EXPECT_FALSE(this->Shown("Tip"));
    EXPECT_EQ(Session(this->engine()).GsData.Ads_Cnt, counted);
    EXPECT_EQ(this->rt().store().get_int("Ads_cnt", -1), counted);
  }
}

// The notice of a fresh screen too: its template's placeholder is never what a player sees.
TYPED_TEST(RefusedStart, OnAFreshScreenShowsTheNoticeAndWithAVideoOffersIt) {
  Session(this->engine()).GsData.MyCoins = 50;
  Session(this->engine()).GsData.LanguageMode = 1;
  this->Open();
  ASSERT_TRUE(this->click("BTN_StartGame"));
  EXPECT_EQ(this->Tip().Tx_Note->text(), kNotices[1].note);
  EXPECT_EQ(this->Tip().Go_Mode, "Nothing");
  ASSERT_TRUE(this->click("Btn_OK"));

  cptest::MediationReady mediation(this->scene());
  mediation.set(true, false);
  ASSERT_TRUE(this->click("BTN_StartGame"));
  EXPECT_EQ(this->Tip().Tx_Note->text(), "Tips！Look Ad Video. \n\nGet Free Chips？");
  EXPECT_EQ(this->Tip().Go_Mode, "AdsPoint");
  EXPECT_TRUE(this->Shown("Btn_GO"));
  EXPECT_FALSE(this->Shown("Btn_OK"));
}

}  // namespace
