#include "game/util/my_tools.h"

#include <atomic>
#include <charconv>
#include <ctime>
#include <optional>

#include "platform/core/log.h"
#include "platform/store/preference_store.h"

namespace {

std::atomic<pf::PreferenceStore*> g_store{nullptr};

}  // namespace

void MyTools::SetStore(pf::PreferenceStore* store) { g_store.store(store); }

std::string MyTools::ChangeTimeData(int64_t RecTime, const std::string& mode) {
  const auto instant = static_cast<std::time_t>(RecTime);
  std::tm local{};
  if (localtime_r(&instant, &local) == nullptr) return "";
  // strftime returns 0 both for an empty result and for a too-small buffer; a trailing
  // marker tells them apart.
  // A C pattern ends at its first zero byte.
  const std::string format = mode.substr(0, mode.find('\0')) + "|";
  std::string out(format.size() * 4 + 64, '\0');
  for (;;) {
    const std::size_t n = std::strftime(out.data(), out.size(), format.c_str(), &local);
    if (n > 0) {
      out.resize(n - 1);
      return out;
    }
    if (out.size() >= (std::size_t{1} << 24)) return "";  // no pattern of sane length gets here
    out.resize(out.size() * 2);
  }
}

int64_t MyTools::GetLong(const std::string& key) {
  pf::PreferenceStore* store = g_store.load();
  if (store == nullptr) return 0;
  const std::optional<std::string> text = store->find_text(key);
  if (!text) return 0;
  int64_t value = 0;
  const char* end = text->data() + text->size();
  const auto [ptr, ec] = std::from_chars(text->data(), end, value);
  return ec == std::errc() && ptr == end ? value : 0;
}

void MyTools::SetLong(const std::string& key, int64_t value) {
  pf::PreferenceStore* store = g_store.load();
  if (store == nullptr) {
    pf::log_warning("MyTools.SetLong: no preference store, \"" + key + "\" not saved");
    return;
  }
  store->set_text(key, std::to_string(value));
}
