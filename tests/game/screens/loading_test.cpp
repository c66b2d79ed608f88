// The start-up screen: saved progress, display requests, the language mode, the blink, the
// opening advertisement and the hand-over to the lobby, on the real ad networks.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/game_session.h"
#include "loading_fixture.h"
#include "platform/device/device.h"
#include "platform/store/preference_store.h"

namespace {

using cptest::LoadingTest;
using pf::ads::AdFormat;
using pf::ads::AdProfile;

// ---- Saved progress ----

struct SavedCase {
  // Becomes the suffix of the test's name through the generator at the instantiation, so it has to
  // be unique within the table and made of letters, digits or underscores.
  const char* name;
  // An empty optional leaves the key out of the store altogether, which is a different start from
  // a saved 0: EmptyStore covers the first, CreditZero the second.
  std::optional<int32_t> credit, candy, hi_score;  // in the store before start-up
  int32_t want_credit, want_candy, want_hi_score;  // in GsData and in the store afterwards
};

class LoadingSavedTest : public LoadingTest, public ::testing::WithParamInterface<SavedCase> {};

// Seeds the store, runs the start-up screen for one frame and compares twice: first the values in
// memory, then the file as a new store reads it. The second pass catches a value that was
// corrected in GsData but never written back.
TEST_P(LoadingSavedTest, RestoresTheSavesAndWritesWhatIsMissingDurably) {
  const SavedCase& c = GetParam();
  pf::PreferenceStore& store = rt().store();
  // Only the keys the case holds are written, so start-up meets a truly absent entry for the
  // others.
  if (c.credit) store.set_int(SaveKey::Credit, *c.credit);
  if (c.candy) store.set_int(SaveKey::Candy, *c.candy);
  if (c.hi_score) store.set_int(SaveKey::HiScore, *c.hi_score);
  ASSERT_TRUE(store.flush());
  // Values left from elsewhere must not survive start-up.
  Session(engine()).GsData.MyCandy = 77;
  Session(engine()).GsData.Hi_Score = 88;

  RegisterScreens();
  StartLoading();
  // The screen's hooks run in the frame after the spawn, so a single step is enough for the
  // restore to have happened.
  step_frames(1);
  EXPECT_EQ(Session(engine()).GsData.MyCoins, c.want_credit);
  EXPECT_EQ(Session(engine()).GsData.MyCandy, c.want_candy);
  EXPECT_EQ(Session(engine()).GsData.Hi_Score, c.want_hi_score);

  // What start-up wrote was flushed: a fresh runtime on the same folder reads it back.
  restart();
  auto reopened = pf::PreferenceStore::open(data_dir() / std::string(pf::PreferenceStore::kFileName));
  // The fallback -1 is no case's wanted value, so a key that start-up failed to write shows up as
  // a mismatch instead of passing as 0.
  EXPECT_EQ(reopened->get_int(SaveKey::Credit, -1), c.want_credit);
  EXPECT_EQ(reopened->get_int(SaveKey::Candy, -1), c.want_candy);
  EXPECT_EQ(reopened->get_int(SaveKey::HiScore, -1), c.want_hi_score);
}

// The rows bracket the credit limit: 99 becomes 1000 while 100 stays 100, and -40 is raised to
// 1000 as well. Candy and the high score have no such floor; when absent they start at 0, as
// OnlyCreditSaved shows.
INSTANTIATE_TEST_SUITE_P(
    Saves, LoadingSavedTest,
    ::testing::Values(SavedCase{"EmptyStore", std::nullopt, std::nullopt, std::nullopt, 1000, 0, 0},
                      SavedCase{"CreditZero", 0, 12, 340, 1000, 12, 340},
                      SavedCase{"CreditNinetyNine", 99, 0, 0, 1000, 0, 0},
                      SavedCase{"CreditHundredKept", 100, 5, 6, 100, 5, 6},
                      SavedCase{"CreditFiveHundredKept", 500, 3, 0, 500, 3, 0},
                      SavedCase{"NegativeCreditToppedUp", -40, 1, 2, 1000, 1, 2},
                      SavedCase{"OnlyCreditSaved", 2500, std::nullopt, std::nullopt, 2500, 0, 0}),
    [](const ::testing::TestParamInfo<SavedCase>& row) { return std::string(row.param.name); });

// A saved entry that no play can leave (a damaged or edited store) is not taken, whatever
// its kind: one warning names the key and what it holds, and the value starts again from its
// initial value, which is saved back. The top of the range is where sums stop, so it is kept.
struct RestoreLimitCase {
  const char* name;
  std::string_view key;
  // Pasted into the statement as it stands, so its spelling picks the stored type: '12' is text,
  // 1.5 a fraction, x'00ff' bytes. The rows '12' and 2.0 depend on a value column that keeps that
  // type; a column with integer affinity would turn them into 12 and 2.
  const char* saved;  // an SQL literal, as another program would write it
  int32_t want;       // in GsData and in the store afterwards
  const char* warned;  // what the one warning says the entry holds; null: no warning
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Failures then show the row's name instead of a dump of its bytes.
void PrintTo(const RestoreLimitCase& c, std::ostream* os) { *os << c.name; }

// Maps a saved key to the field it is restored into. A key other than Credit or Candy falls
// through to Hi_Score, so a new key in the table needs its own branch here.
int32_t& RestoredValue(GameSession& session, std::string_view key) {
  if (key == SaveKey::Credit) return session.GsData.MyCoins;
  if (key == SaveKey::Candy) return session.GsData.MyCandy;
  return session.GsData.Hi_Score;
}

class LoadingRestoreLimits : public LoadingTest, public ::testing::WithParamInterface<RestoreLimitCase> {};

// Plants one entry through a second SQLite connection, because the store's own set_int could not
// write text, bytes or fractions. It then checks the restored value, the warning and what is left
// in the file after a restart.
TEST_P(LoadingRestoreLimits, AnImpossibleSaveWarnsOnceAndStartsAgainFromItsInitialValue) {
  const RestoreLimitCase& c = GetParam();
  // Written beside the game's own connection, as an editor of the file would.
  ASSERT_EQ(rt().store().file(), data_dir() / std::string(pf::PreferenceStore::kFileName));
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(rt().store().file().c_str(), &db), SQLITE_OK);
  // OR REPLACE makes the planted value win even if the key already has a row.
  const std::string sql = "INSERT OR REPLACE INTO preferences(key, value) VALUES('" + std::string(c.key) + "', " +
                          c.saved + ")";
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  // The message is copied before the close because its text belongs to the connection. The result
  // is asserted only afterwards, so a failed statement still closes the handle.
  const std::string why = sqlite3_errmsg(db);
  sqlite3_close_v2(db);
  ASSERT_EQ(rc, SQLITE_OK) << sql << ": " << why;
  RegisterScreens();
  StartLoading();
  step_frames(1);
  EXPECT_EQ(RestoredValue(session(), c.key), c.want);

