/*
 * Maps paths to builder functions and creates objects from them. A build makes the root in the
 * engine's scene, positions it, then lets the builder fill it in.
 */
#include "platform/scene/templates.h"

#include <string>

#include "platform/core/log.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene.h"

namespace pf {

void Templates::add(std::string path, TemplateBuilder builder) {
  builders_[std::move(path)] = std::move(builder);
}

bool Templates::has(std::string_view path) const { return builders_.find(path) != builders_.end(); }

ObjectRef Templates::build(Engine& engine, std::string_view path, Vec3 position, Object* parent) const {
  auto it = builders_.find(path);
  if (it == builders_.end()) {
    log_error("template not found: " + std::string(path));
    return {};
  }
  const auto slash = path.rfind('/');
  // The object is named after the last path part: "enemies/bat" gives "bat".
  std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
  ObjectRef ref = engine.scene->create(std::move(name), parent);
  Object* root = ref.get();
  // This is relative to the parent if there is one, and set before the builder runs so it can read
  // it.
  root->set_local_position(position);
  it->second(engine, *root);
  return ref;
}

ObjectRef Engine::spawn(std::string_view path, Vec3 position) const {
  if (!templates || !scene) return {};
  return templates->build(const_cast<Engine&>(*this), path, position);
}

}  // namespace pf
