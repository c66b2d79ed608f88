#pragma once
// Keyboard and game-controller shortcuts. Holding Space or the controller's A holds the fire
// button (releasing it launches). Enter or Start is the start or OK button on screen, or the
// message's OK; in the lobby the arrow keys, Tab and the d-pad move a focus ring over its
// buttons and Enter presses the one in focus. Escape or B is the exit button in a game and
// quit in the lobby; where that would lose something (a paid game, the app) a first press
// only says so, and a second within kConfirmSeconds goes.
#include <string>

#include "platform/runtime/window.h"

namespace pf {
class Runtime;
}

namespace app {

inline constexpr float kConfirmSeconds = 2;

// A key went down or up; input reaches the game with the next frame, as a pointer's would.
void handle_key(pf::Runtime& rt, pf::Key key, bool down);

// What the keys show: the text of the Escape hint on screen ("" when none), and the lobby
// button the focus ring is on ("" when the ring is not shown).
std::string key_hint(pf::Runtime& rt);
std::string key_focus(pf::Runtime& rt);

}  // namespace app
