#pragma once
// Leaving one screen for another. A template that cannot be built keeps the current screen
// (with one error line): the player is never left with an empty window.
#include <string_view>

namespace pf {
struct Engine;
class Object;
}  // namespace pf

inline constexpr std::string_view kLobbyTemplate = "Prefabs/MyLobby";
// Each game's screen path is its own folder's, and reaches the lobby through the games' table.

// Whether `path` can be built; logs an error naming it when not.
bool CanBuildScreen(pf::Engine& engine, std::string_view path);
// Builds `path` and destroys `from`; false (and `from` kept) when it cannot be built.
bool ChangeScreen(pf::Object& from, std::string_view path);