  // Only warnings that name this key count, so an unrelated warning in the log cannot upset the
  // tally.
  std::vector<std::string> warnings;
  for (const pf::LogLine& line : log().lines())
    if (line.level == pf::LogLevel::Warning && line.text.find(c.key) != std::string::npos)
      warnings.push_back(line.text);
  if (c.warned) {
    // An assertion rather than an expectation: the next check indexes the first element, which has
    // to exist.
    ASSERT_EQ(warnings.size(), 1u);
    // The whole sentence is compared. A saved candy count of -5, for example, must be reported as
    // holding "the number -5" and starting again at 0; for the credit the closing number is 1000.
    EXPECT_EQ(warnings[0], "the saved " + std::string(c.key) + " holds " + c.warned +
                               ", which is impossible; it starts again at " +
                               std::to_string(c.key == SaveKey::Credit ? 1000 : 0));
  } else {
    // The streamed front() is evaluated only when the check fails, and then the list has at least
    // one element.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
  }

  restart();
  auto reopened = pf::PreferenceStore::open(data_dir() / std::string(pf::PreferenceStore::kFileName));
  // The type is checked apart from the number, so a damaged entry still stored as text or bytes is
  // told from a repaired one. The fallback -7 below is likewise no row's wanted value.
  EXPECT_EQ(reopened->kind(c.key), pf::PreferenceStore::Kind::Integer) << "the initial value was not saved back";
  EXPECT_EQ(reopened->get_int(c.key, -7), c.want);
}

// The rows sit on both sides of the 32-bit limit: 2147483647 is kept, 2147483648 is refused with
// its full value in the warning. For the credit two rules meet: -40 is impossible and warns, while
// 0 is a possible value merely below 100 and is raised to 1000 without a word.
INSTANTIATE_TEST_SUITE_P(
    Keys, LoadingRestoreLimits,
    ::testing::Values(RestoreLimitCase{"CandyAtTheTopKept", SaveKey::Candy, "2147483647", 2147483647, nullptr},
                      RestoreLimitCase{"CandyNegative", SaveKey::Candy, "-5", 0, "the number -5"},
                      RestoreLimitCase{"CandyLowest", SaveKey::Candy, "-2147483648", 0, "the number -2147483648"},
                      RestoreLimitCase{"CandyGoodKept", SaveKey::Candy, "4321", 4321, nullptr},
                      RestoreLimitCase{"CandyPastThirtyTwoBits", SaveKey::Candy, "2147483648", 0,
                                       "the number 2147483648"},
                      RestoreLimitCase{"CandyText", SaveKey::Candy, "'abc'", 0, "text"},
                      RestoreLimitCase{"CandyNumberAsText", SaveKey::Candy, "'12'", 0, "text"},
                      RestoreLimitCase{"CandyBytes", SaveKey::Candy, "x'00ff'", 0, "bytes"},
                      RestoreLimitCase{"CandyFraction", SaveKey::Candy, "1.5", 0, "a fraction"},
                      RestoreLimitCase{"HiScoreAtTheTopKept", SaveKey::HiScore, "2147483647", 2147483647, nullptr},
                      RestoreLimitCase{"HiScoreNegative", SaveKey::HiScore, "-1", 0, "the number -1"},
                      RestoreLimitCase{"HiScoreGoodKept", SaveKey::HiScore, "980", 980, nullptr},
                      RestoreLimitCase{"HiScoreWholeFraction", SaveKey::HiScore, "2.0", 0, "a fraction"},
                      RestoreLimitCase{"CreditAtTheTopKept", SaveKey::Credit, "2147483647", 2147483647, nullptr},
                      RestoreLimitCase{"CreditNegative", SaveKey::Credit, "-40", 1000, "the number -40"},
                      RestoreLimitCase{"CreditLowest", SaveKey::Credit, "-2147483648", 1000, "the number -2147483648"},
                      RestoreLimitCase{"CreditWidest", SaveKey::Credit, "9223372036854775807", 1000,
                                       "the number 9223372036854775807"},
                      RestoreLimitCase{"CreditText", SaveKey::Credit, "'abc'", 1000, "text"},
                      RestoreLimitCase{"CreditBytes", SaveKey::Credit, "x'00ff'", 1000, "bytes"},
                      RestoreLimitCase{"CreditFraction", SaveKey::Credit, "1.5", 1000, "a fraction"},
                      // The top-up rule, not a fault: no warning.
                      RestoreLimitCase{"CreditZeroToppedUpQuietly", SaveKey::Credit, "0", 1000, nullptr},
                      RestoreLimitCase{"CreditGoodKept", SaveKey::Credit, "100", 100, nullptr}),
    [](const ::testing::TestParamInfo<RestoreLimitCase>& row) { return std::string(row.param.name); });

// ---- Display and language ----

TEST_F(LoadingTest, AsksForAPortraitFullScreenCanvasThatNeverSleeps) {
  RegisterScreens();
  StartLoading();
  step_frames(1);
  // Read after the first frame, since the requests come from the start-up screen's hooks and not
  // from its spawn.
  const pf::DisplayRequests& d = rt().device().display_requests();
  EXPECT_TRUE(d.portrait);
  EXPECT_EQ(d.width, 640);
  EXPECT_EQ(d.height, 960);
  EXPECT_TRUE(d.fullscreen);
  EXPECT_TRUE(d.keep_screen_on);
}

struct LanguageCase {
  const char* name;
  const char* code;
  // 0 for traditional and unspecified Chinese, 1 for everything else, simplified Chinese included.
  int32_t mode;
};

class LoadingLanguageTest : public LoadingTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(LoadingLanguageTest, ChineseTextsOnlyForTraditionalAndGenericChinese) {
  // Has to be in place before the screen's first frame, in which the mode is chosen.
  options().language_override = GetParam().code;
  Session(engine()).GsData.LanguageMode = 42;  // start-up must set it either way
  RegisterScreens();
  StartLoading();
  step_frames(1);
  EXPECT_EQ(Session(engine()).GsData.LanguageMode, GetParam().mode);
}

// Region or script decides between the two kinds of Chinese: TW, HK and Hant give 0, CN and Hans
// give 1, and a bare "zh" counts as 0. The codes come in several shapes, with underscores, hyphens
// and an encoding suffix, and all must be understood.
INSTANTIATE_TEST_SUITE_P(Languages, LoadingLanguageTest,
                         ::testing::Values(LanguageCase{"Taiwan", "zh_TW.UTF-8", 0},
                                           LanguageCase{"HongKong", "zh_HK", 0},
                                           LanguageCase{"HantScript", "zh-Hant", 0},
                                           LanguageCase{"GenericChinese", "zh", 0},
                                           LanguageCase{"Simplified", "zh_CN.UTF-8", 1},
                                           LanguageCase{"HansScript", "zh-Hans-SG", 1},
                                           LanguageCase{"English", "en_US", 1},
                                           LanguageCase{"French", "fr_FR", 1}),
                         [](const ::testing::TestParamInfo<LanguageCase>& row) { return std::string(row.param.name); });

// ---- Blink and the way to the lobby without any ad ----

TEST_F(LoadingTest, WithoutAnyAdTheLobbyComesInTheFrameOfTheSixteenthToggle) {
  RegisterScreens();
  AddAds({.profile = AdProfile::None});
  StartLoading();
  step_frames(1);
  ASSERT_NE(Start(), nullptr);
  const pf::Object* label = find("Txt_Load");
  ASSERT_NE(label, nullptr);
  EXPECT_FALSE(label->shown_self()) << "the label waits for the first toggle";

  // Each pass predicts from the state before the step whether the coming frame toggles, then steps
  // and compares. The bound of 2000 frames turns a start-up that never ends into a failure below
  // instead of a hang.
  for (int frame = 0; frame < 2000 && Start(); ++frame) {
    // Copied before the step, because the component may be gone once the frame has run.
    const int32_t toggles = Start()->Tcnt;
    const float last = Start()->NowTimers;
    const bool was_shown = Start()->Isshow;
    const float now = NextFrameTime();
    step_frames(1);
    // The same float sum and strict comparison as the component is expected to make, on the same
    // rounded time; a sum in double could disagree in a borderline frame.
    const bool toggles_now = now > last + Loading::kBlinkSeconds;
    // The screen vanished in this frame, so the copies are all that is left: 15 toggles before it,
    // and the 16th within it, made the hand-over.
    if (!Start()) {
      EXPECT_EQ(toggles, 15) << "the lobby came at the wrong toggle";
      EXPECT_TRUE(toggles_now) << "the lobby came in a frame without a toggle";
      break;
    }
    EXPECT_FALSE(LobbyUp()) << "lobby at toggle " << Start()->Tcnt;
    ASSERT_EQ(Start()->Tcnt, toggles + (toggles_now ? 1 : 0)) << "at " << now;
    if (toggles_now) {
      EXPECT_EQ(Start()->Isshow, !was_shown);
      EXPECT_EQ(find("Txt_Load")->shown_self(), Start()->Isshow);
      if (toggles == 0) {
        EXPECT_TRUE(Start()->Isshow) << "the first toggle shows the label";
      }
    }
    // The step stays "ad_01" for the whole wait; it becomes "ad_02" or "ad_03" only in the tests
    // where an advertisement is shown.
    EXPECT_EQ(Start()->Pa, "ad_01");
  }
  EXPECT_EQ(Start(), nullptr);
  EXPECT_TRUE(LobbyUp());
  EXPECT_EQ(Session(engine()).DirectAdsInfo.BannerCmd, "Load");
  // 16 toggles more than 0.31 s apart, each in the first frame past its time.
  EXPECT_GT(engine().time(), 16 * 0.31f);
  // The lower bound is 4.96 s. The upper one allows each of the 16 toggles to come up to a frame
  // late, plus a small margin for the start.
  EXPECT_LT(engine().time(), 16 * (0.31f + pf::HeadlessRuntime::kFrameSeconds) + 0.05f);
}

// Sets the last toggle time so that the next frame falls exactly on the interval's end, expects
// nothing to happen there, and expects the toggle one frame later.
TEST_F(LoadingTest, AToggleNeedsStrictlyMoreThanItsInterval) {
  RegisterScreens();
  StartLoading();
  step_frames(1);
  ASSERT_NE(Start(), nullptr);
  // A last toggle time that lands a coming frame exactly on the interval's end; not every
  // frame time has one, so look a few frames ahead.
  bool found = false;
  for (int frame = 0; frame < 60 && !found; ++frame) {
    const float now = NextFrameTime();
    float last = now - Loading::kBlinkSeconds;
    // Float addition rounds, so taking the interval from the time and adding it back need not give
    // the time again. The 16 neighbouring floats on either side are tried for one that does.
    for (int ulp = -16; ulp <= 16 && !found; ++ulp) {
      float candidate = now - Loading::kBlinkSeconds;
      // Moves one representable float per pass; -1 and 2 serve only as directions, down and up,
      // for candidates lying between them.
      for (int i = 0; i < std::abs(ulp); ++i) candidate = std::nextafter(candidate, ulp < 0 ? -1.0f : 2.0f);
      if (candidate + Loading::kBlinkSeconds == now) {
        last = candidate;
        found = true;
      }
    }
    if (!found) {
      // No neighbour fitted this time, so the search moves on to the next frame, whose time rounds
      // differently. Toggles that happen meanwhile do no harm, as the last toggle time is
      // overwritten once a match is found.
      step_frames(1);
      continue;
    }
    // Must be followed directly by the step: the value fits only the very next frame's time.
    Start()->NowTimers = last;
    const int32_t before = Start()->Tcnt;
    step_frames(1);
    EXPECT_EQ(Start()->Tcnt, before) << "equal is not past";
    EXPECT_EQ(Start()->NowTimers, last);
    step_frames(1);
    EXPECT_EQ(Start()->Tcnt, before + 1);
  }
  ASSERT_TRUE(found) << "no frame time lands exactly on a float sum";
}

// ---- The opening advertisement ----

TEST_F(LoadingTest, AnAppOpenAdReadyInTheFirstFrameIsShownBeforeAnyToggle) {
  RegisterScreens();
  AddAds({.profile = AdProfile::Fill});
  // The ad is loaded before the start-up screen exists, so its first frame already finds one
  // available.
  ASSERT_TRUE(StepUntil([this] { return AppOpenAdManager::Instance(engine()).IsAdAvailable(); }, 5));
  StartLoading();
  step_frames(1);
  ASSERT_NE(Start(), nullptr);
  EXPECT_EQ(Start()->Pa, "ad_02");
  EXPECT_EQ(Start()->Tcnt, 0);
  EXPECT_FALSE(find("Txt_Load")->shown_self());
  // The show step is a number that moves on as the ad runs; 1 and 2 mean the start-up still has to
  // wait.
  EXPECT_GE(AppOpenAdManager::Instance(engine()).IsShowIngAd(), 1);
  EXPECT_LE(AppOpenAdManager::Instance(engine()).IsShowIngAd(), 2);

  // The lobby follows in the frame the show step passes 2, long before the 16th toggle.
  int32_t step_before = 0;
  ASSERT_TRUE(StepUntil(
      [&] {
        // Updated only while there is no lobby, so it ends up holding the step from the last frame
        // before the hand-over. With the checks below, that ties the lobby to the frame in which
        // the step went past 2.
        if (!LobbyUp()) step_before = AppOpenAdManager::Instance(engine()).IsShowIngAd();
        return LobbyUp();
      },
      10));
  EXPECT_LE(step_before, 2);
  EXPECT_GT(AppOpenAdManager::Instance(engine()).IsShowIngAd(), 2);
  EXPECT_EQ(Start(), nullptr);
  // The clock also contains the time spent loading the ad, and the total still stays under the
  // 4.96 s that 16 toggles need.
  EXPECT_LT(engine().time(), 16 * 0.31f);
}

// Notes the frame in which the mediation controller's report first reads as given; made
// before the start-up screen, so it looks before the start-up component in every frame.
class FlowWatcher : public pf::Component {
 public:
  explicit FlowWatcher(std::string wanted) : wanted_(std::move(wanted)) {}
  std::optional<uint64_t> seen_in_frame;
  void on_update(float) override {
    // Keeps only the first frame in which the report matches; later matches do not move it.
    if (!seen_in_frame && Session(engine()).MediationAdsInfo.MediationAds_Flow == wanted_)
      seen_in_frame = engine().clock.frame;
  }

