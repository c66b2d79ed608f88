#include "game_setup.h"

#include "ad_preview.h"
#include "demo.h"
#include "game/ads/ad_objects.h"
#include "game/candy/candy_screen.h"
#include "game/data/g_data.h"
#include "game/score/score_screen.h"
#include "game/screens/language_mar.h"
#include "game/screens/lobby_template.h"
#include "game/screens/screen_change.h"
#include "platform/ads/ad_behaviour.h"
#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/runtime/runtime.h"
#include "platform/scene/object.h"
#include "platform/scene/templates.h"
#include "platform/store/preference_store.h"

namespace app {
namespace {

constexpr int32_t kFreshCredit = 1000;
constexpr int32_t kLowestKeptCredit = 100;

void save(pf::PreferenceStore& store, std::string_view key, int32_t value) {
  store.set_int(key, value);
  if (!store.flush()) pf::log_error("could not save " + std::string(key));
}

// Until the start-up screen exists the app restores the progress itself, by the same rules:
// a missing key is written with its start value, a credit of 99 or less becomes 1000.
void restore_progress(pf::PreferenceStore& store) {
  GsData::MyCandy = 0;
  GsData::Hi_Score = 0;
  if (!store.has_key(SaveKey::Credit)) {
    save(store, SaveKey::Credit, kFreshCredit);
  }
  GsData::MyCoins = store.get_int(SaveKey::Credit, kFreshCredit);
  if (GsData::MyCoins < kLowestKeptCredit) {
    GsData::MyCoins = kFreshCredit;
    save(store, SaveKey::Credit, GsData::MyCoins);
  }
  if (store.has_key(SaveKey::Candy))
    GsData::MyCandy = store.get_int(SaveKey::Candy);
  else
    save(store, SaveKey::Candy, 0);
  if (store.has_key(SaveKey::HiScore))
    GsData::Hi_Score = store.get_int(SaveKey::HiScore);
  else
    save(store, SaveKey::HiScore, 0);
}

}  // namespace

void register_templates(pf::Runtime& rt) {
  register_demo(rt.templates());
  candy_screen::AddTemplates(rt.templates());
  score_screen::AddTemplates(rt.templates());
  AddLobbyTemplate(rt.templates());
}

void start_game(pf::Runtime& rt, const Options& o, bool windowed) {
  CreateLanguageMar(rt.engine());
  GsData::LanguageMode = LanguageModeFor(rt.device().system_language().language);
  AdObjectsSetup setup;
  setup.profile = pf::ads::parse_ad_profile(o.ads).value_or(pf::ads::AdProfile::Fill);
  setup.seed = o.seed;
  // Headless, shown ads close by themselves; in the window the player closes them.
  setup.auto_close = !windowed;
  const pf::ObjectRef ads = AddAdObjects(rt.engine(), setup);
  if (!o.show_ad.empty() && ads) ads->add<AdPreview>(o.show_ad);
  restore_progress(rt.store());
  if (!rt.engine().spawn(kLobbyTemplate)) pf::log_error("the lobby could not be built");
}

}  // namespace app
