#pragma once
// The payout analysis: whole games played by the self-playing player through the real
// screens (start-up, lobby, pay, launches, interstitial, result), one fresh headless
// runtime per game, and what the candy table and the score bands really paid.
//
// A run is tallied into counts (histograms, no floating sums), so the games of a run can be
// played in shards anywhere and the shards' counts added up give the very summary one run
// of all the games gives.
#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "autoplay.h"

namespace pf {
class Random;
}

namespace analyze {

inline constexpr int kHoles = 16;
// A game costs this many credits; the return is given per game's cost.
inline constexpr int kGameCost = 50;
// The player's holds of the fire button by default: uniform in this range (app/autoplay.cpp).
inline constexpr float kShortestHold = 0.15f;
inline constexpr float kLongestHold = 1.3f;
// The fire button charges fully in one second; a longer hold launches as a full charge does.
// A normal model of the holds is clipped to the button's range, 0 to this.
inline constexpr float kFullChargeSeconds = 1.0f;
// A model's holds may not ask for more than this.
inline constexpr float kLongestModelHold = 10.0f;
inline constexpr int kFramesPerSecond = 60;
// Game time one runtime may take from its start-up to the game's result; past it the game
// is counted as not ended. A game takes about a minute and a half of game time.
inline constexpr double kRunSecondsLimit = 600;

// The candy game's payout by filled holes (index = filled holes - 1), as stated for the
// game; every game is checked against it, so a different table in the game shows up as
// payout mismatches instead of a wrong chart.
inline constexpr std::array<int, kHoles> kCandyPayout = {0, 0, 200, 100, 50, 30, 10, 5, 1, 1, 5, 10, 30, 50, 100, 200};

// How the player holds the fire button.
struct HoldModel {
  enum class Kind { Uniform, Normal, Fixed };
  Kind kind = Kind::Uniform;
  float a = kShortestHold;  // uniform: the shortest hold; normal: the mean; fixed: the hold
  float b = kLongestHold;   // uniform: the longest hold; normal: the standard deviation
  // As --holds takes it: "uniform:0.15-1.3", "normal:0.6,0.2", "fixed:0.8".
  std::string Name() const;
  // In words, for the summary and the charts.
  std::string Words() const;
  float Draw(pf::Random& hands) const;
  nlohmann::json ToJson() const;
};
// Seconds written as digits with at most one point; the error says what is wrong.
std::optional<HoldModel> ParseHoldModel(std::string_view text, std::string& error);

// A payout table: candies by filled holes (candy, rows 1 to 16) or by score band (score,
// rows 0 up, band = score / 50).
struct PayTable {
  std::string name;  // "game" for the game's own table, else the file's name
  int first = 1;
  std::vector<int> pays;  // pays[i] for row first + i
  bool Covers(int row) const { return row >= first && row < first + static_cast<int>(pays.size()); }
  int Pays(int row) const { return Covers(row) ? pays[static_cast<size_t>(row - first)] : 0; }
  int Last() const { return first + static_cast<int>(pays.size()) - 1; }
  bool operator==(const PayTable&) const = default;
};
PayTable OwnTable(app::AutoGame game);
// The row a result falls in: candy, the filled holes; score, the band.
int RowOf(app::AutoGame game, int result);
// One row "holes candies" (candy) or "band candies" (score) a line, '#' to the end of a line
// is a comment; candy lists holes 1 to 16, score bands 0 up to its last, each once. The
// error is one line naming the file and the line.
std::optional<PayTable> ReadPayTable(const std::filesystem::path& file, app::AutoGame game, std::string& error);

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
  bool played = false;  // false: the run was stopped before this game was over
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
// always fill and close their ads by themselves. When *stop turns true the game is left
// unplayed.
GameRecord PlayGame(app::AutoGame game, uint64_t seed, const HoldModel& holds = {},
                    const std::atomic<bool>* stop = nullptr);

struct RunOptions {
  app::AutoGame game = &games::All().front();
  HoldModel holds;
  int games = 100;
  int jobs = 1;
  uint64_t first_seed = 1;
  // Games finished so far, for a progress display on another thread; may be null.
  std::atomic<int>* done = nullptr;
  // Set from elsewhere to stop: no game is started after it, the ones being played are left.
  const std::atomic<bool>* stop = nullptr;
};

// Game i is played with seed first_seed + i and lands at index i, whichever thread plays it.
std::vector<GameRecord> PlayGames(const RunOptions& options);

// Linear interpolation between order statistics (p in 0..100) of sorted values.
double Percentile(const std::vector<double>& sorted, double p);
// Wilson score interval at 95% for k successes in n.
std::array<double, 2> WilsonInterval(int64_t k, int64_t n);

// ---- Counts ----

using Histogram = std::map<int64_t, int64_t>;

// Where a launch came to rest, as counted: 1..16 a hole, then these.
inline constexpr int kPlaceHeld = kHoles + 1;
inline constexpr int kPlaceFellBack = kHoles + 2;
inline constexpr int kPlaceUnsettled = 0;

struct Tally {
  int64_t played = 0;
  int64_t ended = 0;
  Histogram result, candies, launches, game_frames;
  int64_t mismatches = 0;  // candy games paid otherwise than the stated table
  // Launches by (hold in whole frames, place).
  std::map<std::pair<int, int>, int64_t> landings;
  std::vector<std::pair<uint64_t, std::string>> unfinished;  // seed, why

