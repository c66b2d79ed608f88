// Escape (or a controller's B) as the exit button of a game and quit in the lobby, only where
// a click on that button would reach it: a message or an advertisement over it holds the key
// back; where leaving loses something it asks for a second press. Space or A holds the fire
// button; Enter or Start clicks the start or OK button on top; in the lobby the arrows, Tab
// and the d-pad move a focus ring and Enter presses the button in focus.
#include <gtest/gtest.h>

#include <string>

#include "game/ads/ad_objects.h"
#include "game/data/game_session.h"
#include "headless_app.h"
#include "keys.h"
#include "platform/ads/direct_sdk.h"
#include "platform/ads/mediation_sdk.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_rect.h"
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
    for (pf::Object* o : app.rt().scene().objects())
      if (o->name() == "Tip" && !o->destroy_pending()) tip = o;
    ASSERT_NE(tip, nullptr);
    tip->set_shown(true);
  } else if (c.cover == Cover::Advertisement) {
    // The rewarded video a player would ask for from either screen, on screen now.
    app.Click(c.in_game ? "BTN_StartGame" : "BTN_FreeCoins");
    if (c.in_game) {
      ASSERT_TRUE(app.Shown("BTN_FireBall"));
      auto* net = app.rt().scene().find(kAdObjectsName)->get<pf::ads::MediationSdk>();
      ASSERT_NE(net, nullptr);
      pf::ads::MediationAd& ad = net->interstitial_ad("cover");
      ad.load();
      app.rt().step_seconds(1);
      ad.show();
    }
    app.rt().step_frames(2);
    ASSERT_TRUE(app.AdShowing());
  }
  // Twice: where the button is on top, a quit or a paid game's exit asks for the second.
  for (int press = 0; press < 2; ++press) {
    app::handle_key(app.rt(), c.key, true);
    app::handle_key(app.rt(), c.key, false);
    app.rt().step_frames(2);
  }
  if (c.in_game) {
    EXPECT_EQ(app.Shown("BTN_PlayPinBall"), c.leaves);
    EXPECT_EQ(app.Shown("BTN_Exit"), !c.leaves);
  } else {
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

struct StartCase {
  const char* name;
  StartScreen screen;
  bool game_starts;
  bool message_closes;
  pf::Key key = pf::Key::PadStart;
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
  app::handle_key(app.rt(), c.key, true);
  app::handle_key(app.rt(), c.key, false);
  app.rt().step_frames(2);
  EXPECT_EQ(app.Shown("BTN_FireBall"), c.game_starts);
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
                                           StartCase{"NotUnderAnAd", StartScreen::GameUnderAnAd, false, false},
                                           StartCase{"EnterStarts", StartScreen::Game, true, false, pf::Key::Enter},
                                           StartCase{"EnterMessageOkFirst", StartScreen::GameUnderAMessage, false,
                                                     true, pf::Key::Enter},
                                           StartCase{"EnterNotUnderAnAd", StartScreen::GameUnderAnAd, false, false,
                                                     pf::Key::Enter}),
                         [](const auto& row) { return std::string(row.param.name); });

// Where Escape would lose something, the first press says so and a second within two
// seconds goes; where nothing is lost it goes at once. The on-screen buttons stay one touch.
enum class EscScreen { Lobby, GameNotPaid, GamePaid, GameOver };

struct EscapeTwiceCase {
  const char* name;
  const char* lang;
  EscScreen screen;
  float gap;         // seconds between the presses; < 0: one press only
  bool leaves;       // the lobby for good, or the game for the lobby
  const char* hint;  // what the first press shows ("" none)
  const char* game = "BTN_PlayPinBall";
};

class EscapeTwice : public ::testing::TestWithParam<EscapeTwiceCase> {};

constexpr const char* kQuitHint = "press Esc again to quit";
constexpr const char* kLeaveHint = "press Esc again to leave: the 50 credits paid are lost";

