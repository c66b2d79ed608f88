#pragma once
// A player that plays by itself through the real screens, as a person would: it presses the
// game button in the lobby, starts a game, holds the fire button for random lengths,
// presses OK on the result, and takes the free-coins offer when the credit runs out. It
// only touches the screens with the pointer, so it works in the window and headless.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/games.h"
#include "platform/core/random.h"
#include "platform/runtime/runtime.h"
#include "platform/scene/component.h"
#include "platform/scene/object_ref.h"

class MyLobby;

namespace app {

// A game of the games' table.
using AutoGame = const games::Game*;
std::optional<AutoGame> parse_auto_game(std::string_view name);
std::string_view auto_game_name(AutoGame game);

struct GameResult {
  int number = 0;          // 1 for the first game
  int filled_or_score = 0; // candy: filled holes; score: the score
  int candies_won = 0;
  int credit_after = 0;
};

// "game 1: candy, 7 filled holes, 40 candies won, credit 950",
// "game 1: score, score 130, 2 candies won, credit 950"
std::string result_line(AutoGame game, const GameResult& result);

struct AutoplaySetup {
  AutoGame game = &games::All().front();
  int games = 1;
  uint64_t seed = 1;  // its own hands; the game's random numbers are not touched
  // The longest a game may take (game time) before the player gives up.
  float game_seconds_limit = 240;
  // The longest it waits outside a game (start-up, lobby, result, ads) for anything to move on.
  float idle_seconds_limit = 120;
  // Free-coins offers taken in a row without any credit coming of them before it gives up.
  int free_coins_tries = 5;
  // How long each hold of the fire button lasts, drawn from the player's own hands; empty:
  // uniform from 0.15 s to 1.3 s.
  std::function<float(pf::Random& hands)> hold_seconds;
};

class AutoPlayer : public pf::Component {
 public:
  using PostPointer = std::function<void(const pf::PointerEvent&)>;
  AutoPlayer(AutoplaySetup setup, PostPointer post);

  // Called once per game, when its result is on screen.
  std::function<void(const GameResult&)> on_result;

  const std::vector<GameResult>& results() const { return results_; }
  bool finished() const { return finished_; }
  // Why it gave up; empty while playing or after every game was played.
  const std::string& failure() const { return failure_; }
  // Whether the result of the game taken last is still on screen.
  bool ResultOnScreen();

  void on_update(float frame_seconds) override;

 private:
  bool Click(std::string_view control, float hold_seconds = 0.08f);
  bool Shown(std::string_view control) const;
  void PlayLobby();
  // A game screen, in `phase`; `result` is its filled holes or score.
  void PlayGame(const std::string& phase, int result);
  void TakeResult(int filled_or_score);
  void Finish();
  void Fail(std::string why);
  // Something moved on: a game started or ended, or the credit changed.
  void Progress();
  std::string_view ScreenName();
  // Brings screen_ and the component pointers up to date with the scene.
  void FindScreen();

  AutoplaySetup setup_;
  PostPointer post_;
  pf::Random hands_;
  std::vector<GameResult> results_;
  // The pointer is down on this control until release_at.
  std::string held_;
  double release_at_ = 0;
  double next_action_at_ = 0;
  double game_started_at_ = -1;
  int candy_at_start_ = 0;
  bool result_taken_ = false;
  double progress_at_ = 0;
  int credit_seen_ = -1;
  int coins_tries_ = 0;  // free-coins presses since the credit last rose
  bool finished_ = false;
  std::string failure_;
  // The screen being played: the lobby, a game's (game_ says which) or none at start-up.
  pf::ObjectRef screen_;
  MyLobby* lobby_ = nullptr;
  AutoGame game_ = nullptr;
};

// The player on an object of its own that outlives screen changes, its pointer events
// posted to the runtime as a person's would be.
AutoPlayer& AddAutoPlayer(pf::Runtime& rt, AutoplaySetup setup);

}  // namespace app
