#pragma once
// Resources are named by path without extension ("Sounds/PinBallGame/mar1"); the files live
// under one resource root that the build fills (generated sprites and sounds, the font).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

void set_resource_root(const std::filesystem::path& root);
const std::filesystem::path& resource_root();

// Some resources are still on their way (the page fetches most of them after its first
// frame): find_resource does not see them yet, and what needs them waits until this is
// false again. Never set on the desktop, whose resources are all there from the start.
void set_resources_arriving(bool arriving);
bool resources_arriving();

// The file for `resource` with the first of `extensions` that exists (".png", ".wav", ...).
std::optional<std::filesystem::path> find_resource(std::string_view resource,
                                                   std::initializer_list<std::string_view> extensions);

// A file every usable root holds: `name` with one of `extensions` ("" for the name as is).
struct RequiredResource {
  std::string name;
  std::vector<std::string> extensions{""};
};

// Where a program looks for its resource root, first match wins:
//   1. `given` (a command-line option), 2. the folder the environment variable `env_var`
//   names, 3. <prefix>/share/<share_name> where the executable is <prefix>/bin/<name>,
//   4. the build tree's root, for a binary run where it was built.
// A root named by 1 or 2 must be usable; of 3 and 4 the first that exists is taken. A root
// lacking any `required` file is refused rather than played without its files.
struct ResourceSearch {
  std::string given;
  std::string given_by = "--resources";  // how `given` was named, for the message
  std::string env_var;
  std::string share_name;
  std::vector<RequiredResource> required;
  // The running executable and the build tree's root; empty: /proc/self/exe and the
  // compiled-in build root.
  std::filesystem::path executable;
  std::optional<std::filesystem::path> build_root;
};

struct ResourceRootChoice {
  std::filesystem::path root;  // empty when none is usable
  std::string source;          // how it was found ("--resources", "the build tree", ...)
  std::string error;           // one line: where it looked and what was wrong
  bool ok() const { return error.empty(); }
};

ResourceRootChoice locate_resource_root(const ResourceSearch& search);

// The running executable's own path (empty where the system does not tell).
std::filesystem::path executable_path();

}  // namespace pf
