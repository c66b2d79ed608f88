#include "options.h"

#include <charconv>

#include "platform/ads/ad_behaviour.h"

namespace app {

namespace {
bool parse_u64(const std::string& text, uint64_t& out) {
  if (text.empty() || text[0] == '-' || text[0] == '+') return false;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end;
}
}  // namespace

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
         "  --help              show this text\n";
}

ParseResult parse_options(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](const char* what) -> const std::string* {
      if (i + 1 >= args.size()) {
        r.error = a + " needs " + what;
        return nullptr;
      }
      return &args[++i];
    };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--launch-lab") {
      o.launch_lab = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--frames" || a == "--seed" || a == "--jobs") {
      const std::string* v = value("a whole number");
      if (!v) return r;
      uint64_t n = 0;
      if (!parse_u64(*v, n)) {
        r.error = a + " needs a whole number, not \"" + *v + "\"";
        return r;
      }
      if (a == "--jobs" && (n == 0 || n > 1024)) {
        r.error = "--jobs needs a number of threads from 1 to 1024, not \"" + *v + "\"";
        return r;
      }
      if (a == "--frames") o.frames = n;
      else if (a == "--seed") o.seed = n;
      else o.jobs = static_cast<uint32_t>(n);
    } else if (a == "--script") {
      const std::string* v = value("a file");
      if (!v) return r;
      if (v->empty()) {
        r.error = a + " needs a value";
        return r;
      }
      o.script = *v;
    } else if (a == "--screenshot" || a == "--data-dir" || a == "--lang") {
      const std::string* v = value(a == "--lang" ? "a language code" : "a path");
      if (!v) return r;
      if (v->empty()) {
        r.error = a + " needs a value";
        return r;
      }
      if (a == "--screenshot") o.screenshot = *v;
      else if (a == "--data-dir") o.data_dir = *v;
      else o.lang = *v;
    } else if (a == "--ads" || a == "--show-ad") {
      const std::string* v = value(a == "--ads" ? "fill, none, offline or flaky" : "interstitial, rewarded or banner");
      if (!v) return r;
      const bool good = a == "--ads" ? pf::ads::parse_ad_profile(*v).has_value()
                                     : (*v == "interstitial" || *v == "rewarded" || *v == "banner");
      if (!good) {
        r.error = a + (a == "--ads" ? " needs fill, none, offline or flaky" : " needs interstitial, rewarded or banner") +
                  ", not \"" + *v + "\"";
        return r;
      }
      (a == "--ads" ? o.ads : o.show_ad) = *v;
    } else {
      r.error = "unknown option \"" + a + "\"";
      return r;
    }
  }
  if (o.launch_lab && !o.headless) o.headless = true;
  if (!o.script.empty()) o.headless = true;  // a scenario never needs a window  // the lab never needs a window
  return r;
}

}  // namespace app
