// The analysis plays real games: the same seeds give the same games on any number of
// threads, and a small run of the tool writes files whose summary agrees with its rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "analyze/analyze.h"
#include "game/score/score_screen.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

using nlohmann::json;

// Compares field by field and exactly, floating-point times included, since a replayed seed must
// not drift at all. The size checks are ASSERTs because the loops index both vectors by the first
// one's size.
void ExpectSameGames(const std::vector<analyze::GameRecord>& a, const std::vector<analyze::GameRecord>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE("game " + std::to_string(i));
    EXPECT_EQ(a[i].seed, b[i].seed);
    EXPECT_EQ(a[i].ended, b[i].ended);
    EXPECT_EQ(a[i].result, b[i].result);
    EXPECT_EQ(a[i].candies, b[i].candies);
    EXPECT_EQ(a[i].balls, b[i].balls);
    EXPECT_EQ(a[i].held, b[i].held);
    EXPECT_EQ(a[i].game_seconds, b[i].game_seconds);
    ASSERT_EQ(a[i].launches.size(), b[i].launches.size());
    for (size_t j = 0; j < a[i].launches.size(); ++j) {
      EXPECT_EQ(a[i].launches[j].hold_seconds, b[i].launches[j].hold_seconds);
      EXPECT_EQ(a[i].launches[j].power, b[i].launches[j].power);
      EXPECT_EQ(a[i].launches[j].landing, b[i].launches[j].landing);
      EXPECT_EQ(a[i].launches[j].hole, b[i].launches[j].hole);
    }
  }
}

TEST(AnalyzePlay, SameSeedsGiveTheSameGamesOnOneOrThreeThreads) {
  for (app::AutoGame game : {games::Find("candy"), games::Find("score")}) {
    SCOPED_TRACE(std::string(app::auto_game_name(game)));
    analyze::RunOptions o;
    o.game = game;
    o.games = 6;
    o.first_seed = 40;
    o.jobs = 1;
    const auto one = analyze::PlayGames(o);
    o.jobs = 3;
    const auto three = analyze::PlayGames(o);
    // The six games have seeds 40 to 45 in order, whichever thread played them, so one[3] is the
    // game of seed 43 that is replayed alone below.
    ExpectSameGames(one, three);
    // A game depends on its own seed only, not on the games around it.
    ExpectSameGames({analyze::PlayGame(game, 43)}, {one[3]});
    std::map<int, int> results;
    for (size_t i = 0; i < one.size(); ++i) {
      EXPECT_TRUE(one[i].ended) << one[i].why;
      EXPECT_EQ(one[i].seed, 40 + i);
      // The number of balls in a game is only a lower bound on its launches, because a launch can
      // also end with the ball falling back.
      EXPECT_GE(one[i].launches.size(), game == games::Find("candy") ? 16u : 10u);
      ++results[one[i].result];
    }
    // Different seeds play different games: the holds differ, so some result differs.
    EXPECT_GT(results.size(), 1u);
  }
}

TEST(AnalyzeStats, WilsonIntervalAtTheEdgesAndInside) {
  // Known values: 0 of 10, 10 of 10, and 5 of 10 at 95%.
  const auto none = analyze::WilsonInterval(0, 10);
  // The limits at 0 and 1 are compared exactly, so rounding must not push them outside the range
  // of a share. The other limit for 0 of 10 is 1.96² / (10 + 1.96²) = 3.8416 / 13.8416, about
  // 0.2775, and 10 of 10 mirrors it.
  EXPECT_EQ(none[0], 0.0);
  EXPECT_NEAR(none[1], 0.2775, 1e-4);
  const auto all = analyze::WilsonInterval(10, 10);
  EXPECT_NEAR(all[0], 0.7225, 1e-4);
  EXPECT_EQ(all[1], 1.0);
  const auto half = analyze::WilsonInterval(5, 10);
  EXPECT_NEAR(half[0], 0.2366, 1e-4);
  EXPECT_NEAR(half[1], 0.7634, 1e-4);
}

// ---- The tool run once per game, with charts when matplotlib is there ----

std::vector<std::map<std::string, std::string>> ReadCsv(const std::filesystem::path& file,
                                                        std::vector<std::string>* header = nullptr) {
  std::ifstream f(file);
  std::string line;
  std::vector<std::string> names;
  std::vector<std::map<std::string, std::string>> rows;
  // Splits on bare commas, with no quoting. An empty cell in the middle is kept, but one at the
  // end of the line is lost: "a,b," gives two cells, which the size check below then reports.
  auto split = [](const std::string& l) {
    std::vector<std::string> cells;
    std::stringstream ss(l);
    for (std::string c; std::getline(ss, c, ',');) cells.push_back(c);
    return cells;
  };
  // A missing or empty file gives no rows and leaves the caller's header untouched, so it shows up
  // in the caller's own checks.
  if (!std::getline(f, line)) return rows;
  names = split(line);
  if (header) *header = names;
  while (std::getline(f, line)) {
    const auto cells = split(line);
    EXPECT_EQ(cells.size(), names.size()) << line;
    std::map<std::string, std::string> row;
    // Stops at the shorter of the two, so a short row simply lacks its last columns, and reading
    // one of them later with at() throws.
    for (size_t i = 0; i < names.size() && i < cells.size(); ++i) row[names[i]] = cells[i];
    rows.push_back(row);
  }
  return rows;
}

