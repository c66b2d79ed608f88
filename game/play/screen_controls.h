#pragma once
// The two controls every game screen has in every phase: the sound switch and the way back
// to the lobby.
#include <array>
#include <span>
#include <string>

#include "platform/scene/object_ref.h"

namespace pf {
struct Engine;
class Object;
}  // namespace pf

namespace play {

// Flips IsSoundOff, shows its picture on the button and pauses or resumes all the app's
// sound. The pause outlives the screen; a new screen's switch starts from it.
void SwitchSound(pf::Engine& engine, bool& IsSoundOff, const pf::ObjectRef& button,
                 const std::array<std::string, 2>& Sound_Tx);
// Gives the button the picture of IsSoundOff.
void ShowSoundSwitch(bool IsSoundOff, const pf::ObjectRef& button, const std::array<std::string, 2>& Sound_Tx);
// Destroys the balls, builds the lobby and destroys `screen`. When the lobby cannot be
// built nothing happens: the player stays in the game.
void LeaveForLobby(pf::Object& screen, std::span<pf::ObjectRef> balls);

}  // namespace play
