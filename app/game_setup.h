#pragma once
// Everything the game needs before its first screen: the templates and the long-lived
// objects (language table, ad networks and controllers); then the start-up screen, which
// restores the saved progress, decides the language mode and hands over to the lobby.
#include "options.h"

namespace pf {
class Runtime;
}

namespace app {

void register_templates(pf::Runtime& rt);
// The long-lived objects, then the start-up screen. Shown ads close by themselves when
// `self_closing_ads` (headless, or a game playing itself); otherwise the player closes them.
void start_game(pf::Runtime& rt, const Options& o, bool self_closing_ads);

}  // namespace app
