#include "options.h"

#include "cli/command_line.h"
#include "game/games.h"
#include "platform/ads/ad_behaviour.h"

namespace app {

std::string usage() {
  const std::string names = games::Choices();
  return "usage: candy-pinball [options]\n"
         "  --headless          run without a window (fixed frame time, silent)\n"
         "  --frames N          stop after N frames\n"
         "  --screenshot FILE   write the last frame to FILE (PNG)\n"
         "  --seed N            seed of the game's random numbers (default: a fresh one for each\n"
         "                      session in the window, printed with -v and kept by --record;\n"
         "                      1 for --headless, --autoplay headless, --script and the lab)\n"
         "  --data-dir DIR      keep saved progress and the log in DIR\n"
         "  --resources DIR     the game's sprites, sounds, captions and font (default: the\n"
         "                      folder in $CANDY_PINBALL_RESOURCES, else share/candy-pinball\n"
         "                      beside the program's bin/, else the build tree it was built in;\n"
         "                      a folder missing the game's files ends the run with status 2)\n"
         "  --lang CODE         language instead of the system's (zh_TW, en, ...)\n"
         "  --ads PROFILE       simulated ads: fill (default), none, offline or flaky\n"
         "  --show-ad FORMAT    show a test interstitial, rewarded video or banner once loaded\n"
         "  --autoplay GAME     play " + names + " games by itself, one line per game\n"
         "  --games N           with --autoplay: how many games (default 1)\n"
         "  --launch-lab        launch balls over the whole power range on a game's board\n"
         "                      (--board) and print where they come to rest (implies --headless)\n"
         "  --jobs N            threads the launch lab plays its boards on, one board each\n"
         "                      (default: all cores)\n"
         "  --board NAME        the game the launch lab plays: " + games::Choices(true) + "\n"
         "  --script FILE       play the scenario in FILE, one command a line (implies --headless)\n"
         "  --record FILE       write this run's input and outcome to FILE, for --replay\n"
         "  --replay FILE       play the recording in FILE again (headless with --headless) and\n"
         "                      check that it ends the same: exit 0 same, 1 diverged, 2 unplayable\n"
         "  -v, --verbose       show info lines on the terminal too (the log file has them always)\n"
         "  --help              show this text\n";
}

ParseResult parse_options(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  cli::Args in(args);
  bool board_given = false;
  // What a replay takes from its recording instead; naming it too cannot be honoured.
  std::string replaced;
  while (const std::string* option = in.next()) {
    const std::string& a = *option;
    if (replaced.empty() && (a == "--frames" || a == "--seed" || a == "--lang" || a == "--ads" || a == "--show-ad" ||
                             a == "--games" || a == "--data-dir" || a == "--screenshot"))
      replaced = a;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--launch-lab") {
      o.launch_lab = true;
    } else if (a == "--verbose" || a == "-v") {
      o.verbose = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--frames") {
      if (auto n = in.number(0, kMaxFrames)) o.frames = *n;
    } else if (a == "--seed") {
      if (auto n = in.number()) o.seed = *n;
      o.seed_given = true;
    } else if (a == "--games") {
      if (auto n = in.number(1, kMaxGames)) o.games = *n;
    } else if (a == "--jobs") {
      if (auto n = in.number(1, 1024)) o.jobs = static_cast<uint32_t>(*n);
    } else if (a == "--board") {
      board_given = true;
      if (auto v = in.choice(games::Names())) o.board = *v;
    } else if (a == "--screenshot" || a == "--data-dir" || a == "--script") {
      if (auto v = in.text(a == "--script" ? "a file" : "a path"))
        (a == "--screenshot" ? o.screenshot : a == "--data-dir" ? o.data_dir : o.script) = *v;
    } else if (a == "--resources") {
      if (auto v = in.text("a folder")) o.resources = *v;
    } else if (a == "--record" || a == "--replay") {
      if (auto v = in.text("a file")) (a == "--record" ? o.record : o.replay) = *v;
    } else if (a == "--lang") {
      if (auto v = in.text("a language code")) o.lang = *v;
    } else if (a == "--ads") {
      if (auto v = in.text("fill, none, offline or flaky")) o.ads = *v;
    } else if (a == "--show-ad") {
      if (auto v = in.text("interstitial, rewarded or banner")) o.show_ad = *v;
    } else if (a == "--autoplay") {
      if (auto v = in.text(games::Choices())) o.autoplay = *v;
    } else {
      in.unknown();
    }
  }
  r.error = in.error();
  if (!r.error.empty()) return r;
  if (!pf::ads::parse_ad_profile(o.ads)) {
    r.error = "--ads needs fill, none, offline or flaky, not \"" + o.ads + "\"";
  } else if (!o.show_ad.empty() && o.show_ad != "interstitial" && o.show_ad != "rewarded" && o.show_ad != "banner") {
    r.error = "--show-ad needs interstitial, rewarded or banner, not \"" + o.show_ad + "\"";
  } else if (!o.autoplay.empty() && !games::Find(o.autoplay)) {
    r.error = "--autoplay needs " + games::Choices() + ", not \"" + o.autoplay + "\"";
  } else if (o.games && o.autoplay.empty()) {
    r.error = "--games needs --autoplay";
  }
  if (!r.error.empty()) return r;
  // Each of these runs the app its own way; two of them cannot both be honoured.
  struct Mode {
    bool on;
    const char* name;
  };
  const Mode modes[] = {{!o.replay.empty(), "--replay"}, {!o.record.empty() && !o.replay.empty(), "--record"},
                        {!o.script.empty(), "--script"}, {!o.autoplay.empty(), "--autoplay"},
                        {o.launch_lab, "--launch-lab"}, {!o.record.empty() && o.launch_lab, "--record"}};
  const Mode* first = nullptr;
  for (const Mode& m : modes) {
    if (!m.on) continue;
    if (first) {
      r.error = std::string(first->name) + " and " + m.name + " cannot be used together";
      return r;
    }
    first = &m;
  }
  if (!o.replay.empty() && !replaced.empty())
    r.error = replaced + " cannot be used with --replay (the recording decides the run)";
  else if (o.frames && (!o.script.empty() || o.launch_lab))
    r.error = std::string("--frames cannot be used with ") + (o.launch_lab ? "--launch-lab" : "--script") +
              " (it runs until its end)";
  else if (!o.launch_lab && (o.jobs != 0 || board_given))
    r.error = std::string(o.jobs != 0 ? "--jobs" : "--board") + " needs --launch-lab";
  if (!r.error.empty()) return r;
  if (o.launch_lab && !o.headless) o.headless = true;  // the lab never needs a window
  if (!o.script.empty()) o.headless = true;            // nor does a scenario
  return r;
}

}  // namespace app
