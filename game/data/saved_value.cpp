#include "game/data/saved_value.h"

#include <optional>
#include <string>

#include "platform/core/log.h"
#include "platform/store/preference_store.h"

bool SaveValue(pf::PreferenceStore* store, std::string_view key, int32_t value) {
  if (!store) return false;
  store->set_int(key, value);
  // A refused flush has said which keys it did not save, and why.
  return store->flush();
}

namespace {

// What a saved entry holds instead of a number the game could have written.
std::string Described(const pf::PreferenceStore& store, std::string_view key) {
  using Kind = pf::PreferenceStore::Kind;
  switch (store.kind(key)) {
    case Kind::Integer: return "the number " + std::to_string(store.find_int64(key).value_or(0));
    case Kind::Text: return "text";
    case Kind::Real: return "a fraction";
    case Kind::Bytes: return "bytes";
    case Kind::Null: return "no value";
    case Kind::Missing: break;
  }
  return "nothing";
}

}  // namespace

Restored RestoreValue(pf::PreferenceStore& store, std::string_view key, const SavedRange& range,
                      int32_t& value) {
  if (store.kind(key) == pf::PreferenceStore::Kind::Missing) return Restored::Missing;
  if (const std::optional<int64_t> saved = store.find_int64(key);
      saved && *saved >= range.lowest && *saved <= range.highest) {
    value = static_cast<int32_t>(*saved);
    return Restored::Taken;
  }
  // Anything else can only come from a damaged or edited store, whatever its kind.
  pf::log_warning("the saved " + std::string(key) + " holds " + Described(store, key) +
                  ", which is impossible; it starts again at " + std::to_string(range.initial));
  value = range.initial;
  SaveValue(&store, key, value);
  return Restored::Replaced;
}
