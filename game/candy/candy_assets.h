/*
 * Turns the game's ball, hole, badge and music numbers into resource paths, and lists the same
 * paths again in two constexpr tables. The path builders check no range and the tables are written
 * out by hand, so the two must be kept in step. A number outside the ranges below still gives a
 * well-formed path, but one that no table row matches.
 */
#pragma once
// The candy game's own pictures and sounds (tools/assetgen writes them), by resource path,
// listed for its entry in the table of games; what every screen shares is in
// game/assets/asset_list.h.
#include <array>
#include <string>
#include <string_view>

#include "game/assets/asset_list.h"
#include "game/assets/holes.h"

namespace candy_assets {

// Its lobby button.
inline constexpr std::string_view kLobbyButton = "Sprites/Lobby/btn_candy_game";  // 460x170
// Colours run from 0 to 7, and CandyBallLook wraps a ball's number by this value, so ball 8 shows
// colour 0 again. A larger value needs matching ball rows in kSprites.
inline constexpr int kBallColours = 8;
inline constexpr int kHoleCount = pinball::kHoles;
// "Sprites/Board/ball_<0..7>": candy balls in eight colours.
inline std::string ball_sprite(int colour) { return "Sprites/Board/ball_" + std::to_string(colour); }
// "Sprites/Board/hole_01".."hole_16": a cup (pocket above, number plate below).
inline std::string hole_sprite(int hole) {
  // Pads to two digits, so 7 gives "hole_07" and 12 gives "hole_12". Holes count from 1; 0 would
  // give "hole_00", which kSprites lacks.
  return std::string("Sprites/Board/hole_") + (hole < 10 ? "0" : "") + std::to_string(hole);
}
// Counts 1 and 2 have no badge. In a list of badges built from this count upwards, count n stands
// at n - 3: 3 at 0 and 16 at 13.
inline constexpr int kFirstWinCount = 3;
inline constexpr int kLastWinCount = 16;
// "Sprites/UI/wincnt_03".."wincnt_16": badge showing a count of filled holes.
inline std::string wincnt_sprite(int count) {
  return std::string("Sprites/UI/wincnt_") + (count < 10 ? "0" : "") + std::to_string(count);
}
// Game tunes "Sounds/PinBallGame/MUSIC02".."MUSIC07"; win jingles are "MUSIC0" + n for
// n = 9..14, so "MUSIC09" then "MUSIC010".."MUSIC014".
inline std::string music_path(int n) { return "Sounds/PinBallGame/MUSIC0" + std::to_string(n); }

// The array takes its length from the rows, so adding one needs no count changed. The second pair
// of numbers is half the first for balls and holes, but equal to it for badges and the lobby
// button.
inline constexpr auto kSprites = std::to_array<assets::SpriteAsset>({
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
    {"Sprites/Lobby/btn_candy_game", 460, 170, 460, 170},
});

// There is no row for 8: tunes stop at 7 and jingles start at 9. The ranges in the controller's
// kMusic must stay within these rows.
inline constexpr auto kSounds = std::to_array<assets::SoundAsset>({
    {"Sounds/PinBallGame/MUSIC02", assets::SoundKind::Tune},
    {"Sounds/PinBallGame/MUSIC03", assets::SoundKind::Tune},
    {"Sounds/PinBallGame/MUSIC04", assets::SoundKind::Tune},
    {"Sounds/PinBallGame/MUSIC05", assets::SoundKind::Tune},
    {"Sounds/PinBallGame/MUSIC06", assets::SoundKind::Tune},
    {"Sounds/PinBallGame/MUSIC07", assets::SoundKind::Tune},
    {"Sounds/PinBallGame/MUSIC09", assets::SoundKind::Jingle},
    {"Sounds/PinBallGame/MUSIC010", assets::SoundKind::Jingle},
    {"Sounds/PinBallGame/MUSIC011", assets::SoundKind::Jingle},
    {"Sounds/PinBallGame/MUSIC012", assets::SoundKind::Jingle},
    {"Sounds/PinBallGame/MUSIC013", assets::SoundKind::Jingle},
    {"Sounds/PinBallGame/MUSIC014", assets::SoundKind::Jingle},
});

}  // namespace candy_assets
