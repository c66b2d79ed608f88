// The scenario driver: its script language, its exit codes, the state line, and whole candy
// games played through it from the lobby to the result dialog and back, under each ad profile.
#include "scenario.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "options.h"
#include "platform/core/log.h"
#include "platform/store/preference_store.h"
#include "support/temp_dir.h"

namespace {

using nlohmann::json;

// Plays the game through text commands and judges it by exit codes, error text and JSON state
// lines. Tests work in one of two ways: RunScript runs a complete script file and States parses
// what it printed, or a ScenarioRun stays open and takes one line at a time, with its state read
// in between. Both use the fixture's options and temporary data folder, so a test sets the ad
// profile or language before it starts a run. The script reader and the time conversions are also
// tested directly, without a game.
class ScenarioTest : public ::testing::Test {
 protected:
  ScenarioTest() {
    // The logger's output is kept off standard error; the tests read the driver's own messages
    // from err_.
    pf::set_log_to_stderr(false);
    options_.data_dir = dir_.path().string();
    // This choice is why the expected dialog and label texts are in Traditional Chinese and
    // language_mode is 0.
    options_.lang = "zh_TW";
  }

  // Returns the exit code: the tests below expect 0 for success, 1 for a picture that cannot be
  // written, 2 for a bad line and 3 for an until that does not come true. Both streams are emptied
  // first, so a second call in one test sees its own output alone. The data folder is not emptied,
  // so saved progress carries over between calls.
  int RunScript(const std::string& text) {
    const auto file = dir_ / "script.txt";
    std::ofstream(file) << text;
    options_.script = file.string();
    out_.str("");
    err_.str("");
    return app::run_script_file(options_, out_, err_);
  }
  // Each output line must be JSON: json::parse throws on anything else, which fails the test.
  std::vector<json> States() const {
    std::vector<json> out;
    std::istringstream in(out_.str());
    for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
    return out;
  }

  // From "PA_Play" of a paid game: launches (full charge) until "PA_Over" or `until_inx`
  // balls have gone; the number of launches.
  static int PlayToTheEnd(app::ScenarioRun& run, int until_inx = 17) {
    int launches = 0;
    // Bounds the loop if the game gets stuck. Running out is not reported here, so callers check
    // the phase or the ball count afterwards.
    for (int guard = 0; guard < 4000; ++guard) {
      const json s = json::parse(run.state_line());
      if (s["phase"] == "PA_Over" || s["fire_inx"].get<int>() >= until_inx) break;
      if (s["phase"] == "PA_Play") {
        // EXPECT, because gtest's fatal ASSERT macros need a function that returns void and this
        // one returns the count.
        EXPECT_EQ(run.line("hold BTN_FireBall 1.1"), 0);
        ++launches;
      } else {
        // No ball can be launched in this phase, so game time moves on a little before the state
        // is read again.
        EXPECT_EQ(run.line("wait 0.1"), 0);
      }
    }
    return launches;
  }

