#pragma once
// The script language of the scenario driver, read and checked without running anything:
// one command a line, words separated by blanks, "#" starts a comment.
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/window.h"

namespace app {

struct ScenarioLine {
  int number = 0;  // in the file, from 1
  std::vector<std::string> words;
};

struct Scenario {
  std::vector<ScenarioLine> lines;
  // The ad profile the networks start with: the last `ads` line before anything runs (a
  // later one switches them from then on).
  std::optional<std::string> ads_profile;
};

// The longest time one `wait`, `hold` or `until` may name: a day of game time, far more than
// any script needs and well inside what a frame count holds.
inline constexpr double kMaxScriptSeconds = 24 * 60 * 60;

// The key a one-word `key` command presses (down, then up): escape, enter, the arrows, tab
// and back-tab; nullopt for any other name.
std::optional<pf::Key> scenario_key(const std::string& name);

// A number of seconds from 0 to kMaxScriptSeconds, written as a plain decimal number.
bool parse_seconds(const std::string& text, float& out);
// The frames of 1/60 s that cover `seconds` (a frame is not split), never more than a
// frame count holds.
int frames_for_seconds(double seconds);
// The words of one line, without its comment.
ScenarioLine split_line(int number, std::string text);
// What is wrong with the words of one line (the command and its arguments), or "".
std::string check_line(const std::vector<std::string>& words);
// Reads and checks every line before anything runs; a bad line gives its message.
bool parse_scenario(std::istream& in, Scenario& out, std::string& error);

}  // namespace app
