// The shared game values, the status boards and the saved keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/game_session.h"
#include "game/data/phase_board.h"
#include "platform/runtime/headless.h"
#include "platform/store/preference_store.h"
#include "support/temp_dir.h"

namespace {

// What a new player starts with before any save is read, and a fire button not held: the
// economy the first game is played on (the saves replace these only when they exist).
TEST(GameDataStart, ANewPlayerHasTheStartingCreditNoCandiesAndNothingHeld) {
  const GameSession session;
  EXPECT_EQ(session.GsData.MyCoins, 1000);
  EXPECT_EQ(session.GsData.MyCandy, 0);
  EXPECT_EQ(session.GsData.Hi_Score, 0);
  EXPECT_EQ(session.GsData.Ads_Cnt, 0);
  EXPECT_FALSE(session.GsData.IsSoundOff);
  EXPECT_EQ(session.UIButtonDown.FireBall, 0);
  EXPECT_FALSE(session.BtnFireInfo.Down || session.BtnFireInfo.Up || session.BtnFireInfo.Exit);
}

// What one run changed, the next runtime never sees: each has a session of its own.
TEST(GameSessionOfARuntime, EachRuntimeHasItsOwnAndAFreshOneStartsOver) {
  // Both runtimes live side by side for the whole test. If the session were one shared global, the
  // 7 coins written through the first would show up in the second, where 1000 is expected.
  pf::HeadlessRuntime first(pf::RuntimeOptions{.in_memory_store = true});
  pf::HeadlessRuntime second(pf::RuntimeOptions{.in_memory_store = true});
  GameSession& a = NewGameSession(first);
  GameSession& b = NewGameSession(second);
  // Addresses are compared, not values: two fresh sessions hold equal fields, so only identity
  // proves that the lookup by engine finds the session made for that runtime.
  EXPECT_EQ(&Session(first.engine()), &a);
  EXPECT_EQ(&Session(second.engine()), &b);
  a.GsData.MyCoins = 7;
  a.CandyPhase.ChangePA("PA_Play");
  a.CandyPhase.Hold_Sw[3] = 2;
  a.DirectAdsInfo.IsVideoLoaded = "Yes";
  EXPECT_EQ(b.GsData.MyCoins, 1000);
  EXPECT_EQ(b.CandyPhase.Play_Pa, "");
  EXPECT_EQ(b.CandyPhase.Hold_Sw[3], 0);
  EXPECT_EQ(b.DirectAdsInfo.IsVideoLoaded, "");
  // Making a session for a runtime that already has one puts the new one in its place. From here
  // on the lookup gives the new session, so the test reads only through this reference and no
  // longer touches the earlier one.
  GameSession& again = NewGameSession(first);
  EXPECT_EQ(&Session(first.engine()), &again);
  EXPECT_EQ(again.GsData.MyCoins, 1000);
  EXPECT_EQ(again.CandyPhase.Play_Pa, "");
}

// The runtime here never went through NewGameSession. The statement runs in a child process, so
// the stop does not end the test run, and the quoted text must match what the child writes to
// stderr: dying with another message fails too.
TEST(GameSessionOfARuntimeDeathTest, ARuntimeNotSetUpForTheGameStopsTheProgramWithAMessage) {
  pf::HeadlessRuntime bare(pf::RuntimeOptions{.in_memory_store = true});
  EXPECT_DEATH(Session(bare.engine()), "has no game session");
}

// The initializer goes by position, so swapping two integer fields would still compile. Giving
// each field a different value makes such a swap show up here.
TEST(GameDataStart, CardInfoKeepsItsFieldOrder) {
  const CARDINFO c{1, 2, 3, 4, 5, 6, 7, 8, 9.5f};
  EXPECT_EQ(c.cSw, 1);
  EXPECT_EQ(c.cSlt, 2);
  EXPECT_EQ(c.cPx, 3);
  EXPECT_EQ(c.cPy, 4);
  EXPECT_EQ(c.Num, 5);
  EXPECT_EQ(c.cSee, 6);
  EXPECT_EQ(c.cType, 7);
  EXPECT_EQ(c.cValue, 8);
  EXPECT_FLOAT_EQ(c.ccValue, 9.5f);
}

// These strings are the names that saved values are looked up under. If one changed, a store
// written earlier would still hold the number, but a read by the new name would get the default.
TEST(SavedKeys, AreTheFourIntegerEntries) {
  EXPECT_EQ(SaveKey::Credit, "VuzOvir03_Credit");
  EXPECT_EQ(SaveKey::Candy, "MyPinBall_Candy");
  EXPECT_EQ(SaveKey::HiScore, "MyPinBall_Hi_Score");
  EXPECT_EQ(SaveKey::AdsCnt, "Ads_cnt");
}

// The keys are distinct entries of the real store and survive a reopen once flushed.
TEST(SavedKeys, EachKeepsItsOwnValueAcrossAReopen) {
  cptest::TempDir dir("cp-keys");
  const auto file = dir / "prefs.sqlite3";
  {
    // This store lives only inside the block, so it is gone before the file is opened again and
    // the reads below must come from the disk.
    auto store = pf::PreferenceStore::open(file);
    store->set_int(SaveKey::Credit, 950);
    store->set_int(SaveKey::Candy, 12);
    store->set_int(SaveKey::HiScore, 340);
    store->set_int(SaveKey::AdsCnt, 2);
    // A failed flush ends the test at this point, instead of going on to four reads that would
    // blame the keys.
    ASSERT_TRUE(store->flush());
  }
  auto store = pf::PreferenceStore::open(file);
  // The default of -1 is none of the stored numbers, so a lost entry reads as -1. The four numbers
  // also differ, so two keys that shared an entry would be caught.
  EXPECT_EQ(store->get_int(SaveKey::Credit, -1), 950);
  EXPECT_EQ(store->get_int(SaveKey::Candy, -1), 12);
  EXPECT_EQ(store->get_int(SaveKey::HiScore, -1), 340);
  EXPECT_EQ(store->get_int(SaveKey::AdsCnt, -1), 2);
}

}  // namespace
