// A writer killed at any moment loses nothing it has flushed, and never leaves a damaged or
// half-written store behind.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/store/preference_store.h"
#include "support/temp_dir.h"

namespace pf {
namespace {

constexpr int kSlots = 8;

// The child: counts up from what the store holds, one transaction per step, and reports
// each step on the pipe only after its flush returned.
[[noreturn]] void run_writer(const std::filesystem::path& file, int report_fd) {
  set_log_to_stderr(false);
  auto store = PreferenceStore::open(file);
  for (int32_t i = store->get_int("counter", 0) + 1;; ++i) {
    store->set_int("counter", i);
    store->set_text("mirror", std::to_string(i));
    store->set_int("slot_" + std::to_string(i % kSlots), i);
    if (!store->flush()) ::_exit(3);
    if (::write(report_fd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) ::_exit(4);
  }
}

// Waits up to `timeout_ms` for one report; false if none came.
bool read_report(int fd, int32_t& step, int timeout_ms) {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, timeout_ms) != 1) return false;
  return ::read(fd, &step, sizeof step) == static_cast<ssize_t>(sizeof step);
}

TEST(PreferenceStoreCrash, KilledWriterLosesNoFlushedValue) {
  cptest::TempDir dir("pf-store-crash");
  const auto file = dir / std::string(PreferenceStore::kFileName);
  Random random(20240611);
  LogCapture log;
  int32_t last_counter = 0;
  int working_rounds = 0;

  for (int round = 0; round < 16; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      run_writer(file, fds[1]);
    }
    ::close(fds[1]);

    int32_t acknowledged = last_counter;
    // Most kills land while the writer is committing; every fourth lands anywhere from
    // start-up on, which includes opening and recovering the journal.
    const bool while_working = round % 4 != 0;
    if (while_working) {
      int32_t first = 0;
      ASSERT_TRUE(read_report(fds[0], first, 10000)) << "writer made no progress";
      EXPECT_EQ(first, acknowledged + 1);
      acknowledged = first;
      ++working_rounds;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random.range(0, while_working ? 15000 : 3000)));
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped on its own, status " << status;
    for (int32_t step; read_report(fds[0], step, 0);) {
      ASSERT_EQ(step, acknowledged + 1) << "steps are reported in order";
      acknowledged = step;
    }
    ::close(fds[0]);

    auto store = PreferenceStore::open(file);
    ASSERT_EQ(store->file(), file);
    const int32_t counter = store->get_int("counter", 0);
    EXPECT_GE(counter, acknowledged) << "a flushed step was lost";
    EXPECT_LE(counter, acknowledged + 1) << "only the step between flush and report may be unreported";
    // Each step is one transaction: all of it or none of it.
    if (counter > 0) {
      EXPECT_EQ(store->get_text("mirror"), std::to_string(counter));
      EXPECT_EQ(store->get_int("slot_" + std::to_string(counter % kSlots)), counter);
    }
    last_counter = counter;
  }
  EXPECT_GE(last_counter, working_rounds);
  EXPECT_FALSE(std::filesystem::exists(dir / (std::string(PreferenceStore::kFileName) + ".corrupt-1")));
  EXPECT_FALSE(log.contains_substring("Preference store"));
}

}  // namespace
}  // namespace pf
