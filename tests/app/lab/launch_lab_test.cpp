// A short launch lab on the real board: whole games, random powers, every ball accounted for.
#include "lab/launch_lab.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

#include "game/candy/cs_play_candy_ball.h"
#include "game/play/power_charge.h"
#include "game/data/game_session.h"
#include "game/pinball/board_table.h"
#include "game/score/cs_play_score_ball.h"
#include "game/score/score_board_layout.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/ui/sprites.h"
#include "support/temp_dir.h"

namespace {

class LaunchLabTest : public ::testing::Test {
 protected:
  LaunchLabTest() { pf::set_log_to_stderr(false); }
};

// Each game of the table, by its name.
class LaunchLabBoards : public LaunchLabTest, public ::testing::WithParamInterface<std::string_view> {
 protected:
  static const games::Game* Board() { return games::Find(GetParam()); }
};

// "Candy", "Score": the game's name with a capital.
std::string BoardName(const ::testing::TestParamInfo<std::string_view>& row) {
  std::string name(row.param);
  name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return name;
}

INSTANTIATE_TEST_SUITE_P(BothGames, LaunchLabBoards, ::testing::ValuesIn(games::Names()), BoardName);

TEST_P(LaunchLabBoards, EveryLaunchFallsBackOrComesToRestOnTheBoard) {
  const bool score = GetParam() == "score";
  const float rest = score ? score_board::kRestHeight : 236;
  const LaunchLabResult r = RunLaunches({.board = Board(), .launches = 160, .boards = 2, .first_seed = 11});
  ASSERT_GE(r.launches.size(), 160u);
  EXPECT_TRUE(r.given_up.empty());
  EXPECT_EQ(r.failed_rollbacks, 0);
  EXPECT_EQ(r.lane_reentries, 0);
  EXPECT_LT(r.max_off_plane, 0.5f);
  int left = 0, right = 0;
  for (const LaunchRecord& l : r.launches) {
    EXPECT_NE(l.outcome, LaunchOutcome::Stuck) << "power " << l.power;
    EXPECT_NE(l.outcome, LaunchOutcome::Escaped) << "power " << l.power;
    if (l.power <= 60) {
      EXPECT_EQ(l.outcome, LaunchOutcome::FellBack) << "power " << l.power;
    }
    if (l.power >= 85) {
      EXPECT_NE(l.outcome, LaunchOutcome::FellBack) << "power " << l.power;
    }
    if (l.outcome == LaunchOutcome::Hole) (l.hole <= 8 ? left : right)++;
    if (l.outcome == LaunchOutcome::Hole || l.outcome == LaunchOutcome::Stacked || l.outcome == LaunchOutcome::Caught) {
      EXPECT_LT(l.seconds, 12) << "power " << l.power;
    }
    // A stacked ball sits on a resting one; a caught one where the catcher put it, over
    // the cups by the lane, at the rest height. Only the score board has catchers.
    if (l.outcome == LaunchOutcome::Stacked) {
      EXPECT_GT(l.y, rest + 10) << "power " << l.power << " x " << l.x;
    }
    if (l.outcome == LaunchOutcome::Caught) {
      EXPECT_TRUE(score);
      EXPECT_EQ(l.y, rest) << "power " << l.power;
      EXPECT_GT(l.x, pinball::CupX(score_board::kFirstCaughtCup) - pinball::kCupPitch / 2) << "power " << l.power;
    }
  }
  EXPECT_GT(left, 0);
  EXPECT_GT(right, 0);
}

TEST_F(LaunchLabTest, TableEndsWithTheSummaryLine) {
  LaunchLabResult r;
  r.launches = {{.power = 40, .outcome = LaunchOutcome::FellBack, .seconds = 1.9f},
                {.power = 90, .outcome = LaunchOutcome::Hole, .hole = 3, .seconds = 4},
                {.power = 150, .outcome = LaunchOutcome::Hole, .hole = 12, .seconds = 5},
                {.power = 120, .outcome = LaunchOutcome::Stacked, .seconds = 3},
                {.power = 100, .outcome = LaunchOutcome::Stuck, .seconds = 15}};
  std::ostringstream out;
  PrintLaunchTable(r, out);
  const std::string text = out.str();
  EXPECT_NE(text.find("holes 1-8: 1, holes 9-16: 1\n"), std::string::npos) << text;
  const std::string last = text.substr(text.rfind('\n', text.size() - 2) + 1);
  EXPECT_EQ(last, "launches: 5, fell back: 1, in holes: 2, stacked: 1, stuck: 1, escaped: 0\n");
  EXPECT_EQ(text.find("speed:"), std::string::npos) << "an untimed run has no speed";

  // A timed run tells its speed just above the summary line.
  for (int threads : {1, 4}) {
    r.simulated_seconds = 3000;
    r.wall_seconds = 2;
    r.threads = threads;
    r.idle_seconds = threads == 1 ? 0 : 0.5;
    std::ostringstream timed;
    PrintLaunchTable(r, timed);
    const std::string t = timed.str();
    const size_t last_start = t.rfind('\n', t.size() - 2) + 1;
    const size_t speed_start = t.rfind('\n', last_start - 2) + 1;
    EXPECT_EQ(
        t.substr(speed_start, last_start - speed_start),
        "speed: 3000 simulated s in 2.00 wall s (1500\u00d7 real time) on " +
            (threads == 1 ? std::string("1 thread\n") : std::string("4 threads, 0.50 thread s idle (6%)\n")));
    EXPECT_EQ(t.substr(last_start), last);
  }
}

// With no board count each thread gets a board of its own (--jobs 15 once ran 8 threads,
// the default board count): the same boards and seeds as asked for by number.
TEST(LaunchLab, WithoutABoardCountEveryThreadPlaysABoard) {
  const LaunchLabResult by_jobs = RunLaunches({.launches = 24, .first_seed = 5, .jobs = 3});
  const LaunchLabResult by_boards = RunLaunches({.launches = 24, .boards = 3, .first_seed = 5, .jobs = 1});
  EXPECT_EQ(by_jobs.threads, 3);
  EXPECT_GE(by_jobs.idle_seconds, 0);
  ASSERT_EQ(by_jobs.launches.size(), by_boards.launches.size());
  for (size_t i = 0; i < by_jobs.launches.size(); ++i) {
    EXPECT_EQ(by_jobs.launches[i].power, by_boards.launches[i].power) << i;
    EXPECT_EQ(by_jobs.launches[i].x, by_boards.launches[i].x) << i;
  }
  EXPECT_EQ(RunLaunches({.launches = 8, .boards = 2, .jobs = 5}).threads, 2) << "more threads than boards";
}

// Boards played one after another on one thread each start a fresh run: the first phase
// change of every board has nothing before it, whatever the board before left behind.
TEST_P(LaunchLabBoards, BoardsOnOneThreadEachStartAFreshRun) {
  pf::LogCapture log;
  const LaunchLabResult r =
      RunLaunches({.board = Board(), .launches = 3, .boards = 3, .first_seed = 5, .jobs = 1});
  EXPECT_TRUE(r.given_up.empty());
  EXPECT_EQ(log.count("->PA_Init"), 3);
  EXPECT_FALSE(log.contains("PA_Init->PA_Init"));
}

// Boards are shared out to threads, each with its own runtime and its own game session: the
// joined result is the same as on one thread, launch for launch.
TEST_P(LaunchLabBoards, ThreadsGiveTheSameResultsAsOne) {
  const LaunchLabOptions one{.board = Board(), .launches = 48, .boards = 3, .first_seed = 5, .jobs = 1};
  LaunchLabOptions three = one;
  three.jobs = 3;
  const LaunchLabResult b = RunLaunches(three);
  const LaunchLabResult a = RunLaunches(one);
  EXPECT_EQ(a.threads, 1);
  EXPECT_EQ(b.threads, 3);
  ASSERT_EQ(a.launches.size(), b.launches.size());
  ASSERT_GE(a.launches.size(), 48u);
  for (size_t i = 0; i < a.launches.size(); ++i) {
    EXPECT_EQ(a.launches[i].power, b.launches[i].power) << i;
    EXPECT_EQ(a.launches[i].outcome, b.launches[i].outcome) << i;
    EXPECT_EQ(a.launches[i].hole, b.launches[i].hole) << i;
    EXPECT_EQ(a.launches[i].x, b.launches[i].x) << i;
    EXPECT_EQ(a.launches[i].y, b.launches[i].y) << i;
    EXPECT_EQ(a.launches[i].seconds, b.launches[i].seconds) << i;
  }
  EXPECT_EQ(a.games, b.games);
  EXPECT_EQ(a.failed_rollbacks, b.failed_rollbacks);
  EXPECT_EQ(a.slowest_rollback, b.slowest_rollback);
  EXPECT_EQ(a.max_off_plane, b.max_off_plane);
  EXPECT_EQ(a.lane_reentries, b.lane_reentries);
  EXPECT_EQ(a.simulated_seconds, b.simulated_seconds);
  EXPECT_GT(a.simulated_seconds, 48.0);
}

}  // namespace

