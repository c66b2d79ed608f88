#pragma once
// The score game's screen component and its phase board, separate from the candy board.
#include "game/data/phase_board.h"
#include "platform/scene/component.h"

class Cs_PlayScoreBall : public pf::Component, public PhaseBoard<Cs_PlayScoreBall> {};
