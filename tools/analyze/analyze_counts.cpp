// The counts of a run, their file, and shards of one run put back together.
#include <algorithm>
#include <cmath>
#include <fstream>

#include "analyze/analyze.h"

namespace analyze {

using nlohmann::json;

namespace {

// Boils played games down to integer counts, stores them as JSON with the plan of their run, and
// puts shards back together. A GameRecord enters through Tally::Add, CountsJson writes the tally,
// ReadCounts rebuilds and checks it, and ReadShards adds up the tallies of the shard folders.
// Because the counts are whole numbers, the order of adding does not change the sums. ReadCounts
// compares the format string in full, so changing it makes files already written unreadable.
constexpr const char* kCountsFormat = "candy-analyze counts 1";

// Folds landing and hole into one number: holes keep 1 to 16, held is 17, fallen back 18,
// unsettled 0. Counts files store these numbers, so renumbering them changes what existing files
// mean.
int Place(const LaunchRecord& l) {
  switch (l.landing) {
    case Landing::Hole: return l.hole;
    case Landing::Held: return kPlaceHeld;
    case Landing::FellBack: return kPlaceFellBack;
    case Landing::Unsettled: return kPlaceUnsettled;
  }
  return kPlaceUnsettled;
}

// Writes [value, count] pairs, since the keys of a JSON object would have to be strings.
json HistogramJson(const Histogram& h) {
  json a = json::array();
  for (const auto& [v, n] : h) a.push_back({v, n});
  return a;
}

// Expects h empty: emplace refuses a value already there, which is how a value repeated in the
// file is caught. On false, h may be partly filled.
bool ReadHistogram(const json& j, Histogram& h) {
  if (!j.is_array()) return false;
  for (const json& e : j) {
    if (!e.is_array() || e.size() != 2 || !e[0].is_number_integer() || !e[1].is_number_integer()) return false;
    if (e[1].get<int64_t>() <= 0 || !h.emplace(e[0].get<int64_t>(), e[1].get<int64_t>()).second) return false;
  }
  return true;
}

}  // namespace

// An unplayed game leaves no trace, and one that did not end goes only into played and unfinished.
// So played stays ended plus unfinished, which ReadCounts checks.
void Tally::Add(app::AutoGame game, const GameRecord& g) {
  if (!g.played) return;
  ++played;
  if (!g.ended) {
    unfinished.emplace_back(g.seed, g.why);
    return;
  }
  ++ended;
  ++result[g.result];
  ++candies[g.candies];
  ++launches[static_cast<int64_t>(g.launches.size())];
  // Rounding, not truncating, keeps a time a hair below a whole frame from losing that frame: 90 s
  // gives 5400.
  ++game_frames[std::llround(g.game_seconds * kFramesPerSecond)];
  // The range test comes first because it guards the index: band 3 reads entry 2, 200 candies.
  // Band 0 counts as a mismatch whatever was paid.
  if (game->result == games::Result::FilledHoles &&
      (g.band < 1 || g.band > kHoles || kCandyPayout[static_cast<size_t>(g.band - 1)] != g.candies))
    ++mismatches;
  for (const LaunchRecord& l : g.launches)
    ++landings[{static_cast<int>(std::lround(l.hold_seconds * kFramesPerSecond)), Place(l)}];
}

void Tally::Add(const Tally& o) {
  played += o.played;
  ended += o.ended;
  // The pairs hold pointers, so the loop's copies still write into this tally's own maps.
  for (auto [h, from] : {std::pair{&result, &o.result}, std::pair{&candies, &o.candies},
                         std::pair{&launches, &o.launches}, std::pair{&game_frames, &o.game_frames}})
    for (const auto& [v, n] : *from) (*h)[v] += n;
  mismatches += o.mismatches;
  for (const auto& [k, n] : o.landings) landings[k] += n;
  unfinished.insert(unfinished.end(), o.unfinished.begin(), o.unfinished.end());
  // Sorted by seed, then reason, so the list comes out the same in whatever order shards are
  // added.
  std::sort(unfinished.begin(), unfinished.end());
}

json CountsJson(const RunPlan& plan, bool cut_short, const Tally& t) {
  json tables = json::array();
  for (const PayTable& p : plan.tables) tables.push_back({{"name", p.name}, {"first", p.first}, {"pays", p.pays}});
  json landings = json::array();
  for (const auto& [k, n] : t.landings) landings.push_back({k.first, k.second, n});
  json unfinished = json::array();
  for (const auto& [seed, why] : t.unfinished) unfinished.push_back({{"seed", seed}, {"why", why}});
  return json{{"format", kCountsFormat},
              {"game", std::string(app::auto_game_name(plan.game))},
              {"first_seed", plan.first_seed},
              {"games", plan.games},
              {"shard", {plan.shard, plan.shards}},
              {"holds", plan.holds.Name()},
              {"tables", tables},
              {"cut_short", cut_short},
              {"played", t.played},
              {"ended", t.ended},
              {"result", HistogramJson(t.result)},
              {"candies", HistogramJson(t.candies)},
              {"launches", HistogramJson(t.launches)},
              {"game_frames", HistogramJson(t.game_frames)},
              {"payout_mismatches", t.mismatches},
              {"landings", landings},
              {"unfinished", unfinished}};
}

// On false, plan, cut_short and t may be half filled and must not be used.
bool ReadCounts(const json& j, RunPlan& plan, bool& cut_short, Tally& t, std::string& error) {
  error = "not a counts file of this version";
  if (!j.is_object() || j.value("format", "") != kCountsFormat) return false;
  try {
    const auto game = app::parse_auto_game(j.at("game").get<std::string>());
    std::string why;
    const auto holds = ParseHoldModel(j.at("holds").get<std::string>(), why);
    const json& shard = j.at("shard");
    // The size is checked here because shard[0] and shard[1] below are unchecked on a const value.
    if (!game || !holds || shard.size() != 2) {
      error = "names an unknown game or hold model";
      return false;
    }
    plan.game = *game;
    plan.holds = *holds;
    plan.first_seed = j.at("first_seed").get<uint64_t>();
    plan.games = j.at("games").get<int64_t>();
    plan.shard = shard[0].get<int>();
    plan.shards = shard[1].get<int>();
    // At least one shard keeps From() and To() from dividing by zero, and ReadShards uses the
    // shard number as an index.
    if (plan.games < 0 || plan.shards < 1 || plan.shard < 0 || plan.shard >= plan.shards) {
      error = "has a bad game count or shard";
      return false;
    }
    plan.tables.clear();
    for (const json& p : j.at("tables"))
      plan.tables.push_back({p.at("name").get<std::string>(), p.at("first").get<int>(), p.at("pays").get<std::vector<int>>()});
    cut_short = j.at("cut_short").get<bool>();
    t = Tally{};
    t.played = j.at("played").get<int64_t>();
    t.ended = j.at("ended").get<int64_t>();
    t.mismatches = j.at("payout_mismatches").get<int64_t>();
    if (!ReadHistogram(j.at("result"), t.result) || !ReadHistogram(j.at("candies"), t.candies) ||
        !ReadHistogram(j.at("launches"), t.launches) || !ReadHistogram(j.at("game_frames"), t.game_frames)) {
      error = "has a bad histogram";
      return false;
    }
    // Rows with the same hold and place are summed, while a histogram refuses a repeated value.
    for (const json& l : j.at("landings")) t.landings[{l.at(0).get<int>(), l.at(1).get<int>()}] += l.at(2).get<int64_t>();
    for (const json& u : j.at("unfinished")) t.unfinished.emplace_back(u.at("seed").get<uint64_t>(), u.at("why").get<std::string>());
  } catch (const json::exception&) {
    error = "lacks a field or has one of the wrong kind";
    return false;
  }
  // Each ended game adds one result, so the results must sum to ended: 98 results and 2 unfinished
  // games need ended 98 and played 100.
  int64_t counted = 0;
  for (const auto& [v, n] : t.result) counted += n;
  if (counted != t.ended || t.ended + static_cast<int64_t>(t.unfinished.size()) != t.played) {
    error = "has counts that do not add up";
    return false;
  }
  return true;
}

std::optional<Merged> ReadShards(const std::vector<std::filesystem::path>& shards, std::string& error) {
  if (shards.empty()) {
    error = "merge needs at least one shard folder";
    return std::nullopt;
  }
  Merged m;
  std::vector<bool> seen;
  std::vector<std::filesystem::path> by_shard;
  for (size_t i = 0; i < shards.size(); ++i) {
    const std::filesystem::path file = shards[i] / "counts.json";
    const std::string where = "shard " + shards[i].string() + ": ";
    std::ifstream in(file);
    if (!in) {
      error = where + "no counts.json in it";
      return std::nullopt;
    }
    // With exceptions off, bad JSON comes back as a discarded value, which has to be tested before
    // ReadCounts sees it.
    const json j = json::parse(in, nullptr, false);
    RunPlan plan;
    bool cut = false;
    Tally t;
    std::string why;
    if (j.is_discarded() || !ReadCounts(j, plan, cut, t, why)) {
      error = where + "counts.json " + (j.is_discarded() ? "is not JSON" : why);
      return std::nullopt;
    }
    if (cut) {
      error = where + "was cut short; play it again";
      return std::nullopt;
    }
    // The ranges meet without gaps: 10 games in 3 shards start at 0, 3 and 6, so the shards hold
    // 3, 3 and 4.
    if (t.played != plan.To() - plan.From()) {
      error = where + "holds " + std::to_string(t.played) + " games, not the " +
              std::to_string(plan.To() - plan.From()) + " of its range";
      return std::nullopt;
    }
    // The first folder given sets the plan the others must match and sizes both lists. Equal shard
    // counts then keep later indices in range. Holds are compared by name, as HoldModel has no ==.
    if (i == 0) {
      m.plan = plan;
      seen.assign(static_cast<size_t>(plan.shards), false);
      by_shard.resize(static_cast<size_t>(plan.shards));
    } else if (plan.game != m.plan.game || plan.first_seed != m.plan.first_seed || plan.games != m.plan.games ||
               plan.shards != m.plan.shards || plan.holds.Name() != m.plan.holds.Name() ||
               plan.tables != m.plan.tables) {
      error = where + "is of another run than " + shards[0].string() +
              " (game, seed, games, shard count, holds and tables must all agree)";
      return std::nullopt;
    }
    if (seen[static_cast<size_t>(plan.shard)]) {
      error = where + "shard " + std::to_string(plan.shard) + "/" + std::to_string(plan.shards) + " is given twice";
      return std::nullopt;
    }
    seen[static_cast<size_t>(plan.shard)] = true;
    by_shard[static_cast<size_t>(plan.shard)] = shards[i];
    m.tally.Add(t);
  }
  for (size_t k = 0; k < seen.size(); ++k)
    if (!seen[k]) {
      error = "shard " + std::to_string(k) + "/" + std::to_string(seen.size()) + " is missing";
      return std::nullopt;
    }
  m.in_order = by_shard;
  // The merged plan becomes shard 0 of 1, so From() is 0 and To() is all the games.
  m.plan.shard = 0;
  m.plan.shards = 1;
  return m;
}

}  // namespace analyze
