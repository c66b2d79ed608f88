// Leaving a game while the fire button is still held: the press dies with the screen, so the
// next game neither charges nor launches on a press made in the last one.
#include <gtest/gtest.h>

#include "both_games_fixture.h"
#include "game/data/game_session.h"
#include "platform/scene/object.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_system.h"

namespace {

using cptest::BothGames;
using cptest::BothGamesTest;

template <class Screen>
class FireHeldOnExit : public BothGamesTest<Screen> {};
TYPED_TEST_SUITE(FireHeldOnExit, BothGames, cptest::GameName);

TYPED_TEST(FireHeldOnExit, TheNextGameStartsWithNoPressAndNoCharge) {
  auto& first = this->Open();
  this->StartGame();
  ASSERT_TRUE(this->Press("BTN_FireBall"));
  this->Frames(4);
  ASSERT_EQ(this->session().UIButtonDown.FireBall, 1) << "the press is not held";
  ASSERT_GT(first.Power(), 0.0f) << "the held press does not charge";

  // The pointer stays down on the fire button while the exit button is clicked another way
  // (a second finger, the Escape key): no pointer leaves the fire button.
  pf::Object* exit = this->rt().ui().find_control("BTN_Exit");
  ASSERT_NE(exit, nullptr);
  exit->template get<pf::Button>()->click();
  this->Frames(1);
  ASSERT_EQ(this->find(this->Entry().root), nullptr) << "the game was not left";
  EXPECT_EQ(this->session().UIButtonDown.FireBall, 0) << "the press outlived its screen";
  EXPECT_FALSE(this->session().MyUIButton.pointerDown);
  this->scene().destroy(*this->find("MyLobby"));
  this->Frames(1);

  auto& next = this->Open();
  this->StartGame();
  this->Frames(8);
  EXPECT_EQ(this->session().UIButtonDown.FireBall, 0);
  EXPECT_EQ(next.Power(), 0.0f) << "the next game charges on the old press";
  EXPECT_EQ(this->Phase(), "PA_Play") << "the next game launched on the old press";
}

}  // namespace
