// The whole app from nothing, as main() starts it: the start-up screen reaches the real
// lobby with every behaviour of the ad networks, and the self-playing player finishes
// candy games through the real screens.
#include <gtest/gtest.h>

#include <string>

#include "autoplay.h"
#include "game/ads/ad_objects.h"
#include "game/ads/app_open_ad_manager.h"
#include "game/data/game_session.h"
#include "game/game_app.h"
#include "game/screens/loading.h"
#include "platform/ads/ad_behaviour.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/store/preference_store.h"
#include "platform/ui/label.h"
#include "support/game_boards.h"

namespace {

using pf::ads::AdProfile;

constexpr float kToggle = 0.31f + pf::HeadlessRuntime::kFrameSeconds;  // the longest gap between toggles

class AppStartTest : public cptest::GameTest {
 protected:
  void Start(AdProfile profile) {
    AddGameTemplates(rt().templates());
    AdObjectsSetup ads;
    ads.profile = profile;
    ads.seed = 3;
    AddLongLivedObjects(engine(), ads);
    StartGame(engine());
  }
  bool LobbyUp() { return find("MyLobby") != nullptr; }
  // Seconds of game time until the lobby is up, or a negative value if it did not come.
  float SecondsToLobby(float limit) {
    while (engine().time() < limit) {
      step_frames(1);
      if (LobbyUp()) return engine().time();
    }
    return -1;
  }
};

struct ProfileCase {
  AdProfile profile;
  float earliest, latest;  // when the lobby may come, in game seconds
};

class AppStartProfileTest : public AppStartTest, public ::testing::WithParamInterface<ProfileCase> {};

TEST_P(AppStartProfileTest, TheStartUpScreenHandsOverToTheLobbyInTime) {
  const ProfileCase& c = GetParam();
  Start(c.profile);
  step_frames(1);
  ASSERT_NE(find("Loading"), nullptr);
  ASSERT_NE(find(kAdObjectsName), nullptr) << "the ad objects come before the first screen";
  const float at = SecondsToLobby(c.latest + 1);
  ASSERT_GT(at, 0) << "no lobby";
  EXPECT_GE(at, c.earliest);
  EXPECT_LE(at, c.latest);
  step_frames(1);
  EXPECT_EQ(find("Loading"), nullptr) << "the start-up object is gone";
  EXPECT_NE(find(kAdObjectsName), nullptr) << "the ad objects outlive the start-up screen";
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, AppStartProfileTest,
    ::testing::Values(
        // The app-open ad loads within a second, shows for its countdown and closes.
        ProfileCase{AdProfile::Fill, 2.0f, 16 * 0.31f},
        // No ad: the lobby comes at the 16th toggle.
        ProfileCase{AdProfile::None, 16 * 0.31f, 16 * kToggle},
        ProfileCase{AdProfile::Offline, 16 * 0.31f, 16 * kToggle},
        // Late or failed ads: never later than the 101st toggle.
        ProfileCase{AdProfile::Flaky, 0.0f, 101 * kToggle}),
    [](const ::testing::TestParamInfo<ProfileCase>& row) { return std::string(pf::ads::ad_profile_name(row.param.profile)); });

struct LanguageCase {
  const char* name;
  const char* code;
  const char* title;
};

class AppLanguageTest : public AppStartTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(AppLanguageTest, TitlesOfBothScreensComeFromTheLanguageOfTheSystem) {
  options().language_override = GetParam().code;
  Start(AdProfile::None);
  step_frames(1);
  ASSERT_NE(find("Txt_Title"), nullptr);
  EXPECT_EQ(find("Txt_Title")->get<pf::Label>()->text(), GetParam().title);
  ASSERT_GT(SecondsToLobby(10), 0);
  step_frames(1);
  ASSERT_NE(find("Txt_Title"), nullptr);
  EXPECT_EQ(find("Txt_Title")->get<pf::Label>()->text(), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(Languages, AppLanguageTest,
                         ::testing::Values(LanguageCase{"Traditional", "zh_TW", "糖果彈珠台"},
                                           LanguageCase{"English", "en_GB", "Candy Pinball"}),
                         [](const ::testing::TestParamInfo<LanguageCase>& row) { return std::string(row.param.name); });

// ---- The player that plays by itself ----

class AutoplayTest : public AppStartTest {
 protected:
  app::AutoPlayer& AddPlayer(int games, app::AutoGame game = games::Find("candy")) {
    pf::Object& holder = *scene().create("AutoPlayer").get();
    holder.set_keeps_across_screens(true);
    return holder.add<app::AutoPlayer>(app::AutoplaySetup{.game = game, .games = games, .seed = 5},
                                       [this](const pf::PointerEvent& e) { rt().post_pointer(e); });
  }
  void PlayUntilFinished(app::AutoPlayer& player, float limit) {
    while (!player.finished() && engine().time() < limit) step_frames(1);
  }
};

TEST_F(AutoplayTest, PlaysACandyGameThroughTheScreensAndReportsWhatTheGameSaved) {
  Start(AdProfile::Fill);
  app::AutoPlayer& player = AddPlayer(1);
  PlayUntilFinished(player, 400);
  ASSERT_TRUE(player.finished());
  ASSERT_EQ(player.failure(), "");
  ASSERT_EQ(player.results().size(), 1u);
  const app::GameResult& r = player.results()[0];
  EXPECT_GE(r.filled_or_score, 1);
  EXPECT_LE(r.filled_or_score, 16);
  EXPECT_EQ(r.credit_after, 950) << "one paid game from the initial credit";
  EXPECT_GT(r.candies_won, 0) << "every filled-hole count pays something";
  // What the line says is what the game saved.
  EXPECT_EQ(rt().store().get_int(SaveKey::Credit), r.credit_after);
  EXPECT_EQ(rt().store().get_int(SaveKey::Candy), r.candies_won);
  EXPECT_EQ(app::result_line(games::Find("candy"), r),
            "game 1: candy, " + std::to_string(r.filled_or_score) + " filled holes, " +
                std::to_string(r.candies_won) + " candies won, credit 950");
}

TEST_F(AutoplayTest, PlaysAScoreGameAndReportsTheScoreTheGameKept) {
  Start(AdProfile::None);
  app::AutoPlayer& player = AddPlayer(1, games::Find("score"));
  PlayUntilFinished(player, 400);
  ASSERT_TRUE(player.finished());
  ASSERT_EQ(player.failure(), "");
  ASSERT_EQ(player.results().size(), 1u);
  const app::GameResult& r = player.results()[0];
  EXPECT_GT(r.filled_or_score, 0);
  EXPECT_EQ(r.filled_or_score, Session(engine()).GsData.Hi_Score) << "the first game's score is the hi score";
  EXPECT_EQ(rt().store().get_int(SaveKey::HiScore), r.filled_or_score);
  EXPECT_EQ(r.credit_after, 950);
  EXPECT_EQ(rt().store().get_int(SaveKey::Candy), r.candies_won);
  EXPECT_EQ(app::result_line(games::Find("score"), r),
            "game 1: score, score " + std::to_string(r.filled_or_score) + ", " + std::to_string(r.candies_won) +
                " candies won, credit 950");
}

TEST_F(AutoplayTest, TakesTheFreeCoinsWhenTheCreditRunsOut) {
  rt().store().set_int(SaveKey::Credit, 100);  // two games' worth would need more than 100
  ASSERT_TRUE(rt().store().flush());
  Start(AdProfile::Fill);
  app::AutoPlayer& player = AddPlayer(2);
  PlayUntilFinished(player, 800);
  ASSERT_TRUE(player.finished());
  ASSERT_EQ(player.failure(), "");
  ASSERT_EQ(player.results().size(), 2u);
  EXPECT_EQ(player.results()[0].credit_after, 50);
  EXPECT_EQ(player.results()[1].credit_after, 50 + 500 - 50) << "a watched video paid 500 before the second game";
}

// The headless run draws the result once, at its end: it must know whether the result taken
// last is still shown, on either game's screen.
TEST_F(AutoplayTest, KnowsWhileTheResultTakenLastIsOnScreen) {
  for (const app::AutoGame game : {games::Find("candy"), games::Find("score")}) {
    SCOPED_TRACE(std::string(app::auto_game_name(game)));
    restart();
    Start(AdProfile::None);
    app::AutoPlayer& player = AddPlayer(2, game);
    bool shown_when_taken = false;
    player.on_result = [&](const app::GameResult&) { shown_when_taken = player.ResultOnScreen(); };
    EXPECT_FALSE(player.ResultOnScreen());
    while (player.results().empty() && engine().time() < 400) step_frames(1);
    ASSERT_EQ(player.results().size(), 1u);
    EXPECT_TRUE(shown_when_taken);
    EXPECT_TRUE(player.ResultOnScreen()) << "the dialog is closed a moment after the result is taken";
    // Closed, and the next game under way: nothing to picture.
    while (player.ResultOnScreen() && engine().time() < 400) step_frames(1);
    EXPECT_FALSE(player.ResultOnScreen());
    EXPECT_EQ(player.results().size(), 1u);
  }
}

}  // namespace