 private:
  std::string wanted_;
};

// Holds the interstitial open for three seconds to show that the lobby waits, closes it, and then
// compares two frame numbers: the one where the watcher saw the report and the one where the lobby
// appeared.
TEST_F(LoadingTest, AnInterstitialClosedAfterThreeSecondsLeadsToTheLobbyInTheFrameOfTheReport) {
  RegisterScreens();
  AddAds({.profile = AdProfile::Fill});
  Direct().fail_next_load(AdFormat::AppOpen);  // only the interstitial is on offer
  // The ad stays up until finish_show() is called, which leaves the moment of closing to the test.
  Mediation().hold_shows_open(true);
  FlowWatcher& watcher = scene().create("Watcher").get()->add<FlowWatcher>("Interstitial_ShowOk");
  StartLoading();
  ASSERT_TRUE(StepUntil([&] { return Start() && Start()->Pa == "ad_03"; }, 10));
  EXPECT_EQ(Start()->Tcnt, 16) << "the interstitial is tried from the 16th toggle";
  ASSERT_TRUE(Mediation().showing());

  const double shown_at = engine().clock.time;
  // The condition is expected to fail, so this steps through the full three seconds and checks for
  // a lobby after each frame.
  EXPECT_FALSE(StepUntil([&] { return LobbyUp(); }, 3.0f)) << "the lobby must wait for the close";
  EXPECT_GE(engine().clock.time - shown_at, 3.0);
  ASSERT_TRUE(Mediation().finish_show());
  uint64_t lobby_frame = 0;
  ASSERT_TRUE(StepUntil(
      [&] {
        // The clock has already moved on when the step returns, whereas the watcher noted its
        // number inside the frame. Without the subtraction the two would differ by one.
        lobby_frame = engine().clock.frame - 1;  // the frame just run
        return LobbyUp();
      },
      1.0f));
  ASSERT_TRUE(watcher.seen_in_frame.has_value());
  EXPECT_EQ(*watcher.seen_in_frame, lobby_frame);
  EXPECT_EQ(Start(), nullptr);
  // Both reports must be used up by the hand-over, so that no later reader takes them for a new
  // event.
  EXPECT_EQ(Session(engine()).MediationAdsInfo.MediationAds_Flow, "");
  EXPECT_EQ(Session(engine()).DirectAdsInfo.IsAdInterstitial_Close, "");
}

struct StuckCase {
  const char* name;
  const char* step;  // where the start-up waits
};

class LoadingStuckAdTest : public LoadingTest, public ::testing::WithParamInterface<StuckCase> {};

// Holds one kind of ad open for good and checks that the start-up leaves anyway, after its toggle
// count has passed 100.
TEST_P(LoadingStuckAdTest, AnAdThatNeverEndsGivesWayAtTheHundredAndFirstToggle) {
  RegisterScreens();
  AddAds({.profile = AdProfile::Fill});
  // The step decides which network gets stuck. For "ad_02" the direct network's app-open show is
  // held; for "ad_03" the app-open load fails first, so that the mediation interstitial gets its
  // turn and is held instead.
  const bool app_open = std::string(GetParam().step) == "ad_02";
  if (app_open) {
    Direct().hold_shows_open(true);
    ASSERT_TRUE(StepUntil([this] { return AppOpenAdManager::Instance(engine()).IsAdAvailable(); }, 5));
  } else {
    Direct().fail_next_load(AdFormat::AppOpen);
    Mediation().hold_shows_open(true);
  }
  StartLoading();
  int32_t last_toggles = 0;
  ASSERT_TRUE(StepUntil(
      [&] {
        // The component is gone in the frame that brings the lobby, so the count kept is the one
        // from the frame before: 100, with the 101st toggle unseen. The 40 s limit leaves room
        // above the 31.31 s that 101 toggles take at least.
        if (Start()) {
          EXPECT_FALSE(LobbyUp());
          last_toggles = Start()->Tcnt;
        }
        return LobbyUp();
      },
      40));
  EXPECT_EQ(last_toggles, 100) << "the lobby comes at the 101st toggle";
  EXPECT_GT(engine().time(), 101 * 0.31f);
  EXPECT_EQ(Session(engine()).DirectAdsInfo.BannerCmd, "Load");
}

INSTANTIATE_TEST_SUITE_P(Steps, LoadingStuckAdTest,
                         ::testing::Values(StuckCase{"AppOpen", "ad_02"}, StuckCase{"Interstitial", "ad_03"}),
                         [](const ::testing::TestParamInfo<StuckCase>& row) { return std::string(row.param.name); });

// ---- The banner command, with every behaviour of the networks ----

// Notes each "Load" written to the banner command and takes it, as the direct controller
// would; it runs after the start-up component in every frame.
class BannerCmdReader : public pf::Component {
 public:
  int loads = 0;
  void on_update(float) override {
    // Emptying the command after counting makes each write count once; left in place, a single
    // "Load" would be counted again in every frame.
    if (Session(engine()).DirectAdsInfo.BannerCmd == "Load") {
      ++loads;
      Session(engine()).DirectAdsInfo.BannerCmd = "";
    }
  }
};

class LoadingProfileTest : public LoadingTest, public ::testing::WithParamInterface<AdProfile> {};

// Whatever the networks do, the lobby must come within the time of 101 toggles, the longest wait
// the start-up allows, and the banner must be asked for once.
TEST_P(LoadingProfileTest, ReachesTheLobbyAndAsksForTheBannerExactlyOnce) {
  RegisterScreens();
  AddAds({.profile = GetParam(), .seed = 7});
  StartLoading();
  pf::Object& reader_object = *scene().create("Reader").get();
  // The reader has to outlive the change to the lobby, because it goes on counting for 20 seconds
  // afterwards.
  reader_object.set_keeps_across_screens(true);
  BannerCmdReader& reader = reader_object.add<BannerCmdReader>();

  // 101 toggles, each within a frame of 0.31 s after the last.
  ASSERT_TRUE(StepUntil([&] { return LobbyUp(); }, 101 * (0.31f + pf::HeadlessRuntime::kFrameSeconds) + 0.1f));
  EXPECT_EQ(reader.loads, 1);
  step_seconds(20);
  EXPECT_EQ(reader.loads, 1) << "written again after the hand-over";
  EXPECT_EQ(Start(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Profiles, LoadingProfileTest,
                         ::testing::Values(AdProfile::Fill, AdProfile::None, AdProfile::Offline, AdProfile::Flaky),
                         [](const ::testing::TestParamInfo<AdProfile>& row) {
                           // The profile's own name becomes the test's suffix.
                           return std::string(pf::ads::ad_profile_name(row.param));
                         });

// ---- A lobby that cannot be built ----

TEST_F(LoadingTest, WithoutALobbyTheStartUpScreenStaysAndAsksForTheBannerOnce) {
  RegisterScreens(/*with_lobby=*/false);
  StartLoading();
  // With no ad objects the hand-over is due at the 16th toggle, around 5 s, so 8 s takes the
  // screen well past the failed attempt.
  step_seconds(8);
  ASSERT_NE(Start(), nullptr) << "the player would be left an empty window";
  // The flag stays set although the screen remains. It marks the hand-over as done, so later
  // toggles must not repeat it.
  EXPECT_TRUE(Start()->HandedOver());
  EXPECT_TRUE(log().contains_substring("Prefabs/MyLobby"));
  // Cleared so that a second write would be visible; the 2 s that follow are longer than six blink
  // intervals, time enough for a repeat to happen.
  Session(engine()).DirectAdsInfo.BannerCmd = "";
  step_seconds(2);
  EXPECT_EQ(Session(engine()).DirectAdsInfo.BannerCmd, "") << "the hand-over ran again";
}

}  // namespace