namespace {

// The board replays exactly: the same seed gives the same powers, holes, resting places
// and times, bit for bit; another seed gives another run.
TEST_F(LaunchLabTest, SameSeedReplaysTheSameGamesExactly) {
  auto run = [](uint64_t seed) { return RunLaunches({.launches = 16, .boards = 1, .first_seed = seed}).launches; };
  const std::vector<LaunchRecord> a = run(21), b = run(21), c = run(22);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].power, b[i].power) << i;
    EXPECT_EQ(a[i].outcome, b[i].outcome) << i;
    EXPECT_EQ(a[i].hole, b[i].hole) << i;
    EXPECT_EQ(a[i].x, b[i].x) << i;
    EXPECT_EQ(a[i].y, b[i].y) << i;
    EXPECT_EQ(a[i].seconds, b[i].seconds) << i;
  }
  bool differs = a.size() != c.size();
  for (size_t i = 0; !differs && i < a.size(); ++i) differs = a[i].power != c[i].power || a[i].x != c[i].x;
  EXPECT_TRUE(differs);
}

// Missing resources must show: the lab logs to standard error as the game does, while its
// table goes to its own stream.
TEST_F(LaunchLabTest, AssetWarningsReachStandardError) {
  cptest::TempDir empty("lab-resources");
  const std::filesystem::path old_root = pf::resource_root();
  pf::set_resource_root(empty.path());
  pf::clear_sprite_cache();
  const auto captured = empty / "stderr.txt";
  std::fflush(stderr);
  const int saved = ::dup(2);
  std::FILE* file = std::fopen(captured.c_str(), "w");
  ASSERT_NE(file, nullptr);
  ::dup2(::fileno(file), 2);
  pf::set_log_to_stderr(true);

  std::ostringstream table;
  const int rc = RunLaunchLab({.launches = 16, .boards = 1, .picture = empty / "board.png", .out = &table});

  pf::set_log_to_stderr(false);
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  std::fclose(file);
  pf::set_resource_root(old_root);
  pf::clear_sprite_cache();

  std::ifstream in(captured);
  const std::string err{std::istreambuf_iterator<char>(in), {}};
  EXPECT_NE(err.find("[warning] sprite "), std::string::npos) << err.substr(0, 400);
  EXPECT_NE(err.find(" not found under " + empty.path().string()), std::string::npos);
  EXPECT_NE(table.str().find("launches: "), std::string::npos);
  EXPECT_EQ(table.str().find("[warning]"), std::string::npos) << "log lines belong on standard error";
  EXPECT_EQ(rc, 0);
}

}  // namespace

