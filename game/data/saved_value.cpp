/*
 * Saves single integers with an immediate flush, and checks them against a range when they are
 * read back.
 */
#include "game/data/saved_value.h"

#include <string>

#include "platform/core/log.h"
#include "platform/store/preference_store.h"

bool SaveValue(pf::PreferenceStore* store, std::string_view key, int32_t value) {
  if (!store) return false;
  store->set_int(key, value);
  if (store->flush()) return true;
  pf::log_error("could not save " + std::string(key));
  return false;
}

Restored RestoreValue(pf::PreferenceStore& store, std::string_view key, const SavedRange& range,
                      int32_t& value) {
  if (!store.has_key(key)) return Restored::Missing;
  const int32_t saved = store.get_int(key);
  // Both limits are allowed values.
  if (saved >= range.lowest && saved <= range.highest) {
    value = saved;
    return Restored::Taken;
  }
  pf::log_warning("the saved " + std::string(key) + " of " + std::to_string(saved) +
                  " is impossible; it starts again at " + std::to_string(range.initial));
  value = range.initial;
  // The outcome of this save is not passed on: the caller gets Replaced and a usable value even if
  // the flush fails.
  SaveValue(&store, key, value);
  return Restored::Replaced;
}
