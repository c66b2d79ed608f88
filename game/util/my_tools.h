#pragma once
// Local date-time text, and 64-bit integers kept as decimal text in the preference store.
#include <cstdint>
#include <string>

namespace pf {
class PreferenceStore;
}

class MyTools {
 public:
  // The store GetLong and SetLong use; the app sets it at start (null: none). Not owned.
  static void SetStore(pf::PreferenceStore* store);

  // `RecTime` seconds after 1970-01-01 00:00:00 UTC, in the local time zone (TZ), formatted
  // with `mode` as a strftime pattern in the C library's current LC_TIME locale, e.g.
  // "%Y-%m-%d %H:%M:%S". "" when the instant is beyond what the C library can represent.
  static std::string ChangeTimeData(int64_t RecTime, const std::string& mode);

  // The decimal integer stored as text under `key`. 0 when there is no store, no entry,
  // or the entry is not exactly an optional "-" and decimal digits fitting 64 bits.
  static int64_t GetLong(const std::string& key);
  // Stores the decimal text of `value` under `key`; does not flush. Without a store it
  // logs a warning and stores nothing.
  static void SetLong(const std::string& key, int64_t value);
};
