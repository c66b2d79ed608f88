// Reads arbitrary bytes as a scenario script and checks what the run relies on: a script
// that reads holds only lines that check, with times inside the limit and frame counts that
// fit; one that does not names a line of the input in a message of bounded length.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "app/scenario_script.h"
#include "platform/ads/ad_behaviour.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

void check_time(const std::string& word) {
  float s = -1;
  check(app::parse_seconds(word, s));
  check(s >= 0 && s <= app::kMaxScriptSeconds);
  const int frames = app::frames_for_seconds(s);
  check(frames >= 0 && frames <= app::frames_for_seconds(app::kMaxScriptSeconds));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  int lines = 1;
  for (char c : text) lines += c == '\n';

  std::istringstream in(text);
  app::Scenario scenario;
  std::string error;
  if (!app::parse_scenario(in, scenario, error)) {
    check(error.rfind("line ", 0) == 0);
    const int number = std::atoi(error.c_str() + 5);
    check(number >= 1 && number <= lines);
    check(error.size() <= 200);
    return 0;
  }
  check(error.empty());
  if (scenario.ads_profile) check(pf::ads::parse_ad_profile(*scenario.ads_profile).has_value());
  int last = 0;
  for (const app::ScenarioLine& line : scenario.lines) {
    check(line.number > last && line.number <= lines);
    last = line.number;
    check(!line.words.empty());
    check(app::check_line(line.words).empty());
    for (const std::string& w : line.words) check(!w.empty() && w.find('#') == std::string::npos);
    const std::string& c = line.words[0];
    if (c == "wait") check_time(line.words[1]);
    if (c == "hold") check_time(line.words[2]);
    if (c == "until" && line.words.size() == 4) check_time(line.words[3]);
  }

  // The conversion saturates for any time at all.
  if (size >= sizeof(double)) {
    double v = 0;
    __builtin_memcpy(&v, data, sizeof v);
    check(app::frames_for_seconds(v) >= 0);
  }
  return 0;
}