namespace {

// The lab only presses buttons: every launch it counts is one the controller made, and the
// powers are the controller's (no charge gives 40, a full charge 100 and more).
TEST_P(LaunchLabBoards, EveryLaunchIsTheControllersOwn) {
  pf::LogCapture log;
  const LaunchLabResult r = RunLaunches({.board = Board(), .launches = 48, .boards = 1, .first_seed = 5});
  EXPECT_EQ(static_cast<size_t>(log.count("PA_Play->PA_WaitNext")), r.launches.size());
  EXPECT_GE(log.count("PA_WaitAds->PA_ShowScore"), r.games - 1);
  bool uncharged = false, full = false;
  for (const LaunchRecord& l : r.launches) {
    EXPECT_GE(l.power, 40);
    EXPECT_LE(l.power, 157);
    uncharged = uncharged || l.power == 40;
    full = full || l.power >= 100;
  }
  EXPECT_TRUE(uncharged);
  EXPECT_TRUE(full);
}

}  // namespace

namespace {

// The score board's resting places as the lab tells them are the balls' own: each ball the
// controller's capture rule held logs its rest state once, hole by hole and "Wall_Down00"
// (99) apart from balls stacked on others (which log nothing).
TEST_F(LaunchLabTest, ScoreBoardHolesAndCatchesAreTheBallsOwn) {
  pf::LogCapture log;
  const LaunchLabResult r = RunLaunches({.board = games::Find("score"), .launches = 200, .boards = 1, .first_seed = 3});
  ASSERT_GE(r.launches.size(), 200u);
  std::array<int, 17> holes{};
  int caught = 0, stacked = 0;
  for (const LaunchRecord& l : r.launches) {
    if (l.outcome == LaunchOutcome::Hole) ++holes[static_cast<size_t>(l.hole)];
    caught += l.outcome == LaunchOutcome::Caught;
    stacked += l.outcome == LaunchOutcome::Stacked;
  }
  for (int h = 1; h <= 16; ++h) EXPECT_EQ(log.count("IsWallDown:" + std::to_string(h)), holes[static_cast<size_t>(h)]) << h;
  EXPECT_EQ(log.count("IsWallDown:99"), caught);
  EXPECT_GT(caught, 0);
  EXPECT_GT(stacked, 0);
  // The catchers sit over the floors of cups 15 and 16: nothing ever rests on those.
  EXPECT_EQ(holes[15] + holes[16], 0);
  EXPECT_EQ(r.failed_rollbacks, 0);
}

// A board that cannot finish a game gives up after a few tries and fails the run with a
// line saying so, the last of the output; it never goes round for ever. Here no game can
// finish in the time allowed.
TEST_P(LaunchLabBoards, ABoardThatCannotFinishAGameFailsTheRunWithALastLine) {
  std::ostringstream table;
  const int rc = RunLaunchLab(
      {.board = Board(), .launches = 2000, .boards = 2, .first_seed = 4, .jobs = 1, .game_seconds = 6, .out = &table});
  EXPECT_EQ(rc, 1);
  const std::string text = table.str();
  const size_t end = text.rfind("launches: ");
  ASSERT_NE(end, std::string::npos) << text;
  std::istringstream tail(text.substr(text.find('\n', end) + 1));
  std::vector<std::string> lines;
  for (std::string line; std::getline(tail, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 2u) << text;
  for (int b = 0; b < 2; ++b) {
    EXPECT_EQ(lines[static_cast<size_t>(b)].rfind("board " + std::to_string(b) + " (seed " + std::to_string(4 + b) +
                                                      ") gave up after 3 games in a row that did not finish: the "
                                                      "game did not reach its result within 6 s of game time (phase ",
                                                  0),
              0u)
        << lines[static_cast<size_t>(b)];
  }
  // A launch still in the air when its game was given up is counted as stuck.
  EXPECT_EQ(text.find(", stuck: 0,"), std::string::npos) << text;
}

TEST_F(LaunchLabTest, TheScoreTableHasACatchColumnAndTheCatchesInItsLastLine) {
  LaunchLabResult r;
  r.board = games::Find("score");
  r.launches = {{.power = 40, .outcome = LaunchOutcome::FellBack, .seconds = 1.9f},
                {.power = 90, .outcome = LaunchOutcome::Hole, .hole = 3, .seconds = 4},
                {.power = 150, .outcome = LaunchOutcome::Hole, .hole = 12, .seconds = 5},
                {.power = 65, .outcome = LaunchOutcome::Caught, .seconds = 6},
                {.power = 66, .outcome = LaunchOutcome::Caught, .seconds = 6},
                {.power = 120, .outcome = LaunchOutcome::Stacked, .seconds = 3}};
  std::ostringstream out;
  PrintLaunchTable(r, out);
  const std::string text = out.str();
  EXPECT_NE(text.find("|   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0 |     0     2     0     0"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(" | stack catch stuck   esc  mean s  max s\n"), std::string::npos) << text;
  EXPECT_NE(text.find("scored holes 1-10: 1, holes 11-16: 1\n"), std::string::npos) << text;
  const std::string last = text.substr(text.rfind('\n', text.size() - 2) + 1);
  EXPECT_EQ(last, "launches: 6, fell back: 1, in holes: 2, stacked: 1, caught by Wall_Down00: 2, stuck: 0, escaped: 0\n");

  r.given_up = {{.board = 2, .seed = 9, .why = "ball 0 did not reach the launcher within 8 s of the start button"}};
  std::ostringstream failed;
  PrintLaunchTable(r, failed);
  EXPECT_EQ(failed.str(), text + "board 2 (seed 9) gave up after 3 games in a row that did not finish: ball 0 did "
                                 "not reach the launcher within 8 s of the start button\n");
}

}  // namespace

namespace {

// The gauge's lane mark against the lab: on each board the weakest launch the lab saw clear
// the lane is the one the mark stands for, and the strongest that fell back the one below.
TEST_P(LaunchLabBoards, TheLaneMarkIsWhereTheLabSeesLaunchesClearTheLane) {
  const LaunchLabResult r = RunLaunches({.board = Board(), .launches = 1500, .boards = 3, .first_seed = 5});
  int strongest_back = 0, weakest_clear = 1000;
  for (const LaunchRecord& l : r.launches) {
    if (l.outcome == LaunchOutcome::FellBack)
      strongest_back = std::max(strongest_back, l.power);
    else
      weakest_clear = std::min(weakest_clear, l.power);
  }
  EXPECT_EQ(weakest_clear, play::kLaneClearingPower);
  EXPECT_EQ(strongest_back, play::kLaneClearingPower - 1) << "the lab saw no launch just below the mark";
  // The charge the mark is drawn at launches exactly that strong; a hundredth less does not.
  float at = play::kLaneClearingCharge, below = play::kLaneClearingCharge - 0.01f;
  EXPECT_EQ(play::LaunchPower(at, nullptr), play::kLaneClearingPower);
  EXPECT_EQ(play::LaunchPower(below, nullptr), play::kLaneClearingPower - 1);
}

}  // namespace
