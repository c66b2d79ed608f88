#pragma once
// Keyboard and game-controller shortcuts: holding Space or the controller's A holds the fire
// button (releasing it launches); Escape or B is the exit button in a game and quit in the
// lobby; Start is the start or OK button on screen, or the message's OK.
#include "platform/runtime/window.h"

namespace pf {
class Runtime;
}

namespace app {

// A key went down or up; input reaches the game with the next frame, as a pointer's would.
void handle_key(pf::Runtime& rt, pf::Key key, bool down);

}  // namespace app
