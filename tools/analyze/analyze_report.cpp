// The summary of the games and the files it is written to.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <vector>

#include "analyze/analyze.h"
#include "game/games.h"

namespace analyze {

using nlohmann::json;

namespace {

// The two-sided 95% point of the standard normal distribution. Describe uses it for the interval
// of a mean and WilsonInterval for the interval of a share.
constexpr double kZ95 = 1.959963984540054;

// Every figure from the counts alone, walked in value order, so the same games give the same
// bits however they were split into shards.
json Describe(const Histogram& h, double scale = 1) {
  // Whole numbers add up exactly in any order. The sum of squares further down is in doubles,
  // where the order of the additions can change the last bits; that is why the walk by value
  // matters.
  int64_t n = 0, sum = 0;
  for (const auto& [v, c] : h) {
    n += c;
    sum += v * c;
  }
  // With no games there is no mean to divide for and no first or last entry to read. The object
  // then holds "n" alone, and callers test for "mean" before they read any other figure.
  if (n == 0) return json{{"n", 0}};
  const double mean = static_cast<double>(sum) / static_cast<double>(n) / scale;
  double squares = 0;
  // The second pass needs the finished mean. For one game of 2 and three of 4, n is 4 and the mean
  // 3.5; the squares are 2.25 + 3 x 0.25 = 3, so sd is sqrt(3 / 3) = 1.
  for (const auto& [v, c] : h) {
    const double d = static_cast<double>(v) / scale - mean;
    squares += static_cast<double>(c) * d * d;
  }
  // The sample standard deviation; a single game has none.
  const double sd = n > 1 ? std::sqrt(squares / static_cast<double>(n - 1)) : 0.0;
  // Half the width of the normal interval around the mean: in the example above 1.96 x 1 / 2,
  // about 0.98. A single game has sd 0, so its interval shrinks to the mean itself.
  const double half = kZ95 * sd / std::sqrt(static_cast<double>(n));
  // The value of the k-th smallest game (from 0).
  auto at = [&](int64_t k) {
    // Counts are added up until they pass k. With one game of 2 and three of 4, k = 0 stops at 2
    // because 0 < 1, and k = 1 stops at 4 because 1 < 4.
    int64_t below = 0;
    for (const auto& [v, c] : h) {
      below += c;
      if (k < below) return static_cast<double>(v) / scale;
    }
    // A k below n returns inside the loop, and the ranks asked for further down are capped at n -
    // 1.
    return static_cast<double>(h.rbegin()->first) / scale;
  };
  json d;
  d["n"] = n;
  d["mean"] = mean;
  d["sd"] = sd;
  d["mean_ci95"] = {mean - half, mean + half};
  d["min"] = static_cast<double>(h.begin()->first) / scale;
  d["max"] = static_cast<double>(h.rbegin()->first) / scale;
  json p;
  for (int q : {5, 25, 50, 75, 95}) {
    // Linear interpolation between the two neighbouring ranks, the same rule as Percentile but
    // without expanding the counts into a sorted list. For the values 2, 4, 4, 4 and q = 25, pos
    // is 0.75, between ranks 0 and 1, which gives 2 + 2 x 0.75 = 3.5.
    const double pos = q / 100.0 * static_cast<double>(n - 1);
    const int64_t lo = static_cast<int64_t>(std::floor(pos));
    // The cap matters for a single game, where pos is 0 and rank 1 does not exist.
    const int64_t hi = std::min(lo + 1, n - 1);
    const double a = at(lo), b = at(hi);
    p[std::to_string(q)] = a + (b - a) * (pos - static_cast<double>(lo));
  }
  d["percentiles"] = p;
  return d;
}

// Per row of `table`: its games, share, and what it adds to the mean candies of a game
// (pays x share), each with its 95% interval; the games' candies under the table; the games
// past its last row.
json ScoreWith(const RunPlan& plan, const Tally& t, const PayTable& table) {
  const bool candy = plan.game->result == games::Result::FilledHoles;
  std::map<int, int64_t> in_row;
  Histogram candies;
  int64_t beyond = 0;
  // A result outside the table is counted in `beyond` but still enters `candies` with whatever
  // Pays gives for it, so the mean is taken over all the results and not just over those the table
  // covers.
  for (const auto& [result, n] : t.result) {
    const int row = RowOf(plan.game, static_cast<int>(result));
    if (table.Covers(row))
      in_row[row] += n;
    else
      beyond += n;
    candies[table.Pays(row)] += n;
  }
  json rows = json::array();
  for (int row = table.first; row <= table.Last(); ++row) {
    // Looking up a row that no game reached inserts a zero, so the row still appears in the output
    // with no games and an interval of its own.
    const int64_t k = in_row[row];
    // Shares are out of the games that ended, not of those played. With none ended the share is 0
    // and the interval is [0, 1].
    const auto ci = WilsonInterval(k, t.ended);
    const double share = t.ended > 0 ? static_cast<double>(k) / static_cast<double>(t.ended) : 0.0;
    const int pays = table.Pays(row);
    json r;
    if (candy) {
      r["filled_holes"] = row;
    } else {
      r["band"] = row;
      const int width = plan.game->band_width;
      // Both ends are inclusive: with a width of 50, band 3 holds the scores 150 to 199.
      r["scores"] = {row * width, row * width + width - 1};
    }
    r["pays"] = pays;
    r["games"] = k;
    r["share"] = share;
    r["share_ci95"] = {ci[0], ci[1]};
    // A row that pays 20 and takes a tenth of the games adds 2 candies to the mean. The pay is a
    // constant, so the interval of the share is simply multiplied by it.
    r["contributes"] = pays * share;
    r["contributes_ci95"] = {pays * ci[0], pays * ci[1]};
    rows.push_back(r);
  }
  // Without any ended game Describe gives no mean; the field is then written as null rather than
  // left out.
  const json d = Describe(candies);
  return json{{"table", table.name},
              {"rows", rows},
              {"candies_per_50_credits",
               d.contains("mean") ? json{{"mean", d["mean"]}, {"ci95", d["mean_ci95"]}} : json{{"mean", nullptr}}},
              {"beyond_table", beyond}};
}

}  // namespace

// Percentile p (0 to 100) of values that must already be in ascending order. The rank may fall
// between two values and is interpolated: for 10, 20, 40 and p = 75 it is 1.5, halfway from 20 to
// 40, so the result is 30. An empty list gives 0.
double Percentile(const std::vector<double>& sorted, double p) {
  if (sorted.empty()) return 0;
  const double at = p / 100.0 * static_cast<double>(sorted.size() - 1);
  const size_t lo = static_cast<size_t>(std::floor(at));
  // At p = 100 `lo` is already the last index; the cap keeps `hi` inside the list.
  const size_t hi = std::min(lo + 1, sorted.size() - 1);
  return sorted[lo] + (sorted[hi] - sorted[lo]) * (at - static_cast<double>(lo));
}

// The Wilson score interval for k successes in n trials. Unlike the plain p plus or minus z x sd,
// it keeps a width when k is 0 or n: 0 of 10 gives about [0, 0.278], and 5 of 10 gives about
// [0.237, 0.763]. Without trials nothing is known, so the whole range [0, 1] comes back.
std::array<double, 2> WilsonInterval(int64_t k, int64_t n) {
  if (n <= 0) return {0, 1};
  const double nn = static_cast<double>(n), p = static_cast<double>(k) / nn, z2 = kZ95 * kZ95;
  // The centre is pulled from p towards one half, strongly for few trials and hardly at all for
  // many.
  const double centre = (p + z2 / (2 * nn)) / (1 + z2 / nn);
  const double half = kZ95 * std::sqrt(p * (1 - p) / nn + z2 / (4 * nn * nn)) / (1 + z2 / nn);
  // No successes (or no failures) pins that end of the interval exactly.
  return {k == 0 ? 0.0 : std::max(0.0, centre - half), k == n ? 1.0 : std::min(1.0, centre + half)};
}

// Builds the summary from the tally and the plan alone, without the single game records, so a
// merged run and a run in one process go through the same code. PrintSummary reads these keys back
// by name; a key renamed here must be renamed there too.
json Summarize(const RunPlan& plan, bool cut_short, const Tally& t) {
  const bool candy = plan.game->result == games::Result::FilledHoles;
  json unfinished = json::array();
  // The seed is kept with the reason because PlayGame seeds its runtime with it, so that one game
  // can be played again alone.
  for (const auto& [seed, why] : t.unfinished) unfinished.push_back({{"seed", seed}, {"why", why}});

  json s;
  s["game"] = std::string(app::auto_game_name(plan.game));
  s["first_seed"] = plan.first_seed;
  s["games"] = t.played;
  s["cut_short"] = cut_short;
  // Present only in a run that was cut short; PrintSummary reads it under the same condition.
  if (cut_short) s["games_asked"] = plan.games;
  s["ended"] = t.ended;
  s["unfinished"] = unfinished;
  s["cost_per_game"] = kGameCost;
  s["player"] = {{"hold_seconds", plan.holds.ToJson()},
                 {"ads", "fill, closing by themselves"},
                 {"runtime", "one fresh headless runtime per game, in-memory store"}};
  s[candy ? "filled_holes" : "score"] = Describe(t.result);
  s["candies"] = Describe(t.candies);
  s["launches"] = Describe(t.launches);
  // Lengths are tallied in whole frames and divided by the frame rate here, so their sum stays
  // exact.
  s["game_seconds"] = Describe(t.game_frames, kFramesPerSecond);
  // A game costs 50 credits, so the candies of one game are the candies per 50 credits.
  s["candies_per_50_credits"] = s["candies"].contains("mean")
                                    ? json{{"mean", s["candies"]["mean"]}, {"ci95", s["candies"]["mean_ci95"]}}
                                    : json{{"mean", nullptr}};

  // Every payout row (filled holes 1 to 16) or score band, reached or not.
  const json own = ScoreWith(plan, t, OwnTable(plan.game));
  // The rows and the count past the table come from `own`, while the candy figures above come from
  // t.candies.
  s[candy ? "payout_rows" : "bands"] = own["rows"];
  if (candy) s["payout_mismatches"] = t.mismatches;
  if (!plan.game->hole_scores.empty())
    s["hole_scores"] = std::vector<int32_t>(plan.game->hole_scores.begin(), plan.game->hole_scores.end());
  // Bands past the table's end (none should be reachable).
  s["beyond_table"] = own["beyond_table"];
  // The recorded results are paid again under each extra table; no game is replayed. Without extra
  // tables the array is empty.
  json what_if = json::array();
  for (const PayTable& table : plan.tables) what_if.push_back(ScoreWith(plan, t, table));
  s["what_if"] = what_if;
  return s;
}

namespace {

// Prints the rows built by ScoreWith, with shares turned into percent. The widths in the two
// formats must match the heading lines.
void PrintRows(const json& rows, bool candy, std::ostream& out) {
  char line[240], interval[64];
  out << (candy ? "filled holes  pays   games    share  95% interval        adds to mean  95% interval\n"
                : "band  scores    pays   games    share  95% interval        adds to mean  95% interval\n");
  for (const json& row : rows) {
    const double share = row["share"].get<double>() * 100;
    const double lo = row["share_ci95"][0].get<double>() * 100, hi = row["share_ci95"][1].get<double>() * 100;
    // Formatted apart so that it can be padded as one column: the widest text, "[100.00%,
    // 100.00%]", is 18 characters long, the width used below.
    std::snprintf(interval, sizeof interval, "[%.2f%%, %.2f%%]", lo, hi);
    const long long games = row["games"].get<long long>();
    const double adds = row["contributes"].get<double>();
    const double alo = row["contributes_ci95"][0].get<double>(), ahi = row["contributes_ci95"][1].get<double>();
    if (candy)
      std::snprintf(line, sizeof line, "%12d  %4d  %6lld  %6.2f%%  %-18s  %12.3f  [%.3f, %.3f]\n",
                    row["filled_holes"].get<int>(), row["pays"].get<int>(), games, share, interval, adds, alo, ahi);
    else
      std::snprintf(line, sizeof line, "%4d  %3d-%-3d  %4d  %6lld  %6.2f%%  %-18s  %12.3f  [%.3f, %.3f]\n",
                    row["band"].get<int>(), row["scores"][0].get<int>(), row["scores"][1].get<int>(),
                    row["pays"].get<int>(), games, share, interval, adds, alo, ahi);
    out << line;
  }
}

}  // namespace

void PrintSummary(const json& s, std::ostream& out) {
  // The summary holds just the game's name; the lookup tells whether its rows are filled holes or
  // bands, and so which keys to read.
  const games::Game* game = games::Find(s["game"].get<std::string>());
  if (!game) {
    out << "a summary of no game this build knows: " << s["game"].get<std::string>() << "\n";
    return;
  }
  const bool candy = game->result == games::Result::FilledHoles;
  char line[240];
  std::snprintf(line, sizeof line, "%s game: %lld of %lld games ended\n", s["game"].get<std::string>().c_str(),
                s["ended"].get<long long>(), s["games"].get<long long>());
  out << line;
  if (s["cut_short"].get<bool>())
    out << "cut short: " << s["games"].get<long long>() << " of " << s["games_asked"].get<long long>()
        << " games played before the run was stopped\n";
  out << "holds: " << s["player"]["hold_seconds"]["words"].get<std::string>() << " (--holds "
      << s["player"]["hold_seconds"]["model"].get<std::string>() << ")\n";
  const json& c = s["candies"];
  // Without a mean the figures, rows and what-if tables have nothing to print, and just the
  // heading lines and the list of unfinished games come out.
  if (c.contains("mean")) {
    const json& r = s[candy ? "filled_holes" : "score"];
    // Needs a full object from Describe, not the one that holds "n" alone.
    auto describe = [&](const char* name, const json& d) {
      std::snprintf(line, sizeof line,
                    "%-14s mean %8.3f [%.3f, %.3f]  sd %8.3f  p5 %g p25 %g p50 %g p75 %g p95 %g\n", name,
                    d["mean"].get<double>(), d["mean_ci95"][0].get<double>(), d["mean_ci95"][1].get<double>(),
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
    PrintRows(s[candy ? "payout_rows" : "bands"], candy, out);
    for (const json& w : s["what_if"]) {
      const json& m = w["candies_per_50_credits"];
      std::snprintf(line, sizeof line, "what if the table were %s: candies per 50 credits %.3f [%.3f, %.3f]\n",
                    w["table"].get<std::string>().c_str(), m["mean"].get<double>(), m["ci95"][0].get<double>(),
                    m["ci95"][1].get<double>());
      out << line;
      PrintRows(w["rows"], candy, out);
      if (w["beyond_table"].get<long long>() > 0)
        out << "past its last row: " << w["beyond_table"].get<long long>() << " games (paid 0)\n";
    }
    // `candy` has to be tested first, because Summarize writes payout_mismatches for that kind of
    // game alone.
    if (candy && s["payout_mismatches"].get<long long>() > 0)
      out << "payout mismatches: " << s["payout_mismatches"].get<long long>() << " games paid otherwise than the table\n";
    if (s["beyond_table"].get<long long>() > 0)
      out << "beyond the table: " << s["beyond_table"].get<long long>() << " games\n";
  }
  // Outside the block above, so the reasons are shown even when not a single game ended.
  for (const json& u : s["unfinished"])
    out << "did not end: seed " << u["seed"].get<uint64_t>() << ": " << u["why"].get<std::string>() << "\n";
}

// Fills a neighbour file, games.csv.part for games.csv, and renames it over the target once it is
// complete, so a reader never finds a half-written target and a failed write leaves the old one in
// place. `fill` returns an empty string or the reason it gave up; so does this function.
std::string WriteFileAtomically(const std::filesystem::path& file,
                                const std::function<std::string(std::ostream&)>& fill) {
  std::filesystem::path part = file;
  part += ".part";
  std::error_code ec;
  std::string why;
  {
    // The block ends the stream's life before the rename or the removal.
    std::ofstream f(part, std::ios::binary | std::ios::trunc);
    if (!f) return "cannot open " + part.string();
    why = fill(f);
    // Buffered data may reach the disk only now, so the stream's state is tested after flush and
    // close. A reason given by `fill` comes before a write error.
    f.flush();
    f.close();
    if (why.empty() && !f) why = "cannot write " + file.string();
  }
  if (why.empty()) {
    std::filesystem::rename(part, file, ec);
    if (ec) why = "cannot rename " + part.string() + " to " + file.string() + ": " + ec.message();
  }
  if (!why.empty()) std::filesystem::remove(part, ec);
  return why;
}

// One line per ended game. The hole columns follow g.balls, whose first entry is hole 1, and the
// header must keep the order of the values below, since WriteMergedCsvs joins files by comparing
// their headers alone.
std::string WriteGamesCsv(const std::filesystem::path& file, app::AutoGame game, const std::vector<GameRecord>& games) {
  return WriteFileAtomically(file, [&](std::ostream& f) {
    f << "seed," << (game->result == games::Result::FilledHoles ? "filled_holes" : "score") << ",band,candies,launches";
    for (int h = 1; h <= kHoles; ++h) f << ",hole" << h;
    f << ",held,game_seconds\n";
    char seconds[32];
    for (const GameRecord& g : games) {
      // PlayGame fills in the result and the launches after a game has ended; other records have
      // nothing to list.
      if (!g.ended) continue;
      f << g.seed << ',' << g.result << ',' << g.band << ',' << g.candies << ',' << g.launches.size();
      for (int b : g.balls) f << ',' << b;
      std::snprintf(seconds, sizeof seconds, "%.3f", g.game_seconds);
      f << ',' << g.held << ',' << seconds << '\n';
    }
    return std::string();
  });
}

// One line per launch, tied to games.csv by the seed. The launch number counts from 1, while the
// ball is the index it was fired with, so the two can drift apart: if ball 3 falls back after
// launch 4, launch 5 names ball 3 again.
std::string WriteLaunchesCsv(const std::filesystem::path& file, const std::vector<GameRecord>& games) {
  return WriteFileAtomically(file, [&](std::ostream& f) {
    f << "seed,launch,ball,hold_seconds,power,landing,hole\n";
    char hold[32];
    for (const GameRecord& g : games) {
      if (!g.ended) continue;
      for (size_t i = 0; i < g.launches.size(); ++i) {
        const LaunchRecord& l = g.launches[i];
        std::snprintf(hold, sizeof hold, "%.4f", static_cast<double>(l.hold_seconds));
        f << g.seed << ',' << i + 1 << ',' << l.ball << ',' << hold << ',' << l.power << ','
          << landing_name(l.landing) << ',' << l.hole << '\n';
      }
    }
    return std::string();
  });
}

std::string WriteJson(const std::filesystem::path& file, const json& value) {
  return WriteFileAtomically(file, [&](std::ostream& f) {
    f << value.dump(2) << '\n';
    return std::string();
  });
}

// Joins the shards' rows in the order of merged.in_order, unparsed and under a single header. The
// first error ends the work and is returned; a games.csv finished by then stays in place.
std::string WriteMergedCsvs(const std::filesystem::path& out, const Merged& merged) {
  for (const char* name : {"games.csv", "launches.csv"}) {
    const std::string why = WriteFileAtomically(out / name, [&](std::ostream& f) {
      std::string first_header;
      for (const std::filesystem::path& shard : merged.in_order) {
        const std::filesystem::path file = shard / name;
        std::ifstream in(file, std::ios::binary);
        std::string header;
        if (!in || !std::getline(in, header)) return "cannot read " + file.string();
        // An empty string stands for "no header yet", so the first shard sets the columns that the
        // others must match.
        if (first_header.empty()) {
          first_header = header;
          f << header << '\n';
        } else if (header != first_header) {
          return file.string() + " has other columns than " + (merged.in_order.front() / name).string();
        }
        // Inserting an empty stream would mark the output failed.
        if (in.peek() != std::char_traits<char>::eof()) f << in.rdbuf();
        // Reaching the end of a shard that holds just a header is no error; badbit marks a real
        // read failure.
        if (in.bad()) return "cannot read " + file.string();
      }
      return std::string();
    });
    if (!why.empty()) return why;
  }
  return {};
}

}  // namespace analyze
