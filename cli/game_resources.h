#pragma once
// Where the game's programs find their sprites, sounds, captions and font: the same search
// for the game and every tool, settled before anything loads a resource.
#include <iosfwd>
#include <string>
#include <string_view>

#include "platform/core/resources.h"

namespace cli {

inline constexpr const char* kResourcesEnv = "CANDY_PINBALL_RESOURCES";
inline constexpr const char* kShareName = "candy-pinball";

// The search every program makes; `given` is its --resources value (empty: none).
pf::ResourceSearch game_resource_search(const std::string& given);

// Sets the resource root. A root missing or lacking the game's files is one line on `err`,
// "<program>: <where it looked>", and false: the caller exits with kBadCommandLineExit.
bool use_game_resources(std::string_view program, const std::string& given, std::ostream& err);

}  // namespace cli
