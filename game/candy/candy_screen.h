#pragma once
// The candy game's screen template "Prefabs/CandyPinBall/Play_CandyBall": the playfield,
// the labels, buttons, gauge, hole-count badges, win panel, waiting overlay and message
// panel, wired to a Cs_PlayCandyBall on the screen's root.
#include <array>
#include <string_view>

namespace pf {
class Templates;
}

namespace candy_screen {

inline constexpr std::string_view kTemplate = "Prefabs/CandyPinBall/Play_CandyBall";
// The screen's root object, named after the template.
inline constexpr std::string_view kRoot = "Play_CandyBall";

// The caption keys only this game uses: its lobby button's title and rule, and its screen's.
inline constexpr std::string_view kTitleCaption = "CandyGame";
inline constexpr std::string_view kRuleCaption = "CandyGameRule";
inline constexpr std::string_view kTableCaption = "CandyTable";
inline constexpr std::array<std::string_view, 5> kCaptions = {kTitleCaption, kRuleCaption, "CandyTitle", "FilledHoles",
                                                              kTableCaption};

// Registers the screen and the candy ball templates.
void AddTemplates(pf::Templates& templates);

}  // namespace candy_screen
