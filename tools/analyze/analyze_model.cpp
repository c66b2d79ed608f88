// The player's hold models and the payout tables a run is scored with.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <set>

#include "analyze/analyze.h"
#include "game/score/score_screen.h"
#include "platform/core/random.h"

namespace analyze {

namespace {

// Prepares what a run is scored with: how long the fire button is held and what each row pays.
// ParseHoldModel reads a model from text, Draw takes holds from it, and Name gives back the short
// text that counts files store and shards are compared by. RowOf turns a result into a row, and
// OwnTable and ReadPayTable supply tables whose rows run without gaps, as PayTable looks them up
// by position. Seconds are printed with %g, whose six digits show 0.15f as 0.15 and not its longer
// exact value.
std::string Seconds(float s) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(s));
  return text;
}

// Digits with at most one point, from 0 to kLongestModelHold.
std::optional<float> ParseSeconds(std::string_view text) {
  // The digit check keeps out signs, exponents, "inf" and "nan", some of which from_chars would
  // take. The empty test must come before front() and back().
  if (text.empty() || text.find_first_not_of("0123456789.") != std::string_view::npos ||
      std::count(text.begin(), text.end(), '.') > 1 || text.front() == '.' || text.back() == '.')
    return std::nullopt;
  float v = 0;
  const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size() || v > kLongestModelHold) return std::nullopt;
  return v;
}

}  // namespace

// The separators must stay those ParseHoldModel splits at, or stored counts files can no longer be
// read.
std::string HoldModel::Name() const {
  switch (kind) {
    case Kind::Uniform: return "uniform:" + Seconds(a) + "-" + Seconds(b);
    case Kind::Normal: return "normal:" + Seconds(a) + "," + Seconds(b);
    case Kind::Fixed: return "fixed:" + Seconds(a);
  }
  return {};
}

std::string HoldModel::Words() const {
  switch (kind) {
    case Kind::Uniform: return "uniform from " + Seconds(a) + " s to " + Seconds(b) + " s";
    case Kind::Normal:
      return "normal, mean " + Seconds(a) + " s, sd " + Seconds(b) + " s, clipped to 0-" +
             Seconds(kFullChargeSeconds) + " s";
    case Kind::Fixed: return "always " + Seconds(a) + " s";
  }
  return {};
}

// Uniform takes one value from hands, normal two and fixed none; changing that shifts every later
// draw from the same generator. With the default range, a unit() of 0.5 gives 0.15 + 0.5 * 1.15 =
// 0.725 s.
float HoldModel::Draw(pf::Random& hands) const {
  switch (kind) {
    case Kind::Uniform: return a + hands.unit() * (b - a);
    case Kind::Normal: {
      // Box-Muller from two of the hands' draws; 1 - unit() is never 0.
      const double u1 = 1.0 - static_cast<double>(hands.unit());
      // Drawn in a statement of its own, so the order of the two draws is fixed.
      const double u2 = static_cast<double>(hands.unit());
      const double z = std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
      // Draws outside the range land on its ends: mean 0.6 and sd 0.2 with z = 3 give 1.2, held as
      // 1.
      return static_cast<float>(std::clamp(a + b * z, 0.0, static_cast<double>(kFullChargeSeconds)));
    }
    case Kind::Fixed: return a;
  }
  return a;
}

nlohmann::json HoldModel::ToJson() const {
  nlohmann::json j{{"model", Name()}, {"words", Words()}};
  switch (kind) {
    case Kind::Uniform: j.update({{"distribution", "uniform"}, {"min", a}, {"max", b}}); break;
    case Kind::Normal:
      // Here min and max are the clipping range, while a and b go out as mean and sd.
      j.update({{"distribution", "normal"}, {"mean", a}, {"sd", b}, {"min", 0.0f}, {"max", kFullChargeSeconds}});
      break;
    case Kind::Fixed: j.update({{"distribution", "fixed"}, {"min", a}, {"max", a}}); break;
  }
  return j;
}

// Splits at the first colon: "uniform:0.15-1.3" gives the kind "uniform" and the rest "0.15-1.3".
// Without a colon the rest is empty, so a known kind fails for want of numbers.
std::optional<HoldModel> ParseHoldModel(std::string_view text, std::string& error) {
  const std::string limit = " (seconds, 0 to " + Seconds(kLongestModelHold) + ")";
  const size_t colon = text.find(':');
  const std::string_view kind = text.substr(0, colon);
  const std::string_view rest = colon == std::string_view::npos ? std::string_view{} : text.substr(colon + 1);
  HoldModel m;
  // Splits at the first separator; a second one stays in the right half and fails the digit check.
  // A '-' cannot be mistaken for a sign, as negative numbers are refused.
  auto two = [&](char between, std::string_view form) -> bool {
    const size_t at = rest.find(between);
    const auto x = ParseSeconds(rest.substr(0, at));
    const auto y = at == std::string_view::npos ? std::nullopt : ParseSeconds(rest.substr(at + 1));
    if (!x || !y) {
      error = "--holds " + std::string(form) + " needs two numbers" + limit + ", not \"" + std::string(text) + "\"";
      return false;
    }
    m.a = *x;
    m.b = *y;
    return true;
  };
  if (kind == "uniform") {
    m.kind = HoldModel::Kind::Uniform;
    if (!two('-', "uniform:A-B")) return std::nullopt;
    // Equal ends are allowed and give a constant hold.
    if (m.a > m.b) {
      error = "--holds uniform:A-B needs A no longer than B, not \"" + std::string(text) + "\"";
      return std::nullopt;
    }
  } else if (kind == "normal") {
    m.kind = HoldModel::Kind::Normal;
    if (!two(',', "normal:MEAN,SD")) return std::nullopt;
  } else if (kind == "fixed") {
    m.kind = HoldModel::Kind::Fixed;
    const auto s = ParseSeconds(rest);
    if (!s) {
      error = "--holds fixed:S needs a number" + limit + ", not \"" + std::string(text) + "\"";
      return std::nullopt;
    }
    // Sets b as well, which would otherwise keep the default longest hold.
    m.a = m.b = *s;
  } else {
    error = "--holds needs uniform:A-B, normal:MEAN,SD or fixed:S, not \"" + std::string(text) + "\"";
    return std::nullopt;
  }
  return m;
}

