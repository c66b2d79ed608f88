#pragma once
// Everything one run of the game shares between its screens, controllers and balls: the
// boards of the run, each under its own name, and the live ad and language objects. The
// runtime that plays the game owns one (NewGameSession), so a fresh runtime starts with
// fresh values, and runtimes on other threads never share one.
#include <cstdint>
#include <memory>
#include <string>

#include "game/data/g_data.h"
#include "game/data/phase_board.h"
#include "platform/scene/engine.h"

namespace pf {
class Runtime;
}

class AppOpenAdManager;
class DirectAdsController;
class LanguageMar;
class MediationAds;

// The fire button's pending event, polled by the game controllers once per frame.
// 0 nothing pending, 1 pressed, 2 released after a press, 3 the pointer left the button.
struct UIButtonDownBoard {
  int32_t FireBall = 0;
};

struct MyUIButtonBoard {
  // A press on a fire button is under way; shared by every fire button.
  bool pointerDown = false;
};

// What the fire button's second handler keeps; nothing in the game reads it.
struct BtnFireInfoBoard {
  // Set at every press, release and leave; nothing clears them.
  bool Down = false;
  bool Up = false;
  bool Exit = false;
  // Seconds the button has been held; 0 while it is not held.
  float timer = 0;
};

struct AdsBoard {
  // The live controller: empty until the holder has started, then set for the whole run.
  MediationAds* MyMediationAds = nullptr;
  // "Coins" while the lobby waits for a rewarded ad of its free-coins button.
  std::string Ads_mode;
};

struct LanguageMarBoard {
  // The table in use; nullptr before one is created or after it is gone.
  LanguageMar* instance = nullptr;
};

struct DirectAdsControllerBoard {
  DirectAdsController* instance = nullptr;
};

struct AppOpenAdManagerBoard {
  // Made on first use (AppOpenAdManager::Instance); shared_ptr so that this floor needs
  // no complete type to destroy it.
  std::shared_ptr<AppOpenAdManager> Instance;
};

class GameSession : public pf::AppData {
 public:
  GsDataBoard GsData;
  MediationAdsInfoBoard MediationAdsInfo;
  DirectAdsInfoBoard DirectAdsInfo;
  PhaseBoard CandyPhase;
  PhaseBoard ScorePhase;
  UIButtonDownBoard UIButtonDown;
  MyUIButtonBoard MyUIButton;
  BtnFireInfoBoard BtnFireInfo;
  AdsBoard Ads;
  LanguageMarBoard LanguageMar;
  DirectAdsControllerBoard DirectAdsController;
  AppOpenAdManagerBoard AppOpenAdManager;
};

// Gives `runtime` a fresh session, replacing any before; call it before anything of the
// game is spawned.
GameSession& NewGameSession(pf::Runtime& runtime);

[[noreturn]] void NoGameSession();

// The session of the runtime `engine` belongs to; aborts with a message when that runtime
// was not set up to play the game.
inline GameSession& Session(const pf::Engine& engine) {
  if (!engine.app_data) [[unlikely]]
    NoGameSession();
  return static_cast<GameSession&>(*engine.app_data);
}
