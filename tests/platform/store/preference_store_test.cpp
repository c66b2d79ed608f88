// Reads, writes and durability of the preference store on a real file.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/preference_store.h"
#include "support/temp_dir.h"

namespace pf {
namespace {

// Each test gets a temporary directory of its own. Calling open() again within a test stands for a
// restart, or for a second connection if the first store is still alive.
class PreferenceStoreTest : public ::testing::Test {
 protected:
  std::unique_ptr<PreferenceStore> open() { return PreferenceStore::open(file_); }

  cptest::TempDir dir_{"pf-store"};
  // Built from dir_, so it must be declared after it. Nothing in the fixture makes the "data"
  // folder: the store is opened on a path whose parent is not there yet.
  std::filesystem::path file_ = dir_ / "data" / std::string(PreferenceStore::kFileName);
  LogCapture log_;
};

struct Entry {
  std::string key;
  std::variant<int32_t, std::string> value;
};

// write_all and expect_all walk this same table, so a row added here is both written and checked
// in every test that uses them.
const std::vector<Entry>& sample_entries() {
  static const std::vector<Entry> entries = {
      {"VuzOvir03_Credit", int32_t{1000}},
      {"negative", int32_t{-42}},
      {"int_min", std::numeric_limits<int32_t>::min()},
      {"int_max", std::numeric_limits<int32_t>::max()},
      {"zero", int32_t{0}},
      {"empty_text", std::string()},
      {"chinese", std::string("糖果彈珠")},
      {"digits_as_text", std::string("12345")},
      {"embedded_nul", std::string("a\0b", 3)},
      // Keys reach SQLite only as bound parameters; these must stay plain keys.
      {"it's \"quoted\"; DROP TABLE preferences; --", std::string("still here")},
      {"", int32_t{7}},
      {"鍵", std::string("值")},
  };
  return entries;
}

void write_all(PreferenceStore& store) {
  for (const auto& e : sample_entries()) {
    if (const auto* i = std::get_if<int32_t>(&e.value))
      store.set_int(e.key, *i);
    else
      store.set_text(e.key, std::get<std::string>(e.value));
  }
}

void expect_all(const PreferenceStore& store) {
  for (const auto& e : sample_entries()) {
    SCOPED_TRACE("key \"" + e.key + "\"");
    EXPECT_TRUE(store.has_key(e.key));
    if (const auto* i = std::get_if<int32_t>(&e.value)) {
      // No entry holds 99, so a lost key or one of the wrong kind cannot pass by way of the
      // fallback. With the default of 0, a missing "zero" entry would go unnoticed.
      EXPECT_EQ(store.get_int(e.key, 99), *i);
    } else {
      // Both readers are checked because of "empty_text": it must come back as a present but empty
      // value, not as nullopt or the fallback.
      EXPECT_EQ(store.find_text(e.key), std::get<std::string>(e.value));
      EXPECT_EQ(store.get_text(e.key, "fallback"), std::get<std::string>(e.value));
    }
  }
}

TEST_F(PreferenceStoreTest, ValuesRoundTripBeforeAndAfterReopening) {
  {
    // This store is gone before the reopening below, so the second check can only be met from the
    // file.
    auto store = open();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->file(), file_);
    write_all(*store);
    expect_all(*store);  // pending writes are visible to their own store
    ASSERT_TRUE(store->flush());
  }
  auto reopened = open();
  expect_all(*reopened);
  EXPECT_FALSE(log_.contains_substring("Preference store"));
}

TEST_F(PreferenceStoreTest, OverwriteAndRemove) {
  {
    auto store = open();
    store->set_int("a", 1);
    store->set_int("a", 2);
    store->set_text("b", "x");
    store->set_int("b", 3);  // a new kind replaces the old entry
    store->set_int("c", 4);
    store->remove("c");
    // Removing a key that does not exist must not make the flush fail.
    store->remove("never_written");
    ASSERT_TRUE(store->flush());
  }
  auto store = open();
  EXPECT_EQ(store->get_int("a"), 2);
  EXPECT_EQ(store->get_int("b"), 3);
  // The integer written under "b" must have displaced the text, not been stored beside it.
  EXPECT_FALSE(store->find_text("b").has_value());
  EXPECT_FALSE(store->has_key("c"));
}

TEST_F(PreferenceStoreTest, MissingOrOtherKindReadsAsFallback) {
  auto store = open();
  store->set_int("number", 5);
  store->set_text("text", "77");

  EXPECT_FALSE(store->has_key("missing"));
  EXPECT_EQ(store->get_int("missing", -3), -3);
  EXPECT_EQ(store->get_int("missing"), 0);
  EXPECT_EQ(store->get_text("missing", "dflt"), "dflt");
  EXPECT_EQ(store->find_text("missing"), std::nullopt);

  // Text that looks like a number is still text, and a number is not text.
  EXPECT_TRUE(store->has_key("text"));
  // The fallback of -1 tells a refusal from a conversion, which would give 77.
  EXPECT_EQ(store->get_int("text", -1), -1);
  EXPECT_TRUE(store->has_key("number"));
  EXPECT_EQ(store->get_text("number", "dflt"), "dflt");
  EXPECT_EQ(store->find_text("number"), std::nullopt);
  EXPECT_FALSE(log_.contains_substring("Preference store"));
}

// Destroying a store must not flush it. "kept" was 2 in memory when the scope ended, yet the file
// still says 1.
TEST_F(PreferenceStoreTest, OnlyFlushedWritesSurviveTheStore) {
  {
    auto store = open();
    store->set_int("kept", 1);
    ASSERT_TRUE(store->flush());
    store->set_int("kept", 2);       // changed after the flush
    store->set_int("unflushed", 3);  // never flushed
  }
  auto store = open();
  EXPECT_EQ(store->get_int("kept"), 1);
  EXPECT_FALSE(store->has_key("unflushed"));
}

TEST_F(PreferenceStoreTest, FlushedWritesAreVisibleToAnotherConnectionAtOnce) {
  auto writer = open();
  writer->set_int("credit", 950);
  ASSERT_TRUE(writer->flush());
  writer->set_int("credit", 900);  // pending: not yet anyone else's business

  // Opened while the writer has 900 pending, so it must read the flushed 950.
  auto reader = open();
  EXPECT_EQ(reader->get_int("credit"), 950);
  ASSERT_TRUE(writer->flush());
  // The same reader sees 900 without being reopened, so a store cannot answer from values it
  // loaded only at open.
  EXPECT_EQ(reader->get_int("credit"), 900);
  EXPECT_TRUE(writer->flush());  // nothing pending is fine too
}

TEST_F(PreferenceStoreTest, FileUsesTheWriteAheadJournal) {
  {
    // The store is closed before the header is read, so no connection is open on the file by then.
    auto store = open();
    store->set_int("x", 1);
    ASSERT_TRUE(store->flush());
  }
  // Header bytes 18 and 19 are the file format versions: 2 means write-ahead logging.
  std::ifstream in(file_, std::ios::binary);
  char header[20] = {};
  ASSERT_TRUE(in.read(header, sizeof header));
  // Fifteen characters are compared because the sixteenth byte of SQLite's signature is a NUL,
  // which the literal would not match.
  EXPECT_EQ(std::string(header, 15), "SQLite format 3");
  EXPECT_EQ(header[18], 2);
  EXPECT_EQ(header[19], 2);
}

TEST_F(PreferenceStoreTest, InMemoryStoreWorksAndTouchesNoFile) {
  auto store = PreferenceStore::open_in_memory();
  ASSERT_NE(store, nullptr);
  write_all(*store);
  // Flushing succeeds here although nothing reaches a disk. The store that a second copy of the
  // game gets also has an empty file(), but its flush() must return false.
  EXPECT_TRUE(store->flush());
  expect_all(*store);
  EXPECT_TRUE(store->file().empty());
  EXPECT_FALSE(std::filesystem::exists(file_));
}

}  // namespace
}  // namespace pf
