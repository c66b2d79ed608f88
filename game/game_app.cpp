#include "game/game_app.h"

#include "game/candy/candy_screen.h"
#include "game/score/score_screen.h"
#include "game/screens/language_mar.h"
#include "game/screens/loading_screen.h"
#include "game/screens/lobby_template.h"
#include "platform/scene/engine.h"

void AddGameTemplates(pf::Templates& templates) {
  AddLoadingTemplate(templates);
  AddLobbyTemplate(templates);
  candy_screen::AddTemplates(templates);
  score_screen::AddTemplates(templates);
}

void AddLongLivedObjects(pf::Engine& engine, const AdObjectsSetup& ads) {
  AddAdObjects(engine, ads);
  CreateLanguageMar(engine);
}

pf::ObjectRef StartGame(pf::Engine& engine) { return engine.spawn(kLoadingTemplate); }