  cptest::TempDir dir_{"cp-scenario"};
  app::Options options_;
  std::ostringstream out_, err_;
};

struct BadLine {
  const char* name;
  const char* script;
  int line;
};
// Uses WithParamInterface, since ScenarioTest already brings in ::testing::Test and TestWithParam
// would add it a second time.
class ScenarioBadLine : public ScenarioTest, public ::testing::WithParamInterface<BadLine> {};

TEST_P(ScenarioBadLine, StopsWithExitTwoNamingTheLine) {
  EXPECT_EQ(RunScript(GetParam().script), 2);
  EXPECT_NE(err_.str().find("line " + std::to_string(GetParam().line) + ":"), std::string::npos) << err_.str();
  EXPECT_EQ(out_.str(), "");  // checked before anything ran
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ScenarioBadLine,
    ::testing::Values(BadLine{"Unknown", "state\njump 3\n", 2}, BadLine{"WaitWithoutTime", "wait\n", 1},
                      BadLine{"NegativeWait", "# comment\n\nwait -1\n", 3},
                      BadLine{"KeySideways", "key space sideways\n", 1},
                      BadLine{"UntilShort", "until phase\n", 1},
                      BadLine{"UntilBadSeconds", "until phase PA_Init soon\n", 1},
                      BadLine{"AdsUnknown", "ads sometimes\n", 1}, BadLine{"PressNoName", "press\n", 1},
                      BadLine{"HoldNoTime", "hold BTN_FireBall\n", 1}, BadLine{"StateArgs", "state now\n", 1},
                      // Times past a day: a frame count of them would overflow.
                      BadLine{"WaitPastADay", "state\nwait 36000000\n", 2},
                      BadLine{"HoldForEver", "state\nhold BTN_FireBall 1e30\n", 2},
                      BadLine{"UntilForEver", "state\nuntil screen lobby 1e30\n", 2},
                      BadLine{"WaitJustPastADay", "state\nwait 86400.5\n", 2},
                      BadLine{"ByteOrderMarkOnlyAtTheStart", "state\n\xEF\xBB\xBFstate\n", 2}),
    [](const auto& row) { return std::string(row.param.name); });

// The reading alone: what a file may hold that the run never sees.
TEST(ScenarioScript, ADayIsTheLongestTimeALineMayName) {
  // 86400 is 24 * 60 * 60 and is still accepted, as is a wait of zero.
  std::istringstream in("wait 86400\nhold BTN_FireBall 86400\nuntil screen lobby 86400\nwait 0\n");
  app::Scenario scenario;
  std::string error;
  ASSERT_TRUE(app::parse_scenario(in, scenario, error)) << error;
  EXPECT_EQ(scenario.lines.size(), 4u);
  float s = 0;
  // Covers a value just over the limit, values too large for a float or an int (2147483648 is
  // 2^31), and a negative one. NaN needs care because every ordered comparison with it is false,
  // so a plain range check written the wrong way round would let it pass.
  for (const char* bad : {"86400.01", "1e30", "inf", "nan", "-0.5", "1e400", "2147483648"})
    EXPECT_FALSE(app::parse_seconds(bad, s)) << bad;
}

TEST(ScenarioScript, FramesForSecondsNeverOverflow) {
  // Zero, negative and NaN times all come to no frames.
  EXPECT_EQ(app::frames_for_seconds(0), 0);
  EXPECT_EQ(app::frames_for_seconds(-3), 0);
  EXPECT_EQ(app::frames_for_seconds(std::nan("")), 0);
  // 1.1f is slightly more than 1.1, so times 60 it gives about 66.000001; rounding up without a
  // tolerance would make 67 frames.
  EXPECT_EQ(app::frames_for_seconds(1.1f), 66);  // a float time a hair over 66 frames
  // Half a frame still counts as one, so a short positive time is not lost.
  EXPECT_EQ(app::frames_for_seconds(1.0 / 120), 1);
  // 86400 s * 60 frames = 5184000, far below the largest int.
  EXPECT_EQ(app::frames_for_seconds(app::kMaxScriptSeconds), 5184000);
  // Clamped, because converting a floating-point value that does not fit into an int is undefined
  // behaviour in C++.
  EXPECT_EQ(app::frames_for_seconds(1e30), std::numeric_limits<int>::max());
  EXPECT_EQ(app::frames_for_seconds(std::numeric_limits<double>::infinity()),
            std::numeric_limits<int>::max());
}

// EF BB BF is the UTF-8 byte order mark. Left in place it would become part of the first word, and
// "wait" would be an unknown command. The bad-line cases above show that the same bytes on a later
// line are refused.
TEST(ScenarioScript, AByteOrderMarkAtTheStartIsSkipped) {
  std::istringstream in("\xEF\xBB\xBFwait 1\nstate\n");
  app::Scenario scenario;
  std::string error;
  ASSERT_TRUE(app::parse_scenario(in, scenario, error)) << error;
  ASSERT_EQ(scenario.lines.size(), 2u);
  EXPECT_EQ(scenario.lines[0].words, (std::vector<std::string>{"wait", "1"}));
}

// 80 characters of the word are kept and an ellipsis marks the cut, so a 10000-character word
// cannot flood the error message.
TEST(ScenarioScript, AHugeUnknownWordIsEchoedCut) {
  std::istringstream in("state\n" + std::string(10000, 'x') + "\n");
  app::Scenario scenario;
  std::string error;
  ASSERT_FALSE(app::parse_scenario(in, scenario, error));
  EXPECT_EQ(error, "line 2: unknown command \"" + std::string(80, 'x') + "…\"");
}

TEST_F(ScenarioTest, AControlThatIsNotShownIsABadLineWhenReached) {
  EXPECT_EQ(RunScript("state\nwait 0.1\nclick BTN_FireBall\nstate\n"), 2);
  EXPECT_NE(err_.str().find("line 3: no shown control named BTN_FireBall"), std::string::npos) << err_.str();
  EXPECT_EQ(States().size(), 1u);
}

// `ads` in mid-run switches the networks from then on: with nothing to show the lobby's free
// coins give the notice; once ads fill again, the next press plays a video that pays.
TEST_F(ScenarioTest, AnAdProfileInMidRunSwitchesTheNetworksFromThenOn) {
  // The run starts with ads that fill, but the script's first line turns them off, so the notice
  // below proves that the switch took effect.
  options_.ads = "fill";
  // Btn_OK closes the notice before the second attempt. The 12 s after "ads fill" let game time
  // pass before the next press, and the last until allows up to 30 s for the credit to go from
  // 1000 to 1500.
  const std::string script =
      "ads none\nuntil screen lobby 35\nwait 3\nclick BTN_FreeCoins\nwait 0.5\nstate\nclick Btn_OK\n"
      "ads fill\nwait 12\nclick BTN_FreeCoins\nuntil credit 1500 30\nstate\n";
  ASSERT_EQ(RunScript(script), 0) << err_.str();
  const std::vector<json> s = States();
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0]["dialog"]["text"], "目前無廣告!!\n\n並請開啟手機網路！");
  EXPECT_EQ(s[0]["credit"], 1000);
  EXPECT_EQ(s[1]["dialog"]["text"], "+ 500 \n\n$：1500");
  // Checks the stored value too, so the reward has to be saved and not just shown.
  EXPECT_EQ(s[1]["saved"]["VuzOvir03_Credit"], 1500);
}