// Throws when the column is missing or does not start with a number, which gtest reports as a
// failure of the running test.
int Int(const std::map<std::string, std::string>& row, const std::string& key) { return std::stoi(row.at(key)); }

struct ToolRun {
  cptest::ChildResult child;
  std::filesystem::path out;
};

// Tries the python3 on the PATH first, then the system's own. The exit status is 0 only if the
// import worked, and the output is discarded.
bool HasMatplotlib() {
  return std::system("python3 -c 'import matplotlib' >/dev/null 2>&1") == 0 ||
         std::system("/usr/bin/python3 -c 'import matplotlib' >/dev/null 2>&1") == 0;
}

// Runs the tool once for each game before the first test, then lets all the tests read the same
// output. The parameter is the game's name and picks the run, so tests must not change the files.
class AnalyzeRun : public ::testing::TestWithParam<std::string> {
 protected:
  static void SetUpTestSuite() {
    dir_ = new cptest::TempDir("analyze-run");
    for (const std::string game : {"candy", "score"}) {
      ToolRun& r = (*runs_)[game];
      r.out = *dir_ / game;
      cptest::ChildOptions o;
      // Replaces the default limit of 60 seconds. Past it run_child kills the tool and sets
      // timed_out, which the first test checks.
      o.timeout = std::chrono::seconds(240);
      // Thirty games from seed 7 on, so seeds 7 to 36. The tests below rely on both numbers.
      r.child = cptest::run_child(
          CANDY_ANALYZE, {"--game", game, "--games", "30", "--jobs", "4", "--seed", "7", "--out", r.out.string()}, o);
    }
  }
  // Deletes the output folders of both runs, so the paths kept in runs_ are good only while the
  // suite is running.
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  // Indexing adds an empty run for a name SetUpTestSuite did not fill, and its exit code of -1
  // then fails the test.
  static const ToolRun& Get(const std::string& game) { return (*runs_)[game]; }

  static cptest::TempDir* dir_;
  static std::map<std::string, ToolRun>* runs_;
};
cptest::TempDir* AnalyzeRun::dir_ = nullptr;
std::map<std::string, ToolRun>* AnalyzeRun::runs_ = new std::map<std::string, ToolRun>;

TEST_P(AnalyzeRun, EndsCleanlyAndPrintsTheSummary) {
  const ToolRun& r = Get(GetParam());
  ASSERT_FALSE(r.child.timed_out);
  EXPECT_EQ(r.child.exit_code, 0) << r.child.out << r.child.err;
  EXPECT_NE(r.child.out.find(GetParam() + " game: 30 of 30 games ended"), std::string::npos) << r.child.out;
  EXPECT_NE(r.child.out.find("candies per 50 credits: "), std::string::npos) << r.child.out;
  // Not a terminal: plain progress lines, the last at 100%.
  EXPECT_NE(r.child.err.find("30/30 games (100%)"), std::string::npos) << r.child.err;
}

TEST_P(AnalyzeRun, GamesFollowTheRulesOfTheirGame) {
  const bool candy = GetParam() == "candy";
  const ToolRun& r = Get(GetParam());
  std::vector<std::string> header;
  const auto games = ReadCsv(r.out / "games.csv", &header);
  ASSERT_EQ(games.size(), 30u);
  // The expected header in full and in order. Only the second column differs between the games.
  std::vector<std::string> want = {"seed", candy ? "filled_holes" : "score", "band", "candies", "launches"};
  for (int h = 1; h <= 16; ++h) want.push_back("hole" + std::to_string(h));
  want.push_back("held");
  want.push_back("game_seconds");
  EXPECT_EQ(header, want);
  for (size_t i = 0; i < games.size(); ++i) {
    const auto& g = games[i];
    SCOPED_TRACE("seed " + g.at("seed"));
    // Rows must come in seed order even though four jobs played the games.
    EXPECT_EQ(Int(g, "seed"), 7 + static_cast<int>(i));
    // Balls still held count towards the total but fill no hole and score nothing.
    int balls = Int(g, "held"), filled = 0, score = 0;
    for (int h = 1; h <= 16; ++h) {
      const int n = Int(g, "hole" + std::to_string(h));
      balls += n;
      filled += n > 0;
      // Only holes 1 to 10 score, and the table starts at 0: two balls in hole 3 add twice
      // kHoldScore[2]. Balls in holes 11 to 16 add nothing.
      if (h <= 10) score += n * score_screen::kHoldScore[static_cast<size_t>(h - 1)];
    }
    // Every ball is at rest when the result shows.
    EXPECT_EQ(balls, candy ? 16 : 10);
    EXPECT_GT(std::stod(g.at("game_seconds")), 10.0);
    if (candy) {
      EXPECT_EQ(Int(g, "filled_holes"), filled);
      EXPECT_EQ(Int(g, "band"), filled);
      // The payout table starts at one filled hole, so 5 filled holes read entry 4.
      EXPECT_EQ(Int(g, "candies"), analyze::kCandyPayout[static_cast<size_t>(filled - 1)]);
    } else {
      EXPECT_EQ(Int(g, "score"), score);
      // Integer division makes bands 50 points wide: a score of 130 falls in band 2.
      EXPECT_EQ(Int(g, "band"), score / 50);
      // Band 0 holds scores from 0 to 49, but a score of exactly 0 pays nothing, so the table is
      // read only above 0.
      EXPECT_EQ(Int(g, "candies"), score > 0 ? score_screen::kCandyNum[static_cast<size_t>(score / 50)] : 0);
    }
  }
}

