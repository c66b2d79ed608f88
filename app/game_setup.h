#pragma once
// Everything the game needs before its first screen: the templates and the long-lived
// objects (language table, ad networks and controllers); then the start-up screen, which
// restores the saved progress, decides the language mode and hands over to the lobby.
#include <string>
#include <vector>

#include "options.h"
#include "platform/runtime/runtime.h"

namespace app {

// The runtime's options every front end starts from: the seed, the language and the sound
// as the game's sounds are made; a window's runtime plays real sound. The saves go to
// --data-dir (empty: the user's data folder), no log file.
pf::RuntimeOptions runtime_options(const Options& o, bool windowed);

void register_templates(pf::Runtime& rt);
// The long-lived objects, then the start-up screen. Shown ads close by themselves when
// `self_closing_ads` (headless, or a game playing itself); otherwise the player closes them.
void start_game(pf::Runtime& rt, const Options& o, bool self_closing_ads);

// The effects and jingles, decoded with the sound device so their first play is instant
// (tunes: false), or the tunes, decoded after it has handed the device over, so that
// opening a game never decodes one (tunes: true).
std::vector<std::string> sounds(bool tunes);
// Every sprite, the lobby's first: it is the screen after the start-up one.
std::vector<std::string> sprites_to_warm();

}  // namespace app
