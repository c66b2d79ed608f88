#pragma once
// The candy game's screen component and its phase board. The candy balls write the hole
// tally and ball 0 makes the "PA_Play" change of a new game.
#include "game/data/phase_board.h"
#include "platform/scene/component.h"

class Cs_PlayCandyBall : public pf::Component, public PhaseBoard<Cs_PlayCandyBall> {};
