/*
 * Builds the runtime's options, registers templates, starts the game and lists the clips and
 * sprites to decode early. register_templates has to run before start_game, since it creates the
 * session that the spawned components use.
 */
#include "game_setup.h"

#include <algorithm>

#include "ad_preview.h"
#include "demo.h"
#include "game/ads/ad_objects.h"
#include "game/assets/asset_list.h"
#include "game/data/game_session.h"
#include "game/game_app.h"
#include "game/games.h"
#include "platform/ads/ad_behaviour.h"
#include "platform/runtime/runtime.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"

namespace app {

pf::RuntimeOptions runtime_options(const Options& o, bool windowed) {
  pf::RuntimeOptions r;
  r.seed = o.seed;
  r.data_dir = o.data_dir;
  r.language_override = o.lang;
  r.real_audio = windowed;
  r.sound_rate = assets::kSoundRate;
  r.sound_channels = 1;  // the sounds are mono and nothing pans
  r.windowed = windowed;
  return r;
}

void register_templates(pf::Runtime& rt) {
  // Before anything is spawned: every game component reaches the run through it.
  NewGameSession(rt);
  register_demo(rt.templates());
  AddGameTemplates(rt.templates());
}

void start_game(pf::Runtime& rt, const Options& o, bool self_closing_ads) {
  AdObjectsSetup setup;
  // A profile name that does not parse becomes Fill without a message.
  setup.profile = pf::ads::parse_ad_profile(o.ads).value_or(pf::ads::AdProfile::Fill);
  setup.seed = o.seed;
  setup.auto_close = self_closing_ads;
  AddLongLivedObjects(rt.engine(), setup);
  // The preview is attached to the advertisement object, so this has to follow
  // AddLongLivedObjects; if no object has that name, no preview is added.
  if (!o.show_ad.empty())
    if (pf::Object* ads = rt.scene().find(kAdObjectsName)) ads->add<AdPreview>(o.show_ad);
  StartGame(rt.engine());
}

std::vector<std::string> sounds(bool tunes) {
  std::vector<std::string> clips;
  // Comparing the two flags lets one loop serve both lists: false keeps everything that is not a
  // tune.
  for (const auto& sound : games::Sounds())
    if ((sound.kind == assets::SoundKind::Tune) == tunes) clips.emplace_back(sound.path);
  return clips;
}

std::vector<std::string> sprites_to_warm() {
  std::vector<std::string> paths;
  for (const auto& sprite : games::Sprites()) paths.emplace_back(sprite.path);
  // Stable, so the table's order holds within the lobby group and within the rest.
  std::stable_partition(paths.begin(), paths.end(),
                        [](const std::string& p) { return p.rfind("Sprites/Lobby/", 0) == 0; });
  return paths;
}

}  // namespace app