TEST_F(ScenarioTest, AnUntilThatNeverHoldsExitsThreeWithItsLine) {
  EXPECT_EQ(RunScript("until screen lobby 35\nuntil screen candy 0.5 # never\nstate\n"), 3);
  EXPECT_NE(err_.str().find("line 2: screen is lobby, not candy"), std::string::npos) << err_.str();
  EXPECT_TRUE(States().empty());
}

// The line itself is valid but its target folder does not exist, so the exit code is 1 and not the
// 2 of a bad line.
TEST_F(ScenarioTest, AScreenshotThatCannotBeWrittenFails) {
  EXPECT_EQ(RunScript("shot " + (dir_ / "no-such-dir/x.png").string() + "\n"), 1);
  EXPECT_NE(err_.str().find("could not write the screenshot"), std::string::npos);
}

// The data folder is new, so the values are those of a first start: credit 1000 and a result
// counter of 0. The same credit must agree in the state, in the label and among the saved keys.
TEST_F(ScenarioTest, TheStateLineIsJsonWithTheLobbyAndTheSavedKeys) {
  ASSERT_EQ(RunScript("until screen lobby 35\nwait 0.1\nstate\nshot " + (dir_ / "lobby.png").string() + "\n"), 0) << err_.str();
  const std::vector<json> s = States();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0]["screen"], "lobby");
  // No game is running in the lobby, so the phase is an empty string.
  EXPECT_EQ(s[0]["phase"], "");
  EXPECT_EQ(s[0]["credit"], 1000);
  EXPECT_EQ(s[0]["language_mode"], 0);
  EXPECT_EQ(s[0]["labels"]["Txt_MyCoins"], "1000");
  EXPECT_EQ(s[0]["labels"]["Txt_Title"], "糖果彈珠台");
  EXPECT_EQ(s[0]["saved"]["VuzOvir03_Credit"], 1000);
  EXPECT_EQ(s[0]["saved"]["Ads_cnt"], 0);
  EXPECT_EQ(s[0]["dialog"]["shown"], false);
  for (const char* b : {"BTN_PlayPinBall", "BTN_PlayPinBall_B", "BTN_FreeCoins", "BTN_Policy", "BTN_MoreGame",
                        "BTN_QUIT"})
    EXPECT_NE(std::find(s[0]["buttons"].begin(), s[0]["buttons"].end(), b), s[0]["buttons"].end()) << b;
  // A size of more than 1000 bytes rules out an empty or barely started picture file.
  EXPECT_TRUE(std::filesystem::file_size(dir_ / "lobby.png") > 1000);
}

