#pragma once
// The whole game on an engine: every screen template by its path, the long-lived objects
// that outlive every screen, and the first screen.
#include "game/ads/ad_objects.h"
#include "platform/scene/object_ref.h"

namespace pf {
struct Engine;
class Templates;
}  // namespace pf

// Registers every screen of the game and the templates they build from.
void AddGameTemplates(pf::Templates& templates);

// The ad objects (both networks and the three controllers) and the language table. They
// must exist before the first screen starts: its first frame already asks for an ad, and
// its captions read the table.
void AddLongLivedObjects(pf::Engine& engine, const AdObjectsSetup& ads);

// Builds the first screen (start-up); it hands over to the lobby by itself.
pf::ObjectRef StartGame(pf::Engine& engine);
