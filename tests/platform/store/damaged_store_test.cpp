// A broken save never stops the game: damaged files are moved aside, unusable places fall
// back to memory, and each case says so in the log.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/preference_store.h"
#include "support/temp_dir.h"

namespace pf {
namespace {
namespace fs = std::filesystem;

// A file that is missing or can't be opened reads as an empty string, so callers can ask for a
// journal that may not exist.
std::string read_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The stream closes on return, so the bytes are in the file
// before the caller opens it as a store.
void write_bytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The fixed seed gives the same bytes on every run, so a failing damage case can be repeated.
std::string random_bytes(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string out(n, '\0');
  for (auto& c : out) c = static_cast<char>(gen() & 0xff);
  return out;
}

// Appends to the file name itself, where the / operator would start a new path component:
// "prefs.db" with "-wal" becomes "prefs.db-wal".
fs::path with_suffix(fs::path p, const std::string& suffix) {
  p += suffix;
  return p;
}

// A real store with enough entries to span many pages, closed cleanly.
void make_real_store(const fs::path& file) {
  auto store = PreferenceStore::open(file);
  // 400 values of 200 characters make 80,000 bytes of text. The keys include key_1, which the
  // damage test later looks up to tell old content from a fresh store.
  for (int i = 0; i < 400; ++i) store->set_text("key_" + std::to_string(i), std::string(200, 'a' + i % 26));
  ASSERT_TRUE(store->flush());
}

// A sound SQLite file that some other program wrote.
void make_foreign_database(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
  // The message is copied before it is freed and the database is closed before the assertion,
  // because a failed assertion returns at once and would skip the cleanup. Freeing a null message
  // does nothing.
  const std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close_v2(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

struct DamageCase {
  const char* name;
  // Writes the damaged file (and maybe its journals) at the path.
  std::function<void(const fs::path&)> damage;
  bool with_journals = false;
};

// The name becomes part of the test's name, so it must be unique within the suite and use only
// letters, digits and underscores.
std::string PrintCaseName(const ::testing::TestParamInfo<DamageCase>& info) { return info.param.name; }

class DamagedStoreTest : public ::testing::TestWithParam<DamageCase> {
 protected:
  cptest::TempDir dir_{"pf-store-damaged"};
  // Built from dir_, so it has to be declared after it.
  fs::path file_ = dir_ / std::string(PreferenceStore::kFileName);
  LogCapture log_;
};

TEST_P(DamagedStoreTest, IsMovedAsideAndAFreshStoreIsUsed) {
  const DamageCase& c = GetParam();
  c.damage(file_);
  if (c.with_journals) {
    write_bytes(with_suffix(file_, "-wal"), random_bytes(4096, 11));
    write_bytes(with_suffix(file_, "-shm"), random_bytes(32768, 12));
  }
  // Both snapshots are taken after the damage and before the open, which moves the files away.
  // Without journals the second one is empty and is not compared.
  const std::string original = read_bytes(file_);
  const std::string original_wal = read_bytes(with_suffix(file_, "-wal"));

  auto store = PreferenceStore::open(file_);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->file(), file_) << "must start a fresh file, not fall back to memory";
  // The stores and foreign databases made by the helpers all hold the text key_1, so finding it as
  // a key here would mean old content was carried over.
  EXPECT_FALSE(store->has_key("key_1"));

  const fs::path aside = with_suffix(file_, ".corrupt-1");
  ASSERT_TRUE(fs::exists(aside));
  // Compared inside EXPECT_TRUE so that a mismatch prints this message and not thousands of binary
  // bytes.
  EXPECT_TRUE(read_bytes(aside) == original) << "the damaged bytes are kept untouched";
  if (c.with_journals) {
    EXPECT_TRUE(fs::exists(with_suffix(aside, "-shm")));
    EXPECT_TRUE(read_bytes(with_suffix(aside, "-wal")) == original_wal);
  }

  const auto lines = log_.lines();
  // Exactly one error must both report the damage and give the path the file was moved to; a
  // repeated report fails as well.
  const auto errors = std::count_if(lines.begin(), lines.end(), [&](const LogLine& l) {
    return l.level == LogLevel::Error && l.text.find("is damaged") != std::string::npos &&
           l.text.find(aside.string()) != std::string::npos;
  });
  EXPECT_EQ(errors, 1);

  // The fresh store is a working, durable store.
  store->set_int("VuzOvir03_Credit", 1000);
  ASSERT_TRUE(store->flush());
  // The first store is closed before the second opens, so the value must come from the file.
  // Clearing the log leaves only what the reopening says, which must be nothing about the store.
  store.reset();
  log_.clear();
  auto reopened = PreferenceStore::open(file_);
  EXPECT_EQ(reopened->get_int("VuzOvir03_Credit"), 1000);
  EXPECT_FALSE(fs::exists(with_suffix(file_, ".corrupt-2")));
  EXPECT_FALSE(log_.contains_substring("Preference store"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedStoreTest,
    ::testing::Values(
        DamageCase{"garbage_bytes", [](const fs::path& p) { write_bytes(p, random_bytes(8192, 7)); }, true},
        DamageCase{"text_file",
                   [](const fs::path& p) { write_bytes(p, "[player]\ncredit=1000\ncandy=3\n"); }},
        DamageCase{"truncated_database",
                   [](const fs::path& p) {
                     make_real_store(p);
                     // The start of the file survives, but the pages in the second half are gone.
                     fs::resize_file(p, fs::file_size(p) / 2);
                   }},
        DamageCase{"truncated_header",
                   [](const fs::path& p) {
                     make_real_store(p);
                     // An SQLite header is 100 bytes long, so 50 bytes cut it off in the middle.
                     fs::resize_file(p, 50);
                   }},
        DamageCase{"overwritten_page",
                   [](const fs::path& p) {
                     make_real_store(p);
                     std::string bytes = read_bytes(p);
                     const std::string junk = random_bytes(3000, 5);
                     // Swaps in as many bytes as it takes out, so the file keeps its size and its
                     // header, and only content from the middle on is wrong.
                     bytes.replace(bytes.size() / 2, junk.size(), junk);
                     write_bytes(p, bytes);
                   }},
        DamageCase{"foreign_columns",
                   [](const fs::path& p) {
                     // The key is unique here but the second column is called val; the next case
                     // has a value column but lets keys repeat. Both are sound SQLite files, so
                     // only a look at the table's layout can reject them.
                     make_foreign_database(p,
                                           "CREATE TABLE preferences(key TEXT PRIMARY KEY, val);"
                                           "INSERT INTO preferences VALUES('key_1', 5)");
                   }},
        DamageCase{"key_not_unique",
                   [](const fs::path& p) {
                     make_foreign_database(p,
                                           "CREATE TABLE preferences(key TEXT, value);"
                                           "INSERT INTO preferences VALUES('key_1', 5)");
                   }},
        DamageCase{"another_programs_database",
                   [](const fs::path& p) {
                     // Holds no preferences table at all, yet it is moved aside like a broken file
                     // and not added to.
                     make_foreign_database(p,
                                           "CREATE TABLE players(id INTEGER PRIMARY KEY, name TEXT);"
                                           "INSERT INTO players(name) VALUES('key_1')");
                   }}),
    PrintCaseName);

TEST(DamagedStoreRepeat, EachDamagedFileKeepsItsOwnName) {
  cptest::TempDir dir("pf-store-repeat");
  const fs::path file = dir / "prefs.db";
  LogCapture log;
  write_bytes(file, "first broken save, long enough to be more than a header ...........");
  // Dropping the returned store at once closes it, so the file can be overwritten below.
  PreferenceStore::open(file).reset();
  // The fresh store is damaged in its turn.
  write_bytes(file, "second broken save, long enough to be more than a header ..........");
  // Journals left from the fresh store would belong to a different file than the text just
  // written. Removing one that doesn't exist is not an error.
  fs::remove(with_suffix(file, "-wal"));
  fs::remove(with_suffix(file, "-shm"));
  auto store = PreferenceStore::open(file);
  EXPECT_EQ(read_bytes(with_suffix(file, ".corrupt-1")).substr(0, 5), "first");
  // The first name is already taken, so the second file gets the next number and the earlier save
  // is not overwritten.
  EXPECT_EQ(read_bytes(with_suffix(file, ".corrupt-2")).substr(0, 6), "second");
  EXPECT_EQ(store->file(), file);
}

struct UnusableCase {
  const char* name;
  // Prepares the folder and returns the store path to open.
  std::function<fs::path(const fs::path& dir)> prepare;
};

std::string PrintUnusableName(const ::testing::TestParamInfo<UnusableCase>& info) { return info.param.name; }

class UnusableLocationTest : public ::testing::TestWithParam<UnusableCase> {};

TEST_P(UnusableLocationTest, FallsBackToAWorkingStoreInMemory) {
  cptest::TempDir dir("pf-store-unusable");
  const fs::path file = GetParam().prepare(dir.path());
  LogCapture log;

  auto store = PreferenceStore::open(file);
  ASSERT_NE(store, nullptr);
  // An empty path is how a store kept in memory is told from one with a file.
  EXPECT_TRUE(store->file().empty());
  const auto lines = log.lines();
  ASSERT_FALSE(lines.empty());
  // Only the last line is checked, since other messages may come before the fallback is announced.
  EXPECT_EQ(lines.back().level, LogLevel::Error);
  EXPECT_NE(lines.back().text.find("keeping preferences in memory"), std::string::npos) << lines.back().text;

  log.clear();
  store->set_int("MyPinBall_Candy", 12);
  // The failed flush reports that nothing was saved, but the value stays readable from the store
  // afterwards.
  EXPECT_FALSE(store->flush()) << "kept in memory is not saved";
  EXPECT_TRUE(log.contains_substring("\"MyPinBall_Candy\"")) << "the unsaved key is named";
  EXPECT_EQ(store->get_int("MyPinBall_Candy"), 12);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableLocationTest,
    ::testing::Values(UnusableCase{"folder_is_a_file",
                                   [](const fs::path& dir) {
                                     // A regular file stands where the store's parent folder
                                     // should be, so no file can be created below it.
                                     write_bytes(dir / "data", "not a folder");
                                     return dir / "data" / "prefs.db";
                                   }},
                      UnusableCase{"store_is_a_folder",
                                   [](const fs::path& dir) {
                                     // The store's own path is taken by a folder, which can't be
                                     // opened as a database file.
                                     fs::create_directories(dir / "prefs.db");
                                     return dir / "prefs.db";
                                   }}),
    PrintUnusableName);

}  // namespace
}  // namespace pf
