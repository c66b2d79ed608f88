#include "cli/game_resources.h"

#include <ostream>

#include "platform/core/log.h"

namespace cli {

pf::ResourceSearch game_resource_search(const std::string& given) {
  pf::ResourceSearch s;
  s.given = given;
  s.env_var = kResourcesEnv;
  s.share_name = kShareName;
  // Every caption file the game may choose (by the system language or --lang), a sprite and
  // the font: a folder without them would run a game of key names, no pictures or no text.
  s.required = {{"English.txt"},
                {"Chinese.txt"},
                {"ChineseTraditional.txt"},
                {"Sprites/UI/app_icon", {".png"}},
                {"Fonts/cjk", {".otf", ".ttf", ".ttc"}}};
  return s;
}

bool use_game_resources(std::string_view program, const std::string& given, std::ostream& err) {
  const pf::ResourceRootChoice found = pf::locate_resource_root(game_resource_search(given));
  if (!found.ok()) {
    err << program << ": " << found.error << "\n";
    return false;
  }
  pf::set_resource_root(found.root);
  pf::log_info("resources: " + found.root.string() + " (" + found.source + ")");
  return true;
}

}  // namespace cli
