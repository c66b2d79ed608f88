// The summary of the games and the files it is written to.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <ostream>

#include "analyze/analyze.h"
#include "game/score/cs_play_score_ball.h"
#include "game/score/score_screen.h"

namespace analyze {

using nlohmann::json;

namespace {

// The two-sided 95% point of the standard normal distribution, shared by the interval around a
// mean in Describe and by WilsonInterval, so both report the same confidence level.
constexpr double kZ95 = 1.959963984540054;

// Takes its values by copy because it sorts them. An empty set gives an object holding only "n":
// 0, so readers test for "mean" before they use any other key.
json Describe(std::vector<double> values) {
  json d;
  const size_t n = values.size();
  if (n == 0) return json{{"n", 0}};
  // Percentile needs ascending order, and min and max are read from the two ends.
  std::sort(values.begin(), values.end());
  const double mean = std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(n);
  double squares = 0;
  for (double v : values) squares += (v - mean) * (v - mean);
  // The sample standard deviation; a single game has none.
  const double sd = n > 1 ? std::sqrt(squares / static_cast<double>(n - 1)) : 0.0;
  // Half the width of the normal interval for the mean: with sd 10 over 100 games it is about
  // 1.96. For a single game sd is 0, so both ends of the interval equal the mean.
  const double half = kZ95 * sd / std::sqrt(static_cast<double>(n));
  d["n"] = n;
  d["mean"] = mean;
  d["sd"] = sd;
  d["mean_ci95"] = {mean - half, mean + half};
  d["min"] = values.front();
  d["max"] = values.back();
  json p;
  // The keys are strings such as "5" and "95", and PrintSummary looks them up by the same text, so
  // a percentile dropped here must go there too.
  for (int q : {5, 25, 50, 75, 95}) p[std::to_string(q)] = Percentile(values, q);
  d["percentiles"] = p;
  return d;
}

}  // namespace

// Places p on the index range 0 to size - 1 and blends the two neighbours. For {10, 20, 30, 40}
// and p = 25 the position is 0.75, which gives 10 + 10 * 0.75 = 17.5. An empty input gives 0.
double Percentile(const std::vector<double>& sorted, double p) {
  if (sorted.empty()) return 0;
  const double at = p / 100.0 * static_cast<double>(sorted.size() - 1);
  const size_t lo = static_cast<size_t>(std::floor(at));
  // At p = 100 lo is already the last index, so without this limit hi would point past the end.
  const size_t hi = std::min(lo + 1, sorted.size() - 1);
  return sorted[lo] + (sorted[hi] - sorted[lo]) * (at - static_cast<double>(lo));
}

// Unlike mean ± error, this interval keeps a useful width when k is 0 or n: 0 of 10 gives about 0
// to 0.278. With no trials nothing is known, so the answer is the whole range 0 to 1.
std::array<double, 2> WilsonInterval(int k, int n) {
  if (n <= 0) return {0, 1};
  const double nn = n, p = k / nn, z2 = kZ95 * kZ95;
  const double centre = (p + z2 / (2 * nn)) / (1 + z2 / nn);
  const double half = kZ95 * std::sqrt(p * (1 - p) / nn + z2 / (4 * nn * nn)) / (1 + z2 / nn);
  // No successes (or no failures) pins that end of the interval exactly.
  return {k == 0 ? 0.0 : std::max(0.0, centre - half), k == n ? 1.0 : std::min(1.0, centre + half)};
}

// Only ended games enter the statistics and the shares; "games" still counts them all, and the
// rest go to "unfinished" with their reason. The game's result kind decides which keys are
// written, and PrintSummary reads them back by name.
json Summarize(app::AutoGame game, uint64_t first_seed, const std::vector<GameRecord>& games) {
  const bool candy = game->result == games::Result::FilledHoles;
  std::vector<double> result, candies, launches, seconds;
  json unfinished = json::array();
  int mismatches = 0;
  for (const GameRecord& g : games) {
    if (!g.ended) {
      unfinished.push_back({{"seed", g.seed}, {"why", g.why}});
      continue;
    }
    result.push_back(g.result);
    candies.push_back(g.candies);
    launches.push_back(static_cast<double>(g.launches.size()));
    seconds.push_back(g.game_seconds);
    // The range tests come first so that the table is indexed only with a band from 1 to 16. Band
    // 3 must pay 200, for example; a band outside the table counts as a mismatch whatever it paid.
    if (candy && (g.band < 1 || g.band > kHoles || kCandyPayout[static_cast<size_t>(g.band - 1)] != g.candies))
      ++mismatches;
  }
  const int n = static_cast<int>(result.size());

  json s;
  s["game"] = std::string(app::auto_game_name(game));
  s["first_seed"] = first_seed;
  s["games"] = games.size();
  s["ended"] = n;
  s["unfinished"] = unfinished;
  s["cost_per_game"] = kGameCost;
  s["player"] = {{"hold_seconds", {{"distribution", "uniform"}, {"min", kShortestHold}, {"max", kLongestHold}}},
                 {"ads", "fill, closing by themselves"},
                 {"runtime", "one fresh headless runtime per game, in-memory store"}};
  s[candy ? "filled_holes" : "score"] = Describe(result);
  s["candies"] = Describe(candies);
  s["launches"] = Describe(launches);
  s["game_seconds"] = Describe(seconds);
  // A game costs 50 credits, so the candies of one game are the candies per 50 credits.
  s["candies_per_50_credits"] = s["candies"].contains("mean")
                                    ? json{{"mean", s["candies"]["mean"]}, {"ci95", s["candies"]["mean_ci95"]}}
                                    : json{{"mean", nullptr}};

  // Every payout row (filled holes 1 to 16) or score band, reached or not.
  json rows = json::array();
  const int row_count = candy ? kHoles : static_cast<int>(score_screen::kCandyNum.size());
  for (int i = 0; i < row_count; ++i) {
    // Candy rows count from 1 filled hole and score bands from 0, while i stays the index into
    // either payout table.
    const int row = candy ? i + 1 : i;
    int k = 0;
    // The test for ended matters: an unfinished game keeps its default band of 0 and would
    // otherwise be counted in the lowest score band.
    for (const GameRecord& g : games) k += g.ended && g.band == row;
    const auto ci = WilsonInterval(k, n);
    json r{{"games", k}, {"share", n > 0 ? static_cast<double>(k) / n : 0.0}, {"share_ci95", {ci[0], ci[1]}}};
    if (candy) {
      r["filled_holes"] = row;
      r["pays"] = kCandyPayout[static_cast<size_t>(i)];
    } else {
      r["band"] = row;
      // Both ends are inclusive. The 49 goes with a band width of 50, where band 3 covers 150 to
      // 199, so it must change together with the width.
      r["scores"] = {row * Cs_PlayScoreBall::kBandWidth, row * Cs_PlayScoreBall::kBandWidth + 49};
      r["pays"] = score_screen::kCandyNum[static_cast<size_t>(i)];
    }
    rows.push_back(r);
  }
  s[candy ? "payout_rows" : "bands"] = rows;
  if (candy) s["payout_mismatches"] = mismatches;
  if (!candy) s["hole_scores"] = score_screen::kHoldScore;
  // Bands past the table's end (none should be reachable).
  int beyond = 0;
  // Counts ended games that no row above holds, on either side of the table: for candy a band
  // below 1 or above 16. The row shares add up to 1 only when this is 0.
  for (const GameRecord& g : games) beyond += g.ended && (g.band < (candy ? 1 : 0) || g.band >= (candy ? 17 : row_count));
  s["beyond_table"] = beyond;
  return s;
}

void PrintSummary(const json& s, std::ostream& out) {
  const bool candy = s["game"] == "candy";
  char line[200];
  std::snprintf(line, sizeof line, "%s game: %d of %d games ended\n", s["game"].get<std::string>().c_str(),
                s["ended"].get<int>(), s["games"].get<int>());
  out << line;
  const json& c = s["candies"];
  // With no ended game Describe left out the mean, and the lookups below need it.
  if (!c.contains("mean")) return;
  const json& r = s[candy ? "filled_holes" : "score"];
  auto describe = [&](const char* name, const json& d) {
    std::snprintf(line, sizeof line, "%-14s mean %8.3f [%.3f, %.3f]  sd %8.3f  p5 %g p25 %g p50 %g p75 %g p95 %g\n",
                  name, d["mean"].get<double>(), d["mean_ci95"][0].get<double>(), d["mean_ci95"][1].get<double>(),
                  d["sd"].get<double>(), d["percentiles"]["5"].get<double>(), d["percentiles"]["25"].get<double>(),
                  d["percentiles"]["50"].get<double>(), d["percentiles"]["75"].get<double>(),
                  d["percentiles"]["95"].get<double>());
    out << line;
  };
  describe(candy ? "filled holes" : "score", r);
  describe("candies", c);
  describe("launches", s["launches"]);
  std::snprintf(line, sizeof line, "candies per 50 credits: %.3f [%.3f, %.3f]\n", c["mean"].get<double>(),
                c["mean_ci95"][0].get<double>(), c["mean_ci95"][1].get<double>());
  out << line;
  out << (candy ? "filled holes  pays   games    share  95% interval\n" : "band  scores    pays   games    share  95% interval\n");
  for (const json& row : s[candy ? "payout_rows" : "bands"]) {
    // Shares and their limits are stored as fractions and become percentages only for printing.
    const double share = row["share"].get<double>() * 100;
    const double lo = row["share_ci95"][0].get<double>() * 100, hi = row["share_ci95"][1].get<double>() * 100;
    if (candy)
      std::snprintf(line, sizeof line, "%12d  %4d  %6d  %6.2f%%  [%.2f%%, %.2f%%]\n", row["filled_holes"].get<int>(),
                    row["pays"].get<int>(), row["games"].get<int>(), share, lo, hi);
    else
      std::snprintf(line, sizeof line, "%4d  %3d-%-3d  %4d  %6d  %6.2f%%  [%.2f%%, %.2f%%]\n", row["band"].get<int>(),
                    row["scores"][0].get<int>(), row["scores"][1].get<int>(), row["pays"].get<int>(),
                    row["games"].get<int>(), share, lo, hi);
    out << line;
  }
  // Summarize writes this key for the candy game alone, so the candy test has to come before the
  // lookup.
  if (candy && s["payout_mismatches"].get<int>() > 0)
    out << "payout mismatches: " << s["payout_mismatches"].get<int>() << " games paid otherwise than the table\n";
  if (s["beyond_table"].get<int>() > 0) out << "beyond the table: " << s["beyond_table"].get<int>() << " games\n";
  for (const json& u : s["unfinished"])
    out << "did not end: seed " << u["seed"].get<uint64_t>() << ": " << u["why"].get<std::string>() << "\n";
}

namespace {

// Output is buffered, so a full disk may show only at the flush or close; the state is therefore
// tested after both. Stream errors stick, which means a failed earlier write is reported here as
// well.
std::string Close(std::ofstream& f, const std::filesystem::path& file) {
  f.flush();
  f.close();
  if (!f) return "cannot write " + file.string();
  return {};
}

}  // namespace

std::string WriteGamesCsv(const std::filesystem::path& file, app::AutoGame game, const std::vector<GameRecord>& games) {
  std::ofstream f(file);
  if (!f) return "cannot open " + file.string();
  // The header must keep the order in which the loop writes its fields: result, band, candies,
  // launches, the 16 holes, held, then seconds.
  f << "seed," << (game->result == games::Result::FilledHoles ? "filled_holes" : "score") << ",band,candies,launches";
  for (int h = 1; h <= kHoles; ++h) f << ",hole" << h;
  f << ",held,game_seconds\n";
  char seconds[32];
  for (const GameRecord& g : games) {
    // An unfinished game returns from PlayGame before the watcher fills in its balls, launches and
    // time, so a row for it would hold only defaults.
    if (!g.ended) continue;
    f << g.seed << ',' << g.result << ',' << g.band << ',' << g.candies << ',' << g.launches.size();
    for (int b : g.balls) f << ',' << b;
    std::snprintf(seconds, sizeof seconds, "%.3f", g.game_seconds);
    f << ',' << g.held << ',' << seconds << '\n';
  }
  return Close(f, file);
}

// One row per launch. The launch number counts from 1 within its game, and seed and launch
// together identify a row; the ball does not, since one that fell back is launched again under the
// same index.
std::string WriteLaunchesCsv(const std::filesystem::path& file, const std::vector<GameRecord>& games) {
  std::ofstream f(file);
  if (!f) return "cannot open " + file.string();
  f << "seed,launch,ball,hold_seconds,power,landing,hole\n";
  char hold[32];
  for (const GameRecord& g : games) {
    if (!g.ended) continue;
    for (size_t i = 0; i < g.launches.size(); ++i) {
      const LaunchRecord& l = g.launches[i];
      std::snprintf(hold, sizeof hold, "%.4f", static_cast<double>(l.hold_seconds));
      // The hole column is 0 unless the landing is "hole".
      f << g.seed << ',' << i + 1 << ',' << l.ball << ',' << hold << ',' << l.power << ',' << landing_name(l.landing)
        << ',' << l.hole << '\n';
    }
  }
  return Close(f, file);
}

std::string WriteJson(const std::filesystem::path& file, const json& value) {
  std::ofstream f(file);
  if (!f) return "cannot open " + file.string();
  // The json type keeps object keys sorted as text, not in the order they were set, so percentile
  // "25" is written before "5".
  f << value.dump(2) << '\n';
  return Close(f, file);
}

}  // namespace analyze
