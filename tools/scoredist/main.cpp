// candy-scoredist: whole score games on the real screen, headless, each launch charged by
// holding the fire button a random time, and the distribution of their scores.
//   candy-scoredist [--games N] [--seed S] [--max-hold SECONDS]
// Exits 1 if a game does not finish in time (a ball that never settles would hang it).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/game_resources.h"
#include "game/data/game_session.h"
#include "game/score/cs_play_score_ball.h"
#include "game/score/score_screen.h"
#include "game/screens/screen_change.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/runtime/headless.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/scene/templates.h"

namespace {

constexpr float kGameSeconds = 600;  // of game time; a sound game takes well under a minute

struct Options {
  int games = 1000;
  uint64_t seed = 1;
  float max_hold = 1.5f;
};

// Options come strictly in pairs, so a last option without a value is refused. Text that is no
// number turns into 0 in atoi, which the closing check refuses for --games; a hold of 0 is
// allowed.
bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return false;
    const char* v = argv[++i];
    if (a == "--games") o.games = std::atoi(v);
    else if (a == "--seed") o.seed = std::strtoull(v, nullptr, 10);
    else if (a == "--max-hold") o.max_hold = static_cast<float>(std::atof(v));
    else return false;
  }
  return o.games > 0 && o.max_hold >= 0;
}

struct Game {
  int score = 0;
  int candies = 0;
  int launches = 0;
  // Index j counts the balls for the hole printed as j + 1.
  std::array<int, 10> holes{};
};

// Plays game after game on a single runtime and screen, so each game starts from the state the one
// before it left. The hold times come from a generator of their own, with a seed that differs from
// the runtime's.
class Player {
 public:
  Player(const Options& o, const std::filesystem::path& dir) : random_(o.seed ^ 0x5eed), max_hold_(o.max_hold) {
    pf::RuntimeOptions r;
    r.seed = o.seed;
    r.data_dir = dir.string();
    rt_ = std::make_unique<pf::HeadlessRuntime>(r);
    NewGameSession(*rt_);
    score_screen::AddTemplates(rt_->templates());
    rt_->engine().spawn(score_screen::kTemplate);
    rt_->step_frames(1);
    // The lookup follows the spawn and one stepped frame. The result is used without a check, so
    // the scene must hold an object of this name.
    screen_ = rt_->scene().find("Play_ScoreBall")->get<Cs_PlayScoreBall>();
  }

  // Returns true only if the game reached PA_Over in time and the closing clicks brought it back
  // to PA_Init, ready for the next call. On a timeout, g has its launches but no score, candies or
  // holes.
  bool Play(Game& g) {
    // Set anew for every game, so what earlier games cost or won does not carry over.
    Session(rt_->engine()).GsData.MyCoins = 1000000;
    const float end = rt_->engine().time() + kGameSeconds;
    if (!rt_->click("BTN_StartGame")) return false;
    while (Session(rt_->engine()).ScorePhase.Play_Pa != "PA_Over") {
      if (rt_->engine().time() > end) return false;
      if (Session(rt_->engine()).ScorePhase.Play_Pa == "PA_Play") {
        // Seconds become frames at 60 to the second: 1.5 gives 90, and the bound passed is 91. The
        // added 1 keeps the bound above 0 when the longest hold is 0.
        const int frames = random_.range(0, static_cast<int>(max_hold_ * 60) + 1);
        rt_->press("BTN_FireBall");
        rt_->step_frames(frames);
        rt_->release("BTN_FireBall");
        ++g.launches;
      }
      // Runs in every phase, also right after a release. Without it, time would stand still
      // outside PA_Play and the loop could reach neither PA_Over nor the time limit.
      rt_->step_frames(1);
    }
    // The results are read while the phase is still PA_Over, before the clicks below close the
    // game.
    g.score = screen_->Score();
    g.candies = screen_->CandiesWon();
    for (size_t j = 0; j < g.holes.size(); ++j) g.holes[j] = Session(rt_->engine()).ScorePhase.Hold_Sw[j];
    // These are two different buttons, as the names differ in case. The results of the clicks are
    // ignored; the phase check that follows decides.
    rt_->click("Btn_OK");
    rt_->click("BTN_OK");
    return Session(rt_->engine()).ScorePhase.Play_Pa == "PA_Init";
  }