TEST_P(AnalyzeRun, LaunchesAgreeWithTheGames) {
  const ToolRun& r = Get(GetParam());
  const auto games = ReadCsv(r.out / "games.csv");
  std::vector<std::string> header;
  const auto launches = ReadCsv(r.out / "launches.csv", &header);
  EXPECT_EQ(header, (std::vector<std::string>{"seed", "launch", "ball", "hold_seconds", "power", "landing", "hole"}));
  std::map<std::string, int> per_seed;
  std::map<std::string, std::map<int, int>> in_hole;
  for (const auto& l : launches) {
    ++per_seed[l.at("seed")];
    const double hold = std::stod(l.at("hold_seconds"));
    // Held for whole frames: from the shortest hold up to one frame past the longest.
    EXPECT_GE(hold, analyze::kShortestHold - 1e-3);
    EXPECT_LE(hold, analyze::kLongestHold + 1.0 / 60 + 1e-3);
    const std::string& landing = l.at("landing");
    EXPECT_TRUE(landing == "hole" || landing == "held" || landing == "fell_back") << landing;
    if (landing == "hole") {
      EXPECT_GE(Int(l, "hole"), 1);
      EXPECT_LE(Int(l, "hole"), 16);
      // Only launches that ended in a hole are counted, so a ball that fell back is not counted
      // until a later launch lands it.
      ++in_hole[l.at("seed")][Int(l, "hole")];
    }
  }
  for (const auto& g : games) {
    SCOPED_TRACE("seed " + g.at("seed"));
    // A seed with no launches reads as 0 here and so fails against its row, instead of being
    // passed over.
    EXPECT_EQ(per_seed[g.at("seed")], Int(g, "launches"));
    // Where the launches came to rest is where the balls rest at the result.
    for (int h = 1; h <= 16; ++h) EXPECT_EQ(in_hole[g.at("seed")][h], Int(g, "hole" + std::to_string(h))) << h;
  }
}

// Recomputes the statistics from the raw rows and compares them with the tool's. The values are
// taken by copy because they are sorted here for the percentiles.
void ExpectDescribes(const json& d, std::vector<double> values) {
  ASSERT_FALSE(values.empty());
  std::sort(values.begin(), values.end());
  const double n = static_cast<double>(values.size());
  double sum = 0;
  for (double v : values) sum += v;
  const double mean = sum / n;
  double ss = 0;
  for (double v : values) ss += (v - mean) * (v - mean);
  // The sample deviation divides by n - 1, so at least two values are needed; callers pass one for
  // each of the 30 games.
  const double sd = std::sqrt(ss / (n - 1));
  EXPECT_EQ(d["n"].get<int>(), static_cast<int>(values.size()));
  EXPECT_NEAR(d["mean"].get<double>(), mean, 1e-9);
  EXPECT_NEAR(d["sd"].get<double>(), sd, 1e-9);
  // The bounds get a wider tolerance than the mean, growing with the deviation, which leaves room
  // for 1.96 being a rounded quantile.
  EXPECT_NEAR(d["mean_ci95"][0].get<double>(), mean - 1.96 * sd / std::sqrt(n), 1e-3 * (1 + sd));
  EXPECT_NEAR(d["mean_ci95"][1].get<double>(), mean + 1.96 * sd / std::sqrt(n), 1e-3 * (1 + sd));
  for (int p : {5, 25, 50, 75, 95}) {
    // Percentiles interpolate between neighbouring ranks. For 30 values p25 sits at 0.25 * 29 =
    // 7.25, so it is values[7] plus a quarter of the step to values[8].
    const double at = p / 100.0 * (n - 1);
    const size_t lo = static_cast<size_t>(at);
    const double want = lo + 1 < values.size() ? values[lo] + (values[lo + 1] - values[lo]) * (at - lo) : values[lo];
    EXPECT_NEAR(d["percentiles"][std::to_string(p)].get<double>(), want, 1e-9) << "p" << p;
  }
}

