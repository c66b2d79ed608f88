// The window front end on SDL's dummy video driver: a real window loop with nothing shown.
#include "platform/runtime/window.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>

#include <chrono>
#include <ctime>
#include <csignal>
#include <optional>
#include <ostream>
#include <thread>
#include <vector>

#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/runtime/runtime.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/runtime/window_size.h"
#include "platform/store/preference_store.h"
#include "platform/ui/drawable.h"
#include "platform/ui/ui_rect.h"
#include "support/scoped_env.h"

namespace {

// Counts frames; asks to quit after `quit_after` of them so a loop that ignores its
// frame limit ends as a failed test, not a hung one.
struct FrameCounter : pf::Component {
  int frames = 0;
  int quit_after;
  int ready_fd;
  FrameCounter(int quit, int fd) : quit_after(quit), ready_fd(fd) {}
  void on_update(float) override {
    if (++frames == 1 && ready_fd >= 0) {
      const char byte = 1;
      if (::write(ready_fd, &byte, 1) != 1) ::_exit(20);
    }
    if (quit_after > 0 && frames >= quit_after) engine().device->request_quit();
  }
};

struct WindowRun {
  explicit WindowRun(int quit_after = 0, int ready_fd = -1) : rt(pf::RuntimeOptions{.in_memory_store = true}) {
    counter = &rt.scene().create("counter")->add<FrameCounter>(quit_after, ready_fd);
  }
  pf::Runtime rt;
  FrameCounter* counter;
};

class Window : public ::testing::Test {
 protected:
  Window() { pf::set_log_to_stderr(false); }
  cptest::ScopedEnv driver_{"SDL_VIDEODRIVER", "dummy"};
};

TEST_F(Window, TheFrameLimitIsExactAndZeroMeansNoFrame) {
  for (uint64_t limit : {0u, 1u, 3u}) {
    SCOPED_TRACE(limit);
    WindowRun run(/*quit_after=*/10);
    pf::WindowOptions options;
    options.max_frames = limit;
    EXPECT_EQ(pf::run_window(run.rt, options), 0);
    EXPECT_EQ(run.rt.engine().clock.frame, limit);
    EXPECT_EQ(run.counter->frames, static_cast<int>(limit));
  }
  // Without a limit it runs until asked to quit.
  WindowRun run(/*quit_after=*/4);
  EXPECT_EQ(pf::run_window(run.rt, {}), 0);
  EXPECT_EQ(run.rt.engine().clock.frame, 4u);
}

struct StopCase {
  int signal;
  const char* name;
};
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class WindowStop : public Window, public ::testing::WithParamInterface<StopCase> {};

// In a child process: the window runs until the signal, then returns 0 after whole frames.
TEST_P(WindowStop, ASignalEndsTheLoopAfterTheFrameAndReturnsZero) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(ready[0]);
    WindowRun run(/*quit_after=*/0, ready[1]);
    const int rc = pf::run_window(run.rt, {});
    const bool whole_frames = run.rt.engine().clock.frame == static_cast<uint64_t>(run.counter->frames);
    ::_exit(rc == 0 && whole_frames && run.counter->frames > 0 ? 0 : 10 + rc);
  }
  ::close(ready[1]);
  pollfd p{ready[0], POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 20000), 1) << "the window never ran a frame";
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);
  ::kill(pid, GetParam().signal);

  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (::waitpid(pid, &status, WNOHANG) != pid) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      FAIL() << "the window kept running after " << GetParam().name;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, WindowStop,
                         ::testing::Values(StopCase{SIGINT, "SIGINT"}, StopCase{SIGTERM, "SIGTERM"},
                                           StopCase{SIGHUP, "SIGHUP"}),
                         [](const ::testing::TestParamInfo<StopCase>& row) { return std::string(row.param.name); });

}  // namespace

