#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/core/log.h"
#include "support/temp_dir.h"

namespace {

TEST(Log, CaptureSeesLevelsAndTextsInOrderOnlyWhileAlive) {
  pf::set_log_to_stderr(false);
  pf::log_info("before");
  std::vector<pf::LogLine> seen;
  {
    pf::LogCapture capture;
    pf::log_info("->PA_Init");
    pf::log_warning("w");
    pf::log_error("e");
    seen = capture.lines();
    EXPECT_TRUE(capture.contains("->PA_Init"));
    EXPECT_FALSE(capture.contains("->PA_Ini"));  // exact lines, not prefixes
    EXPECT_TRUE(capture.contains_substring("PA_Ini"));
    EXPECT_EQ(capture.count("w"), 1);
  }
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].level, pf::LogLevel::Info);
  EXPECT_EQ(seen[1].level, pf::LogLevel::Warning);
  EXPECT_EQ(seen[2].level, pf::LogLevel::Error);
  pf::log_info("after");  // the capture is gone; must not crash or record
}

TEST(Log, LinesFromManyThreadsAllArrive) {
  pf::set_log_to_stderr(false);
  pf::LogCapture capture;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 100; ++i) pf::log_info("t" + std::to_string(t));
    });
  for (auto& th : threads) th.join();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(capture.count("t" + std::to_string(t)), 100);
}

TEST(Log, FileSinkKeepsUtf8Lines) {
  pf::set_log_to_stderr(false);
  cptest::TempDir dir("cp-log");
  const auto file = dir / "game.log";
  pf::set_log_file(file);
  pf::log_info("讀取之字串長度太長了!!");
  pf::set_log_file({});
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("讀取之字串長度太長了!!"), std::string::npos);
}

TEST(Log, UnwritableLogFileIsIgnored) {
  pf::set_log_to_stderr(false);
  pf::set_log_file("/nonexistent-dir-for-test/x/y.log");
  pf::LogCapture capture;
  pf::log_info("still works");
  EXPECT_TRUE(capture.contains("still works"));
  pf::set_log_file({});
}

}  // namespace
