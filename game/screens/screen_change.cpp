/*
 * Replaces one screen by another: the template is checked, the new screen spawned, and only then
 * the old one destroyed.
 */
#include "game/screens/screen_change.h"

#include <string>

#include "platform/core/log.h"
#include "platform/scene/engine.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/scene/templates.h"

bool CanBuildScreen(pf::Engine& engine, std::string_view path) {
  if (engine.templates && engine.templates->has(path)) return true;
  pf::log_error("cannot build the screen " + std::string(path) + "; staying on this one");
  return false;
}

bool ChangeScreen(pf::Object& from, std::string_view path) {
  pf::Engine& engine = from.engine();
  if (!CanBuildScreen(engine, path)) return false;
  if (!engine.spawn(path)) {
    pf::log_error("the screen " + std::string(path) + " was not built; staying on this one");
    return false;
  }
  // Last, so a failed build leaves the player on the old screen. After a true result the caller
  // must not rely on `from`.
  from.scene().destroy(from);
  return true;
}