// Holding space for 1.2 s and letting go must launch one ball, as holding the button would:
// fire_inx becomes 1 and the credit is 1000 - 50 = 950. The state is taken within 0.1 s of the
// release, while the ball is still rising. Escape is then sent twice, half a second apart, and the
// lobby must appear within a second of the second press.
TEST_F(ScenarioTest, SpaceHoldsTheFireButtonAndEscapeLeavesTheGameThenQuits) {
  const std::string script =
      "until screen lobby 35\nclick BTN_PlayPinBall\nuntil screen candy 1\nclick BTN_StartGame\nuntil phase PA_Play 10\n"
      "key space down\nwait 1.2\nkey space up\nuntil phase PA_WaitNext 0.1\nstate\n"
      "key escape\nwait 0.5\nkey escape\nuntil screen lobby 1\nstate\n";
  ASSERT_EQ(RunScript(script), 0) << err_.str();
  const std::vector<json> s = States();
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0]["fire_inx"], 1);
  EXPECT_EQ(s[0]["credit"], 950);
  const json& ball0 = s[0]["balls"][0];
  EXPECT_EQ(ball0["number"], 0);
  EXPECT_GT(ball0["y"].get<double>(), 254);  // on its way up
  EXPECT_EQ(s[1]["screen"], "lobby");
  // Back in the lobby the state must list no balls left over from the game.
  EXPECT_TRUE(s[1]["balls"].empty());
}

// The app from nothing: the start-up screen first, the lobby once the opening ad is over or
// has timed out, never later than the 101st blink of the start-up label.
struct StartCase {
  // Both bounds are compared with the time in the second state line, the one printed after the
  // lobby has appeared.
  const char* profile;
  double earliest, latest;  // game seconds
};
class ScenarioStart : public ScenarioTest, public ::testing::WithParamInterface<StartCase> {};

// The opening state is taken before any wait, so it must still show the loading screen, with the
// credit already saved. The until limit of 34 s lies above the latest arrival any profile allows,
// so a late lobby is reported by the time check.
TEST_P(ScenarioStart, FromNothingToTheLobbyInTime) {
  options_.ads = GetParam().profile;
  ASSERT_EQ(RunScript("state\nuntil screen lobby 34\nstate\n"), 0) << err_.str();
  const std::vector<json> s = States();
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0]["screen"], "loading");
  EXPECT_EQ(s[0]["saved"]["VuzOvir03_Credit"], 1000) << "the start-up restores and writes the credit first";
  EXPECT_EQ(s[1]["screen"], "lobby");
  EXPECT_GE(s[1]["time"].get<double>(), GetParam().earliest);
  EXPECT_LE(s[1]["time"].get<double>(), GetParam().latest);
  EXPECT_EQ(s[1]["credit"], 1000);
}

// A timer checked once per frame can fire up to one frame (1/60 s) late, giving about 0.327 s
// instead of 0.31 s.
constexpr double kToggle = 0.31 + 1.0 / 60;  // the longest gap between two blinks
// In seconds: "fill" must arrive between 2.0 and 4.96, "none" and "offline" between 4.96 and about
// 5.23 (16 blinks without and with the frame of delay), and "flaky" at any time up to about 33.
INSTANTIATE_TEST_SUITE_P(Profiles, ScenarioStart,
                         ::testing::Values(StartCase{"fill", 2.0, 16 * 0.31}, StartCase{"none", 16 * 0.31, 16 * kToggle},
                                           StartCase{"offline", 16 * 0.31, 16 * kToggle},
                                           StartCase{"flaky", 0.0, 101 * kToggle}),
                         [](const auto& row) { return std::string(row.param.profile); });

// Whole games through the driver, one command at a time as a player would give them.
class ScenarioWholeGame : public ScenarioTest, public ::testing::WithParamInterface<const char*> {};