PayTable OwnTable(app::AutoGame game) {
  PayTable t;
  t.name = "game";
  if (game->result == games::Result::FilledHoles) {
    t.first = 1;
    t.pays.assign(kCandyPayout.begin(), kCandyPayout.end());
  } else {
    t.first = 0;
    t.pays.assign(score_screen::kCandyNum.begin(), score_screen::kCandyNum.end());
  }
  return t;
}

// Whole division: with a band width of 50, a result of 49 is row 0 and 130 is row 2. Without a
// positive width the result is the row itself.
int RowOf(app::AutoGame game, int result) {
  return game->band_width > 0 ? result / game->band_width : result;
}

// Rows are gathered in a map, so lines may come in any order; gaps are looked for only once the
// whole file is read.
std::optional<PayTable> ReadPayTable(const std::filesystem::path& file, app::AutoGame game, std::string& error) {
  const bool candy = game->result == games::Result::FilledHoles;
  const std::string what = candy ? "holes candies" : "band candies";
  const std::string where = "--table " + file.string() + ": ";
  // With an error code, these file checks report failure instead of throwing.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    error = where + (std::filesystem::exists(file, ec) ? "not a regular file" : "no such file");
    return std::nullopt;
  }
  std::ifstream in(file);
  if (!in) {
    error = where + "cannot be read";
    return std::nullopt;
  }
  constexpr int kMostBands = 1000;
  constexpr int kMostCandies = 1'000'000;
  std::map<int, int> rows;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (number > 10'000) {
      error = where + "more than 10000 lines";
      return std::nullopt;
    }
    const std::string at = where + "line " + std::to_string(number) + ": ";
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::vector<std::string> words;
    size_t i = 0;
    // Counting '\r' as a blank lets files with Windows line ends through.
    while (i < line.size()) {
      while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
      const size_t from = i;
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
      if (i > from) words.push_back(line.substr(from, i - from));
    }
    if (words.empty()) continue;
    auto whole = [](const std::string& w, int most) -> std::optional<int> {
      // Nine digits at most keep stoi from overflowing an int.
      if (w.empty() || w.size() > 9 || w.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
      const int v = std::stoi(w);
      return v <= most ? std::optional<int>(v) : std::nullopt;
    };
    const auto row = words.size() == 2 ? whole(words[0], candy ? kHoles : kMostBands) : std::nullopt;
    const auto pays = words.size() == 2 ? whole(words[1], kMostCandies) : std::nullopt;
    // whole() has no lower limit, so holes 0 is turned away here; band 0 is a valid row.
    if (!row || !pays || (candy && *row < 1)) {
      error = at + "needs \"" + what + "\" (" + (candy ? "holes 1 to 16" : "band 0 to 1000") +
              ", candies 0 to 1000000), not \"" + line + "\"";
      return std::nullopt;
    }
    if (!rows.emplace(*row, *pays).second) {
      error = at + (candy ? "holes " : "band ") + std::to_string(*row) + " is listed twice";
      return std::nullopt;
    }
  }
  // getline stops the same way at the end of the file and on a failed read; bad() tells them
  // apart.
  if (in.bad()) {
    error = where + "read failed";
    return std::nullopt;
  }
  PayTable t;
  // Only the file name is kept, without its folder. ReadShards compares names too, so equal rows
  // under different names do not match.
  t.name = file.filename().string();
  t.first = candy ? 1 : 0;
  // Bands 0, 1 and 3 give last = 3, and the loop then reports band 2 as missing. No rows at all
  // gives -1, which skips the loop and leads to the "has no rows" error.
  const int last = candy ? kHoles : (rows.empty() ? -1 : rows.rbegin()->first);
  for (int r = t.first; r <= last; ++r) {
    const auto it = rows.find(r);
    if (it == rows.end()) {
      error = where + "has no row for " + (candy ? "holes " : "band ") + std::to_string(r) +
              (candy ? " (every row from 1 to 16 is needed)" : " (every band from 0 to the last is needed)");
      return std::nullopt;
    }
    t.pays.push_back(it->second);
  }
  if (t.pays.empty()) {
    error = where + "has no rows";
    return std::nullopt;
  }
  return t;
}

}  // namespace analyze
