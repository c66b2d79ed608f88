// Escape (or a controller's B) as the exit button of a game and quit in the lobby, only where
// a click on that button would reach it: a message or an advertisement over it holds the key
// back. Space or A holds the fire button; Start clicks the start or OK button on top.
#include <gtest/gtest.h>

#include <string>

#include "game/ads/ad_objects.h"
#include "headless_app.h"
#include "keys.h"
#include "platform/ads/direct_sdk.h"
#include "platform/ads/mediation_sdk.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_system.h"

namespace {

using cptest::HeadlessApp;

// What lies over the exit or quit button when the key arrives.
enum class Cover { Nothing, Message, Advertisement };

// One row of the table: in_game picks the screen, and with it which button the key stands for. The
// key comes last with a default, so rows about Escape can leave it out.
struct EscapeCase {
  const char* name;
  bool in_game;
  Cover cover;
  bool leaves;  // the game for the lobby, or the lobby for good
  pf::Key key = pf::Key::Escape;
};

class EscapeKey : public ::testing::TestWithParam<EscapeCase> {};

// Brings up the screen, puts the cover over it, sends the key, then reads from the shown controls
// or the quit request whether it acted.
TEST_P(EscapeKey, ActsOnlyWhenTheButtonCouldBeClicked) {
  const EscapeCase& c = GetParam();
  HeadlessApp app("en", "fill");
  app.rt().step_seconds(2);  // the ads have filled
  ASSERT_FALSE(app.AdShowing());
  if (c.in_game) {
    app.Click("BTN_PlayPinBall");
    ASSERT_TRUE(app.Shown("BTN_StartGame"));
  }
  if (c.cover == Cover::Message) {
    pf::Object* tip = nullptr;
    // Walks all objects instead of finding by name, because a Tip already marked for destruction
    // can still be in the list after a change of screen and must not be the one shown.
    for (pf::Object* o : app.rt().scene().objects())
      if (o->name() == "Tip" && !o->destroy_pending()) tip = o;
    ASSERT_NE(tip, nullptr);
    tip->set_shown(true);
  } else if (c.cover == Cover::Advertisement) {
    // The rewarded video a player would ask for from either screen, on screen now.
    app.Click(c.in_game ? "BTN_StartGame" : "BTN_FreeCoins");
    // In a game the click only has to bring up the fire button; the covering ad is an interstitial
    // loaded and shown straight through the mediation network.
    if (c.in_game) {
      ASSERT_TRUE(app.Shown("BTN_FireBall"));
      auto* net = app.rt().scene().find(kAdObjectsName)->get<pf::ads::MediationSdk>();
      ASSERT_NE(net, nullptr);
      pf::ads::MediationAd& ad = net->interstitial_ad("cover");
      ad.load();
      // The load needs time to finish before show() is called.
      app.rt().step_seconds(1);
      ad.show();
    }
    app.rt().step_frames(2);
    ASSERT_TRUE(app.AdShowing());
  }
  // Only the press is sent, never a release, so the leaving rows pass on key down alone.
  app::handle_key(app.rt(), c.key, true);
  app.rt().step_frames(2);
  // Leaving a game swaps screens, so the lobby's play button must appear and the exit button go; a
  // held-back key leaves both as they were.
  if (c.in_game) {
    EXPECT_EQ(app.Shown("BTN_PlayPinBall"), c.leaves);
    EXPECT_EQ(app.Shown("BTN_Exit"), !c.leaves);
  } else {
    // Quitting only raises a request and the lobby stays drawn, so BTN_QUIT is expected in either
    // outcome and the request alone tells them apart.
    EXPECT_EQ(app.rt().quit_requested(), c.leaves);
    EXPECT_TRUE(app.Shown("BTN_QUIT"));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, EscapeKey,
                         ::testing::Values(EscapeCase{"LobbyQuits", false, Cover::Nothing, true},
                                           EscapeCase{"LobbyUnderAMessage", false, Cover::Message, false},
                                           EscapeCase{"LobbyUnderAnAd", false, Cover::Advertisement, false},
                                           EscapeCase{"GameLeaves", true, Cover::Nothing, true},
                                           EscapeCase{"GameUnderAMessage", true, Cover::Message, false},
                                           EscapeCase{"GameUnderAnAd", true, Cover::Advertisement, false},
                                           EscapeCase{"PadEastQuitsTheLobby", false, Cover::Nothing, true,
                                                      pf::Key::PadEast},
                                           EscapeCase{"PadEastLeavesTheGame", true, Cover::Nothing, true,
                                                      pf::Key::PadEast},
                                           EscapeCase{"PadEastUnderAMessage", true, Cover::Message, false,
                                                      pf::Key::PadEast}),
                         [](const auto& row) { return std::string(row.param.name); });

// The first Tip not waiting to be destroyed, or nullptr. Call it after the last change of screen,
// since the pointer belongs to the screen of that moment.
pf::Object* LiveTip(HeadlessApp& app) {
  for (pf::Object* o : app.rt().scene().objects())
    if (o->name() == "Tip" && !o->destroy_pending()) return o;
  return nullptr;
}

// Holding the key holds the fire button and letting go launches: one click of it, on the
// release, as a finger's would be.
class FireKey : public ::testing::TestWithParam<pf::Key> {};

TEST_P(FireKey, HoldAndReleaseIsOneLaunch) {
  HeadlessApp app("en", "fill");
  app.Click("BTN_PlayPinBall");
  app.Click("BTN_StartGame");
  ASSERT_TRUE(app.Shown("BTN_FireBall"));
  pf::Object* fire = app.rt().ui().find_control("BTN_FireBall");
  int launches = 0;
  // Counts clicks of the button, not balls, so the test need not wait for a ball to be on the
  // launcher.
  fire->get<pf::Button>()->add_listener([&] { ++launches; });
  app::handle_key(app.rt(), GetParam(), true);
  app.rt().step_seconds(0.5);
  EXPECT_EQ(launches, 0) << "launched while still held";
  app::handle_key(app.rt(), GetParam(), false);
  app.rt().step_frames(2);
  EXPECT_EQ(launches, 1);
}

// Every key other than Space is named PadSouth, so a third key needs its own name here: gtest
// refuses duplicate test names.
INSTANTIATE_TEST_SUITE_P(Keys, FireKey, ::testing::Values(pf::Key::Space, pf::Key::PadSouth),
                         [](const auto& row) { return std::string(row.param == pf::Key::Space ? "Space" : "PadSouth"); });

enum class StartScreen { Lobby, Game, GameUnderAMessage, GameUnderAnAd };

// message_closes matters only for GameUnderAMessage; on the other screens the message is expected
// hidden whatever it says.
struct StartCase {
  const char* name;
  StartScreen screen;
  bool game_starts;
  bool message_closes;
};

class StartButton : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartButton, ClicksTheStartOrOkButtonOnTop) {
  const StartCase& c = GetParam();
  HeadlessApp app("en", "fill");
  app.rt().step_seconds(2);  // the ads have filled
  if (c.screen != StartScreen::Lobby) {
    app.Click("BTN_PlayPinBall");
    ASSERT_TRUE(app.Shown("BTN_StartGame"));
  }
  pf::Object* tip = LiveTip(app);
  ASSERT_NE(tip, nullptr);
  if (c.screen == StartScreen::GameUnderAMessage) {
    tip->set_shown(true);
    ASSERT_TRUE(app.Shown("Btn_OK"));
  } else if (c.screen == StartScreen::GameUnderAnAd) {
    auto* net = app.rt().scene().find(kAdObjectsName)->get<pf::ads::MediationSdk>();
    pf::ads::MediationAd& ad = net->interstitial_ad("cover");
    ad.load();
    app.rt().step_seconds(1);
    ad.show();
    app.rt().step_frames(2);
    ASSERT_TRUE(app.AdShowing());
  }
  // Press and release arrive with no frame between them, and that must still count as a full
  // click.
  app::handle_key(app.rt(), pf::Key::PadStart, true);
  app::handle_key(app.rt(), pf::Key::PadStart, false);
  app.rt().step_frames(2);
  // With a message up this must stay false: one press closes the message and does not also start
  // the game beneath it.
  EXPECT_EQ(app.Shown("BTN_FireBall"), c.game_starts);
  // For MessageOkFirst this is true && !true, so the message must be gone; for the other rows the
  // first half is false, so it must never have appeared.
  EXPECT_EQ(tip->shown(), c.screen == StartScreen::GameUnderAMessage && !c.message_closes);
  EXPECT_FALSE(app.rt().quit_requested());
  if (c.screen == StartScreen::Lobby) {
    EXPECT_TRUE(app.Shown("BTN_QUIT"));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, StartButton,
                         ::testing::Values(StartCase{"LobbyHasNone", StartScreen::Lobby, false, false},
                                           StartCase{"GameStarts", StartScreen::Game, true, false},
                                           StartCase{"MessageOkFirst", StartScreen::GameUnderAMessage, false, true},
                                           StartCase{"NotUnderAnAd", StartScreen::GameUnderAnAd, false, false}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
