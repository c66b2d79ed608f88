#include "platform/core/resources.h"

#include <string>

namespace pf {
namespace {
std::filesystem::path& root_storage() {
  static std::filesystem::path root = CP_DEFAULT_RESOURCE_ROOT;
  return root;
}
}  // namespace

void set_resource_root(const std::filesystem::path& root) { root_storage() = root; }

const std::filesystem::path& resource_root() { return root_storage(); }

std::optional<std::filesystem::path> find_resource(std::string_view resource,
                                                   std::initializer_list<std::string_view> extensions) {
  // Resource paths are relative names; anything that climbs out of the root is not one.
  const std::filesystem::path rel(resource);
  if (resource.empty() || rel.is_absolute()) return std::nullopt;
  for (const auto& part : rel)
    if (part == "..") return std::nullopt;
  for (auto ext : extensions) {
    std::filesystem::path p = resource_root() / rel;
    p += std::string(ext);
    std::error_code ec;
    if (std::filesystem::is_regular_file(p, ec)) return p;
  }
  return std::nullopt;
}

}  // namespace pf
