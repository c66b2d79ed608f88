#pragma once
// Every generated resource (tools/assetgen writes them) under the resource root, by resource path
// (no extension: sprites are "<path>.png", sounds "<path>.wav"). Game code names its
// pictures and sounds through these constants; the generator checks its output against
// these tables and fails the build on any difference.
//
// Sprites are 8-bit RGBA PNG, top row first. Small board pieces are drawn at twice their
// size on the board for crisp scaling: draw them at `display_width` x `display_height`.
// The gauge pictures are 60x150 with green at the bottom row and red at the top row.
// Sounds are 16-bit PCM mono at kSoundRate; tunes loop cleanly from their last sample
// back to their first.
#include <array>
#include <string>
#include <string_view>

#include "game/assets/holes.h"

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
inline constexpr std::string_view kBar = "Sprites/Board/bar";                      // 56x10 moving bar
inline constexpr std::string_view kCatcher = "Sprites/Board/catcher";              // 26x20 grate over a cup
// The score board's cups: a blank plate for the hole's score label, and a dimmed cup that
// scores nothing.
inline constexpr std::string_view kScoreCup = "Sprites/Board/score_cup";          // 26x48
inline constexpr std::string_view kScoreCupOff = "Sprites/Board/score_cup_off";   // 26x48
inline constexpr int kBallColours = 8;
inline constexpr int kHoleCount = pinball::kHoles;
// "Sprites/Board/ball_<0..7>": candy balls in eight colours.
inline std::string ball_sprite(int colour) { return "Sprites/Board/ball_" + std::to_string(colour); }
// "Sprites/Board/hole_01".."hole_16": a cup (pocket above, number plate below).
inline std::string hole_sprite(int hole) {
  return std::string("Sprites/Board/hole_") + (hole < 10 ? "0" : "") + std::to_string(hole);
}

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
inline constexpr std::string_view kLobbyCandyGame = "Sprites/Lobby/btn_candy_game";  // 460x170
inline constexpr std::string_view kLobbyScoreGame = "Sprites/Lobby/btn_score_game";  // 460x170
inline constexpr std::string_view kLobbySmall = "Sprites/Lobby/btn_small";           // 180x72, for a caption
inline constexpr int kFirstWinCount = 3;
inline constexpr int kLastWinCount = 16;
// "Sprites/UI/wincnt_03".."wincnt_16": badge showing a count of filled holes.
inline std::string wincnt_sprite(int count) {
  return std::string("Sprites/UI/wincnt_") + (count < 10 ? "0" : "") + std::to_string(count);
}

// Score bands of 50 points, 0 to kLastScoreBand: "Sprites/UI/band_00".."band_10", a badge
// showing the band's lowest score.
inline constexpr int kLastScoreBand = 10;
inline std::string band_sprite(int band) {
  return std::string("Sprites/UI/band_") + (band < 10 ? "0" : "") + std::to_string(band);
}