namespace {

class WindowFeatures : public ::testing::Test {
 protected:
  WindowFeatures() { pf::set_log_to_stderr(false); }
  cptest::ScopedEnv driver_{"SDL_VIDEODRIVER", "dummy"};
};

TEST_F(WindowFeatures, OpensAtTheRememberedSizeAndKeepsItForTheNextRun) {
  WindowRun run(/*quit_after=*/0);
  pf::PreferenceStore& store = run.rt.store();
  ASSERT_TRUE(pf::save_window_size(store, {500, 750}));
  pf::WindowOptions options;
  options.max_frames = 2;
  ASSERT_EQ(pf::run_window(run.rt, options), 0);
  EXPECT_EQ(store.get_int(pf::kWindowWidthKey), 500);
  EXPECT_EQ(store.get_int(pf::kWindowHeightKey), 750);
}

TEST_F(WindowFeatures, ADamagedRememberedSizeGivesWayToTheCanvasSize) {
  WindowRun run(/*quit_after=*/0);
  pf::PreferenceStore& store = run.rt.store();
  store.set_int(pf::kWindowWidthKey, 3);
  store.set_int(pf::kWindowHeightKey, -9);
  ASSERT_TRUE(store.flush());
  pf::WindowOptions options;
  options.max_frames = 1;
  ASSERT_EQ(pf::run_window(run.rt, options), 0);
  // The canvas as large as fits the display: portrait 2:3, at most the canvas itself.
  const int width = store.get_int(pf::kWindowWidthKey), height = store.get_int(pf::kWindowHeightKey);
  EXPECT_GE(height, 320);
  EXPECT_LE(height, 960);
  EXPECT_NEAR(static_cast<double>(height) / width, 1.5, 0.01);
}

TEST_F(WindowFeatures, ReportsEveryDrawnFrameAndTheFirstFrame) {
  WindowRun run(/*quit_after=*/0);
  pf::WindowOptions options;
  options.max_frames = 5;
  options.launched = std::chrono::steady_clock::now();
  pf::WindowReport report;
  ASSERT_EQ(pf::run_window(run.rt, options, &report), 0);
  EXPECT_EQ(report.frame_times.count(), 5u);
  EXPECT_GE(report.first_frame_seconds, 0);
  EXPECT_LT(report.first_frame_seconds, 30);
  const pf::FrameTimeSummary s = report.frame_times.summary();
  EXPECT_LE(s.median_ms, s.worst_ms);
}

TEST_F(WindowFeatures, WithoutVsyncFramesAreCappedAtSixtyAFrameASecond) {
  WindowRun run(/*quit_after=*/0);
  pf::WindowOptions options;
  options.max_frames = 31;
  pf::WindowReport report;
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(pf::run_window(run.rt, options, &report), 0);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (report.vsync) GTEST_SKIP() << "this renderer waits for the display itself";
  // 30 paced gaps of 1/60 s: half a second, not a burst.
  EXPECT_GE(seconds, 30.0 / 60 - 0.02);
}

// Stands in for the game: sends the app to the background in its first frame, then counts
// the frames it is still updated in.
struct BackgroundProbe : pf::Component {
  int updates = 0;
  void on_update(float) override {
    if (++updates == 1) engine().device->notify_background();
  }
};

TEST_F(WindowFeatures, InTheBackgroundTheLoopSleepsAndTheGameStandsStill) {
  WindowRun run(/*quit_after=*/0);
  BackgroundProbe& probe = run.rt.scene().create("probe")->add<BackgroundProbe>();
  // Quit from another thread after a while; the loop must be waiting, not spinning.
  std::thread quitter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  });
  pf::WindowOptions options;
  pf::WindowReport report;
  const std::clock_t cpu_start = std::clock();
  EXPECT_EQ(pf::run_window(run.rt, options, &report), 0);
  const double cpu_seconds = static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
  quitter.join();
  EXPECT_EQ(probe.updates, 1);
  EXPECT_EQ(report.frame_times.count(), 1u) << "nothing is drawn in the background";
  EXPECT_LT(cpu_seconds, 0.2) << "the loop spun instead of sleeping";
}

}  // namespace

