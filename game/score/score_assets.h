#pragma once
// The score game's own pictures and sounds (tools/assetgen writes them), by resource path,
// listed for its entry in the table of games; what every screen shares is in
// game/assets/asset_list.h.
#include <array>
#include <string>
#include <string_view>

#include "game/assets/asset_list.h"

namespace score_assets {

// Its lobby button.
inline constexpr std::string_view kLobbyButton = "Sprites/Lobby/btn_score_game";  // 460x170
inline constexpr std::string_view kBar = "Sprites/Board/bar";  // 56x10 moving bar
// The cups: a blank plate for the hole's score label, and a dimmed cup that scores nothing.
inline constexpr std::string_view kScoreCup = "Sprites/Board/score_cup";         // 26x48
inline constexpr std::string_view kScoreCupOff = "Sprites/Board/score_cup_off";  // 26x48
// Score bands of 50 points, 0 to kLastScoreBand: "Sprites/UI/band_00".."band_10", a badge
// showing the band's lowest score.
inline constexpr int kLastScoreBand = 10;
inline std::string band_sprite(int band) {
  return std::string("Sprites/UI/band_") + (band < 10 ? "0" : "") + std::to_string(band);
}
// The tunes "Sounds/PinBallGame/MUSIC10".."MUSIC14", played at its start and after each game.
inline std::string music_path(int n) { return "Sounds/PinBallGame/MUSIC" + std::to_string(n); }

inline constexpr auto kSprites = std::to_array<assets::SpriteAsset>({
    {"Sprites/Board/bar", 112, 20, 56, 10},
    {"Sprites/Board/score_cup", 52, 96, 26, 48},
    {"Sprites/Board/score_cup_off", 52, 96, 26, 48},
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
    {"Sprites/Lobby/btn_score_game", 460, 170, 460, 170},
});

inline constexpr auto kSounds = std::to_array<assets::SoundAsset>({
    {"Sounds/PinBallGame/MUSIC10", assets::SoundKind::Tune},
    {"Sounds/PinBallGame/MUSIC11", assets::SoundKind::Tune},
    {"Sounds/PinBallGame/MUSIC12", assets::SoundKind::Tune},
    {"Sounds/PinBallGame/MUSIC13", assets::SoundKind::Tune},
    {"Sounds/PinBallGame/MUSIC14", assets::SoundKind::Tune},
});

}  // namespace score_assets
