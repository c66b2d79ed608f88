// The window front end on SDL's dummy video driver: a real window loop with nothing shown.
#include "platform/runtime/window.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <ostream>
#include <thread>

#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/runtime/runtime.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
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
