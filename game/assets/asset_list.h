#pragma once
// The generated resources (tools/assetgen writes them) that every screen shares, under the
// resource root, by resource path (no extension: sprites are "<path>.png", sounds
// "<path>.wav"); each game lists its own in its folder, for its entry in the table of games.
// Game code names its pictures and sounds through these constants; the generator checks its
// output against these tables and every game's (games::Sprites(), games::Sounds()) and fails
// the build on any difference.
//
// Sprites are 8-bit RGBA PNG, top row first. Small board pieces are drawn at twice their
// size on the board for crisp scaling: draw them at `display_width` x `display_height`.
// The gauge pictures are 60x150 with green at the bottom row and red at the top row.
// Sounds are 16-bit PCM mono at kSoundRate; tunes loop cleanly from their last sample
// back to their first.
#include <array>
#include <string>
#include <string_view>

namespace assets {

inline constexpr int kSoundRate = 22050;

struct SpriteAsset {
  std::string_view path;
  int width;  // pixels in the file
  int height;
  int display_width;  // size on the 640x960 board
  int display_height;
};

enum class SoundKind { Effect, Tune, Jingle };

struct SoundAsset {
  std::string_view path;
  SoundKind kind;
};

// Length bounds of each kind of sound, in milliseconds.
inline constexpr int min_ms(SoundKind k) { return k == SoundKind::Effect ? 40 : k == SoundKind::Tune ? 8000 : 2000; }
inline constexpr int max_ms(SoundKind k) { return k == SoundKind::Effect ? 1500 : k == SoundKind::Tune ? 15000 : 4000; }

// ---- Board ----
inline constexpr std::string_view kBoardBackground = "Sprites/Board/background";  // 640x960
inline constexpr std::string_view kPin = "Sprites/Board/pin";                      // 10x10 on board
inline constexpr std::string_view kBall = "Sprites/Board/ball";                    // peppermint, 24x24
inline constexpr std::string_view kPartition = "Sprites/Board/partition";          // 4x64, between cups
inline constexpr std::string_view kLane = "Sprites/Board/lane";                    // 64x720 launch lane
inline constexpr std::string_view kLauncher = "Sprites/Board/launcher";            // 28x100 spring plunger
inline constexpr std::string_view kRailSegment = "Sprites/Board/rail_segment";    // 40x14 box of the top rail
inline constexpr std::string_view kWallSegment = "Sprites/Board/wall_segment";    // 16x64, tiles vertically
inline constexpr std::string_view kCatcher = "Sprites/Board/catcher";              // 26x20 grate over a cup

// ---- UI ----
inline constexpr std::string_view kGaugeEmpty = "Sprites/UI/gauge_empty";  // 60x150
inline constexpr std::string_view kGaugeFull = "Sprites/UI/gauge_full";    // 60x150
inline constexpr std::string_view kButtonStart = "Sprites/UI/btn_start";
inline constexpr std::string_view kButtonFire = "Sprites/UI/btn_fire";
inline constexpr std::string_view kButtonOk = "Sprites/UI/btn_ok";
inline constexpr std::string_view kButtonExit = "Sprites/UI/btn_exit";
inline constexpr std::string_view kButtonSoundOn = "Sprites/UI/btn_sound_on";
inline constexpr std::string_view kButtonSoundOff = "Sprites/UI/btn_sound_off";
inline constexpr std::string_view kButtonFreeCoins = "Sprites/UI/btn_free_coins";
inline constexpr std::string_view kButtonBlank = "Sprites/UI/btn_blank";  // plain, for a caption
inline constexpr std::string_view kWinPanel = "Sprites/UI/win_panel";
inline constexpr std::string_view kWaiting = "Sprites/UI/waiting";  // full-screen overlay
inline constexpr std::string_view kDialogPanel = "Sprites/UI/dialog_panel";
inline constexpr std::string_view kInfoPlate = "Sprites/UI/info_plate";  // behind credit/candy labels
inline constexpr std::string_view kIconCoin = "Sprites/UI/icon_coin";
inline constexpr std::string_view kIconCandy = "Sprites/UI/icon_candy";
// The start-up screen: a full backdrop and a lollipop emblem above the title.
inline constexpr std::string_view kLoadingBackdrop = "Sprites/UI/loading_backdrop";  // 640x960
inline constexpr std::string_view kLoadingEmblem = "Sprites/UI/loading_emblem";      // 360x360
// The window's icon.
inline constexpr std::string_view kAppIcon = "Sprites/UI/app_icon";  // 64x64
// ---- Lobby ----
inline constexpr std::string_view kLobbyBackground = "Sprites/Lobby/background";    // 640x960
inline constexpr std::string_view kLobbySmall = "Sprites/Lobby/btn_small";           // 180x72, for a caption

inline constexpr auto kSprites = std::to_array<SpriteAsset>({
    {"Sprites/Board/background", 640, 960, 640, 960},
    {"Sprites/Board/pin", 20, 20, 10, 10},
    {"Sprites/Board/ball", 48, 48, 24, 24},
    {"Sprites/Board/partition", 8, 128, 4, 64},
    {"Sprites/Board/lane", 64, 720, 64, 720},
    {"Sprites/Board/launcher", 56, 200, 28, 100},
    {"Sprites/Board/rail_segment", 80, 28, 40, 14},
    {"Sprites/Board/wall_segment", 32, 128, 16, 64},
    {"Sprites/Board/catcher", 52, 40, 26, 20},
    {"Sprites/UI/gauge_empty", 60, 150, 60, 150},
    {"Sprites/UI/gauge_full", 60, 150, 60, 150},
    {"Sprites/UI/btn_start", 220, 88, 220, 88},
    {"Sprites/UI/btn_fire", 140, 140, 140, 140},
    {"Sprites/UI/btn_ok", 180, 76, 180, 76},
    {"Sprites/UI/btn_exit", 80, 80, 80, 80},
    {"Sprites/UI/btn_sound_on", 80, 80, 80, 80},
    {"Sprites/UI/btn_sound_off", 80, 80, 80, 80},
    {"Sprites/UI/btn_free_coins", 180, 80, 180, 80},
    {"Sprites/UI/btn_blank", 220, 80, 220, 80},
    {"Sprites/UI/win_panel", 480, 300, 480, 300},
    {"Sprites/UI/waiting", 640, 960, 640, 960},
    {"Sprites/UI/dialog_panel", 520, 360, 520, 360},
    {"Sprites/UI/info_plate", 220, 56, 220, 56},
    {"Sprites/UI/icon_coin", 48, 48, 48, 48},
    {"Sprites/UI/icon_candy", 48, 48, 48, 48},
    {"Sprites/UI/loading_backdrop", 640, 960, 640, 960},
    {"Sprites/UI/loading_emblem", 360, 360, 360, 360},
    {"Sprites/UI/app_icon", 64, 64, 64, 64},
    {"Sprites/Lobby/background", 640, 960, 640, 960},
    {"Sprites/Lobby/btn_small", 180, 72, 180, 72},
});

// What the first screen and the lobby show (its dialog included), by resource path or
// folder ("/" at the end): the page fetches these before its first frame and everything
// else (the boards, the games' pictures, every sound) right after it.
inline constexpr auto kStartupResources = std::to_array<std::string_view>({
    "English.txt",
    "Chinese.txt",
    "ChineseTraditional.txt",
    "Fonts/",
    "Sprites/Lobby/",
    "Sprites/UI/app_icon",
    "Sprites/UI/loading_backdrop",
    "Sprites/UI/loading_emblem",
    "Sprites/UI/waiting",
    "Sprites/UI/info_plate",
    "Sprites/UI/icon_coin",
    "Sprites/UI/icon_candy",
    "Sprites/UI/btn_free_coins",
    "Sprites/UI/dialog_panel",
    "Sprites/UI/btn_blank",
});

// ---- Sounds ----
inline constexpr std::string_view kSoundPinTick = "Sounds/PinBallGame/mar1";
inline constexpr std::string_view kSoundPinTock = "Sounds/PinBallGame/mar11";
inline constexpr std::string_view kSoundCupChime = "Sounds/PinBallGame/mar6";
inline constexpr std::string_view kSoundBallHitBall = "Sounds/PinBallGame/ballhitball";
inline constexpr std::string_view kSoundFireBall = "Sounds/PinBallGame/FireBall";
inline constexpr std::string_view kSoundLine = "Sounds/line";

inline constexpr auto kSounds = std::to_array<SoundAsset>({
    {"Sounds/PinBallGame/mar1", SoundKind::Effect},
    {"Sounds/PinBallGame/mar11", SoundKind::Effect},
    {"Sounds/PinBallGame/mar6", SoundKind::Effect},
    {"Sounds/PinBallGame/ballhitball", SoundKind::Effect},
    {"Sounds/PinBallGame/FireBall", SoundKind::Effect},
    {"Sounds/line", SoundKind::Effect},
});

}  // namespace assets
