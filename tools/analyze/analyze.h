#pragma once
// The payout analysis: whole games played by the self-playing player through the real
// screens (start-up, lobby, pay, launches, interstitial, result), one fresh headless
// runtime per game, and what the candy table and the score bands really paid.
#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "autoplay.h"

namespace analyze {

inline constexpr int kHoles = 16;
// A game costs this many credits; the return is given per game's cost.
inline constexpr int kGameCost = 50;
// The player's holds of the fire button, uniform in this range (app/autoplay.cpp).
inline constexpr float kShortestHold = 0.15f;
inline constexpr float kLongestHold = 1.3f;
// Game time one runtime may take from its start-up to the game's result; past it the game
// is counted as not ended. A game takes about a minute and a half of game time.
inline constexpr double kRunSecondsLimit = 600;

// The candy game's payout by filled holes (index = filled holes - 1), as stated for the
// game; every game is checked against it, so a different table in the game shows up as
// payout mismatches instead of a wrong chart.
inline constexpr std::array<int, kHoles> kCandyPayout = {0, 0, 200, 100, 50, 30, 10, 5, 1, 1, 5, 10, 30, 50, 100, 200};

// Where a launch ended: a hole 1..16, held out of any hole (stacked on a resting ball, or
// caught by the score board's catcher), back in the launcher, or still moving at the end.
enum class Landing { Hole, Held, FellBack, Unsettled };
const char* landing_name(Landing landing);

struct LaunchRecord {
  int ball = 0;
  float hold_seconds = 0;  // how long the fire button was down
  int power = 0;           // the launch power the ball was given
  Landing landing = Landing::Unsettled;
  int hole = 0;  // 1..16 for Landing::Hole
};

struct GameRecord {
  uint64_t seed = 0;
  bool ended = false;
  std::string why;  // why it did not end
  int result = 0;   // candy: filled holes; score: the score
  int band = 0;     // candy: the payout row (filled holes); score: score / 50
  int candies = 0;
  std::array<int, kHoles> balls{};  // balls resting in each hole at the result
  int held = 0;                     // balls at rest out of any hole
  double game_seconds = 0;          // game time from paying to the result
  std::vector<LaunchRecord> launches;
};

// One game on a fresh runtime seeded `seed`: in-memory store, simulated ad networks that
// always fill and close their ads by themselves.
GameRecord PlayGame(app::AutoGame game, uint64_t seed);

struct RunOptions {
  app::AutoGame game = &games::All().front();
  int games = 100;
  int jobs = 1;
  uint64_t first_seed = 1;
  // Games finished so far, for a progress display on another thread; may be null.
  std::atomic<int>* done = nullptr;
};

// Game i is played with seed first_seed + i and lands at index i, whichever thread plays it.
std::vector<GameRecord> PlayGames(const RunOptions& options);

// Linear interpolation between order statistics (p in 0..100) of sorted values.
double Percentile(const std::vector<double>& sorted, double p);
// Wilson score interval at 95% for k successes in n.
std::array<double, 2> WilsonInterval(int k, int n);

// The summary of the games that ended; the ones that did not are listed by seed.
nlohmann::json Summarize(app::AutoGame game, uint64_t first_seed, const std::vector<GameRecord>& games);
// A short table of the summary.
void PrintSummary(const nlohmann::json& summary, std::ostream& out);

// The three files; an empty string when written, else what failed.
std::string WriteGamesCsv(const std::filesystem::path& file, app::AutoGame game, const std::vector<GameRecord>& games);
std::string WriteLaunchesCsv(const std::filesystem::path& file, const std::vector<GameRecord>& games);
std::string WriteJson(const std::filesystem::path& file, const nlohmann::json& value);

}  // namespace analyze
