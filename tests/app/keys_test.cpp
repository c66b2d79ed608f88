// Escape as the exit button of a game and quit in the lobby, only where a click on that
// button would reach it: a message or an advertisement over it holds the key back.
#include <gtest/gtest.h>

#include <string>

#include "game/ads/ad_objects.h"
#include "headless_app.h"
#include "keys.h"
#include "platform/ads/direct_sdk.h"
#include "platform/ads/mediation_sdk.h"
#include "platform/scene/scene.h"

namespace {

using cptest::HeadlessApp;

enum class Cover { Nothing, Message, Advertisement };

struct EscapeCase {
  const char* name;
  bool in_game;
  Cover cover;
  bool leaves;  // the game for the lobby, or the lobby for good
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
  app::handle_key(app.rt(), pf::Key::Escape, true);
  app.rt().step_frames(2);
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
                                           EscapeCase{"GameUnderAnAd", true, Cover::Advertisement, false}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
