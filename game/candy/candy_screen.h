#pragma once
// The candy game's screen template "Prefabs/CandyPinBall/Play_CandyBall": the playfield,
// the labels, buttons, gauge, hole-count badges, win panel, waiting overlay and message
// panel, wired to a Cs_PlayCandyBall on the screen's root.
#include <string_view>

namespace pf {
class Templates;
}

namespace candy_screen {

inline constexpr std::string_view kTemplate = "Prefabs/CandyPinBall/Play_CandyBall";
// The screen's root object, named after the template.
inline constexpr std::string_view kRoot = "Play_CandyBall";

// Registers the screen and the candy ball templates.
void AddTemplates(pf::Templates& templates);

}  // namespace candy_screen
