#pragma once
// The launch lab: plays whole games headless on the real candy or score screen, through its
// controller and its fire button (presses of random lengths, so launch powers over the whole
// range), and reports where each launch came to rest. The lab only presses buttons: every
// rule of the game is the controller's own.
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "game/games.h"

struct LaunchLabOptions {
  // Whose screen the lab plays: a game of the table (the candy game's 16 balls, or the score
  // game's 10 with the moving bar and the "Wall_Down00" catchers).
  const games::Game* board = &games::All().front();
  // Launches in all, at least (whole games are played, all their balls and fall-backs each).
  int launches = 2000;
  // Independent boards, each its own runtime with seed first_seed + i, each playing whole
  // games until it has made its share of the launches; 0: one per thread. The result
  // depends on the number of boards, never on the threads.
  int boards = 0;
  uint64_t first_seed = 1;
  // Threads the boards are shared out to; 0: one per core. The result does not depend on it.
  int jobs = 0;
  // Game time one game may take, from the start button to the result dialog. A game past it
  // is given up; a board that gives up kGamesBeforeGivingUp games in a row stops and fails
  // the run, so a board that can never finish a game ends the run instead of hanging it.
  float game_seconds = 600;
  // A picture of the first board at the end of its first game; empty: none.
  std::filesystem::path picture;
  std::ostream* out = nullptr;  // the table; nullptr: standard output
};

inline constexpr int kGamesBeforeGivingUp = 3;

// Stacked: held on a resting ball. Caught: held by the score board's "Wall_Down00".
enum class LaunchOutcome { Hole, Stacked, Caught, FellBack, Stuck, Escaped };

struct LaunchRecord {
  int power = 0;
  LaunchOutcome outcome = LaunchOutcome::Stuck;
  int hole = 0;          // 1..16 for LaunchOutcome::Hole
  float seconds = 0;     // launch to rest (or to falling back)
  float x = 0, y = 0;    // where it ended
};

// A board that stopped because it could not finish a game.
struct GivenUpBoard {
  int board = 0;
  uint64_t seed = 0;
  std::string why;  // what kept the last game from finishing
};

struct LaunchLabResult {
  const games::Game* board = &games::All().front();
  std::vector<LaunchRecord> launches;
  int games = 0;
  // Games whose fresh balls did not all roll back (ball 0 on the launcher with "PA_Play",
  // the others still in the channel) within the allowed time.
  int failed_rollbacks = 0;
  float slowest_rollback = 0;   // seconds from the reset to "PA_Play"
  float max_off_plane = 0;      // largest |z - 4| of a ball seen during the run
  int lane_reentries = 0;       // balls that came back into the lane from the field
  double simulated_seconds = 0;  // game time of all boards together
  std::vector<GivenUpBoard> given_up;
  // How the run went (not part of the results): wall time and threads used.
  double wall_seconds = 0;
  int threads = 0;
  // Thread time spent with no board left to play while other threads still played theirs.
  double idle_seconds = 0;
  bool picture_written = false; // the picture asked for is on disk, complete
};

// Plays the games; prints nothing. Boards' results are joined in board order, so they are
// the same for any number of threads.
LaunchLabResult RunLaunches(const LaunchLabOptions& options);
// The table of power bands against resting places, the speed of the run (when timed), then
// the summary line; after it, one line for each board that gave up.
void PrintLaunchTable(const LaunchLabResult& result, std::ostream& out);
// Runs, prints, and returns 0 when no ball stuck or escaped, every roll back worked, no
// board gave up and the picture asked for was written.
int RunLaunchLab(const LaunchLabOptions& options);