// Each command is asserted, so the test stops at the first one that fails and does not play on
// from a wrong screen. The fee of 50 must be saved as soon as play begins, before the result is
// known.
TEST_P(ScenarioWholeGame, LobbyToResultAndBackWithEverythingSaved) {
  options_.ads = GetParam();
  std::ostringstream out, err;
  app::ScenarioRun run(options_, out, err);
  auto state = [&] { return json::parse(run.state_line()); };
  ASSERT_EQ(run.line("until screen lobby 35"), 0);
  ASSERT_EQ(run.line("click BTN_PlayPinBall"), 0);
  ASSERT_EQ(run.line("until screen candy 1"), 0);
  ASSERT_EQ(run.line("click BTN_StartGame"), 0);
  ASSERT_EQ(run.line("until phase PA_Play 10"), 0);
  EXPECT_EQ(state()["saved"]["VuzOvir03_Credit"], 950);
  const int launches = PlayToTheEnd(run);
  json s = state();
  ASSERT_EQ(s["phase"], "PA_Over") << err.str();
  EXPECT_GE(launches, 16);
  int filled = 0;
  // Counts the holes holding at least one ball; a hole with several still counts once.
  for (const json& n : s["hold_sw"]) filled += n.get<int>() > 0;
  // The prize for n filled holes is at index n - 1: 1 or 2 holes pay nothing, 3 pay 200, 9 pay 1
  // and 16 pay 200 again. The check for at least one filled hole keeps the index from becoming -1.
  const int payout[] = {0, 0, 200, 100, 50, 30, 10, 5, 1, 1, 5, 10, 30, 50, 100, 200};
  ASSERT_GE(filled, 1);
  const int won = payout[filled - 1];
  EXPECT_EQ(s["candy"], won);
  EXPECT_EQ(s["dialog"]["shown"], true);
  EXPECT_EQ(s["dialog"]["mode"], "ShowAD");
  EXPECT_EQ(s["dialog"]["ok"], "下一局");
  // Compares with JSON null: the dialog has no text for this second button.
  EXPECT_EQ(s["dialog"]["go"], nullptr);
  EXPECT_EQ(s["dialog"]["text"], "恭喜!共" + std::to_string(filled) + "洞\n\n得到 " + std::to_string(won) + " 顆糖果");
  EXPECT_EQ(s["labels"]["Txt_WinScore"], "X " + std::to_string(won));
  EXPECT_EQ(s["saved"]["MyPinBall_Candy"], won);
  // Read from the game instead of being fixed at 950; what matters is that the same amount is
  // saved and later shown in the lobby.
  const int credit = s["credit"];
  EXPECT_EQ(s["saved"]["VuzOvir03_Credit"], credit);
  // Btn_OK and BTN_OK are two controls whose names differ in case alone. Both are clicked, in this
  // order, before the table returns to PA_Init.
  ASSERT_EQ(run.line("click Btn_OK"), 0);
  ASSERT_EQ(run.line("click BTN_OK"), 0);
  ASSERT_EQ(run.line("until phase PA_Init 1"), 0);
  ASSERT_EQ(run.line("click BTN_Exit"), 0);
  ASSERT_EQ(run.line("until screen lobby 1"), 0);
  s = state();
  // One finished game moves the counter from 0 to 1, in the running game and in the store alike.
  EXPECT_EQ(s["ads_cnt"], 1);
  EXPECT_EQ(s["saved"]["Ads_cnt"], 1);
  EXPECT_EQ(s["labels"]["Txt_MyCandys"], std::to_string(won));
  EXPECT_EQ(s["labels"]["Txt_MyCoins"], std::to_string(credit));
}

INSTANTIATE_TEST_SUITE_P(Profiles, ScenarioWholeGame, ::testing::Values("fill", "none", "flaky"),
                         [](const auto& row) { return std::string(row.param); });

// The lobby is started in the frame that built it, so even a click in its first frame finds
// the saved result counter restored.
TEST_F(ScenarioTest, AClickInTheLobbysFirstFrameFindsTheCounterRestored) {
  {
    // The inner scope closes this store before the run opens the same folder; a store left open
    // would still be holding it.
    auto store = pf::PreferenceStore::open(dir_.path() / pf::PreferenceStore::kFileName);
    store->set_int("Ads_cnt", 2);
    ASSERT_TRUE(store->flush());
  }
  // There is no wait between the lobby appearing and the click, so the counter of 2 must already
  // be loaded by then. If it were not, the state would show 0 and could save that over the stored
  // value.
  ASSERT_EQ(RunScript("until screen lobby 35\nclick BTN_PlayPinBall\nuntil screen candy 1\nstate\n"), 0) << err_.str();
  const json s = States().at(0);
  EXPECT_EQ(s["ads_cnt"], 2);
  EXPECT_EQ(s["saved"]["Ads_cnt"], 2);
}

