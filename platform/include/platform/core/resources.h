#pragma once
// Resources are named by path without extension ("Sounds/PinBallGame/mar1"); the files live
// under one resource root that the build fills (generated sprites and sounds, the font).
#include <filesystem>
#include <optional>
#include <string_view>

namespace pf {

void set_resource_root(const std::filesystem::path& root);
const std::filesystem::path& resource_root();

// The file for `resource` with the first of `extensions` that exists (".png", ".wav", ...).
std::optional<std::filesystem::path> find_resource(std::string_view resource,
                                                   std::initializer_list<std::string_view> extensions);

}  // namespace pf