  void Add(app::AutoGame game, const GameRecord& g);
  void Add(const Tally& other);
  bool operator==(const Tally&) const = default;
};

// What a run or a shard of one is: its games are the indices [From(), To()) of a run of
// `games` games, game i seeded first_seed + i.
struct RunPlan {
  app::AutoGame game = &games::All().front();
  uint64_t first_seed = 1;
  int64_t games = 0;
  HoldModel holds;
  std::vector<PayTable> tables;  // what-if tables besides the game's own
  int shard = 0, shards = 1;
  // The shard-th of `shards` contiguous ranges.
  int64_t From() const { return games * shard / shards; }
  int64_t To() const { return games * (shard + 1) / shards; }
};

// The counts file of a run or shard: its plan, whether it was cut short, the tally.
nlohmann::json CountsJson(const RunPlan& plan, bool cut_short, const Tally& tally);
// The error says what is wrong with the file.
bool ReadCounts(const nlohmann::json& j, RunPlan& plan, bool& cut_short, Tally& tally, std::string& error);

// The summary of the games that ended; the ones that did not are listed by seed.
nlohmann::json Summarize(const RunPlan& plan, bool cut_short, const Tally& tally);
// A short table of the summary.
void PrintSummary(const nlohmann::json& summary, std::ostream& out);

// ---- Files ----
// Each is written to a temporary file beside it and renamed over it once complete, so a
// failure leaves the old file or none, never part of one. An empty string when written,
// else what failed; `fill` returns its own failure the same way.
std::string WriteFileAtomically(const std::filesystem::path& file,
                                const std::function<std::string(std::ostream&)>& fill);
std::string WriteGamesCsv(const std::filesystem::path& file, app::AutoGame game, const std::vector<GameRecord>& games);
std::string WriteLaunchesCsv(const std::filesystem::path& file, const std::vector<GameRecord>& games);
std::string WriteJson(const std::filesystem::path& file, const nlohmann::json& value);

// Merges shard folders (each with counts.json, games.csv, launches.csv) into `out` as one
// run of all their games would have written it. Refuses shards of different runs, missing,
// repeated or cut-short shards. The error is one line.
struct Merged {
  RunPlan plan;
  Tally tally;
  std::vector<std::filesystem::path> in_order;  // the shard folders, first games first
};
std::optional<Merged> ReadShards(const std::vector<std::filesystem::path>& shards, std::string& error);
// Writes games.csv and launches.csv of the merged shards, in the order of their games.
std::string WriteMergedCsvs(const std::filesystem::path& out, const Merged& merged);

}  // namespace analyze