namespace {

// A drawable that notes how many frames had run when its mesh was first built.
struct CountingDrawable : pf::Drawable {
  CountingDrawable() : pf::Drawable({255, 255, 255, 255}) {}
  int builds = 0;
  std::optional<int> updates_at_first_build;
  const FrameCounter* counter = nullptr;
  void build_mesh(std::vector<pf::UiVertex>& out) override {
    if (++builds == 1 && counter) updates_at_first_build = counter->frames;
    add_quad(out, {-10, -10}, {10, 10}, {0, 0}, {1, 1}, color());
  }
};

struct FirstScreen {
  explicit FirstScreen(WindowRun& run) {
    pf::Object& o = *run.rt.scene().create("caption").get();
    o.set_position({320, 480, 0});
    o.add<pf::UiRect>(pf::UiRectDef{.size = {20, 20}, .hit_testable = false});
    drawable = &o.add<CountingDrawable>();
    drawable->counter = run.counter;
  }
  CountingDrawable* drawable;
};

}  // namespace

// What the app built before the loop is made ready before the first frame runs, without
// that frame's time or hooks; a run of no frames draws nothing at all.
TEST_F(WindowFeatures, TheFirstScreenIsMadeReadyBeforeTheFirstTimedFrame) {
  WindowRun run(/*quit_after=*/0);
  FirstScreen screen(run);
  pf::WindowOptions options;
  options.max_frames = 2;
  pf::WindowReport report;
  ASSERT_EQ(pf::run_window(run.rt, options, &report), 0);
  ASSERT_TRUE(screen.drawable->updates_at_first_build.has_value());
  EXPECT_EQ(*screen.drawable->updates_at_first_build, 0);
  EXPECT_EQ(run.counter->frames, 2);
  EXPECT_EQ(run.rt.engine().clock.frame, 2u);
  EXPECT_EQ(report.frame_times.count(), 2u);
}

TEST_F(WindowFeatures, NoFrameAskedForDrawsNothing) {
  WindowRun run(/*quit_after=*/0);
  FirstScreen screen(run);
  pf::WindowOptions options;
  options.max_frames = 0;
  ASSERT_EQ(pf::run_window(run.rt, options), 0);
  EXPECT_EQ(screen.drawable->builds, 0);
}

namespace {

// Pushes a game controller's events on the first frame, as SDL would deliver them.
struct PadPresser : pf::Component {
  std::vector<SDL_Event> events;
  int updates = 0;
  void on_update(float) override {
    if (++updates != 1) return;
    for (SDL_Event e : events) SDL_PushEvent(&e);
  }
};

SDL_Event pad_button(SDL_JoystickID pad, SDL_GameControllerButton button, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.which = pad;
  e.cbutton.button = static_cast<Uint8>(button);
  e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
  return e;
}

SDL_Event pad_removed(SDL_JoystickID pad) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERDEVICEREMOVED;
  e.cdevice.which = pad;
  return e;
}

}  // namespace

// A, B and Start reach the app as keys; a pad pulled out with buttons down lets them go, so
// the fire button is not left held; a second press of a held button is no news, a press on
// another pad is.
TEST_F(WindowFeatures, ControllerButtonsReachTheAppAsKeys) {
  WindowRun run(/*quit_after=*/4);
  PadPresser& presser = run.rt.scene().create("pad")->add<PadPresser>();
  presser.events = {pad_button(42, SDL_CONTROLLER_BUTTON_A, true),     pad_button(42, SDL_CONTROLLER_BUTTON_A, false),
                    pad_button(42, SDL_CONTROLLER_BUTTON_B, true),     pad_button(42, SDL_CONTROLLER_BUTTON_X, true),
                    pad_button(42, SDL_CONTROLLER_BUTTON_START, true), pad_button(42, SDL_CONTROLLER_BUTTON_A, true),
                    pad_button(42, SDL_CONTROLLER_BUTTON_A, true),     pad_button(7, SDL_CONTROLLER_BUTTON_A, true),
                    pad_removed(42)};
  std::vector<std::pair<pf::Key, bool>> keys;
  pf::WindowOptions options;
  options.on_key = [&](pf::Key key, bool down) { keys.emplace_back(key, down); };
  ASSERT_EQ(pf::run_window(run.rt, options), 0);
  using K = pf::Key;
  // X has no use and is not passed on; the last three are the first pad's held buttons let go.
  const std::vector<std::pair<pf::Key, bool>> expected = {
      {K::PadSouth, true}, {K::PadSouth, false}, {K::PadEast, true},  {K::PadStart, true},
      {K::PadSouth, true}, {K::PadSouth, true},  {K::PadSouth, false}, {K::PadEast, false},
      {K::PadStart, false}};
  EXPECT_EQ(keys, expected);
}

