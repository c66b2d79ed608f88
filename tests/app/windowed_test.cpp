// The windowed session both front ends play, on a virtual display: the hooks give the seed
// and the saves' place, the window plays it, and its end tells the player's and the
// recording's verdicts in the exit code.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "options.h"
#include "platform/core/log.h"
#include "platform/runtime/window.h"
#include "platform/scene/scene.h"
#include "platform/store/preference_store.h"
#include "save_notice.h"
#include "support/child_process.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/virtual_display.h"
#include "windowed.h"

namespace {

struct Played {
  int rc = -1;
  std::string out, err;
  uint64_t seed = 0;
  bool noticed = false;      // the save notice is in the scene
  size_t frames_timed = 0;   // frames the window's report measured
  std::string saves_off;     // the store's reason, set through the saves hook
};

Played Play(app::Options o, const app::WindowedHooks& hooks) {
  Played p;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  {
    app::WindowedSession session(o, hooks);
    p.seed = session.options().seed;
    p.noticed = session.runtime().scene().find(app::kSaveNoticeName) != nullptr;
    pf::WindowOptions w = session.window_options(std::chrono::steady_clock::now());
    p.rc = session.finish(pf::run_window(session.runtime(), w, &session.report()));
    p.frames_timed = session.report().frame_times.count();
    p.saves_off = session.runtime().store().saves_off();
  }
  p.out = testing::internal::GetCapturedStdout();
  p.err = testing::internal::GetCapturedStderr();
  return p;
}

class WindowedSession : public testing::Test {
 protected:
  void SetUp() override {
    if (!display_.name()) GTEST_SKIP() << "no Xvfb to start";
    pf::set_log_to_stderr(false);
  }
  cptest::VirtualDisplay display_{800, 1000};
  cptest::ScopedEnv x_{"DISPLAY", display_.name() ? display_.name()->c_str() : ""};
  cptest::ScopedEnv driver_{"SDL_VIDEODRIVER", "x11"};
  cptest::ScopedEnv render_{"SDL_RENDER_DRIVER", "software"};
  cptest::TempDir dir_{"windowed"};
};

TEST_F(WindowedSession, TheHooksSeedAndPlaceItAndItsRecordingKeepsTheSeedDrawn) {
  int draws = 0;
  const app::WindowedHooks hooks{.entropy =
                                     [&] {
                                       ++draws;
                                       return uint64_t{0xfeedface12345678};
                                     },
                                 .saves = [](pf::RuntimeOptions& r) { r.unsaved_reason = "kept nowhere"; }};
  app::Options o;
  o.frames = 20;
  o.ads = "none";
  o.lang = "en";
  o.record = (dir_ / "run.rec").string();
  const Played p = Play(o, hooks);
  EXPECT_EQ(p.rc, 1) << "saves that were never written fail the run\n" << p.err;
  EXPECT_NE(p.err.find("not written: kept nowhere"), std::string::npos) << p.err;
  EXPECT_EQ(p.saves_off, "kept nowhere");
  EXPECT_EQ(draws, 1);
  EXPECT_EQ(p.seed, 0xfeedface12345678u);
  EXPECT_NE(cptest::read_file(dir_ / "run.rec").find("\nseed 18369614218089748088\n"), std::string::npos);
  EXPECT_TRUE(p.noticed);
  EXPECT_EQ(p.frames_timed, 20u);
  EXPECT_NE(p.out.find("window: 20 frames"), std::string::npos) << p.out;
  EXPECT_NE(p.out.find("frame time over 20 frames"), std::string::npos) << p.out;
}

// A self-playing session the window ended before its games were played is a failure; a
// given seed is kept and no draw is made.
TEST_F(WindowedSession, AnAutoplayEndedEarlyFailsTheRun) {
  const app::WindowedHooks hooks{.entropy =
                                     []() -> uint64_t {
                                       ADD_FAILURE() << "a seed was given";
                                       return 0;
                                     },
                                 .saves = [](pf::RuntimeOptions& r) { r.in_memory_store = true; }};
  const app::ParseResult parsed =
      app::parse_options({"--autoplay", "score", "--games", "2", "--frames", "30", "--ads", "none", "--seed", "5"});
  ASSERT_TRUE(parsed.error.empty()) << parsed.error;
  const Played p = Play(parsed.options, hooks);
  EXPECT_EQ(p.seed, 5u);
  EXPECT_EQ(p.rc, 1);
  EXPECT_NE(p.err.find("candy-pinball: autoplay stopped after 0 of 2 games"), std::string::npos) << p.err;
}

}  // namespace
