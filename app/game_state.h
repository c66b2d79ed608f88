#pragma once
// The state of the running game as one JSON object: which screen, its phase, the player's
// values, the balls, the dialog, every shown label and button, and the saved keys.
#include <nlohmann/json.hpp>

namespace pf {
class Runtime;
}

namespace app {

nlohmann::json game_state(pf::Runtime& rt);
// The value at a dotted path ("dialog.mode"), or null when there is none.
const nlohmann::json* state_field(const nlohmann::json& state, std::string_view path);
// A state value as a script writes it: strings bare, numbers and flags as JSON text.
std::string state_text(const nlohmann::json& value);

}  // namespace app
