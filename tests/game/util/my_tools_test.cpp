// Time text and 64-bit preferences, on the real SQLite store in a temporary folder.
#include "game/util/my_tools.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <ctime>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/preference_store.h"
#include "support/temp_dir.h"

namespace {

// Gives each test its own store file and registers the store with MyTools, which is handed only a
// raw pointer; the fixture keeps the ownership.
class MyToolsStore : public ::testing::Test {
 protected:
  void SetUp() override { reopen(); }
  // Runs before the fixture's members are destroyed, so MyTools lets go of the pointer while the
  // store still exists.
  void TearDown() override { MyTools::SetStore(nullptr); }
  // The order matters: MyTools is detached first, then the old store is closed, and only then is
  // the same file opened again. Assigning the new store directly would open the file while the old
  // one still held it.
  void reopen() {
    MyTools::SetStore(nullptr);
    store_.reset();
    store_ = pf::PreferenceStore::open(dir_ / "prefs.sqlite3");
    MyTools::SetStore(store_.get());
  }

  // Declared before the store so that it is destroyed after it; the folder then outlives the open
  // database.
  cptest::TempDir dir_{"my-tools"};
  std::unique_ptr<pf::PreferenceStore> store_;
};

TEST_F(MyToolsStore, SetLongThenGetLongReturnsTheValueAsDecimalText) {
  const std::vector<int64_t> values = {-5, 0, 1234567890123, std::numeric_limits<int64_t>::min(),
                                       std::numeric_limits<int64_t>::max()};
  for (const int64_t v : values) {
    MyTools::SetLong("long_key", v);
    EXPECT_EQ(MyTools::GetLong("long_key"), v);
    EXPECT_EQ(store_->get_text("long_key"), std::to_string(v));
  }
}

TEST_F(MyToolsStore, FlushedValueSurvivesReopening) {
  MyTools::SetLong("kept", -5);
  // Checked before closing, so a failed write shows up here and not as a wrong value later.
  ASSERT_TRUE(store_->flush());
  reopen();
  EXPECT_EQ(MyTools::GetLong("kept"), -5);
}

TEST_F(MyToolsStore, MissingOrNonDecimalEntryReadsZero) {
  EXPECT_EQ(MyTools::GetLong("never_written"), 0);
  store_->set_int("an_int_entry", 77);  // not a text entry
  EXPECT_EQ(MyTools::GetLong("an_int_entry"), 0);
  // The entire text has to be a decimal number that fits: "12abc" is not read as 12, and twenty
  // nines exceed the 64-bit maximum of about 9.2 * 10^18.
  for (const char* text : {"", "abc", "12abc", " 5", "5 ", "+5", "0x10", "99999999999999999999", "1.5"}) {
    store_->set_text("odd", text);
    EXPECT_EQ(MyTools::GetLong("odd"), 0) << '"' << text << '"';
  }
}

TEST(MyToolsNoStore, GetLongIsZeroAndSetLongWarns) {
  MyTools::SetStore(nullptr);
  pf::LogCapture log;
  MyTools::SetLong("k", 3);
  EXPECT_EQ(MyTools::GetLong("k"), 0);
  // Counted after both calls, so the one warning belongs to the write and reading without a store
  // stays silent.
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, pf::LogLevel::Warning);
}

// Sets TZ for one test and puts the old value back.
class FixedZone : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copied into a string, since a later setenv may invalidate the pointer. An unset variable
    // leaves the optional empty, and TearDown then removes TZ instead of setting it to nothing.
    if (const char* old = getenv("TZ")) saved_ = old;
  }
  void TearDown() override {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    // The C library keeps its own copy of the zone, so it has to read the variable again after the
    // change.
    tzset();
  }
  static void zone(const char* tz) {
    setenv("TZ", tz, 1);
    tzset();
  }
  std::optional<std::string> saved_;
};

TEST_F(FixedZone, EpochInLocalTime) {
  zone("UTC");
  EXPECT_EQ(MyTools::ChangeTimeData(0, "%Y-%m-%d %H:%M:%S"), "1970-01-01 00:00:00");
  EXPECT_EQ(MyTools::ChangeTimeData(86399, "%H:%M:%S"), "23:59:59");
  zone("CST-8");  // eight hours east of UTC, no zone database needed
  EXPECT_EQ(MyTools::ChangeTimeData(0, "%Y-%m-%d %H:%M:%S"), "1970-01-01 08:00:00");
  // In this notation a positive number means west of UTC, so midnight becomes 19:00 on the day
  // before.
  zone("EST5");
  EXPECT_EQ(MyTools::ChangeTimeData(0, "%Y/%m/%d %H"), "1969/12/31 19");
}

TEST_F(FixedZone, PatternEdges) {
  zone("UTC");
  EXPECT_EQ(MyTools::ChangeTimeData(0, ""), "");
  EXPECT_EQ(MyTools::ChangeTimeData(0, "no fields"), "no fields");
  // The pattern is five characters with a zero byte in the middle, and formatting ends at that
  // byte.
  EXPECT_EQ(MyTools::ChangeTimeData(0, std::string("%Y\0%m", 5)), "1970");
  // Output far longer than the pattern.
  std::string many, expected;
  // Fifty times 24 characters makes 1200 from a pattern of 100, so a buffer sized from the pattern
  // would be too small.
  for (int i = 0; i < 50; ++i) {
    many += "%c";
    expected += "Thu Jan  1 00:00:00 1970";
  }
  EXPECT_EQ(MyTools::ChangeTimeData(0, many), expected);
  // Beyond what the C library's calendar can hold.
  EXPECT_EQ(MyTools::ChangeTimeData(std::numeric_limits<int64_t>::max(), "%Y"), "");
}

}  // namespace
