#pragma once
// Object templates registered under resource paths ("Prefabs/MyLobby"). Building one makes a
// root object (named after the last path element) and lets the builder fill it.
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/core/math.h"
#include "platform/scene/object_ref.h"

namespace pf {

class Object;
struct Engine;

using TemplateBuilder = std::function<void(Engine& engine, Object& root)>;

class Templates {
 public:
  void add(std::string path, TemplateBuilder builder);
  bool has(std::string_view path) const;
  // Builds the template as a free-standing object at `position` (or under `parent`).
  // An unknown path logs an error and returns an empty handle.
  ObjectRef build(Engine& engine, std::string_view path, Vec3 position = {}, Object* parent = nullptr) const;

 private:
  std::map<std::string, TemplateBuilder, std::less<>> builders_;
};

}  // namespace pf
