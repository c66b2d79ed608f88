/*
 * Turns script text into checked commands before any of them runs. Each line is split into words,
 * judged by check_line, then stored in order or, for an early ads line, taken as the starting
 * profile. The driver indexes and parses the words again without testing them, so it relies on
 * check_line having passed.
 */
#include "scenario_script.h"

#include <climits>
#include <cmath>
#include <istream>
#include <sstream>

#include "platform/ads/ad_behaviour.h"

namespace app {
namespace {

// The headless run's fixed frame rate.
constexpr double kFramesPerSecond = 60;
// Words echoed in a message are cut here: a line may be anything a file holds.
constexpr size_t kMaxEcho = 80;

std::string echo(const std::string& word) {
  if (word.size() <= kMaxEcho) return word;
  // If byte 80 is inside a character, the cut moves back to its first byte: one filling bytes 79
  // to 81 leaves 79 bytes.
  size_t cut = kMaxEcho;
  while (cut > 0 && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80) --cut;  // whole characters
  return word.substr(0, cut) + "…";
}

}  // namespace

bool parse_seconds(const std::string& text, float& out) {
  std::istringstream in(text);
  double v = 0;
  // Reaching eof means the whole word was a number, so "5s" fails; on failure `out` keeps its old
  // value.
  if (!(in >> v) || !in.eof() || !std::isfinite(v) || v < 0 || v > kMaxScriptSeconds) return false;
  out = static_cast<float>(v);
  return true;
}

int frames_for_seconds(double seconds) {
  if (!(seconds > 0)) return 0;  // NaN too
  // The slack absorbs rounding: 0.1f widened to double times 60 is about 6.00000009, which a bare
  // ceil would make 7 frames instead of 6.
  const double frames = std::ceil(seconds * kFramesPerSecond - 1e-4);
  return frames >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(frames);
}

ScenarioLine split_line(int number, std::string text) {
  // A # cuts the line even inside a word, so no control or file name can contain one.
  if (const size_t hash = text.find('#'); hash != std::string::npos) text.erase(hash);
  std::istringstream words(text);
  ScenarioLine line{.number = number};
  for (std::string w; words >> w;) line.words.push_back(w);
  return line;
}

std::optional<pf::Key> scenario_key(const std::string& name) {
  struct Named {
    const char* name;
    pf::Key key;
  };
  static constexpr Named kKeys[] = {{"escape", pf::Key::Escape}, {"enter", pf::Key::Enter}, {"up", pf::Key::Up},
                                    {"down", pf::Key::Down},     {"left", pf::Key::Left},   {"right", pf::Key::Right},
                                    {"tab", pf::Key::Tab},       {"back-tab", pf::Key::BackTab}};
  for (const Named& k : kKeys)
    if (name == k.name) return k.key;
  return std::nullopt;
}

std::string check_line(const std::vector<std::string>& w) {
  static const std::string seconds =
      "seconds (0 to " + std::to_string(static_cast<int>(kMaxScriptSeconds)) + ")";
  // Callers must drop blank lines first, since w[0] is read unchecked; an empty result means the
  // line is good.
  const std::string& c = w[0];
  const size_t n = w.size();
  float s = 0;
  if (c == "wait") return n == 2 && parse_seconds(w[1], s) ? "" : "wait needs a number of " + seconds;
  if (c == "press" || c == "release" || c == "leave" || c == "click")
    return n == 2 ? "" : c + " needs one control name";
  if (c == "hold") return n == 3 && parse_seconds(w[2], s) ? "" : "hold needs a control name and " + seconds;
  if (c == "key") {
    if (n == 3 && w[1] == "space" && (w[2] == "down" || w[2] == "up")) return "";
    if (n == 2 && scenario_key(w[1])) return "";
    return "key needs \"space down\", \"space up\" or one of escape, enter, up, down, left, right, tab, "
           "back-tab";
  }
  if (c == "until") {
    if (n == 3) return "";
    if (n == 4 && parse_seconds(w[3], s)) return "";
    return "until needs a field, a value and optional " + seconds;
  }
  if (c == "ads")
    return n == 2 && pf::ads::parse_ad_profile(w[1]) ? "" : "ads needs fill, none, offline or flaky";
  if (c == "state") return n == 1 ? "" : "state takes nothing";
  if (c == "shot") return n == 2 ? "" : "shot needs a file name";
  return "unknown command \"" + echo(c) + "\"";
}

bool parse_scenario(std::istream& in, Scenario& out, std::string& error) {
  std::string text;
  int number = 0;
  bool ran = false;  // a command that runs frames has been seen
  while (std::getline(in, text)) {
    // Editors may save a byte-order mark; it is not part of the first command.
    if (number == 0 && text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    ScenarioLine line = split_line(++number, text);
    if (line.words.empty()) continue;
    if (const std::string problem = check_line(line.words); !problem.empty()) {
      error = "line " + std::to_string(number) + ": " + problem;
      return false;
    }
    // Before any command but state, an ads line sets the starting profile and the last one wins:
    // "ads none", "state", "ads offline" starts offline, even for that state line. Later ads lines
    // stay as steps that switch midway.
    if (line.words[0] == "ads" && !ran) {
      out.ads_profile = line.words[1];
      continue;
    }
    if (line.words[0] != "state") ran = true;
    out.lines.push_back(std::move(line));
  }
  return true;
}

}  // namespace app