TEST_P(EscapeTwice, AsksWhereLeavingLosesSomething) {
  const EscapeTwiceCase& c = GetParam();
  HeadlessApp app(c.lang, "none");
  if (c.screen != EscScreen::Lobby) {
    app.Click(c.game);
    if (c.screen != EscScreen::GameNotPaid) app.Click("BTN_StartGame");
    if (c.screen == EscScreen::GameOver) {
      Session(app.rt().engine()).CandyPhase.ChangePA("PA_Over");
      app.rt().step_frames(1);
    }
  }
  auto press = [&] {
    app::handle_key(app.rt(), pf::Key::Escape, true);
    app::handle_key(app.rt(), pf::Key::Escape, false);
    app.rt().step_frames(1);
  };
  auto left = [&] {
    return c.screen == EscScreen::Lobby ? app.rt().quit_requested() : app.Shown("BTN_QUIT");
  };
  press();
  EXPECT_EQ(app::key_hint(app.rt()), c.hint);
  if (*c.hint) {
    EXPECT_FALSE(left()) << "the first press only asks";
    ASSERT_NE(app.rt().scene().find("Txt_KeyHint"), nullptr);
    EXPECT_TRUE(app.rt().scene().find("Txt_KeyHint")->shown());
  }
  if (c.gap >= 0) {
    app.rt().step_seconds(c.gap);
    press();
  }
  EXPECT_EQ(left(), c.leaves);
  if (c.gap > app::kConfirmSeconds) {
    EXPECT_EQ(app::key_hint(app.rt()), c.hint) << "a late press asks again";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EscapeTwice,
    ::testing::Values(
        EscapeTwiceCase{"LobbyOncePressAsks", "en", EscScreen::Lobby, -1, false, kQuitHint},
        EscapeTwiceCase{"LobbyTwiceQuits", "en", EscScreen::Lobby, 1.5f, true, kQuitHint},
        EscapeTwiceCase{"LobbyTooLateAsksAgain", "en", EscScreen::Lobby, 2.2f, false, kQuitHint},
        EscapeTwiceCase{"PaidGameOncePressAsks", "en", EscScreen::GamePaid, -1, false, kLeaveHint},
        EscapeTwiceCase{"PaidGameTwiceLeaves", "en", EscScreen::GamePaid, 1.9f, true, kLeaveHint},
        EscapeTwiceCase{"PaidGameTooLate", "en", EscScreen::GamePaid, 2.2f, false, kLeaveHint},
        EscapeTwiceCase{"PaidScoreGameOncePressAsks", "en", EscScreen::GamePaid, -1, false, kLeaveHint,
                        "BTN_PlayPinBall_B"},
        EscapeTwiceCase{"PaidScoreGameTwiceLeaves", "en", EscScreen::GamePaid, 0.5f, true, kLeaveHint,
                        "BTN_PlayPinBall_B"},
        EscapeTwiceCase{"UnpaidScoreGameLeavesAtOnce", "en", EscScreen::GameNotPaid, -1, true, "",
                        "BTN_PlayPinBall_B"},
        EscapeTwiceCase{"UnpaidGameLeavesAtOnce", "en", EscScreen::GameNotPaid, -1, true, ""},
        EscapeTwiceCase{"FinishedGameLeavesAtOnce", "en", EscScreen::GameOver, -1, true, ""},
        EscapeTwiceCase{"ChineseLobby", "zh_TW", EscScreen::Lobby, 0.5f, true, "再按一次 Esc 結束遊戲"},
        EscapeTwiceCase{"ChinesePaidGame", "zh_TW", EscScreen::GamePaid, -1, false,
                        "再按一次 Esc 離開：已付的 50 點將不退還"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(EscapeTwice, TheOnScreenButtonsStayOneTouch) {
  HeadlessApp app("en", "none");
  app.Click("BTN_PlayPinBall");
  app.Click("BTN_StartGame");
  app.Click("BTN_Exit");
  EXPECT_TRUE(app.Shown("BTN_PlayPinBall"));
  app.Click("BTN_QUIT");
  EXPECT_TRUE(app.rt().quit_requested());
}

// The focus ring: up on the first key, moved by arrows (to the button that way), Tab and
// Shift+Tab (in reading order) and the d-pad alike, drawn around the button in focus; Enter
// presses that button.
TEST(LobbyFocus, ArrowsTabAndEnterWorkTheLobbyWithoutAPointer) {
  HeadlessApp app("en", "none");
  auto key = [&](pf::Key k) {
    app::handle_key(app.rt(), k, true);
    app::handle_key(app.rt(), k, false);
    app.rt().step_frames(1);
    return app::key_focus(app.rt());
  };
  EXPECT_EQ(app::key_focus(app.rt()), "") << "no ring before a key";
  struct Step {
    pf::Key key;
    const char* focus;
  };
  const Step steps[] = {
      {pf::Key::Enter, "BTN_PlayPinBall"},  // the first Enter brings the ring up, presses nothing
      {pf::Key::Down, "BTN_PlayPinBall_B"},  {pf::Key::Down, "BTN_FreeCoins"},
      {pf::Key::Down, "BTN_MoreGame"},       {pf::Key::Left, "BTN_Policy"},
      {pf::Key::Left, "BTN_Policy"},         {pf::Key::Right, "BTN_MoreGame"},
      {pf::Key::Right, "BTN_QUIT"},          {pf::Key::Tab, "BTN_PlayPinBall"},
      {pf::Key::BackTab, "BTN_QUIT"},        {pf::Key::Up, "BTN_FreeCoins"},
      {pf::Key::Up, "BTN_PlayPinBall_B"},    {pf::Key::Up, "BTN_PlayPinBall"},
      {pf::Key::Up, "BTN_PlayPinBall"},      {pf::Key::Tab, "BTN_PlayPinBall_B"},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(key(s.key), s.focus);
    EXPECT_TRUE(app.Shown("BTN_QUIT")) << "still in the lobby";
  }
  // The ring is drawn around the button in focus, over the lobby.
  pf::Object* ring = app.rt().scene().find("FocusRing");
  ASSERT_NE(ring, nullptr);
  EXPECT_TRUE(ring->shown());
  pf::Object* focus = app.rt().ui().find_control("BTN_PlayPinBall_B");
  const pf::Vec2 c = app.rt().ui().control_center(*focus);
  const pf::Vec2 half = focus->get<pf::UiRect>()->size() * 0.5f;
  const pf::Vec3 top = app.rt().scene().find("FocusRingTop")->position();
  const pf::Vec3 left = app.rt().scene().find("FocusRingLeft")->position();
  EXPECT_GT(top.y, c.y + half.y);
  EXPECT_LT(left.x, c.x - half.x);
  EXPECT_NEAR(top.x, c.x, 0.5f);
  // Enter presses the button in focus: the score game opens.
  key(pf::Key::Enter);
  app.rt().step_frames(1);
  EXPECT_NE(app.rt().scene().find("Play_ScoreBall"), nullptr);
  EXPECT_FALSE(app.Shown("BTN_QUIT"));
}

TEST(LobbyFocus, AMessageTakesEnterFirst) {
  HeadlessApp app("en", "none");
  app::handle_key(app.rt(), pf::Key::Down, true);
  app.rt().step_frames(1);
  ASSERT_EQ(app::key_focus(app.rt()), "BTN_PlayPinBall");
  app.Click("BTN_FreeCoins");  // no ads: the notice
  ASSERT_TRUE(app.Shown("Btn_OK"));
  app::handle_key(app.rt(), pf::Key::Enter, true);
  app.rt().step_frames(2);
  EXPECT_FALSE(app.Shown("Btn_OK")) << "Enter closed the message";
  EXPECT_TRUE(app.Shown("BTN_QUIT")) << "and did not open the game in focus";
}

}  // namespace
