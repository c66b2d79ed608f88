#pragma once
// Keyboard shortcuts: holding space holds the fire button (releasing it launches), Escape is
// the exit button in a game and quit in the lobby.
#include "platform/runtime/window.h"

namespace pf {
class Runtime;
}

namespace app {

// A key went down or up; input reaches the game with the next frame, as a pointer's would.
void handle_key(pf::Runtime& rt, pf::Key key, bool down);

}  // namespace app
