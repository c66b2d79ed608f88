#pragma once
// Persistent key-value preferences (integers and texts) on SQLite.
// Writes stay pending (and visible to reads) until flush() commits them all in one
// transaction, after which they survive a crash or a power cut.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pf {

class PreferenceStore {
 public:
  // Opens (or creates) the store file. A file that is corrupt or not a store (another
  // program's database included) is renamed aside (with its -wal and -shm files), an error
  // line is logged and a fresh store is used. A write-protected file is read, with a warning
  // that nothing will be saved. While another copy of the game has the file open, or when
  // even a fresh file fails, the store lives in memory and says so in one line.
  static std::unique_ptr<PreferenceStore> open(const std::filesystem::path& file);
  // A store that lives only in memory (tools that must not touch the player's data); its
  // flush() succeeds, as there is nothing more to keep.
  static std::unique_ptr<PreferenceStore> open_in_memory();
  // A store in memory for a run whose saves cannot be kept (its folder cannot be used, say):
  // every flush that has writes fails, counted, with `why` as the save problem.
  static std::unique_ptr<PreferenceStore> open_unsaved(std::string why);

  // The store file in the user's data folder: $XDG_DATA_HOME/candy-pinball, or
  // ~/.local/share/candy-pinball; `override_dir` wins when not empty. With neither variable
  // set it is candy-pinball in the current folder, and `note` (when given) gets a warning
  // naming it; otherwise `note` is left empty.
  static std::filesystem::path default_data_dir(const std::filesystem::path& override_dir = {},
                                                std::string* note = nullptr);
  // Makes the folder if needed and checks a file can be created in it: empty when it can
  // be used, else why not.
  static std::string prepare_data_dir(const std::filesystem::path& dir);
  static constexpr std::string_view kFileName = "preferences.sqlite3";

  // Writes not flushed by then are dropped, as a crash would drop them: only flush()
  // promises that a write is kept.
  virtual ~PreferenceStore() = default;

  // What an entry holds. SQLite keeps each value's own type, so a store edited by hand or by
  // another program may hold any of these where the game wrote an integer.
  enum class Kind { Missing, Integer, Text, Real, Bytes, Null };
  virtual Kind kind(std::string_view key) const = 0;
  // An integer entry at its full width; get_int refuses one that does not fit 32 bits.
  virtual std::optional<int64_t> find_int64(std::string_view key) const = 0;

  virtual bool has_key(std::string_view key) const = 0;
  // A missing key, or an entry of the other kind, reads as the fallback.
  virtual int32_t get_int(std::string_view key, int32_t fallback = 0) const = 0;
  virtual std::string get_text(std::string_view key, std::string_view fallback = {}) const = 0;
  virtual std::optional<std::string> find_text(std::string_view key) const = 0;
  virtual void set_int(std::string_view key, int32_t value) = 0;
  virtual void set_text(std::string_view key, std::string_view value) = 0;
  virtual void remove(std::string_view key) = 0;
  // Commits every pending write durably, or none of them. False, with one line naming the
  // keys, when they were not saved (locked, read-only, disk full, a store kept in memory
  // since open); they stay pending, last value per key, for the next flush.
  virtual bool flush() = 0;

  // How this run's saves went: flushes that left writes unsaved (a store kept in memory as
  // asked never fails one), and in a few words why the last of them did not save.
  virtual int failed_flushes() const = 0;
  virtual std::string save_problem() const = 0;
  // Another copy of the game holds the store's file: this copy keeps its own files out of
  // that folder too.
  virtual bool other_copy_running() const = 0;

  virtual std::filesystem::path file() const = 0;

  // The program may end without another flush (the page is being hidden or closed): what is
  // committed is made to outlast it now. Where flush() alone makes writes durable (the
  // desktop's file, a store in memory) there is nothing to do.
  virtual void keep_committed() {}
};

}  // namespace pf
