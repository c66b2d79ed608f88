#pragma once
// The score game's screen template "Prefabs/CandyPinBall/Play_ScoreBall": the playfield with
// its moving bar, the hole scores on the cups' plates, the candy table, the score with its
// two captions, the band badges, the labels, buttons, gauge, win panel, waiting overlay
// and message panel, wired to a Cs_PlayScoreBall on the screen's root.
#include <array>
#include <cstdint>
#include <string_view>

#include "game/score/score_board_layout.h"

namespace pf {
class Templates;
}

namespace score_screen {

inline constexpr std::string_view kTemplate = "Prefabs/CandyPinBall/Play_ScoreBall";
// The screen's root object, named after the template.
inline constexpr std::string_view kRoot = "Play_ScoreBall";

// The caption keys only this game uses: its lobby button's title and rule, and its screen's.
inline constexpr std::string_view kTitleCaption = "ScoreGame";
inline constexpr std::string_view kRuleCaption = "ScoreGameRule";
inline constexpr std::string_view kScoreCaption = "Score";
inline constexpr std::string_view kTableCaption = "ScoreTable";
inline constexpr std::string_view kBandCaption = "CandyBand";
inline constexpr std::array<std::string_view, 7> kCaptions = {
    kTitleCaption, kRuleCaption, "ScoreTitle", kScoreCaption, kTableCaption, "HoleScores", kBandCaption};

// The template's data: the score of holes 1 to 10, and the candies of each score band of
// 50 points. Every band a game can reach (up to 10 x the largest hole score) has an entry;
// holes that balls reach least score most, and rarer bands pay more.
inline constexpr std::array<int32_t, score_board::kCountedHoles> kHoldScore = {20, 30, 15, 20, 40, 30, 50, 10, 20, 10};
inline constexpr std::array<int32_t, 11> kCandyNum = {0, 1, 2, 10, 50, 100, 200, 300, 400, 450, 500};
// The candy table on the screen lists this many bands.
inline constexpr int kListedBands = 6;

// Registers the screen, the playfield and the score ball templates.
void AddTemplates(pf::Templates& templates);

}  // namespace score_screen
