/*
 * Holds the process-wide resource root, resolves relative resource names under it, and works out
 * which folder should be that root. locate_resource_root only reports its choice, so a caller has
 * to pass the result to set_resource_root before find_resource uses it; until then lookups go to
 * the built-in default. The arriving flag is independent of both and is only stored and read back.
 */
#include "platform/core/resources.h"

#include <atomic>
#include <cstdlib>
#include <string>
#include <system_error>

namespace pf {
namespace {
std::filesystem::path& root_storage() {
  static std::filesystem::path root = CP_DEFAULT_RESOURCE_ROOT;
  return root;
}

bool is_dir(const std::filesystem::path& p) {
  // The error_code overload keeps an unreadable or absent path from throwing; it just counts as no
  // folder.
  std::error_code ec;
  return std::filesystem::is_directory(p, ec);
}

// The first required file `root` lacks, shown as it would be found; empty: none missing.
std::string first_missing(const std::filesystem::path& root, const std::vector<RequiredResource>& required) {
  for (const RequiredResource& r : required) {
    bool found = false;
    // The extensions are alternatives, so one match is enough; an entry with no extensions always
    // counts as missing.
    for (const std::string& ext : r.extensions) {
      std::error_code ec;
      if (std::filesystem::is_regular_file(root / (r.name + ext), ec)) {
        found = true;
        break;
      }
    }
    // With one extension the full file name is reported, such as "a.ttf"; with several, only the
    // bare "a", as no single file is the missing one.
    if (!found) return r.name + (r.extensions.size() == 1 ? r.extensions.front() : std::string());
  }
  return {};
}

ResourceRootChoice checked(const std::filesystem::path& root, const std::string& source,
                           const std::vector<RequiredResource>& required) {
  ResourceRootChoice c;
  c.source = source;
  // The root is filled in only after both checks pass, so a failed choice carries an error and no
  // root.
  if (!is_dir(root)) {
    c.error = "no resource folder " + root.string() + " (" + source + ")";
    return c;
  }
  if (const std::string missing = first_missing(root, required); !missing.empty()) {
    c.error = "resource folder " + root.string() + " (" + source + ") lacks " + missing;
    return c;
  }
  c.root = root;
  return c;
}

std::atomic<bool> g_arriving{false};
}  // namespace

void set_resource_root(const std::filesystem::path& root) { root_storage() = root; }

void set_resources_arriving(bool arriving) { g_arriving = arriving; }

bool resources_arriving() { return g_arriving; }

const std::filesystem::path& resource_root() { return root_storage(); }

std::optional<std::filesystem::path> find_resource(std::string_view resource,
                                                   std::initializer_list<std::string_view> extensions) {
  // Resource paths are relative names; anything that climbs out of the root is not one.
  const std::filesystem::path rel(resource);
  // Joining an absolute path to the root would replace the root altogether.
  if (resource.empty() || rel.is_absolute()) return std::nullopt;
  for (const auto& part : rel)
    if (part == "..") return std::nullopt;
  // The order of the extensions is their priority: the first existing file wins.
  for (auto ext : extensions) {
    std::filesystem::path p = resource_root() / rel;
    // Appends text without a separator and keeps dots in the name: "a.b" with ".png" becomes
    // "a.b.png".
    p += std::string(ext);
    std::error_code ec;
    if (std::filesystem::is_regular_file(p, ec)) return p;
  }
  return std::nullopt;
}

std::filesystem::path executable_path() {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : p;
}

ResourceRootChoice locate_resource_root(const ResourceSearch& s) {
  // The first place that applies decides: a bad explicit folder or variable gives an error rather
  // than falling through to a later place.
  if (!s.given.empty()) return checked(s.given, s.given_by, s.required);
  if (!s.env_var.empty()) {
    const char* env = std::getenv(s.env_var.c_str());
    if (env && *env) return checked(env, "from " + s.env_var, s.required);
  }
  // A binary moved or installed elsewhere finds its files by its own place; only one that
  // has none there falls back to the tree it was built in.
  std::string looked;
  const std::filesystem::path exe = s.executable.empty() ? executable_path() : s.executable;
  if (!exe.empty() && !s.share_name.empty()) {
    // Two levels up from the binary: /opt/x/bin/game looks in /opt/x/share/ plus share_name.
    const std::filesystem::path share = exe.parent_path().parent_path() / "share" / s.share_name;
    if (is_dir(share)) return checked(share, "beside the executable", s.required);
    looked = share.string() + " (beside the executable)";
  }
  // An unset build_root means the built-in default, while one set to an empty path skips the build
  // tree.
  const std::filesystem::path build = s.build_root.value_or(CP_DEFAULT_RESOURCE_ROOT);
  if (!build.empty()) {
    if (is_dir(build)) return checked(build, "the build tree", s.required);
    looked += (looked.empty() ? "" : ", ") + build.string() + " (the build tree)";
  }
  ResourceRootChoice none;
  none.error = "no resource folder found: looked in " + (looked.empty() ? std::string("no place") : looked);
  if (!s.env_var.empty()) none.error += "; name one with --resources DIR or " + s.env_var;
  return none;
}

}  // namespace pf
