/*
 * Handles the sound switch and the return to the lobby. SwitchSound flips the caller's flag first,
 * then shows the matching picture and pauses or resumes the audio from that new value.
 * LeaveForLobby clears the session's button state and the balls before it changes the screen.
 */
#include "game/play/screen_controls.h"

#include "game/data/game_session.h"
#include "game/screens/screen_change.h"
#include "game/ui/my_ui_button.h"
#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/scene/engine.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/ui/image.h"

namespace play {

void SwitchSound(pf::Engine& engine, bool& IsSoundOff, const pf::ObjectRef& button,
                 const std::array<std::string, 2>& Sound_Tx) {
  pf::log_info("Hit Down BTN_SoundOff");
  IsSoundOff = !IsSoundOff;
  ShowSoundSwitch(IsSoundOff, button, Sound_Tx);
  // Without an audio system the flag and the picture still change.
  if (pf::AudioSystem* audio = engine.audio) {
    if (IsSoundOff)
      audio->pause_all();
    else
      audio->resume_all();
  }
}

void ShowSoundSwitch(bool IsSoundOff, const pf::ObjectRef& button, const std::array<std::string, 2>& Sound_Tx) {
  // Picture 0 stands for sound on, picture 1 for sound off.
  if (pf::Object* b = button.get())
    if (auto* image = b->get<pf::Image>()) image->set_sprite(Sound_Tx[IsSoundOff ? 1 : 0]);
}

void LeaveForLobby(pf::Object& screen, std::span<pf::ObjectRef> balls) {
  // This check must come first: everything after it tears the running game down, and a refusal has
  // to leave the balls and the button state untouched.
  if (!CanBuildScreen(screen.engine(), kLobbyTemplate)) return;
  // A press of the fire button dies with the screen; the next game must not inherit it.
  Session(screen.engine()).UIButtonDown.FireBall = 0;
  Session(screen.engine()).MyUIButton.pointerDown = false;
  for (pf::ObjectRef& ball : balls)
    if (pf::Object* o = ball.get()) {
      o->set_shown(false);
      screen.scene().destroy(*o);
    }
  ChangeScreen(screen, kLobbyTemplate);
}

}  // namespace play