// Never hang on an advertisement: the networks stop filling in mid-game; every game still
// reaches its result dialog, also the one for which no interstitial is left at all.
TEST_F(ScenarioTest, AdsThatStopFillingInMidGameNeverHoldUpTheResult) {
  options_.ads = "fill";
  // Created before the run so that it captures the run's log lines, one of which ends the loop
  // below.
  pf::LogCapture log;
  std::ostringstream out, err;
  app::ScenarioRun run(options_, out, err);
  auto state = [&] { return json::parse(run.state_line()); };
  ASSERT_EQ(run.line("until screen lobby 35"), 0);
  ASSERT_EQ(run.line("click BTN_PlayPinBall"), 0);
  ASSERT_EQ(run.line("until screen candy 1"), 0);
  bool nothing_to_wait_for = false;
  int games = 0;
  // Plays up to four games and stops after the one whose log says that no interstitial was left.
  // The increment also runs after that last game, so games ends as the number of games finished.
  for (; games < 4 && !nothing_to_wait_for; ++games) {
    ASSERT_EQ(run.line("click BTN_StartGame"), 0);
    ASSERT_EQ(run.line("until phase PA_Play 10"), 0);
    // The networks are cut off in the first game, after eight balls, so that ads loaded earlier
    // may still serve some of the results.
    if (games == 0) {
      PlayToTheEnd(run, 8);
      ASSERT_EQ(state()["fire_inx"], 8);
      ASSERT_EQ(run.line("ads none"), 0);
    }
    PlayToTheEnd(run);
    const json s = state();
    ASSERT_EQ(s["phase"], "PA_Over") << "game " << games << ": " << err.str();
    EXPECT_EQ(s["dialog"]["shown"], true);
    EXPECT_EQ(s["dialog"]["mode"], "ShowAD");
    EXPECT_EQ(s["dialog"]["ok"], "下一局");
    // At the dialog the current game is not yet counted: the first game sees 0, the second 1, the
    // third 2 and the fourth 0 again.
    EXPECT_EQ(s["saved"]["Ads_cnt"], games % 3);
    nothing_to_wait_for = log.contains("no interstitial to wait for");
    ASSERT_EQ(run.line("click Btn_OK"), 0);
    ASSERT_EQ(run.line("click BTN_OK"), 0);
    ASSERT_EQ(run.line("until phase PA_Init 1"), 0);
  }
  EXPECT_TRUE(nothing_to_wait_for) << "every game still found an interstitial";
  // With the dialogs closed the last game is counted as well, so three finished games would bring
  // the counter back to 0.
  EXPECT_EQ(state()["saved"]["Ads_cnt"], games % 3);
  // Each game costs 50 and nothing else changes the credit here: two games leave 900.
  EXPECT_EQ(state()["credit"], 1000 - 50 * games);
}

// A rewarded video from the lobby pays 500 once it has been watched; with no ads at all the
// notice comes instead.
TEST_F(ScenarioTest, FreeCoinsPayFiveHundredWhenTheVideoFills) {
  options_.ads = "fill";
  // The press comes 3 s after the lobby appears, and the until ends as soon as the credit reaches
  // 1500, or fails with exit code 3 after 30 s of game time.
  ASSERT_EQ(RunScript("until screen lobby 35\nwait 3\nclick BTN_FreeCoins\nuntil credit 1500 30\nstate\n"), 0) << err_.str();
  const json s = States().at(0);
  EXPECT_EQ(s["saved"]["VuzOvir03_Credit"], 1500);
  EXPECT_EQ(s["dialog"]["text"], "+ 500 \n\n$：1500");
  EXPECT_EQ(s["labels"]["Txt_MyCoins"], "1500");
}

TEST_F(ScenarioTest, FreeCoinsWithNoAdsShowTheNoticeInTheLanguage) {
  options_.ads = "none";
  // Both languages run on the same data folder, so the second start finds the first one's saves
  // and must still follow the new language. The credit stays at 1000 because the notice pays
  // nothing.
  for (const auto& [lang, text] : {std::pair{"zh_TW", "目前無廣告!!\n\n並請開啟手機網路！"},
                                   std::pair{"en", "Sorry！No Ad Video. \n\nPlease try again later!"}}) {
    options_.lang = lang;
    ASSERT_EQ(RunScript("until screen lobby 35\nwait 3\nclick BTN_FreeCoins\nwait 1\nstate\n"), 0) << err_.str();
    const json s = States().at(0);
    EXPECT_EQ(s["dialog"]["text"], text) << lang;
    EXPECT_EQ(s["dialog"]["ok"], "OK");
    EXPECT_EQ(s["credit"], 1000);
  }
}

}  // namespace
