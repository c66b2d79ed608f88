// One run of the tool for each game: its files agree with the rules of the game and with
// each other, and its charts are drawn when matplotlib is there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "analyze/analyze.h"
#include "csv_rows.h"
#include "game/score/score_screen.h"
#include "support/child_process.h"

namespace {

using analyze_test::Int;
using analyze_test::ReadCsv;
using nlohmann::json;

// ---- The tool run once per game, with charts when matplotlib is there ----


struct ToolRun {
  // Stays -1 when the .rc file is missing or empty, so a run that was never made cannot pass for a
  // clean exit.
  int exit_code = -1;
  std::string out, err;
  // The folder with the CSV files, summary.json and the charts; the .rc, .out and .err files lie
  // beside it, not in it.
  std::filesystem::path dir;
};

// Asks the python3 on the PATH first and the system's own only if that import fails, since the two
// may have different packages. The shell's status is 0 only when the import works.
bool HasMatplotlib() {
  return std::system("python3 -c 'import matplotlib' >/dev/null 2>&1") == 0 ||
         std::system("/usr/bin/python3 -c 'import matplotlib' >/dev/null 2>&1") == 0;
}

// The run of each game is made once for the whole suite, before any case, by the CTest
// fixture (run_analysis.cmake): each case runs in a process of its own and only reads it.
class AnalyzeRun : public ::testing::TestWithParam<std::string> {
 protected:
  // For "candy" this reads candy.rc, candy.out and candy.err under ANALYZE_RUN_DIR and points dir
  // at the candy folder. ADD_FAILURE marks the case as failed but does not stop it, so the record
  // is returned either way.
  static ToolRun Get(const std::string& game) {
    ToolRun r;
    const std::filesystem::path base = std::filesystem::path(ANALYZE_RUN_DIR) / game;
    r.dir = base;
    // The suffix is added to the string, because joining it with the path's "/" would name a file
    // inside the folder.
    std::ifstream rc(base.string() + ".rc");
    if (!(rc >> r.exit_code)) ADD_FAILURE() << "no run at " << base << ": run the suite through ctest";
    r.out = cptest::read_file(base.string() + ".out");
    r.err = cptest::read_file(base.string() + ".err");
    return r;
  }
};

TEST_P(AnalyzeRun, EndsCleanlyAndPrintsTheSummary) {
  const ToolRun r = Get(GetParam());
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_NE(r.out.find(GetParam() + " game: 30 of 30 games ended"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("holds: uniform from 0.15 s to 1.3 s (--holds uniform:0.15-1.3)"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("candies per 50 credits: "), std::string::npos) << r.out;
  // Not a terminal: plain progress lines, the last at 100%.
  EXPECT_NE(r.err.find("30/30 games (100%)"), std::string::npos) << r.err;
}

// Recomputes each game's result from its own hole counts, so the result, band and candies columns
// are checked against the balls rather than against each other.
TEST_P(AnalyzeRun, GamesFollowTheRulesOfTheirGame) {
  const bool candy = GetParam() == "candy";
  const ToolRun r = Get(GetParam());
  std::vector<std::string> header;
  const auto games = ReadCsv(r.dir / "games.csv", &header);
  ASSERT_EQ(games.size(), 30u);
  std::vector<std::string> want = {"seed", candy ? "filled_holes" : "score", "band", "candies", "launches"};
  for (int h = 1; h <= 16; ++h) want.push_back("hole" + std::to_string(h));
  want.push_back("held");
  want.push_back("game_seconds");
  EXPECT_EQ(header, want);
  for (size_t i = 0; i < games.size(); ++i) {
    const auto& g = games[i];
    SCOPED_TRACE("seed " + g.at("seed"));
    // Rows come in seed order: row 0 is seed 7 and row 29 is seed 36.
    EXPECT_EQ(Int(g, "seed"), 7 + static_cast<int>(i));
    // The count starts from the held balls: they rest in no hole but still belong to the game's
    // total.
    int balls = Int(g, "held"), filled = 0, score = 0;
    for (int h = 1; h <= 16; ++h) {
      const int n = Int(g, "hole" + std::to_string(h));
      balls += n;
      // Adds one for a hole with any balls in it, however many: three balls in one hole fill one
      // hole.
      filled += n > 0;
      // Only holes 1 to 10 score, and each ball in them counts. The table starts at index 0, so
      // hole 1 reads element 0.
      if (h <= 10) score += n * score_screen::kHoldScore[static_cast<size_t>(h - 1)];
    }
    // Every ball is at rest when the result shows.
    EXPECT_EQ(balls, candy ? 16 : 10);
    EXPECT_GT(std::stod(g.at("game_seconds")), 10.0);
    if (candy) {
      EXPECT_EQ(Int(g, "filled_holes"), filled);
      EXPECT_EQ(Int(g, "band"), filled);
      // The table begins with one filled hole, so 9 filled holes read element 8. The index needs
      // at least one filled hole.
      EXPECT_EQ(Int(g, "candies"), analyze::kCandyPayout[static_cast<size_t>(filled - 1)]);
    } else {
      EXPECT_EQ(Int(g, "score"), score);
      // Integer division makes bands 50 points wide: 149 is in band 2 and 150 in band 3.
      EXPECT_EQ(Int(g, "band"), score / 50);
      // A score of 0 pays nothing whatever the first element holds, while a score of 40, also in
      // band 0, is paid that element.
      EXPECT_EQ(Int(g, "candies"), score > 0 ? score_screen::kCandyNum[static_cast<size_t>(score / 50)] : 0);
    }
  }
}

TEST_P(AnalyzeRun, LaunchesAgreeWithTheGames) {
  const ToolRun r = Get(GetParam());
  const auto games = ReadCsv(r.dir / "games.csv");
  std::vector<std::string> header;
  const auto launches = ReadCsv(r.dir / "launches.csv", &header);
  EXPECT_EQ(header, (std::vector<std::string>{"seed", "launch", "ball", "hold_seconds", "power", "landing", "hole"}));
  std::map<std::string, int> per_seed;
  // Indexing with [] gives 0 for a hole no launch reached, which must match a written 0 in
  // games.csv.
  std::map<std::string, std::map<int, int>> in_hole;
  for (const auto& l : launches) {
    ++per_seed[l.at("seed")];
    const double hold = std::stod(l.at("hold_seconds"));
    // Held for whole frames: from the shortest hold up to one frame past the longest.
    EXPECT_GE(hold, analyze::kShortestHold - 1e-3);
    EXPECT_LE(hold, analyze::kLongestHold + 1.0 / 60 + 1e-3);
    const std::string& landing = l.at("landing");
    EXPECT_TRUE(landing == "hole" || landing == "held" || landing == "fell_back") << landing;
    // The hole column is read only for this landing; other launches count towards the game's
    // launches but towards no hole.
    if (landing == "hole") {
      EXPECT_GE(Int(l, "hole"), 1);
      EXPECT_LE(Int(l, "hole"), 16);
      ++in_hole[l.at("seed")][Int(l, "hole")];
    }
  }
  for (const auto& g : games) {
    SCOPED_TRACE("seed " + g.at("seed"));
    EXPECT_EQ(per_seed[g.at("seed")], Int(g, "launches"));
    // Where the launches came to rest is where the balls rest at the result.
    for (int h = 1; h <= 16; ++h) EXPECT_EQ(in_hole[g.at("seed")][h], Int(g, "hole" + std::to_string(h))) << h;
  }
}

// Works out the statistics afresh from the rows and compares them with the summary's block. It
// takes the values by copy because percentiles need them sorted. A failed ASSERT leaves only this
// helper, and the calling case goes on.
void ExpectDescribes(const json& d, std::vector<double> values) {
  ASSERT_FALSE(values.empty());
  std::sort(values.begin(), values.end());
  const double n = static_cast<double>(values.size());
  double sum = 0;
  for (double v : values) sum += v;
  const double mean = sum / n;
  double ss = 0;
  for (double v : values) ss += (v - mean) * (v - mean);
  // The sample deviation divides by n - 1, so it needs at least two values.
  const double sd = std::sqrt(ss / (n - 1));
  EXPECT_EQ(d["n"].get<int>(), static_cast<int>(values.size()));
  EXPECT_NEAR(d["mean"].get<double>(), mean, 1e-9);
  EXPECT_NEAR(d["sd"].get<double>(), sd, 1e-9);
  // 1.96 is a rounded quantile, so the tolerance grows with the spread to let a more exact one
  // agree.
  EXPECT_NEAR(d["mean_ci95"][0].get<double>(), mean - 1.96 * sd / std::sqrt(n), 1e-3 * (1 + sd));
  EXPECT_NEAR(d["mean_ci95"][1].get<double>(), mean + 1.96 * sd / std::sqrt(n), 1e-3 * (1 + sd));
  for (int p : {5, 25, 50, 75, 95}) {
    // The percentile's place among the sorted values, counted from 0: with 30 values p25 is at
    // 7.25, a quarter of the way from values[7] to values[8].
    const double at = p / 100.0 * (n - 1);
    const size_t lo = static_cast<size_t>(at);
    // The last value has no neighbour above it to interpolate towards, so it is taken as it is.
    const double want = lo + 1 < values.size() ? values[lo] + (values[lo + 1] - values[lo]) * (at - lo) : values[lo];
    EXPECT_NEAR(d["percentiles"][std::to_string(p)].get<double>(), want, 1e-9) << "p" << p;
  }
}

TEST_P(AnalyzeRun, SummaryAgreesWithTheRows) {
  const bool candy = GetParam() == "candy";
  const ToolRun r = Get(GetParam());
  const auto games = ReadCsv(r.dir / "games.csv");
  std::ifstream f(r.dir / "summary.json");
  // With exceptions off, a missing or broken file gives a discarded value, which the next check
  // turns into a plain failure.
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
  // A game stands for 50 credits, so the mean per 50 credits is the mean per game.
  EXPECT_DOUBLE_EQ(s["candies_per_50_credits"]["mean"].get<double>(), s["candies"]["mean"].get<double>());
  const json& rows = s[candy ? "payout_rows" : "bands"];
  ASSERT_EQ(rows.size(), candy ? 16u : score_screen::kCandyNum.size());
  int counted = 0;
  double contributed = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    const json& row = rows[i];
    // Candy rows start at one filled hole and score rows at band 0, so row 0 has key 1 or 0.
    const int key = candy ? static_cast<int>(i) + 1 : static_cast<int>(i);
    EXPECT_EQ(row[candy ? "filled_holes" : "band"].get<int>(), key);
    EXPECT_EQ(row["pays"].get<int>(), candy ? analyze::kCandyPayout[i] : score_screen::kCandyNum[i]);
    // A row no game fell in gets 0 here and is still checked, with a share of 0.
    const int k = bands[key];
    counted += k;
    EXPECT_EQ(row["games"].get<int>(), k) << key;
    EXPECT_NEAR(row["share"].get<double>(), k / 30.0, 1e-12);
    EXPECT_LE(row["share_ci95"][0].get<double>(), k / 30.0);
    EXPECT_GE(row["share_ci95"][1].get<double>(), k / 30.0);
    // The interval must have some width even for a share of 0, where a plain normal approximation
    // would shrink to a point.
    EXPECT_GT(row["share_ci95"][1].get<double>(), row["share_ci95"][0].get<double>());
    // What the row adds to the mean candies of a game, and its interval, scale with its pay.
    const int pays = row["pays"].get<int>();
    // For example, a row that pays 10 and holds 3 of the 30 games adds 1 candy to the mean.
    EXPECT_NEAR(row["contributes"].get<double>(), pays * k / 30.0, 1e-12);
    EXPECT_NEAR(row["contributes_ci95"][0].get<double>(), pays * row["share_ci95"][0].get<double>(), 1e-12);
    EXPECT_NEAR(row["contributes_ci95"][1].get<double>(), pays * row["share_ci95"][1].get<double>(), 1e-12);
    contributed += row["contributes"].get<double>();
  }
  // Without payout mismatches the rows' parts add up to the mean candies.
  EXPECT_NEAR(contributed, s["candies"]["mean"].get<double>(), 1e-9);
  EXPECT_TRUE(s["what_if"].empty());
  EXPECT_FALSE(s["cut_short"].get<bool>());
  EXPECT_EQ(counted, 30) << "every game falls in one row of the table";
  if (candy) {
    EXPECT_EQ(s["payout_mismatches"].get<int>(), 0);
  }
}

TEST_P(AnalyzeRun, ChartsAreDrawnWhenMatplotlibIsThere) {
  const ToolRun r = Get(GetParam());
  // The charts were made or left out when the fixture ran the tool, so this relies on finding the
  // same Python packages now as then.
  if (!HasMatplotlib()) {
    EXPECT_NE(r.out.find("charts: not made"), std::string::npos) << r.out;
    GTEST_SKIP() << "no matplotlib: the tool said how to make the charts";
  }
  const std::string first = GetParam() == "candy" ? "filled_holes" : "score";
  for (const std::string& chart :
       {first, std::string("contributions"), std::string("candies"), std::string("launches")}) {
    SCOPED_TRACE(chart);
    std::ifstream png(r.dir / (chart + ".png"), std::ios::binary);
    // Zeroed, so that a missing or short file fails the comparison instead of reading unset bytes.
    char magic[8] = {};
    png.read(magic, 8);
    // The first byte of a PNG signature is not a letter; the three after it spell the name.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    EXPECT_GT(std::filesystem::file_size(r.dir / (chart + ".png")), 5000u);
    std::ifstream svg(r.dir / (chart + ".svg"));
    // The extra parentheses keep the compiler from reading this as the declaration of a function.
    const std::string text((std::istreambuf_iterator<char>(svg)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("<svg"), std::string::npos);
  }
}

// Each value is both the game's name in the output and the base name of its run's files, so a new
// one needs its run made by the fixture too.
INSTANTIATE_TEST_SUITE_P(BothGames, AnalyzeRun, ::testing::Values("candy", "score"));

}  // namespace
