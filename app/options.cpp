/*
 * Turns the argument list into an Options value or a one-line error, and holds the help text.
 * parse_options walks the arguments with cli::Args, looks each name up in the kOptions table and
 * lets that row's read function store the value through a Reading. Checks that need the whole
 * line, such as fixed vocabularies and options that exclude one another, run after the walk, and
 * the first of them to fail is the one reported. A field that no option touched keeps the initial
 * value it has in Options.
 */
#include "options.h"

#include "cli/command_line.h"
#include "game/games.h"
#include "platform/ads/ad_behaviour.h"

namespace app {

// The game names are spliced in from games::Choices, which also words the --autoplay error, so
// help and error name the same games. The rest is one literal: an option added to kOptions has to
// be described here by hand.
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
         "  --help              show this text\n"
         "  --version           show the version, the rules id and the build date\n"
         "\n"
         "exit status:\n"
         "  every mode    2: a bad command line, or a --data-dir or resource folder that\n"
         "                cannot be used (nothing is played)\n"
         "  window, --headless, --autoplay\n"
         "                0: the run ended as asked, or a stop signal ended it (saved);\n"
         "                1: a save, the screenshot or standard output was not written, or\n"
         "                autoplay could not go on (no credit and no video, or stuck)\n"
         "  --script      0: the script ran to its end; 1: a save or a picture was not\n"
         "                written; 2: a bad line or a control not on screen; 3: an until\n"
         "                line ran out of time\n"
         "  --replay      0: it ended in the recorded state; 1: it diverged or was stopped\n"
         "                early; 2: the recording is unreadable, damaged or of other rules\n"
         "  --launch-lab  0: every ball came to rest; 1: a ball stuck or left the board,\n"
         "                or a board could not finish its games\n"
         "  --help, --version\n"
         "                0; 1: standard output could not take the text\n";
}

namespace {

// What the options read leave for the checks after them.
struct Reading {
  cli::Args& in;
  Options& o;
  // Options::board starts as "candy", so the field alone cannot tell "--board candy" from no
  // --board at all. The check that --board needs --launch-lab goes by this flag.
  bool board_given = false;
};

// One option of the command line: its names, how its value is read, and whether a replay
// takes it from its recording instead (naming it too cannot then be honoured).
struct OptionSpec {
  std::string_view name;
  std::string_view alias;  // "" for none
  bool recording_decides;
  // A plain function pointer, so the lambdas in kOptions cannot capture; what they need comes in
  // through r. It runs once the name has been taken from the arguments and pulls the value, if
  // there is one, from the same Args.
  void (*read)(Reading& r);
};

// Leaves the field at its earlier value when nothing could be read. The caller does not look at
// this; errors are collected from in.error() after the walk.
template <class T>
void set(std::optional<T> value, T& field) {
  if (value) field = *value;
}

// The order of rows does not matter, since names are compared whole. --script, --autoplay and
// --launch-lab are marked false although they clash with --replay too: the table of modes in
// parse_options catches those pairs, and --jobs and --board are refused there for lack of
// --launch-lab.
const OptionSpec kOptions[] = {
    {"--headless", "", false, [](Reading& r) { r.o.headless = true; }},
    {"--launch-lab", "", false, [](Reading& r) { r.o.launch_lab = true; }},
    {"--verbose", "-v", false, [](Reading& r) { r.o.verbose = true; }},
    {"--frames", "", true, [](Reading& r) { r.o.frames = r.in.number(0, kMaxFrames); }},
    {"--seed", "", true,
     [](Reading& r) {
       set(r.in.number(), r.o.seed);
       // The default seed 1 is also a seed one may ask for, so the number cannot show whether
       // --seed was used.
       r.o.seed_given = true;
     }},
    {"--games", "", true, [](Reading& r) { r.o.games = r.in.number(1, kMaxGames); }},
    {"--jobs", "", false,
     [](Reading& r) {
       // The range asked for makes the narrowing cast lossless and leaves out 0, which keeps its
       // meaning of one thread per core.
       if (auto n = r.in.number(1, 1024)) r.o.jobs = static_cast<uint32_t>(*n);
     }},
    {"--board", "", false,
     [](Reading& r) {
       r.board_given = true;
       set(r.in.choice(games::Names()), r.o.board);
     }},
    {"--screenshot", "", true, [](Reading& r) { set(r.in.text("a path"), r.o.screenshot); }},
    {"--data-dir", "", true, [](Reading& r) { set(r.in.text("a path"), r.o.data_dir); }},
    {"--script", "", false, [](Reading& r) { set(r.in.text("a file"), r.o.script); }},
    {"--resources", "", false, [](Reading& r) { set(r.in.text("a folder"), r.o.resources); }},
    {"--record", "", false, [](Reading& r) { set(r.in.text("a file"), r.o.record); }},
    {"--replay", "", false, [](Reading& r) { set(r.in.text("a file"), r.o.replay); }},
    {"--lang", "", true, [](Reading& r) { set(r.in.text("a language code"), r.o.lang); }},
    {"--ads", "", true, [](Reading& r) { set(r.in.text("fill, none, offline or flaky"), r.o.ads); }},
    {"--show-ad", "", true, [](Reading& r) { set(r.in.text("interstitial, rewarded or banner"), r.o.show_ad); }},
    {"--autoplay", "", false, [](Reading& r) { set(r.in.text(games::Choices()), r.o.autoplay); }},
};

// The test for an empty alias is needed: without it an empty argument would equal the "" of the
// first row and switch on --headless. The pointer returned is into the static table; null means an
// unknown name.
const OptionSpec* find_option(const std::string& a) {
  for (const OptionSpec& spec : kOptions)
    if (a == spec.name || (!spec.alias.empty() && a == spec.alias)) return &spec;
  return nullptr;
}

}  // namespace

