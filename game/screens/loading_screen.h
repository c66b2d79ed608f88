#pragma once
// The first screen: backdrop, emblem, the game's title and the blinking loading label, with
// the start-up component on its root.
#include <string_view>

namespace pf {
class Templates;
}

inline constexpr std::string_view kLoadingTemplate = "Prefabs/Loading";

void AddLoadingTemplate(pf::Templates& templates);
