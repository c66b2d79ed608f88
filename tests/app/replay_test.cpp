// Recording and replaying runs: the file format read back exactly, recordings of scripts,
// keys, ad switches, background changes and varying frame steps replayed to the same state,
// a moved event caught at the right checkpoint, other rules and damaged files refused
// before anything plays, only a recording replaced by a new one, and the ad network's thread unable to change a seeded run.
#include "player.h"
#include "recorder.h"
#include "recording_file.h"
#include "rules_id.h"
#include "state_hash.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "game/ads/ad_objects.h"
#include "game/game_app.h"
#include "game_setup.h"
#include "options.h"
#include "platform/ads/direct_sdk.h"
#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/runtime/headless.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/store/preference_store.h"
#include "scenario.h"
#include "support/temp_dir.h"

namespace {

std::string read_text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_text(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

std::string join(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

class ReplayTest : public ::testing::Test {
 protected:
  ReplayTest() { pf::set_log_to_stderr(false); }

  // Plays the script headless, recording it; the recording's text.
  std::string RecordScript(const std::string& script) {
    write_text(dir_ / "script.txt", script);
    app::Options o;
    o.script = (dir_ / "script.txt").string();
    o.data_dir = (dir_ / "data").string();
    o.lang = "en";
    o.record = (dir_ / "run.rec").string();
    std::ostringstream out, err;
    EXPECT_EQ(app::run_script_file(o, out, err), 0) << err.str();
    return read_text(dir_ / "run.rec");
  }
  int Replay(const std::string& text) {
    write_text(dir_ / "replayed.rec", text);
    return ReplayFile((dir_ / "replayed.rec").string());
  }
  int ReplayFile(const std::string& file) {
    app::Options o;
    o.replay = file;
    o.headless = true;
    out_.str("");
    err_.str("");
    return app::run_replay(o, out_, err_);
  }

  cptest::TempDir dir_{"replay"};
  std::ostringstream out_, err_;
};

// A score game started from the lobby, fired with the space key, the ads switched on the
// way, and left with Escape.
constexpr const char* kKeysScript =
    "until screen lobby 35\n"
    "ads flaky\n"
    "click BTN_PlayPinBall_B\n"
    "until screen score 2\n"
    "click BTN_StartGame\n"
    "until phase PA_Play 10\n"
    "key space down\nwait 1.1\nkey space up\nwait 2\n"
    "key space down\nwait 0.6\nkey space up\nwait 2\n"
    "ads fill\n"
    "key escape\n"
    "wait 1\n";

TEST_F(ReplayTest, ScriptWithKeysAndAdSwitchesReplaysExactly) {
  const std::string text = RecordScript(kKeysScript);
  const std::vector<std::string> lines = lines_of(text);
  // Keys are kept as keys; the pointer events the key handler makes are not kept besides.
  size_t keys = 0, ads = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find(" key space ") != std::string::npos) {
      ++keys;
      ASSERT_LT(i + 1, lines.size());
      EXPECT_EQ(lines[i + 1].find(" pointer "), std::string::npos) << lines[i] << " / " << lines[i + 1];
    }
    if (lines[i].find(" ads ") != std::string::npos) ++ads;
  }
  EXPECT_EQ(keys, 4u);
  EXPECT_EQ(ads, 2u);
  EXPECT_NE(text.find(" key escape down\n"), std::string::npos);
  EXPECT_NE(text.find("\nlang en\n"), std::string::npos);
  ASSERT_EQ(Replay(text), 0) << err_.str();
  EXPECT_NE(out_.str().find("replay matches"), std::string::npos);
}

// The recording of a run driven in process: the app started, `drive` given the runtime,
// the file written.
template <class Drive>
std::string RecordInProcess(const std::filesystem::path& file, Drive drive) {
  pf::RuntimeOptions r;
  r.in_memory_store = true;
  r.language_override = "en";
  pf::HeadlessRuntime rt(r);
  rt.store().set_int("VuzOvir03_Credit", 321);
  app::Options o;
  o.lang = "en";
  o.record = file.string();
  std::optional<app::Recorder> recorder;
  recorder.emplace(rt, o, true);
  app::register_templates(rt);
  app::start_game(rt, o, true);
  drive(rt);
  std::ostringstream err;
  EXPECT_TRUE(recorder->finish(err)) << err.str();
  return read_text(file);
}

std::string without(const std::string& text, const std::regex& pattern) {
  std::vector<std::string> kept;
  for (const std::string& l : lines_of(text))
    if (!std::regex_search(l, pattern)) kept.push_back(l);
  return join(kept);
}

TEST_F(ReplayTest, BackgroundChangesAndSavedValuesAreReplayed) {
  const std::string text = RecordInProcess(dir_ / "bg.rec", [](pf::HeadlessRuntime& rt) {
    rt.step_frames(100);
    rt.device().notify_background();
    rt.step_frames(30);
    rt.device().notify_foreground();
    rt.step_frames(100);
  });
  EXPECT_NE(text.find("\n100 background\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n130 foreground\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nsaved VuzOvir03_Credit 321\n"), std::string::npos) << text;
  ASSERT_EQ(Replay(text), 0) << err_.str();
  // Each of them shapes the run: a replay that left one out would not match.
  EXPECT_EQ(Replay(without(text, std::regex(" (background|foreground)$"))), 1);
  EXPECT_EQ(Replay(without(text, std::regex("^saved "))), 1);
}

TEST_F(ReplayTest, VaryingFrameStepsAreReplayed) {
  // A window's frame times: uneven, one too long to simulate whole (it is clamped).
  const float steps[] = {0.016f, 0.0171f, 0.033f, 0.25f, 0.0159f, 0.008f};
  const std::string text = RecordInProcess(dir_ / "steps.rec", [&](pf::HeadlessRuntime& rt) {
    for (int i = 0; i < 300; ++i) rt.frame(steps[i % 6]);
  });
  // The file keeps the step as played: the long frame as far as the runtime clamps it.
  EXPECT_NE(text.find("\n3 step 0.100000001\n"), std::string::npos) << text.substr(0, 600);
  ASSERT_EQ(Replay(text), 0) << err_.str();
  EXPECT_EQ(Replay(without(text, std::regex(" step "))), 1);
}

// The kept recording of a whole candy game with one click moved a frame later: the first
// checkpoint after the click differs, the one before it still matches.
TEST_F(ReplayTest, MovedEventDivergesAtTheFirstCheckpointAfterIt) {
  const std::string kept = read_text(std::string(CP_RECORDINGS) + "/candy-game.rec");
  std::vector<std::string> lines = lines_of(kept);
  // A release in the middle of the game: a launch, whose power is the time held.
  const std::regex up("^([0-9]+) pointer up (.*)$");
  std::vector<size_t> ups;
  for (size_t i = 0; i < lines.size(); ++i)
    if (std::regex_match(lines[i], up)) ups.push_back(i);
  ASSERT_GT(ups.size(), 4u);
  std::smatch m;
  const std::string& line = lines[ups[ups.size() / 2]];
  ASSERT_TRUE(std::regex_match(line, m, up));
  const uint64_t moved = std::stoull(m[1].str());
  const std::string moved_line = std::to_string(moved + 1) + " pointer up " + m[2].str();
  ASSERT_GT(moved, 0u);
  // The file stays in frame order: the moved click goes after its new frame's other events.
  size_t at = ups[ups.size() / 2];
  lines.erase(lines.begin() + static_cast<long>(at));
  while (at < lines.size() && std::isdigit(static_cast<unsigned char>(lines[at][0])) &&
         std::stoull(lines[at]) <= moved + 1)
    ++at;
  lines.insert(lines.begin() + static_cast<long>(at), moved_line);
  const uint64_t check = (moved / app::kCheckEvery + 1) * app::kCheckEvery;
  ASSERT_EQ(Replay(join(lines)), 1);
  EXPECT_NE(err_.str().find("diverges at frame " + std::to_string(check) + ":"), std::string::npos) << err_.str();
  if (check > app::kCheckEvery) {
    EXPECT_NE(err_.str().find("frame " + std::to_string(check - app::kCheckEvery) + " still matched"),
              std::string::npos)
        << err_.str();
  }
  EXPECT_EQ(lines_of(err_.str()).size(), 1u);
}

TEST_F(ReplayTest, OtherRulesAreRefusedBeforePlaying) {
  const std::string kept = read_text(std::string(CP_RECORDINGS) + "/score-game.rec");
  std::string other = std::regex_replace(kept, std::regex("\nrules [0-9a-f]+\n"), "\nrules 0123456789abcdef\n");
  ASSERT_NE(other, kept);
  // Its end is wrong too: playing it would say it diverged (1), not refuse it (2).
  other = std::regex_replace(other, std::regex("\nend ([0-9]+) [0-9a-f]+\n"), "\nend $1 0000000000000000\n");
  EXPECT_EQ(Replay(other), 2);
  EXPECT_NE(err_.str().find("recorded under other rules (0123456789abcdef; this build plays " + app::rules_id() + ")"),
            std::string::npos)
      << err_.str();
  EXPECT_EQ(out_.str(), "");
}

struct BadFile {
  const char* name;
  const char* text;  // "$H" is the header of this build
  const char* says;
};

class ReplayBadFileTest : public ReplayTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(ReplayBadFileTest, IsRefusedInOneLine) {
  const std::string header = "candy-pinball recording 2\nrules " + app::rules_id() +
                             "\nseed 1\nlang en\nads fill\nshow-ad none\nauto-close 1\nstep 0.0166666675\n";
  const std::string text = std::regex_replace(GetParam().text, std::regex("\\$H"), header);
  EXPECT_EQ(Replay(text), 2);
  const std::vector<std::string> err = lines_of(err_.str());
  ASSERT_EQ(err.size(), 1u) << err_.str();
  EXPECT_NE(err[0].find(GetParam().says), std::string::npos) << err[0];
  EXPECT_EQ(out_.str(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReplayBadFileTest,
    ::testing::Values(
        BadFile{"Empty", "", "the file is empty"},
        BadFile{"NotARecording", "\x89PNG\r\n\x1a\n", "line 1: not a candy-pinball recording"},
        BadFile{"LaterFormat", "candy-pinball recording 3\n", "a recording of format 3, this build reads format 2"},
        BadFile{"EarlierFormat", "candy-pinball recording 1\n", "a recording of format 1, this build reads format 2"},
        BadFile{"FormatWithTheRightFirstDigit", "candy-pinball recording 22\n", "a recording of format 22,"},
        BadFile{"FormatTwelve", "candy-pinball recording 12\n", "a recording of format 12,"},
        BadFile{"FormatWithLetters", "candy-pinball recording 2x\n", "line 1: not a candy-pinball recording: no format"},
        BadFile{"FormatOneX", "candy-pinball recording 1x\n", "line 1: not a candy-pinball recording: no format"},
        BadFile{"FormatAndMore", "candy-pinball recording 2 extra\n", "line 1: not a candy-pinball recording: no"},
        BadFile{"NoFormat", "candy-pinball recording \n", "line 1: not a candy-pinball recording: no format"},
        BadFile{"CutShort", "$Hevents\n60 check 0123456789abcdef\n", "no end line (cut short?)"},
        BadFile{"NoEvents", "$H", "no events line"},
        BadFile{"HeaderMissingSeed", "candy-pinball recording 2\nrules 0123456789abcdef\nevents\n",
                "the header has no seed line"},
        BadFile{"RulesNotAHash", "candy-pinball recording 2\nrules 0.1.0-gcc\n", "the rules need a hash"},
        BadFile{"BadSeed", "$Hseed -4\nevents\nend 0 0123456789abcdef\n", "a seed needs a whole number"},
        BadFile{"UnknownProfile", "$Hads sometimes\nevents\nend 0 0123456789abcdef\n", "no ad profile named"},
        BadFile{"BadPointer", "$Hevents\n3 pointer tap 1 2\nend 9 0123456789abcdef\n", "down, move or up"},
        BadFile{"PointerNotANumber", "$Hevents\n3 pointer up 1 nan\nend 9 0123456789abcdef\n", "canvas point"},
        BadFile{"UnknownKey", "$Hevents\n3 key f12 down\nend 9 0123456789abcdef\n", "no key named \"f12\""},
        BadFile{"OutOfOrder", "$Hevents\n5 background\n4 foreground\nend 9 0123456789abcdef\n", "line 11: events out"},
        BadFile{"ShortHash", "$Hevents\n60 check 12ab\nend 90 0123456789abcdef\n", "16 hex digits"},
        BadFile{"EndBeforeLastEvent", "$Hevents\n50 background\nend 9 0123456789abcdef\n", "before the last event"},
        BadFile{"TextAfterEnd", "$Hevents\nend 9 0123456789abcdef\n10 background\n", "text after the end"},
        BadFile{"NegativeStep", "$Hevents\n2 step -0.5\nend 9 0123456789abcdef\n", "a step needs a time"},
        // What no recorder writes: steps past the frame clamp, keys the run does not start from.
        BadFile{"HugeStep", "$Hevents\n2 step 1e30\nend 9 0123456789abcdef\n", "at most the frame clamp"},
        BadFile{"HugeHeaderStep", "$Hstep 1e30\nevents\nend 9 0123456789abcdef\n", "at most the frame clamp"},
        BadFile{"ZeroHeaderStep", "$Hstep 0\nevents\nend 9 0123456789abcdef\n", "above 0"},
        BadFile{"UnknownSavedKey", "$Hsaved Sneaky 5\nevents\nend 0 0123456789abcdef\n",
                "line 9: no saved value named \"Sneaky\""},
        // An end beyond the checks read: every kCheckEvery frames one must come first.
        BadFile{"HugeEnd", "$Hevents\nend 2000000000 0123456789abcdef\n", "line 10: no check at frame 60"},
        BadFile{"EndOneCheckShort", "$Hevents\n60 check 0123456789abcdef\nend 120 0123456789abcdef\n",
                "line 11: no check at frame 120"},
        BadFile{"EventPastAMissingCheck", "$Hevents\n61 background\nend 61 0123456789abcdef\n",
                "line 10: no check at frame 60"},
        BadFile{"CheckOffItsFrame", "$Hevents\n30 check 0123456789abcdef\nend 40 0123456789abcdef\n",
                "a check at frame 30, not at 60"}),
    [](const ::testing::TestParamInfo<BadFile>& file) { return std::string(file.param.name); });

TEST(RecordingFormat, EveryEventKindReadsBackAsWritten) {
  app::Recording r;
  r.rules = app::rules_id();
  r.seed = 18446744073709551615ULL;
  r.lang = "zh_TW";
  r.ads = "flaky";
  r.show_ad = "rewarded";
  r.auto_close = false;
  r.saved = {{"Ads_cnt", -3}, {"VuzOvir03_Credit", 2147483647}};
  using K = app::RecordedEvent::Kind;
  auto event = [](uint64_t frame, K kind) {
    app::RecordedEvent e;
    e.frame = frame;
    e.kind = kind;
    return e;
  };
  app::RecordedEvent p = event(0, K::Pointer);
  p.pointer = {pf::PointerAction::Down, {0.1f, -10000.0f}};
  app::RecordedEvent k = event(0, K::Key);
  k.key = pf::Key::Space;
  k.down = true;
  app::RecordedEvent a = event(7, K::Ads);
  a.text = "none";
  app::RecordedEvent s = event(7, K::Step);
  s.seconds = 0.0166666675f + 1e-9f;
  app::RecordedEvent c = event(60, K::Check);
  c.hash = 0xfedcba9876543210ULL;
  r.events = {p, k, event(3, K::Background), event(5, K::Foreground), a, s, c};
  r.frames = 61;
  r.end_hash = 1;
  const std::string text = app::write_recording(r);
  std::istringstream in(text);
  app::Recording back;
  std::string error;
  ASSERT_TRUE(app::parse_recording(in, back, error)) << error << "\n" << text;
  EXPECT_EQ(app::write_recording(back), text);
  ASSERT_EQ(back.events.size(), r.events.size());
  EXPECT_EQ(back.events[0].pointer.canvas.x, 0.1f);  // bit for bit
  EXPECT_EQ(back.events[5].seconds, s.seconds);
  EXPECT_EQ(back.seed, r.seed);
  EXPECT_FALSE(back.auto_close);
  EXPECT_EQ(back.show_ad, "rewarded");
}

// The direct network raises its callbacks on its own thread. A seeded run must come out the
// same however that thread is scheduled: here it pauses at random before every callback.
uint64_t AdsRunHash(int jitter_us, uint64_t* callbacks) {
  pf::RuntimeOptions r;
  r.in_memory_store = true;
  r.language_override = "en";
  r.seed = 7;
  pf::HeadlessRuntime rt(r);
  app::register_templates(rt);
  AdObjectsSetup ads;
  ads.profile = pf::ads::AdProfile::Flaky;
  ads.seed = 7;
  ads.callback_jitter_us = jitter_us;
  AddLongLivedObjects(rt.engine(), ads);
  StartGame(rt.engine());
  rt.step_frames(1800);  // the start-up screen's opening ad, the lobby's banner and reloads
  *callbacks = rt.scene().find(kAdObjectsName)->get<pf::ads::DirectSdk>()->callbacks_raised();
  return app::state_hash(rt);
}

TEST(ReplayDeterminism, AdThreadTimingCannotChangeASeededRun) {
  uint64_t calm = 0, jittery = 0, again = 0;
  const uint64_t first = AdsRunHash(0, &calm);
  EXPECT_GT(calm, 3u);  // the network did raise callbacks
  EXPECT_EQ(AdsRunHash(0, &again), first);
  EXPECT_EQ(AdsRunHash(2000, &jittery), first);
  EXPECT_EQ(jittery, calm);
}

TEST(ReplayOptions, CombinationsThatCannotBeHonouredAreRefused) {
  struct Case {
    std::vector<std::string> args;
    const char* error;  // "" when the command line is good
  };
  const Case cases[] = {
      {{"--replay", "a.rec"}, ""},
      {{"--replay", "a.rec", "--headless", "-v"}, ""},
      {{"--record", "a.rec", "--autoplay", "score"}, ""},
      {{"--record", "a.rec", "--script", "s.txt"}, ""},
      {{"--replay", "a.rec", "--script", "s.txt"}, "--replay and --script cannot be used together"},
      {{"--autoplay", "candy", "--replay", "a.rec"}, "--replay and --autoplay cannot be used together"},
      {{"--replay", "a.rec", "--record", "b.rec"}, "--replay and --record cannot be used together"},
      {{"--record", "a.rec", "--launch-lab"}, "--launch-lab and --record cannot be used together"},
      {{"--replay", "a.rec", "--seed", "4"}, "--seed cannot be used with --replay"},
      {{"--lang", "en", "--replay", "a.rec"}, "--lang cannot be used with --replay"},
      {{"--replay", "a.rec", "--frames", "10"}, "--frames cannot be used with --replay"},
      {{"--replay", "a.rec", "--data-dir", "d"}, "--data-dir cannot be used with --replay"},
      {{"--replay"}, "--replay"},
  };
  for (const Case& c : cases) {
    const app::ParseResult r = app::parse_options(c.args);
    if (std::string(c.error).empty())
      EXPECT_EQ(r.error, "") << c.args[0];
    else
      EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
  }
}

}  // namespace