// The options returned are meant for use only when error is empty and asked is run. On an early
// return they hold whatever had been read by then.
ParseResult parse_options(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  cli::Args in(args);
  Reading reading{in, o};
  // The first option a replay takes from its recording instead.
  std::string replaced;
  // Each turn takes one option name here, and spec->read takes its value from the same Args. An
  // unknown name does not leave the loop, so the rest of the line is still looked at.
  while (const std::string* option = in.next()) {
    const OptionSpec* spec = find_option(*option);
    if (!spec) {
      in.unknown();
      continue;
    }
    // Only noted here, because --replay may stand later on the line. With "--seed 5 --lang en
    // --replay f" the first marked name is kept, and the message below speaks of --seed.
    if (replaced.empty() && spec->recording_decides) replaced = spec->name;
    spec->read(reading);
  }
  const bool board_given = reading.board_given;
  r.error = in.error();
  r.asked = in.asked();
  // --help and --version are answered whatever else the line holds.
  if (!r.error.empty() || r.asked != cli::Asked::run) return r;
  // The ad profile is tested on every run, since its default is a profile name like any other. An
  // empty show_ad or autoplay means that the option was not used, so it passes.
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
  // --record is no mode of its own and may go with a script or autoplay. It is therefore listed
  // twice, each time on only together with the partner it cannot have. With "--record a
  // --launch-lab" the fifth and sixth rows are on, which gives "--launch-lab and --record cannot
  // be used together".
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
  // At most one mode is left by now. --frames beside --replay ends in the first branch, as its row
  // is marked recording_decides. The second branch tests whether frames was given, not its value,
  // so "--frames 0" counts as well. In the third, --jobs is named first if --board is there too.
  if (!o.replay.empty() && !replaced.empty())
    r.error = replaced + " cannot be used with --replay (the recording decides the run)";
  else if (o.frames && (!o.script.empty() || o.launch_lab))
    r.error = std::string("--frames cannot be used with ") + (o.launch_lab ? "--launch-lab" : "--script") +
              " (it runs until its end)";
  else if (!o.launch_lab && (o.jobs != 0 || board_given))
    r.error = std::string(o.jobs != 0 ? "--jobs" : "--board") + " needs --launch-lab";
  if (!r.error.empty()) return r;
  // Set after the checks rather than demanded of the user: the lab and a scenario run headless
  // whether or not --headless was typed.
  if (o.launch_lab && !o.headless) o.headless = true;  // the lab never needs a window
  if (!o.script.empty()) o.headless = true;            // nor does a scenario
  return r;
}

}  // namespace app