TEST_P(AnalyzeRun, SummaryAgreesWithTheRows) {
  const bool candy = GetParam() == "candy";
  const ToolRun& r = Get(GetParam());
  const auto games = ReadCsv(r.out / "games.csv");
  std::ifstream f(r.out / "summary.json");
  // With exceptions turned off, a missing or malformed file gives a discarded value, which the
  // next line turns into a plain failure.
  const json s = json::parse(f, nullptr, false);
  ASSERT_FALSE(s.is_discarded());
  EXPECT_EQ(s["game"], GetParam());
  EXPECT_EQ(s["games"].get<int>(), 30);
  EXPECT_EQ(s["ended"].get<int>(), 30);
  EXPECT_TRUE(s["unfinished"].empty());
  const std::string result = candy ? "filled_holes" : "score";
  std::vector<double> results, candies, launches;
  std::map<int, int> bands;
  for (const auto& g : games) {
    results.push_back(Int(g, result));
    candies.push_back(Int(g, "candies"));
    launches.push_back(Int(g, "launches"));
    ++bands[Int(g, "band")];
  }
  ExpectDescribes(s[result], results);
  ExpectDescribes(s["candies"], candies);
  ExpectDescribes(s["launches"], launches);
  // The two means are equal because one game counts as 50 credits.
  EXPECT_DOUBLE_EQ(s["candies_per_50_credits"]["mean"].get<double>(), s["candies"]["mean"].get<double>());
  const json& rows = s[candy ? "payout_rows" : "bands"];
  ASSERT_EQ(rows.size(), candy ? 16u : score_screen::kCandyNum.size());
  int counted = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    const json& row = rows[i];
    // Candy rows start at one filled hole and score rows at band 0, so row 4 stands for 5 holes or
    // for band 4.
    const int key = candy ? static_cast<int>(i) + 1 : static_cast<int>(i);
    EXPECT_EQ(row[candy ? "filled_holes" : "band"].get<int>(), key);
    EXPECT_EQ(row["pays"].get<int>(), candy ? analyze::kCandyPayout[i] : score_screen::kCandyNum[i]);
    // A result no game reached reads as 0, so its row must still be there with 0 games and a share
    // of 0.
    const int k = bands[key];
    counted += k;
    EXPECT_EQ(row["games"].get<int>(), k) << key;
    EXPECT_NEAR(row["share"].get<double>(), k / 30.0, 1e-12);
    // The share may touch a bound, as it does at 0 games where the lower one is 0, but the
    // interval must still have some width.
    EXPECT_LE(row["share_ci95"][0].get<double>(), k / 30.0);
    EXPECT_GE(row["share_ci95"][1].get<double>(), k / 30.0);
    EXPECT_GT(row["share_ci95"][1].get<double>(), row["share_ci95"][0].get<double>());
  }
  EXPECT_EQ(counted, 30) << "every game falls in one row of the table";
  if (candy) {
    EXPECT_EQ(s["payout_mismatches"].get<int>(), 0);
  }
}

TEST_P(AnalyzeRun, ChartsAreDrawnWhenMatplotlibIsThere) {
  const ToolRun& r = Get(GetParam());
  if (!HasMatplotlib()) {
    // Checked before skipping, so even without matplotlib the test demands that the tool reported
    // the missing charts.
    EXPECT_NE(r.child.out.find("charts: not made"), std::string::npos) << r.child.out;
    GTEST_SKIP() << "no matplotlib: the tool said how to make the charts";
  }
  const std::string first = GetParam() == "candy" ? "filled_holes" : "score";
  for (const std::string& chart : {first, std::string("candies"), std::string("launches")}) {
    SCOPED_TRACE(chart);
    std::ifstream png(r.out / (chart + ".png"), std::ios::binary);
    // Zeroed first, so a missing or short file fails the comparison instead of reading leftover
    // bytes. The letters PNG are bytes 1 to 3 of the signature.
    char magic[8] = {};
    png.read(magic, 8);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    EXPECT_GT(std::filesystem::file_size(r.out / (chart + ".png")), 5000u);
    std::ifstream svg(r.out / (chart + ".svg"));
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(svg)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("<svg"), std::string::npos);
  }
}

// These names must match the ones SetUpTestSuite runs, because each is used as a key into runs_.
INSTANTIATE_TEST_SUITE_P(BothGames, AnalyzeRun, ::testing::Values("candy", "score"));

}  // namespace
