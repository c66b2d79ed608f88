// The counts of a run, their file, and shards of one run put back together.
#include <algorithm>
#include <cmath>
#include <fstream>

#include "analyze/analyze.h"

namespace analyze {

using nlohmann::json;

namespace {

constexpr const char* kCountsFormat = "candy-analyze counts 1";

int Place(const LaunchRecord& l) {
  switch (l.landing) {
    case Landing::Hole: return l.hole;
    case Landing::Held: return kPlaceHeld;
    case Landing::FellBack: return kPlaceFellBack;
    case Landing::Unsettled: return kPlaceUnsettled;
  }
  return kPlaceUnsettled;
}

json HistogramJson(const Histogram& h) {
  json a = json::array();
  for (const auto& [v, n] : h) a.push_back({v, n});
  return a;
}

bool ReadHistogram(const json& j, Histogram& h) {
  if (!j.is_array()) return false;
  for (const json& e : j) {
    if (!e.is_array() || e.size() != 2 || !e[0].is_number_integer() || !e[1].is_number_integer()) return false;
    if (e[1].get<int64_t>() <= 0 || !h.emplace(e[0].get<int64_t>(), e[1].get<int64_t>()).second) return false;
  }
  return true;
}

}  // namespace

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
  ++game_frames[std::llround(g.game_seconds * kFramesPerSecond)];
  if (game->result == games::Result::FilledHoles &&
      (g.band < 1 || g.band > kHoles || kCandyPayout[static_cast<size_t>(g.band - 1)] != g.candies))
    ++mismatches;
  for (const LaunchRecord& l : g.launches)
    ++landings[{static_cast<int>(std::lround(l.hold_seconds * kFramesPerSecond)), Place(l)}];
}

void Tally::Add(const Tally& o) {
  played += o.played;
  ended += o.ended;
  for (auto [h, from] : {std::pair{&result, &o.result}, std::pair{&candies, &o.candies},
                         std::pair{&launches, &o.launches}, std::pair{&game_frames, &o.game_frames}})
    for (const auto& [v, n] : *from) (*h)[v] += n;
  mismatches += o.mismatches;
  for (const auto& [k, n] : o.landings) landings[k] += n;
  unfinished.insert(unfinished.end(), o.unfinished.begin(), o.unfinished.end());
  std::sort(unfinished.begin(), unfinished.end());
}

json CountsJson(const RunSpec& spec, bool cut_short, const Tally& t) {
  json tables = json::array();
  for (const PayTable& p : spec.tables) tables.push_back({{"name", p.name}, {"first", p.first}, {"pays", p.pays}});
  json landings = json::array();
  for (const auto& [k, n] : t.landings) landings.push_back({k.first, k.second, n});
  json unfinished = json::array();
  for (const auto& [seed, why] : t.unfinished) unfinished.push_back({{"seed", seed}, {"why", why}});
  return json{{"format", kCountsFormat},
              {"game", std::string(app::auto_game_name(spec.game))},
              {"first_seed", spec.first_seed},
              {"games", spec.games},
              {"shard", {spec.shard, spec.shards}},
              {"holds", spec.holds.Name()},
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

bool ReadCounts(const json& j, RunSpec& spec, bool& cut_short, Tally& t, std::string& error) {
  error = "not a counts file of this version";
  if (!j.is_object() || j.value("format", "") != kCountsFormat) return false;
  try {
    const auto game = app::parse_auto_game(j.at("game").get<std::string>());
    std::string why;
    const auto holds = ParseHoldModel(j.at("holds").get<std::string>(), why);
    const json& shard = j.at("shard");
    if (!game || !holds || shard.size() != 2) {
      error = "names an unknown game or hold model";
      return false;
    }
    spec.game = *game;
    spec.holds = *holds;
    spec.first_seed = j.at("first_seed").get<uint64_t>();
    spec.games = j.at("games").get<int64_t>();
    spec.shard = shard[0].get<int>();
    spec.shards = shard[1].get<int>();
    if (spec.games < 0 || spec.shards < 1 || spec.shard < 0 || spec.shard >= spec.shards) {
      error = "has a bad game count or shard";
      return false;
    }
    spec.tables.clear();
    for (const json& p : j.at("tables"))
      spec.tables.push_back({p.at("name").get<std::string>(), p.at("first").get<int>(), p.at("pays").get<std::vector<int>>()});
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
    for (const json& l : j.at("landings")) t.landings[{l.at(0).get<int>(), l.at(1).get<int>()}] += l.at(2).get<int64_t>();
    for (const json& u : j.at("unfinished")) t.unfinished.emplace_back(u.at("seed").get<uint64_t>(), u.at("why").get<std::string>());
  } catch (const json::exception&) {
    error = "lacks a field or has one of the wrong kind";
    return false;
  }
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
    const json j = json::parse(in, nullptr, false);
    RunSpec spec;
    bool cut = false;
    Tally t;
    std::string why;
    if (j.is_discarded() || !ReadCounts(j, spec, cut, t, why)) {
      error = where + "counts.json " + (j.is_discarded() ? "is not JSON" : why);
      return std::nullopt;
    }
    if (cut) {
      error = where + "was cut short; play it again";
      return std::nullopt;
    }
    if (t.played != spec.To() - spec.From()) {
      error = where + "holds " + std::to_string(t.played) + " games, not the " +
              std::to_string(spec.To() - spec.From()) + " of its range";
      return std::nullopt;
    }
    if (i == 0) {
      m.spec = spec;
      seen.assign(static_cast<size_t>(spec.shards), false);
      by_shard.resize(static_cast<size_t>(spec.shards));
    } else if (spec.game != m.spec.game || spec.first_seed != m.spec.first_seed || spec.games != m.spec.games ||
               spec.shards != m.spec.shards || spec.holds.Name() != m.spec.holds.Name() ||
               spec.tables != m.spec.tables) {
      error = where + "is of another run than " + shards[0].string() +
              " (game, seed, games, shard count, holds and tables must all agree)";
      return std::nullopt;
    }
    if (seen[static_cast<size_t>(spec.shard)]) {
      error = where + "shard " + std::to_string(spec.shard) + "/" + std::to_string(spec.shards) + " is given twice";
      return std::nullopt;
    }
    seen[static_cast<size_t>(spec.shard)] = true;
    by_shard[static_cast<size_t>(spec.shard)] = shards[i];
    m.tally.Add(t);
  }
  for (size_t k = 0; k < seen.size(); ++k)
    if (!seen[k]) {
      error = "shard " + std::to_string(k) + "/" + std::to_string(seen.size()) + " is missing";
      return std::nullopt;
    }
  m.in_order = by_shard;
  m.spec.shard = 0;
  m.spec.shards = 1;
  return m;
}

}  // namespace analyze
