// The shared game values, the status boards and the saved keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/g_data.h"
#include "game/data/phase_board.h"
#include "platform/store/preference_store.h"
#include "support/temp_dir.h"

namespace {

// Read without resetting first: these are the values a run starts with.
TEST(GameDataStart, EveryFieldStartsAtItsRunValue) {
  EXPECT_EQ(GsData::MyCandy, 0);
  EXPECT_EQ(GsData::MyCoins, 1000);
  EXPECT_EQ(GsData::MyTickets, 1);
  EXPECT_EQ(GsData::LanguageMode, 0);
  EXPECT_FALSE(GsData::ReShowCoins);
  EXPECT_TRUE(GsData::IsShowBonusGameUI);
  EXPECT_EQ(GsData::BetMax, 100);
  EXPECT_FALSE(GsData::IsSoundOff);
  EXPECT_EQ(GsData::Ads_Cnt, 0);
  EXPECT_EQ(GsData::Ads_mode, 0);
  EXPECT_EQ(GsData::Hi_Score, 0);
  EXPECT_EQ(MediationAdsInfo::MediationAds_Flow, "nothing");
  const std::vector<const std::string*> direct = {
      &DirectAdsInfo::IsAdInterstitial,     &DirectAdsInfo::IsAdInterstitial_Close,
      &DirectAdsInfo::IsHandleAdLoaded,     &DirectAdsInfo::IsVideoLoaded,
      &DirectAdsInfo::IsVideoShowed,        &DirectAdsInfo::BannerCmd,
      &DirectAdsInfo::Rew_IsHandleAdLoaded, &DirectAdsInfo::Rew_IsAdInterstitial,
      &DirectAdsInfo::Rew_IsAdInterstitial_Close, &DirectAdsInfo::Rew_IsAdInterstitial_Showed};
  for (const std::string* field : direct) EXPECT_EQ(*field, "");
}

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
    auto store = pf::PreferenceStore::open(file);
    store->set_int(SaveKey::Credit, 950);
    store->set_int(SaveKey::Candy, 12);
    store->set_int(SaveKey::HiScore, 340);
    store->set_int(SaveKey::AdsCnt, 2);
    ASSERT_TRUE(store->flush());
  }
  auto store = pf::PreferenceStore::open(file);
  EXPECT_EQ(store->get_int(SaveKey::Credit, -1), 950);
  EXPECT_EQ(store->get_int(SaveKey::Candy, -1), 12);
  EXPECT_EQ(store->get_int(SaveKey::HiScore, -1), 340);
  EXPECT_EQ(store->get_int(SaveKey::AdsCnt, -1), 2);
}

}  // namespace