inline constexpr auto kSprites = std::to_array<SpriteAsset>({
    {"Sprites/Board/background", 640, 960, 640, 960},
    {"Sprites/Board/pin", 20, 20, 10, 10},
    {"Sprites/Board/ball", 48, 48, 24, 24},
    {"Sprites/Board/ball_0", 48, 48, 24, 24},
    {"Sprites/Board/ball_1", 48, 48, 24, 24},
    {"Sprites/Board/ball_2", 48, 48, 24, 24},
    {"Sprites/Board/ball_3", 48, 48, 24, 24},
    {"Sprites/Board/ball_4", 48, 48, 24, 24},
    {"Sprites/Board/ball_5", 48, 48, 24, 24},
    {"Sprites/Board/ball_6", 48, 48, 24, 24},
    {"Sprites/Board/ball_7", 48, 48, 24, 24},
    {"Sprites/Board/hole_01", 52, 96, 26, 48},
    {"Sprites/Board/hole_02", 52, 96, 26, 48},
    {"Sprites/Board/hole_03", 52, 96, 26, 48},
    {"Sprites/Board/hole_04", 52, 96, 26, 48},
    {"Sprites/Board/hole_05", 52, 96, 26, 48},
    {"Sprites/Board/hole_06", 52, 96, 26, 48},
    {"Sprites/Board/hole_07", 52, 96, 26, 48},
    {"Sprites/Board/hole_08", 52, 96, 26, 48},
    {"Sprites/Board/hole_09", 52, 96, 26, 48},
    {"Sprites/Board/hole_10", 52, 96, 26, 48},
    {"Sprites/Board/hole_11", 52, 96, 26, 48},
    {"Sprites/Board/hole_12", 52, 96, 26, 48},
    {"Sprites/Board/hole_13", 52, 96, 26, 48},
    {"Sprites/Board/hole_14", 52, 96, 26, 48},
    {"Sprites/Board/hole_15", 52, 96, 26, 48},
    {"Sprites/Board/hole_16", 52, 96, 26, 48},
    {"Sprites/Board/partition", 8, 128, 4, 64},
    {"Sprites/Board/lane", 64, 720, 64, 720},
    {"Sprites/Board/launcher", 56, 200, 28, 100},
    {"Sprites/Board/rail_segment", 80, 28, 40, 14},
    {"Sprites/Board/wall_segment", 32, 128, 16, 64},
    {"Sprites/Board/bar", 112, 20, 56, 10},
    {"Sprites/Board/catcher", 52, 40, 26, 20},
    {"Sprites/Board/score_cup", 52, 96, 26, 48},
    {"Sprites/Board/score_cup_off", 52, 96, 26, 48},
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
    {"Sprites/UI/wincnt_03", 96, 96, 96, 96},
    {"Sprites/UI/wincnt_04", 96, 96, 96, 96},
    {"Sprites/UI/wincnt_05", 96, 96, 96, 96},
    {"Sprites/UI/wincnt_06", 96, 96, 96, 96},
    {"Sprites/UI/wincnt_07", 96, 96, 96, 96},
    {"Sprites/UI/wincnt_08", 96, 96, 96, 96},
    {"Sprites/UI/wincnt_09", 96, 96, 96, 96},
    {"Sprites/UI/wincnt_10", 96, 96, 96, 96},
    {"Sprites/UI/wincnt_11", 96, 96, 96, 96},
    {"Sprites/UI/wincnt_12", 96, 96, 96, 96},
    {"Sprites/UI/wincnt_13", 96, 96, 96, 96},
    {"Sprites/UI/wincnt_14", 96, 96, 96, 96},
    {"Sprites/UI/wincnt_15", 96, 96, 96, 96},
    {"Sprites/UI/wincnt_16", 96, 96, 96, 96},
    {"Sprites/UI/band_00", 88, 88, 88, 88},
    {"Sprites/UI/band_01", 88, 88, 88, 88},
    {"Sprites/UI/band_02", 88, 88, 88, 88},
    {"Sprites/UI/band_03", 88, 88, 88, 88},
    {"Sprites/UI/band_04", 88, 88, 88, 88},
    {"Sprites/UI/band_05", 88, 88, 88, 88},
    {"Sprites/UI/band_06", 88, 88, 88, 88},
    {"Sprites/UI/band_07", 88, 88, 88, 88},
    {"Sprites/UI/band_08", 88, 88, 88, 88},
    {"Sprites/UI/band_09", 88, 88, 88, 88},
    {"Sprites/UI/band_10", 88, 88, 88, 88},
    {"Sprites/UI/waiting", 640, 960, 640, 960},
    {"Sprites/UI/dialog_panel", 520, 360, 520, 360},
    {"Sprites/UI/info_plate", 220, 56, 220, 56},
    {"Sprites/UI/icon_coin", 48, 48, 48, 48},
    {"Sprites/UI/icon_candy", 48, 48, 48, 48},
    {"Sprites/UI/loading_backdrop", 640, 960, 640, 960},
    {"Sprites/UI/loading_emblem", 360, 360, 360, 360},
    {"Sprites/UI/app_icon", 64, 64, 64, 64},
    {"Sprites/Lobby/background", 640, 960, 640, 960},
    {"Sprites/Lobby/btn_candy_game", 460, 170, 460, 170},
    {"Sprites/Lobby/btn_score_game", 460, 170, 460, 170},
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
// Game tunes "Sounds/PinBallGame/MUSIC02".."MUSIC07"; win jingles are "MUSIC0" + n for
// n = 9..14, so "MUSIC09" then "MUSIC010".."MUSIC014".
inline std::string music_path(int n) { return "Sounds/PinBallGame/MUSIC0" + std::to_string(n); }
// The score game's tunes "Sounds/PinBallGame/MUSIC10".."MUSIC14", played at its start and
// after each game.
inline std::string score_music_path(int n) { return "Sounds/PinBallGame/MUSIC" + std::to_string(n); }

inline constexpr auto kSounds = std::to_array<SoundAsset>({
    {"Sounds/PinBallGame/mar1", SoundKind::Effect},
    {"Sounds/PinBallGame/mar11", SoundKind::Effect},
    {"Sounds/PinBallGame/mar6", SoundKind::Effect},
    {"Sounds/PinBallGame/ballhitball", SoundKind::Effect},
    {"Sounds/PinBallGame/FireBall", SoundKind::Effect},
    {"Sounds/line", SoundKind::Effect},
    {"Sounds/PinBallGame/MUSIC02", SoundKind::Tune},
    {"Sounds/PinBallGame/MUSIC03", SoundKind::Tune},
    {"Sounds/PinBallGame/MUSIC04", SoundKind::Tune},
    {"Sounds/PinBallGame/MUSIC05", SoundKind::Tune},
    {"Sounds/PinBallGame/MUSIC06", SoundKind::Tune},
    {"Sounds/PinBallGame/MUSIC07", SoundKind::Tune},
    {"Sounds/PinBallGame/MUSIC09", SoundKind::Jingle},
    {"Sounds/PinBallGame/MUSIC010", SoundKind::Jingle},
    {"Sounds/PinBallGame/MUSIC011", SoundKind::Jingle},
    {"Sounds/PinBallGame/MUSIC012", SoundKind::Jingle},
    {"Sounds/PinBallGame/MUSIC013", SoundKind::Jingle},
    {"Sounds/PinBallGame/MUSIC014", SoundKind::Jingle},
    {"Sounds/PinBallGame/MUSIC10", SoundKind::Tune},
    {"Sounds/PinBallGame/MUSIC11", SoundKind::Tune},
    {"Sounds/PinBallGame/MUSIC12", SoundKind::Tune},
    {"Sounds/PinBallGame/MUSIC13", SoundKind::Tune},
    {"Sounds/PinBallGame/MUSIC14", SoundKind::Tune},
});

}  // namespace assets
