#pragma once
// The fixture of the game's tests: each runtime it makes (at first use and after restart())
// gets a fresh game session, so every test starts from the state the app starts in.
#include "game/data/game_session.h"
#include "support/headless_fixture.h"

namespace cptest {

class GameTest : public HeadlessTest {
 protected:
  void prepare(pf::HeadlessRuntime& rt) override { NewGameSession(rt); }
  GameSession& session() { return Session(engine()); }
};

}  // namespace cptest
