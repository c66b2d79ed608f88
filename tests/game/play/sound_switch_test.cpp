// The sound switch of a new game screen shows the app's sound as it stands, whichever
// screen paused it.
#include <gtest/gtest.h>

#include "both_games_fixture.h"
#include "game/games.h"
#include "platform/audio/audio.h"
#include "platform/ui/image.h"

namespace {

using cptest::BothGames;
using cptest::BothGamesTest;
using cptest::CandyScreen;
using cptest::ScoreScreen;

// The game left before this one is opened.
template <class Screen>
struct Other;
// Other is only declared in general, so a game added to BothGames without its own specialization
// here does not compile.
template <>
struct Other<CandyScreen> {
  using type = ScoreScreen;
};
template <>
struct Other<ScoreScreen> {
  using type = CandyScreen;
};

template <class Screen>
class SoundSwitch : public BothGamesTest<Screen> {
 protected:
  // The sprite path the switch shows now, looked up afresh at each call, so it follows the screen
  // that is open.
  std::string Icon() { return this->find("MyBTN_SoundOff")->template get<pf::Image>()->sprite(); }
};
TYPED_TEST_SUITE(SoundSwitch, BothGames, cptest::GameName);

// Mutes the app in the other game, leaves through the lobby, then opens the tested game, so the
// muted state can only have come from the shared audio system.
TYPED_TEST(SoundSwitch, AScreenOpenedWhileTheAppIsMutedShowsSoundOffAndOnePressTurnsItOn) {
  using Before = typename Other<TypeParam>::type;
  const games::Game& before = *games::Find(Before::kName);
  before.add_templates(this->rt().templates());
  pf::AudioSystem& audio = this->rt().audio();

  this->engine().spawn(before.template_path);
  this->Frames(1);
  ASSERT_NE(this->find(before.root), nullptr);
  ASSERT_TRUE(this->click("MyBTN_SoundOff"));
  ASSERT_TRUE(audio.paused());
  ASSERT_TRUE(this->click("BTN_Exit"));
  ASSERT_EQ(this->find(before.root), nullptr);
  // Exit has put the lobby in the scene; it is removed before the tested game opens.
  this->scene().destroy(*this->find("MyLobby"));

  auto& g = this->Open();
  EXPECT_TRUE(audio.paused()) << "leaving a screen keeps the app muted";
  EXPECT_TRUE(g.SoundOff());
  EXPECT_EQ(this->Icon(), "Sprites/UI/btn_sound_off");

  // A switch that had started at sound on would mute again here, as in the test below, and the app
  // would stay silent after one press.
  ASSERT_TRUE(this->click("MyBTN_SoundOff"));
  EXPECT_FALSE(g.SoundOff());
  EXPECT_FALSE(audio.paused()) << "one press resumes the sound";
  EXPECT_EQ(this->Icon(), "Sprites/UI/btn_sound_on");
}

// The opposite start: nothing has paused the audio, so the first press mutes.
TYPED_TEST(SoundSwitch, AScreenOpenedWithSoundOnShowsSoundOn) {
  auto& g = this->Open();
  EXPECT_FALSE(this->rt().audio().paused());
  EXPECT_FALSE(g.SoundOff());
  EXPECT_EQ(this->Icon(), "Sprites/UI/btn_sound_on");
  ASSERT_TRUE(this->click("MyBTN_SoundOff"));
  EXPECT_TRUE(this->rt().audio().paused());
  EXPECT_EQ(this->Icon(), "Sprites/UI/btn_sound_off");
}

}  // namespace