namespace {

// Moves its object in the frames listed, and nowhere else.
struct MoveInFrames : pf::Component {
  std::vector<int> frames;
  int frame = 0;
  explicit MoveInFrames(std::vector<int> f) : frames(std::move(f)) {}
  void on_update(float) override {
    ++frame;
    for (int f : frames)
      if (f == frame) object().set_local_position(object().local_position() + pf::Vec3{1, 0, 0});
  }
};

}  // namespace

// A still window presents its first frame and then nothing; each move presents one frame.
// The still frames are still paced, not spun, and the game's time keeps going through them.
TEST_F(WindowFeatures, AStillScreenPresentsNothingAndEachChangeOneFrame) {
  struct Case {
    std::vector<int> moves;
    uint64_t presented;
  };
  for (const Case& c : {Case{{}, 1}, Case{{5, 12, 13}, 4}}) {
    WindowRun run(/*quit_after=*/0);
    FirstScreen screen(run);
    screen.drawable->object().add<MoveInFrames>(c.moves);
    pf::WindowOptions options;
    options.max_frames = 20;
    pf::WindowReport report;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(pf::run_window(run.rt, options, &report), 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(report.frames_drawn, c.presented) << c.moves.size() << " moves";
    EXPECT_EQ(report.frame_times.count(), 20u);
    EXPECT_EQ(run.counter->frames, 20);
    // 20 frames at 60 Hz, drawn or not: a third of a second, not a burst.
    if (!report.vsync) {
      EXPECT_GE(seconds, 15.0 / 60);
    }
  }
}

// Another window clicked takes the focus and leaves the game in sight: it plays on. Only a
// window the player cannot see (minimised, hidden) is the background, and seen again it is
// not. Each event goes in through the window's own event path, one a loop pass.
TEST_F(WindowFeatures, FocusAloneLeavesTheGameInTheForeground) {
  struct Step {
    Uint8 event;
    bool background_after;
  };
  const Step steps[] = {
      {SDL_WINDOWEVENT_FOCUS_LOST, false}, {SDL_WINDOWEVENT_FOCUS_GAINED, false}, {SDL_WINDOWEVENT_FOCUS_LOST, false},
      {SDL_WINDOWEVENT_MINIMIZED, true},   {SDL_WINDOWEVENT_FOCUS_GAINED, true},  {SDL_WINDOWEVENT_RESTORED, false},
      {SDL_WINDOWEVENT_FOCUS_LOST, false}, {SDL_WINDOWEVENT_HIDDEN, true},        {SDL_WINDOWEVENT_SHOWN, false},
  };
  WindowRun run(/*quit_after=*/0);
  std::vector<bool> background;
  std::vector<int> frames_at;
  size_t pushed = 0;
  pf::WindowOptions options;
  options.max_frames = 100;
  options.before_frame = [&] {
    // The event pushed in the last pass has been handled by now.
    if (pushed > 0) {
      background.push_back(run.rt.device().in_background());
      frames_at.push_back(run.counter->frames);
    }
    if (pushed == std::size(steps)) return run.rt.device().request_quit();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = steps[pushed++].event;
    SDL_PushEvent(&e);
  };
  ASSERT_EQ(pf::run_window(run.rt, options), 0);
  ASSERT_EQ(background.size(), std::size(steps));
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    EXPECT_EQ(background[i], steps[i].background_after);
  }
  // With only the focus gone the game's frames still ran.
  EXPECT_GT(frames_at[2], frames_at[0]);
}
