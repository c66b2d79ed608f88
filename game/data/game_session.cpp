/*
 * Creates the run's shared session and stops the program when there is none.
 */
#include "game/data/game_session.h"

#include <cstdio>
#include <cstdlib>

#include "platform/runtime/runtime.h"

GameSession& NewGameSession(pf::Runtime& runtime) {
  auto session = std::make_unique<GameSession>();
  // Taken before the move empties the pointer; the session itself stays put.
  GameSession& made = *session;
  runtime.set_app_data(std::move(session));
  return made;
}

void NoGameSession() {
  std::fputs("fatal: this runtime has no game session (NewGameSession was not called)\n", stderr);
  std::abort();
}
