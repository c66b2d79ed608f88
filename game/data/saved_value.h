#pragma once
// Reading and writing the saved integer entries of the game.
#include <cstdint>
#include <string_view>

namespace pf {
class PreferenceStore;
}

// Writes `value` under `key` and flushes the store at once. False when the flush failed (the
// store's own line names the key) or there is no store.
bool SaveValue(pf::PreferenceStore* store, std::string_view key, int32_t value);

// What a saved entry may hold, and what it starts from when it holds anything else.
struct SavedRange {
  int32_t lowest;
  int32_t highest;
  int32_t initial;
};

enum class Restored {
  Missing,   // no entry: `value` is untouched
  Taken,     // `value` is the saved number
  Replaced,  // the saved entry was impossible: `value` is the initial value, saved back
};

// Reads `key` into `value` when the store has it. Anything but an integer within `range` (a
// number outside it, text, a fraction, bytes) can only come from a damaged or edited store:
// it is not taken, one warning names the key and what it holds, and `value` becomes the
// initial value, which is saved back.
Restored RestoreValue(pf::PreferenceStore& store, std::string_view key, const SavedRange& range,
                      int32_t& value);
