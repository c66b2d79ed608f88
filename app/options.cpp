#include "options.h"

#include "cli/command_line.h"

#include "platform/ads/ad_behaviour.h"

namespace app {

std::string usage() {
  return "usage: candy-pinball [options]\n"
         "  --headless          run without a window (fixed frame time, silent)\n"
         "  --frames N          stop after N frames\n"
         "  --screenshot FILE   write the last frame to FILE (PNG)\n"
         "  --seed N            seed of the game's random numbers (default 1)\n"
         "  --data-dir DIR      keep saved progress and the log in DIR\n"
         "  --lang CODE         language instead of the system's (zh_TW, en, ...)\n"
         "  --ads PROFILE       simulated ads: fill (default), none, offline or flaky\n"
         "  --show-ad FORMAT    show a test interstitial, rewarded video or banner once loaded\n"
         "  --launch-lab        with --headless: launch balls over the whole power range and\n"
         "                      print where they come to rest\n"
         "  --script FILE       with --headless: play the scenario in FILE, one command a line\n"
         "  --jobs N            threads the launch lab plays its boards on (default: all cores)\n"
         "  --board NAME        the game the launch lab plays: candy (default) or score\n"
         "  --help              show this text\n";
}

ParseResult parse_options(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  cli::Args in(args);
  while (const std::string* option = in.next()) {
    const std::string& a = *option;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--launch-lab") {
      o.launch_lab = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--frames") {
      if (auto n = in.number(0, kMaxFrames)) o.frames = *n;
    } else if (a == "--seed") {
      if (auto n = in.number()) o.seed = *n;
    } else if (a == "--jobs") {
      if (auto n = in.number(1, 1024)) o.jobs = static_cast<uint32_t>(*n);
    } else if (a == "--board") {
      if (auto v = in.choice({"candy", "score"})) o.board = *v;
    } else if (a == "--script") {
      if (auto v = in.text("a file")) o.script = *v;
    } else if (a == "--screenshot" || a == "--data-dir") {
      if (auto v = in.text("a path")) (a == "--screenshot" ? o.screenshot : o.data_dir) = *v;
    } else if (a == "--lang") {
      if (auto v = in.text("a language code")) o.lang = *v;
    } else if (a == "--ads" || a == "--show-ad") {
      auto v = in.text(a == "--ads" ? "fill, none, offline or flaky" : "interstitial, rewarded or banner");
      if (!v) break;
      const bool good = a == "--ads" ? pf::ads::parse_ad_profile(*v).has_value()
                                     : (*v == "interstitial" || *v == "rewarded" || *v == "banner");
      if (!good) {
        r.error = a + (a == "--ads" ? " needs fill, none, offline or flaky" : " needs interstitial, rewarded or banner") +
                  ", not \"" + *v + "\"";
        return r;
      }
      (a == "--ads" ? o.ads : o.show_ad) = *v;
    } else {
      in.unknown();
    }
  }
  r.error = in.error();
  if (!r.error.empty()) return r;
  if (o.launch_lab && !o.headless) o.headless = true;  // the lab never needs a window
  if (!o.script.empty()) o.headless = true;            // nor does a scenario
  return r;
}

}  // namespace app