 private:
  std::unique_ptr<pf::HeadlessRuntime> rt_;
  // Not owned: it points into the scene held by rt_.
  Cs_PlayScoreBall* screen_ = nullptr;
  pf::Random random_;
  float max_hold_;
};

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, o)) {
    std::fprintf(stderr, "usage: candy-scoredist [--games N] [--seed S] [--max-hold SECONDS]\n");
    return 2;
  }
  // The same folder the game would use (CANDY_PINBALL_RESOURCES names another).
  if (!cli::use_game_resources("candy-scoredist", "", std::cerr)) return cli::kBadCommandLineExit;
  pf::set_log_to_stderr(false);
  const auto dir = std::filesystem::temp_directory_path() / ("candy-scoredist-" + std::to_string(o.seed));
  std::error_code ec;
  // Clears what an earlier run with the same seed may have left. With ec passed, a failure here
  // does not throw, while create_directories below does.
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir);

  std::vector<Game> games;
  int failed = 0;
  {
    // The inner block destroys the player, and its runtime with it, before the data folder is
    // removed.
    Player player(o, dir);
    for (int i = 0; i < o.games; ++i) {
      Game g;
      if (!player.Play(g)) {
        std::fprintf(stderr, "game %d did not finish\n", i + 1);
        ++failed;
        // One failure ends the run, since the next game would start from an unfinished one. The
        // games already played are still reported.
        break;
      }
      games.push_back(g);
    }
  }
  std::filesystem::remove_all(dir, ec);
  // The figures below divide by the number of games and read the first and last score, so they
  // need at least one.
  if (games.empty()) return 1;

  const double n = static_cast<double>(games.size());
  double sum = 0, sum2 = 0, candies = 0, launches = 0;
  std::vector<int> scores;
  std::array<double, 10> per_hole{};
  for (const Game& g : games) {
    sum += g.score;
    // The cast comes before the multiplication, so the square is not computed in int.
    sum2 += static_cast<double>(g.score) * g.score;
    candies += g.candies;
    launches += g.launches;
    scores.push_back(g.score);
    for (size_t j = 0; j < 10; ++j) per_hole[j] += g.holes[j];
  }
  std::sort(scores.begin(), scores.end());
  const double mean = sum / n;
  // Root of the mean square less the squared mean: scores 100 and 200 give 25000 - 22500 = 2500,
  // so 50. The max stops a rounding error just below zero from becoming NaN.
  const double sd = std::sqrt(std::max(0.0, sum2 / n - mean * mean));
  std::printf("games: %zu, holds 0 to %.2f s, seed %llu\n", games.size(), static_cast<double>(o.max_hold),
              static_cast<unsigned long long>(o.seed));
  // The scores are sorted by now, which gives min, median and max by position. For an even count
  // the median is the upper of the middle two, index 2 of 4.
  std::printf("score: mean %.1f, sd %.1f, min %d, median %d, max %d\n", mean, sd, scores.front(),
              scores[scores.size() / 2], scores.back());
  std::printf("launches a game: %.2f; candies a game: %.2f\n", launches / n, candies / n);
  std::printf("balls a game by hole:");
  for (size_t j = 0; j < 10; ++j) std::printf(" %zu:%.2f", j + 1, per_hole[j] / n);
  // Counts on ten balls a game: 950 balls in holes over 100 games leave 0.50 uncounted.
  std::printf(" (uncounted %.2f)\n", 10 - std::accumulate(per_hole.begin(), per_hole.end(), 0.0) / n);
  const auto& table = score_screen::kCandyNum;
  std::printf("band  scores    games   share  candies\n");
  // Each band is 50 points wide with both printed ends included, so 149 falls in band 2 (100-149)
  // and 150 in band 3. A score beyond the last band is counted in none, and the shares then add up
  // to less than 100%.
  for (size_t b = 0; b < table.size(); ++b) {
    const int lo = static_cast<int>(b) * 50;
    const long count = std::count_if(scores.begin(), scores.end(), [&](int s) { return s >= lo && s < lo + 50; });
    std::printf("%4zu  %3d-%-3d  %6ld  %5.1f%%  %7d\n", b, lo, lo + 49, count, 100.0 * static_cast<double>(count) / n,
                table[b]);
  }
  // These games are also part of band 0 above.
  const long zero = std::count(scores.begin(), scores.end(), 0);
  std::printf("score 0 (wins nothing): %ld\n", zero);
  return failed ? 1 : 0;
}
