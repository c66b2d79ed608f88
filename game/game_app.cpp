/*
 * Sets up an engine from the table of games, so an entry added there gets its templates, lobby
 * button and caption keys without a change here. StartGame spawns by path, so AddGameTemplates
 * must run first.
 */
#include "game/game_app.h"

#include "game/games.h"
#include "game/screens/language_mar.h"
#include "game/screens/loading_screen.h"
#include "game/screens/lobby_template.h"
#include "platform/scene/engine.h"

void AddGameTemplates(pf::Templates& templates) {
  AddLoadingTemplate(templates);
  AddLobbyTemplate(templates, games::LobbyGames());
  for (const games::Game& g : games::All()) g.add_templates(templates);
}

void AddLongLivedObjects(pf::Engine& engine, const AdObjectsSetup& ads) {
  AddAdObjects(engine, ads);
  CreateLanguageMar(engine, pf::Language::English, games::CaptionKeys());
}

pf::ObjectRef StartGame(pf::Engine& engine) { return engine.spawn(kLoadingTemplate); }
