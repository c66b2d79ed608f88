// A power cut at any moment loses nothing that flush() said was saved, and never leaves a
// damaged store behind. A killed process keeps the page cache; a power cut does not, so
// this runs the store on a file layer that forgets every write not yet synced.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>

#include "fault_vfs.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/store/preference_store.h"
#include "support/temp_dir.h"

namespace pf {
namespace {

constexpr int kSlots = 8;

// Big enough to spill over several pages, so a step is a multi-page transaction.
std::string blob_for(int32_t i) { return std::string(5000 + i % 700, static_cast<char>('a' + i % 26)); }

// The rows of PRAGMA integrity_check, joined, on a connection of its own.
std::string integrity(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  std::string out;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    out = std::string("cannot open: ") + sqlite3_errmsg(db);
  } else {
    auto collect = [](void* text, int, char** values, char**) {
      auto& s = *static_cast<std::string*>(text);
      if (!s.empty()) s += "; ";
      s += values[0] ? values[0] : "";
      return 0;
    };
    char* error = nullptr;
    if (sqlite3_exec(db, "PRAGMA integrity_check", collect, &out, &error) != SQLITE_OK) out += error ? error : "?";
    sqlite3_free(error);
  }
  sqlite3_close_v2(db);
  return out;
}

struct PowerCase {
  const char* name;
  int rounds;
  uint64_t seed;
};
void PrintTo(const PowerCase& c, std::ostream* os) { *os << c.name; }

class PowerLoss : public ::testing::TestWithParam<PowerCase> {
 protected:
  void SetUp() override { set_log_to_stderr(false); }  // hundreds of expected error lines
  void TearDown() override { set_log_to_stderr(true); }
};

// Each round counts up from what the store holds, one transaction a step, until the power
// goes off at a random change to the files; then the store is reopened and checked. Every
// other round the disk keeps a random part of what was not synced, in order.
TEST_P(PowerLoss, NoFlushedValueIsLostAndTheStoreStaysWhole) {
  const PowerCase& c = GetParam();
  cptest::TempDir dir("pf-store-power");
  const auto file = dir / std::string(PreferenceStore::kFileName);
  storetest::FaultVfs vfs;
  Random random(c.seed);
  LogCapture log;
  int32_t acked = 0;
  int cut_while_saving = 0;

  for (int round = 0; round < c.rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    vfs.cut_power_before(static_cast<uint64_t>(random.range(1, 500)));
    int32_t attempted = acked;
    {
      auto store = PreferenceStore::open(file);
      for (int32_t i = store->get_int("counter", 0) + 1; !vfs.power_is_cut(); ++i) {
        attempted = std::max(attempted, i);
        store->set_int("counter", i);
        store->set_text("mirror", std::to_string(i));
        store->set_int("slot_" + std::to_string(i % kSlots), i);
        store->set_text("blob", blob_for(i));
        if (!store->flush()) {
          ++cut_while_saving;
          break;
        }
        acked = std::max(acked, i);
      }
      ASSERT_TRUE(vfs.power_is_cut()) << "a flush failed with the power on";
    }
    ASSERT_EQ(vfs.open_files(), 0);
    vfs.restore_power(round % 2 ? &random : nullptr);

    auto store = PreferenceStore::open(file);
    ASSERT_EQ(store->file(), file) << "the store must open from its file after a power cut";
    const int32_t counter = store->get_int("counter", 0);
    ASSERT_GE(counter, acked) << "a value whose flush returned true was lost";
    ASSERT_LE(counter, attempted);
    if (counter > 0) {  // a step is one transaction: all of it or none of it
      EXPECT_EQ(store->get_text("mirror"), std::to_string(counter));
      EXPECT_EQ(store->get_int("slot_" + std::to_string(counter % kSlots)), counter);
      EXPECT_TRUE(store->get_text("blob") == blob_for(counter));
    }
    store.reset();
    ASSERT_EQ(integrity(file), "ok");
    acked = counter;
  }
  EXPECT_FALSE(std::filesystem::exists(dir / (std::string(PreferenceStore::kFileName) + ".corrupt-1")));
  EXPECT_FALSE(log.contains_substring("is damaged"));
  // The cuts must have landed in saves, not only at start-up, and the writer got far.
  EXPECT_GT(cut_while_saving, c.rounds / 2);
  EXPECT_GT(acked, c.rounds * 4);
}

std::string PowerCaseName(const ::testing::TestParamInfo<PowerCase>& row) { return row.param.name; }

INSTANTIATE_TEST_SUITE_P(Cuts, PowerLoss, ::testing::Values(PowerCase{"rounds_240", 240, 20240612}), PowerCaseName);
#ifdef NDEBUG
// Optimised builds have time for many more.
INSTANTIATE_TEST_SUITE_P(ManyCuts, PowerLoss, ::testing::Values(PowerCase{"rounds_2000", 2000, 77}), PowerCaseName);
#endif

}  // namespace
}  // namespace pf
