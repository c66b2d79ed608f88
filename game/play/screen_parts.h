#pragma once
// The parts both game screens are built from: placed controls, pictures, labels and
// buttons, and the pieces laid out the same way on both (the top bar, the launch controls,
// the waiting overlay and the win panel). Places are centres on the 640x960 canvas, y up.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/math.h"
#include "platform/scene/object_ref.h"

namespace pf {
class Label;
class Object;
class Texture;
class TextureImage;
}  // namespace pf

namespace play {

// Draw orders of the screen's controls, over the board.
inline constexpr int kOrderHud = 100;
inline constexpr int kOrderBadge = 120;
inline constexpr int kOrderWait = 300;
inline constexpr int kOrderWin = 310;

inline constexpr pf::Color kWhite{255, 255, 255, 255};
inline constexpr pf::Color kGold{255, 226, 122, 255};
inline constexpr pf::Color kPlum{90, 30, 70, 255};

// How far below the canvas centre a game screen's message panel sits: under the win panel,
// above the banner strip.
inline constexpr float kGameMessageShift = -252;

struct Spot {
  pf::Vec2 at, size;
};

pf::Object& Control(pf::Object& parent, std::string name, const Spot& spot, int order, bool hits = true);
pf::Object& Picture(pf::Object& parent, std::string name, const Spot& spot, std::string_view sprite, int order);
pf::Label& Text(pf::Object& parent, std::string name, const Spot& spot, int order, int size,
                pf::Color color = kWhite);
pf::Object& ButtonAt(pf::Object& parent, std::string name, const Spot& spot, std::string_view sprite,
                     std::function<void()> handler);

// What the player can press on a game screen.
struct GameButtons {
  std::function<void()> exit, sound, start, ok, fire;
  // Whether a press of the fire button would launch a ball now; it sets the button's look.
  std::function<bool()> fire_ready;
};

struct TopBarRefs {
  pf::Label* Txt_Credit = nullptr;
  pf::Label* Txt_Candy = nullptr;
  pf::ObjectRef MyBTN_SoundOff;
};
// Exit, credit, candies and the sound switch along the top.
TopBarRefs AddTopBar(pf::Object& root, const GameButtons& buttons);

struct LaunchRefs {
  std::array<std::shared_ptr<pf::Texture>, 2> PinBall_Power_Tx;
  pf::TextureImage* PinBall_Power = nullptr;
  pf::Label* Txt_BallCnt = nullptr;
  pf::ObjectRef LaBart;  // the charging hint
  pf::ObjectRef BTN_StartGame, BTN_OK, BTN_FireBall;
};
// The gauge, the balls left, start and OK, and the fire button along the bottom.
LaunchRefs AddLaunchControls(pf::Object& root, const GameButtons& buttons);

// The full-screen overlay shown while the advertisement is asked for (hidden).
pf::ObjectRef AddWaitOverlay(pf::Object& root);

struct WinPanelRefs {
  pf::ObjectRef Img_WinUI;
  pf::Label* Txt_WinScore = nullptr;
};
// The panel that shows the candies won.
WinPanelRefs AddWinPanel(pf::Object& root);

}  // namespace play
