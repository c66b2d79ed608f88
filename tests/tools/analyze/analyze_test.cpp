// The analysis plays real games: the same seeds give the same games on any number of
// threads and under the hold model asked for; what-if tables, counts and shards add up.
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
#include "platform/core/random.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

using nlohmann::json;

// Compares floats and times with no tolerance, because a replayed seed must repeat the simulation
// bit for bit. The size checks are ASSERTs since the loops index both lists by the first one's
// length; a failure there ends only this helper.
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

// Plays the same six seeds twice with only the number of threads changed, then one of them alone,
// so shared state between games or an order that depends on which thread ends first would show.
TEST(AnalyzePlay, SameSeedsGiveTheSameGamesOnOneOrThreeThreads) {
  for (app::AutoGame game : {games::Find("candy"), games::Find("score")}) {
    SCOPED_TRACE(std::string(app::auto_game_name(game)));
    analyze::RunOptions o;
    o.game = game;
    o.games = 6;
    // The seeds run from 40 to 45, so one[3] is the game of seed 43 that is replayed alone below.
    o.first_seed = 40;
    o.jobs = 1;
    const auto one = analyze::PlayGames(o);
    o.jobs = 3;
    const auto three = analyze::PlayGames(o);
    ExpectSameGames(one, three);
    // A game depends on its own seed only, not on the games around it.
    ExpectSameGames({analyze::PlayGame(game, 43)}, {one[3]});
    std::map<int, int> results;
    for (size_t i = 0; i < one.size(); ++i) {
      EXPECT_TRUE(one[i].ended) << one[i].why;
      EXPECT_EQ(one[i].seed, 40 + i);
      // Every ball needs at least one launch, and a ball may need more: 16 balls in candy, 10 in
      // score.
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
  // Exact, not near: rounding must not push the end of the interval below 0, nor above 1 in the
  // mirrored case.
  EXPECT_EQ(none[0], 0.0);
  // With no hits the upper end is z²/(n + z²): 3.84 / 13.84 = 0.2775 for z = 1.96.
  EXPECT_NEAR(none[1], 0.2775, 1e-4);
  const auto all = analyze::WilsonInterval(10, 10);
  EXPECT_NEAR(all[0], 0.7225, 1e-4);
  EXPECT_EQ(all[1], 1.0);
  const auto half = analyze::WilsonInterval(5, 10);
  // The interval is centred on 0.5 here with a half width of 0.2634.
  EXPECT_NEAR(half[0], 0.2366, 1e-4);
  EXPECT_NEAR(half[1], 0.7634, 1e-4);
}

}  // namespace

namespace {

using nlohmann::json;

TEST(AnalyzeHolds, ModelsParseAndRefuseOneLineEach) {
  // The text to parse, the name the model gives itself, and its two numbers: the ends for uniform,
  // mean and deviation for normal, the same hold twice for fixed.
  struct Good {
    std::string text, name;
    analyze::HoldModel::Kind kind;
    float a, b;
  };
  // The name is a normal form, not the text as typed: "fixed:0.80" comes back as "fixed:0.8".
  for (const Good& c : {Good{"uniform:0.15-1.3", "uniform:0.15-1.3", analyze::HoldModel::Kind::Uniform, 0.15f, 1.3f},
                        Good{"uniform:0-1.5", "uniform:0-1.5", analyze::HoldModel::Kind::Uniform, 0, 1.5f},
                        Good{"normal:0.6,0.2", "normal:0.6,0.2", analyze::HoldModel::Kind::Normal, 0.6f, 0.2f},
                        Good{"fixed:0.80", "fixed:0.8", analyze::HoldModel::Kind::Fixed, 0.8f, 0.8f}}) {
    SCOPED_TRACE(c.text);
    std::string why;
    const auto m = analyze::ParseHoldModel(c.text, why);
    ASSERT_TRUE(m) << why;
    EXPECT_EQ(m->kind, c.kind);
    EXPECT_EQ(m->a, c.a);
    EXPECT_EQ(m->b, c.b);
    EXPECT_EQ(m->Name(), c.name);
    // The name reads back as the same model: a shard's counts name the model this way.
    EXPECT_EQ(analyze::ParseHoldModel(m->Name(), why)->Name(), c.name);
  }
  // A refused text and the whole message expected for it, compared word for word.
  struct Bad {
    std::string text, why;
  };
  // Numbers must be plain decimals: a sign, an exponent, a bare leading dot and "nan" are all
  // refused. A known kind with bad numbers gets the message of that kind, and only an unknown kind
  // gets the list of all three.
  for (const Bad& c : {
           Bad{"gauss:1,2", "--holds needs uniform:A-B, normal:MEAN,SD or fixed:S, not \"gauss:1,2\""},
           Bad{"uniform", "--holds uniform:A-B needs two numbers (seconds, 0 to 10), not \"uniform\""},
           Bad{"uniform:1.3-0.15", "--holds uniform:A-B needs A no longer than B, not \"uniform:1.3-0.15\""},
           Bad{"uniform:-1-2", "--holds uniform:A-B needs two numbers (seconds, 0 to 10), not \"uniform:-1-2\""},
           Bad{"uniform:0-11", "--holds uniform:A-B needs two numbers (seconds, 0 to 10), not \"uniform:0-11\""},
           Bad{"normal:0.5", "--holds normal:MEAN,SD needs two numbers (seconds, 0 to 10), not \"normal:0.5\""},
           Bad{"normal:0.5,1e-2", "--holds normal:MEAN,SD needs two numbers (seconds, 0 to 10), not \"normal:0.5,1e-2\""},
           Bad{"fixed:", "--holds fixed:S needs a number (seconds, 0 to 10), not \"fixed:\""},
           Bad{"fixed:.5", "--holds fixed:S needs a number (seconds, 0 to 10), not \"fixed:.5\""},
           Bad{"fixed:nan", "--holds fixed:S needs a number (seconds, 0 to 10), not \"fixed:nan\""},
       }) {
    SCOPED_TRACE(c.text);
    std::string why;
    EXPECT_FALSE(analyze::ParseHoldModel(c.text, why));
    EXPECT_EQ(why, c.why);
  }
}

TEST(AnalyzeHolds, DrawsStayInTheirRangeAndCentreOnTheMean) {
  std::string why;
  // lo and hi are limits for each single draw. A negative mean marks the case whose mean is not
  // checked, where the pile at the top is counted instead.
  struct Case {
    std::string model;
    float lo, hi;
    double mean, tolerance;
  };
  // The uniform mean is (0.15 + 1.3) / 2 = 0.725. Over 4000 draws its standard error is about
  // 0.005, so 0.02 is a wide margin; for the normal model it is about 0.0016 against 0.01.
  for (const Case& c : {Case{"uniform:0.15-1.3", 0.15f, 1.3f, 0.725, 0.02}, Case{"fixed:0.4", 0.4f, 0.4f, 0.4, 1e-6},
                        Case{"normal:0.5,0.1", 0, 1, 0.5, 0.01},
                        // Clipped to the button's range: a wide spread piles up at both ends.
                        Case{"normal:0.9,0.5", 0, 1, -1, 0}}) {
    SCOPED_TRACE(c.model);
    const auto m = analyze::ParseHoldModel(c.model, why);
    ASSERT_TRUE(m) << why;
    // A fixed seed gives the same draws on every run, so the tolerances cannot fail by chance.
    pf::Random hands(12);
    double sum = 0;
    int at_top = 0;
    constexpr int kDraws = 4000;
    for (int i = 0; i < kDraws; ++i) {
      const float h = m->Draw(hands);
      ASSERT_GE(h, c.lo);
      ASSERT_LE(h, c.hi);
      sum += h;
      // Clipping sets a hold to exactly 1, so an exact comparison finds the clipped ones; a draw
      // inside the range hardly ever hits that value.
      at_top += h == 1.0f;
    }
    // With mean 0.9 and deviation 0.5 about 42% of the draws lie above 1, far over the tenth asked
    // for. Drawing again instead of clipping would leave almost none at exactly 1.
    if (c.mean >= 0) EXPECT_NEAR(sum / kDraws, c.mean, c.tolerance);
    else EXPECT_GT(at_top, kDraws / 10) << "the holds past full charge are clipped to it";
  }
}

TEST(AnalyzeHolds, TheModelIsHowTheGameIsPlayed) {
  // A fixed hold gives every launch that hold, whole frames up (the release lands a frame on).
  std::string why;
  const auto fixed = analyze::ParseHoldModel("fixed:0.5", why);
  ASSERT_TRUE(fixed) << why;
  const analyze::GameRecord g = analyze::PlayGame(games::Find("score"), 5, *fixed);
  ASSERT_TRUE(g.ended) << g.why;
  ASSERT_FALSE(g.launches.empty());
  for (const analyze::LaunchRecord& l : g.launches) {
    // The small slack below is for float rounding. Above, two frames are allowed, so a hold of 0.5
    // s may be recorded as up to about 0.533 s.
    EXPECT_GE(l.hold_seconds, 0.5f - 1e-4f);
    EXPECT_LE(l.hold_seconds, 0.5f + 2.0f / 60);
  }
  // The same seed with another model plays another game.
  const analyze::GameRecord other = analyze::PlayGame(games::Find("score"), 5);
  ASSERT_TRUE(other.ended) << other.why;
  // The seed is 5 in both games, so only the hold model can make their first launches differ.
  EXPECT_NE(other.launches.front().hold_seconds, g.launches.front().hold_seconds);
}

// ---- Payout tables ----

struct TableFile {
  // The name becomes the last part of the path, which the table read back carries as its own name;
  // the text is written as it stands.
  std::string name, text;
};

std::filesystem::path Write(const cptest::TempDir& dir, const TableFile& f) {
  const auto path = dir / f.name;
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before a caller reads it.
  std::ofstream(path) << f.text;
  return path;
}

// A full candy table where h holes pay h * 10. A skip from 1 to 16 leaves that row out and 0
// leaves out none; extra goes after the last row.
std::string CandyRows(int skip = 0, const std::string& extra = "") {
  std::string text = "# holds  candies\n";
  for (int h = 1; h <= 16; ++h)
    if (h != skip) text += std::to_string(h) + " " + std::to_string(h * 10) + "   # row\n";
  return text + extra;
}

TEST(AnalyzeTables, ReadsEveryRowWithCommentsAndBlankLines) {
  cptest::TempDir dir("analyze-table");
  std::string why;
  const auto candy = analyze::ReadPayTable(Write(dir, {"mine.txt", "\n" + CandyRows() + "\n"}), games::Find("candy"), why);
  ASSERT_TRUE(candy) << why;
  EXPECT_EQ(candy->name, "mine.txt");
  EXPECT_EQ(candy->first, 1);
  ASSERT_EQ(candy->pays.size(), 16u);
  // Pays() takes the number of holes, not an index: 4 holes read pays[3]. A number past the table
  // pays 0 instead of reading beyond it.
  EXPECT_EQ(candy->Pays(4), 40);
  EXPECT_EQ(candy->Pays(17), 0);
  // Score bands from 0 to the last one listed, in any order.
  const auto score = analyze::ReadPayTable(Write(dir, {"bands.txt", "2 7\n0 0\n1\t3\r\n"}), games::Find("score"), why);
  ASSERT_TRUE(score) << why;
  EXPECT_EQ(score->first, 0);
  // The rows were given as 2, 0, 1, with a tab and a Windows line end among them; the pays come
  // out in band order.
  EXPECT_EQ(score->pays, (std::vector<int>{0, 3, 7}));
  // Last() is a band and not a count: three rows from band 0 end at band 2.
  EXPECT_EQ(score->Last(), 2);
}

TEST(AnalyzeTables, ABadFileIsOneLineNamingIt) {
  cptest::TempDir dir("analyze-table");
  // A path that exists but cannot be read as a table, to tell that message from the one for a
  // missing file.
  std::filesystem::create_directory(dir / "folder");
  struct Case {
    std::string game;
    TableFile file;
    std::string why;  // after "--table <path>: "
  };
  // Rows are numbered as in the file, comments included: a heading and 16 rows put the repeated
  // one 18th. A table with gaps is refused by its first missing row, so one with only a comment is
  // said to lack 1.
  const Case cases[] = {
      {"candy", {"short.txt", CandyRows(7)}, "has no row for holes 7 (every row from 1 to 16 is needed)"},
      {"candy", {"twice.txt", CandyRows(0, "3 5\n")}, "line 18: holes 3 is listed twice"},
      {"candy", {"zero.txt", "0 5\n"}, "line 1: needs \"holes candies\" (holes 1 to 16, candies 0 to 1000000), not \"0 5\""},
      {"candy", {"big.txt", "17 5\n"}, "line 1: needs \"holes candies\" (holes 1 to 16, candies 0 to 1000000), not \"17 5\""},
      {"candy", {"minus.txt", "1 -5\n"}, "line 1: needs \"holes candies\" (holes 1 to 16, candies 0 to 1000000), not \"1 -5\""},
      {"candy", {"three.txt", "1 5 6\n"}, "line 1: needs \"holes candies\" (holes 1 to 16, candies 0 to 1000000), not \"1 5 6\""},
      {"candy", {"empty.txt", "# nothing\n"}, "has no row for holes 1 (every row from 1 to 16 is needed)"},
      {"score", {"gap.txt", "0 0\n2 5\n"}, "has no row for band 1 (every band from 0 to the last is needed)"},
      {"score", {"none.txt", ""}, "has no rows"},
      {"score", {"word.txt", "0 0\n1 lots\n"}, "line 2: needs \"band candies\" (band 0 to 1000, candies 0 to 1000000), not \"1 lots\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.name);
    std::string why;
    const auto path = Write(dir, c.file);
    EXPECT_FALSE(analyze::ReadPayTable(path, games::Find(c.game), why));
    EXPECT_EQ(why, "--table " + path.string() + ": " + c.why);
    // The message is printed as one line, so nothing from the file may bring a line break into it.
    EXPECT_EQ(why.find('\n'), std::string::npos);
  }
  std::string why;
  EXPECT_FALSE(analyze::ReadPayTable(dir / "missing.txt", games::Find("candy"), why));
  EXPECT_EQ(why, "--table " + (dir / "missing.txt").string() + ": no such file");
  EXPECT_FALSE(analyze::ReadPayTable(dir / "folder", games::Find("candy"), why));
  EXPECT_EQ(why, "--table " + (dir / "folder").string() + ": not a regular file");
}

// ---- Counts and the summary drawn from them ----

analyze::GameRecord Ended(uint64_t seed, int result, int candies, std::vector<float> holds = {0.5f}) {
  // Builds the record of an ended game without playing it. Every launch is of ball 0, at power 50,
  // into hole 3; only the holds vary.
  analyze::GameRecord g;
  g.seed = seed;
  g.played = g.ended = true;
  g.result = result;
  // Right for candy, where the band is the number of filled holes; a case with real scores must
  // set the band itself.
  g.band = result;
  g.candies = candies;
  // The sixtieths have no exact binary form, so these times also show whether a trip through JSON
  // keeps every digit.
  g.game_seconds = 60.0 + static_cast<double>(seed) / 60;
  for (float h : holds) g.launches.push_back({0, h, 50, analyze::Landing::Hole, 3});
  return g;
}

TEST(AnalyzeSummary, WhatIfTablesScoreTheSameGamesRowByRow) {
  // Four candy games: three with 9 filled holes, one with 10.
  analyze::RunPlan plan;
  plan.game = games::Find("candy");
  plan.games = 4;
  // The name, the key of the first row, then the pays. With rows from 1, the pay for h holes is at
  // index h - 1.
  analyze::PayTable what_if{"what-if.txt", 1, std::vector<int>(16, 0)};
  what_if.pays[8] = 2;   // 9 holes
  what_if.pays[9] = 40;  // 10 holes
  plan.tables = {what_if};
  analyze::Tally t;
  // Game 3 paid 5 where the stated table pays 1: counted as a mismatch.
  for (const auto& g : {Ended(1, 9, 1), Ended(2, 9, 1), Ended(3, 10, 5), Ended(4, 9, 1)}) t.Add(plan.game, g);
  const auto s = analyze::Summarize(plan, false, t);
  ASSERT_EQ(s["what_if"].size(), 1u);
  const auto& w = s["what_if"][0];
  EXPECT_EQ(w["table"], "what-if.txt");
  // Three games at 2 candies and one at 40 make 46 over 4 games, or 11.5, the 11.500 in the
  // printed text below.
  EXPECT_DOUBLE_EQ(w["candies_per_50_credits"]["mean"].get<double>(), (3 * 2 + 40) / 4.0);
  const auto& nine = w["rows"][8];
  EXPECT_EQ(nine["filled_holes"], 9);
  EXPECT_EQ(nine["games"], 3);
  // A row adds its pay times its share: 2 candies for 3 of 4 games is 1.5.
  EXPECT_DOUBLE_EQ(nine["contributes"].get<double>(), 2 * 0.75);
  // One game of the four filled 10 holes; the row's interval is the one for that share, times its
  // pay of 40.
  const auto ci = analyze::WilsonInterval(1, 4);
  EXPECT_DOUBLE_EQ(w["rows"][9]["contributes_ci95"][0].get<double>(), 40 * ci[0]);
  EXPECT_DOUBLE_EQ(w["rows"][9]["contributes_ci95"][1].get<double>(), 40 * ci[1]);
  // The game's own table is scored beside it from the same games.
  EXPECT_DOUBLE_EQ(s["payout_rows"][8]["contributes"].get<double>(), 1 * 0.75);
  // The mean takes what the games really paid, (1 + 1 + 5 + 1) / 4 = 2, and not what the stated
  // table would have paid them, which is 1.
  EXPECT_DOUBLE_EQ(s["candies"]["mean"].get<double>(), 2.0);
  EXPECT_EQ(s["payout_mismatches"], 1);

  std::ostringstream printed;
  analyze::PrintSummary(s, printed);
  EXPECT_NE(printed.str().find("what if the table were what-if.txt: candies per 50 credits 11.500"), std::string::npos)
      << printed.str();
}

TEST(AnalyzeSummary, ScoresPastATablesLastBandPayNothingAndAreCounted) {
  analyze::RunPlan plan;
  plan.game = games::Find("score");
  // Three rows, for bands 0, 1 and 2, so scores from 0 to 149 are covered.
  plan.tables = {analyze::PayTable{"short.txt", 0, {0, 5, 9}}};
  analyze::Tally t;
  // By band these are 0, 2, 2 and 5: two games share the last row and the score of 260 lies past
  // it.
  for (const auto& [seed, score] : {std::pair{1, 0}, std::pair{2, 120}, std::pair{3, 149}, std::pair{4, 260}}) {
    auto g = Ended(static_cast<uint64_t>(seed), score, 0);
    // Replaces the band that Ended() copied from the result, which here is a score.
    g.band = score / 50;
    t.Add(plan.game, g);
  }
  const auto w = analyze::Summarize(plan, false, t)["what_if"][0];
  EXPECT_EQ(w["beyond_table"], 1);
  EXPECT_EQ(w["rows"].size(), 3u);
  EXPECT_EQ(w["rows"][2]["games"], 2);
  // The lowest and highest score of the band, both included: 2 * 50 = 100 up to 149.
  EXPECT_EQ(w["rows"][2]["scores"], json::array({100, 149}));
  // The game past the table pays 0 but still counts in the divisor: 18 / 4 = 4.5, not 18 / 3.
  EXPECT_DOUBLE_EQ(w["candies_per_50_credits"]["mean"].get<double>(), (9 + 9) / 4.0);
}

// The summary's sections come from the game's entry: what its result is, how its rows are
// banded and its holes' scores; a summary of a game this build has no entry for says so.
TEST(AnalyzeSummary, ItsSectionsFollowTheGamesEntry) {
  for (const games::Game& game : games::All()) {
    SCOPED_TRACE(std::string(game.name));
    analyze::RunPlan plan;
    plan.game = &game;
    analyze::Tally t;
    // A result of 3 with band 3 does for both kinds of game, since only the shape of the summary
    // is checked here.
    t.Add(plan.game, Ended(1, 3, 0));
    const json s = analyze::Summarize(plan, false, t);
    const bool holes = game.result == games::Result::FilledHoles;
    EXPECT_EQ(s.contains("filled_holes"), holes);
    EXPECT_EQ(s.contains("score"), !holes);
    ASSERT_TRUE(s.contains(holes ? "payout_rows" : "bands"));
    // Row 1 is the first whose lower end shows the width: a width of 50 gives 50 and 99.
    if (game.band_width > 0) {
      EXPECT_EQ(s["bands"][1]["scores"], json::array({game.band_width, 2 * game.band_width - 1}));
    }
    EXPECT_EQ(s.contains("hole_scores"), !game.hole_scores.empty());
    if (!game.hole_scores.empty()) {
      EXPECT_EQ(s["hole_scores"], json(std::vector<int32_t>(game.hole_scores.begin(), game.hole_scores.end())));
    }
    std::ostringstream printed;
    analyze::PrintSummary(s, printed);
    // rfind() with position 0 can match only at the start, so this line must come first in the
    // output.
    EXPECT_EQ(printed.str().rfind(std::string(game.name) + " game: 1 of 1 games ended\n", 0), 0u) << printed.str();
    EXPECT_NE(printed.str().find(holes ? "\nfilled holes   mean" : "\nscore          mean"), std::string::npos)
        << printed.str();
  }
  // Starts from a summary with all its usual fields and changes only the name, so the name alone
  // must stop the printing. The comparison is with the whole output: no section may follow the
  // message.
  json unknown = analyze::Summarize(analyze::RunPlan{}, false, analyze::Tally{});
  unknown["game"] = "third";
  std::ostringstream printed;
  analyze::PrintSummary(unknown, printed);
  EXPECT_EQ(printed.str(), "a summary of no game this build knows: third\n");
}

TEST(AnalyzeCounts, ShardsAddUpToTheWholeAndReadBackExactly) {
  const app::AutoGame candy = games::Find("candy");
  std::vector<analyze::GameRecord> all = {Ended(1, 9, 1, {0.2f, 0.5f}), Ended(2, 10, 1, {1.0f}),
                                          Ended(3, 3, 200, {0.3f}), Ended(4, 9, 1, {0.2f})};
  // A fifth game that was played but reached no result: it counts as played and is listed as
  // unfinished, and its result must not enter the statistics.
  all.push_back({});
  all.back().seed = 5;
  all.back().played = true;
  all.back().why = "no result";
  analyze::Tally whole, first, second;
  // Every game goes into the whole and into one of two shards: seeds 1 and 2 into the first, 3 to
  // 5 into the second.
  for (size_t i = 0; i < all.size(); ++i) {
    whole.Add(candy, all[i]);
    (i < 2 ? first : second).Add(candy, all[i]);
  }
  analyze::Tally merged;
  // The later shard is added first, so the merged counts must not depend on the order in which
  // shards arrive.
  merged.Add(second);
  merged.Add(first);
  EXPECT_EQ(merged, whole);
  EXPECT_EQ(whole.played, 5);
  EXPECT_EQ(whole.ended, 4);
  // The key is the hold in frames and the hole: 0.2 * 60 = 12, in hole 3. Games 1 and 4 each have
  // one such launch.
  EXPECT_EQ(whole.landings.at({12, 3}), 2) << "0.2 s holds are 12 frames";
  ASSERT_EQ(whole.unfinished.size(), 1u);

  analyze::RunPlan plan;
  plan.game = candy;
  plan.games = 5;
  plan.tables = {analyze::PayTable{"t.txt", 1, std::vector<int>(16, 3)}};
  std::string model_why;
  plan.holds = *analyze::ParseHoldModel("normal:0.5,0.25", model_why);
  // Goes through text and back, as counts kept in a file do, so numbers that lose digits when
  // written would show in the comparisons below.
  const json j = json::parse(analyze::CountsJson(plan, true, whole).dump());
  analyze::RunPlan read_plan;
  analyze::Tally read;
  // Starts as the opposite of what was written, so that finding it true shows ReadCounts set it.
  bool cut = false;
  std::string why;
  ASSERT_TRUE(analyze::ReadCounts(j, read_plan, cut, read, why)) << why;
  EXPECT_EQ(read, whole);
  EXPECT_TRUE(cut);
  EXPECT_EQ(read_plan.holds.Name(), "normal:0.5,0.25");
  EXPECT_EQ(read_plan.tables, plan.tables);
  // The same counts give the same summary, bit for bit.
  EXPECT_EQ(analyze::Summarize(read_plan, cut, read).dump(), analyze::Summarize(plan, true, whole).dump());

  // Each bad document starts again from the good one, so a refusal comes from that single change.
  json wrong = j;
  // The results still add up to 4 games, so a total of 3 contradicts them.
  wrong["ended"] = 3;
  EXPECT_FALSE(analyze::ReadCounts(wrong, read_plan, cut, read, why));
  EXPECT_EQ(why, "has counts that do not add up");
  wrong = j;
  // Result 9 counted zero times: the one entry left stands for no game, while four are said to
  // have ended.
  wrong["result"] = json::array({json::array({9, 0})});
  EXPECT_FALSE(analyze::ReadCounts(wrong, read_plan, cut, read, why));
  wrong = j;
  wrong.erase("landings");
  EXPECT_FALSE(analyze::ReadCounts(wrong, read_plan, cut, read, why));
  EXPECT_EQ(why, "lacks a field or has one of the wrong kind");
}

TEST(AnalyzeFiles, AFailedWriteLeavesTheOldFileAndNoPart) {
  cptest::TempDir dir("analyze-files");
  const auto file = dir / "summary.json";
  // The old file must be in place first, or finding it unharmed afterwards would prove nothing.
  ASSERT_EQ(analyze::WriteJson(file, json{{"old", true}}), "");
  // The callback writes the contents and returns what went wrong. This one fails after some bytes
  // are out, so they must have gone to the .part file and not to the real one, and its message
  // must come back unchanged.
  EXPECT_EQ(analyze::WriteFileAtomically(file,
                                         [](std::ostream& out) {
                                           out << "{\"half";
                                           return std::string("the data ran out");
                                         }),
            "the data ran out");
  // Also fixes the layout WriteJson gives: an indent of two spaces and a line break at the end.
  EXPECT_EQ(cptest::read_file(file), "{\n  \"old\": true\n}\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "summary.json.part"));
  // A folder that is gone: nothing written, and said.
  EXPECT_EQ(analyze::WriteJson(dir / "gone" / "summary.json", json{}),
            "cannot open " + (dir / "gone" / "summary.json.part").string());
}

}  // namespace
