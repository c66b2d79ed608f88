#pragma once
// Everything the game needs before its first screen: the templates, the long-lived objects
// (language table, ad networks and controllers), the language mode and the saved progress;
// then the first screen.
#include "options.h"

namespace pf {
class Runtime;
}

namespace app {

void register_templates(pf::Runtime& rt);
// The long-lived objects and the game values, then the lobby.
void start_game(pf::Runtime& rt, const Options& o, bool windowed);

}  // namespace app
