/*
 * Holds one constant entry per game and derives from it what the rest of the program asks about
 * games. Small function templates turn a controller or ball class into the plain function pointers
 * an entry stores, so code holding a Game can question a screen without knowing its class. A
 * caller first gets an entry, by name or from the controller an object carries, then passes the
 * screen to that entry's calls or to ResultOf. The builders walk the table in order, so its order
 * shows in the lobby and in the choices text.
 */
#include "game/games.h"

#include <algorithm>
#include <array>
#include <utility>

#include "game/assets/asset_list.h"
#include "game/assets/holes.h"
#include "game/candy/candy_assets.h"
#include "game/candy/candy_board_layout.h"
#include "game/candy/candy_screen.h"
#include "game/candy/cs_ball03.h"
#include "game/candy/cs_play_candy_ball.h"
#include "game/data/game_session.h"
#include "game/score/cs_play_score_ball.h"
#include "game/score/cs_score_ball.h"
#include "game/score/score_assets.h"
#include "game/score/score_board_layout.h"
#include "game/score/score_screen.h"
#include "game/screens/caption_keys.h"
#include "platform/scene/object.h"

namespace games {
namespace {

// The calls every controller has, for an entry of the table.
template <class Controller>
bool IsScreen(const pf::Object& o) {
  return o.get<Controller>() != nullptr;
}
// Neither this nor the next two templates check for null: the object must carry this very
// controller, so ask is_screen of the same entry first.
template <class Controller>
int FireIndex(const pf::Object& screen) {
  return screen.get<Controller>()->FireIndex();
}
template <class Controller>
PinBall* BallAt(const pf::Object& screen, int i) {
  return screen.get<Controller>()->BallAt(i);
}
template <class Controller>
int ScoreOf(const pf::Object& screen) {
  return screen.get<Controller>()->Score();
}
template <class Ball>
const PinBall* BallOf(const pf::Object& o) {
  return o.get<Ball>();
}

// An entry stores a function rather than a board because the table is constant and shared by every
// runtime, while each session owns its own boards.
PhaseBoard& CandyPhase(GameSession& s) { return s.CandyPhase; }
PhaseBoard& ScorePhase(GameSession& s) { return s.ScorePhase; }

// Designated initialisers must follow the order of the fields in Game. A field left out still
// compiles and becomes empty, zero or null, so both entries spell out even the ones they do not
// use.
constexpr std::array kGames = {
    Game{.name = "candy",
         .template_path = candy_screen::kTemplate,
         .root = candy_screen::kRoot,
         .lobby_button = "BTN_PlayPinBall",
         .lobby_art = candy_assets::kLobbyButton,
         .title_caption = candy_screen::kTitleCaption,
         .rule_caption = candy_screen::kRuleCaption,
         .captions = candy_screen::kCaptions,
         .sprites = candy_assets::kSprites,
         .sounds = candy_assets::kSounds,
         .add_templates = candy_screen::AddTemplates,
         .phase = CandyPhase,
         .balls = Cs_PlayCandyBall::kBalls,
         .rest_height = candy_board::kRestHeight,
         .catchers = false,
         .scored_holes = pinball::kHoles,
         .result = Result::FilledHoles,
         .result_before = "",
         .result_after = " filled holes",
         .band_width = 0,
         .hole_scores = {},
         .is_screen = IsScreen<Cs_PlayCandyBall>,
         .fire_index = FireIndex<Cs_PlayCandyBall>,
         .ball_at = BallAt<Cs_PlayCandyBall>,
         .score = nullptr,
         .ball_of = BallOf<Cs_Ball03>},
    Game{.name = "score",
         .template_path = score_screen::kTemplate,
         .root = score_screen::kRoot,
         .lobby_button = "BTN_PlayPinBall_B",
         .lobby_art = score_assets::kLobbyButton,
         .title_caption = score_screen::kTitleCaption,
         .rule_caption = score_screen::kRuleCaption,
         .captions = score_screen::kCaptions,
         .sprites = score_assets::kSprites,
         .sounds = score_assets::kSounds,
         .add_templates = score_screen::AddTemplates,
         .phase = ScorePhase,
         .balls = Cs_PlayScoreBall::kBalls,
         .rest_height = score_board::kRestHeight,
         .catchers = true,
         .scored_holes = score_board::kCountedHoles,
         .result = Result::Score,
         .result_before = "score ",
         .result_after = "",
         .band_width = Cs_PlayScoreBall::kBandWidth,
         .hole_scores = score_screen::kHoldScore,
         .is_screen = IsScreen<Cs_PlayScoreBall>,
         .fire_index = FireIndex<Cs_PlayScoreBall>,
         .ball_at = BallAt<Cs_PlayScoreBall>,
         .score = ScoreOf<Cs_PlayScoreBall>,
         .ball_of = BallOf<Cs_ScoreBall>},
};

// Built at compile time and sized from the table, so Names can return a span over static storage
// and a new game needs no second edit.
constexpr auto kNames = [] {
  std::array<std::string_view, kGames.size()> names{};
  for (size_t i = 0; i < kGames.size(); ++i) names[i] = kGames[i].name;
  return names;
}();

}  // namespace

std::span<const Game> All() { return kGames; }
std::span<const std::string_view> Names() { return kNames; }

std::vector<LobbyGame> LobbyGames() {
  std::vector<LobbyGame> out;
  for (const Game& g : kGames)
    out.push_back({.button = std::string(g.lobby_button),
                   .path = std::string(g.template_path),
                   .art = std::string(g.lobby_art),
                   .title = std::string(g.title_caption),
                   .rule = std::string(g.rule_caption)});
  return out;
}

// The match is exact, including case. The pointer leads into the static table, so it stays valid
// for the whole run and must not be deleted.
const Game* Find(std::string_view name) {
  for (const Game& g : kGames)
    if (g.name == name) return &g;
  return nullptr;
}

std::string Choices(bool mark_default) {
  std::string out;
  for (size_t i = 0; i < kGames.size(); ++i) {
    // The separator goes before each name but the first, and the last name gets " or ": two games
    // read "candy or score", and a third would turn the first separator into a comma.
    if (i > 0) out += i + 1 == kGames.size() ? " or " : ", ";
    out += kGames[i].name;
    if (i == 0 && mark_default) out += " (default)";
  }
  return out;
}

// Lists are joined without looking for duplicates, so a picture listed both as shared and by a
// game comes out twice.
std::vector<assets::SpriteAsset> Sprites() {
  std::vector<assets::SpriteAsset> all(assets::kSprites.begin(), assets::kSprites.end());
  for (const Game& g : kGames) all.insert(all.end(), g.sprites.begin(), g.sprites.end());
  return all;
}

std::vector<assets::SoundAsset> Sounds() {
  std::vector<assets::SoundAsset> all(assets::kSounds.begin(), assets::kSounds.end());
  for (const Game& g : kGames) all.insert(all.end(), g.sounds.begin(), g.sounds.end());
  return all;
}

std::vector<std::string_view> CaptionKeys() {
  std::vector<std::string_view> keys(Caption::All.begin(), Caption::All.end());
  for (const Game& g : kGames) keys.insert(keys.end(), g.captions.begin(), g.captions.end());
  return keys;
}

std::vector<std::string> CaptionFaults(const Game& game) {
  const std::string name(game.name);
  auto has = [](auto keys, std::string_view key) { return std::find(keys.begin(), keys.end(), key) != keys.end(); };
  std::vector<std::string> out;
  // Title and rule go through the same checks. An empty key is reported only as missing, because
  // the else skips the search: "candy" with an empty title key gives "candy has no title caption
  // key".
  for (const auto& [what, key] : {std::pair{"title", game.title_caption}, std::pair{"rule", game.rule_caption}}) {
    if (key.empty())
      out.push_back(name + " has no " + what + " caption key");
    else if (!has(game.captions, key))
      out.push_back(name + "'s " + what + " caption " + std::string(key) +
                    " is not among its caption keys, so no language file is held to it");
  }
  for (const std::string_view key : game.captions) {
    if (key.empty()) out.push_back(name + " lists an empty caption key");
    // CaptionKeys already adds the shared keys once for all games, so a game listing one again
    // would put it in that list twice.
    if (has(std::span(Caption::All), key))
      out.push_back(name + " lists " + std::string(key) + ", a key every screen shares");
  }
  return out;
}

// Asks each entry in table order and stops at the first whose controller is on the object.
const Game* ScreenGame(const pf::Object& o) {
  for (const Game& g : kGames)
    if (g.is_screen(o)) return &g;
  return nullptr;
}

int FilledHoles(const Game& game, GameSession& session) {
  const auto& tally = game.phase(session).Hold_Sw;
  // Counts holes, not balls: tallies of 3, 0 and 1 give 2. It runs over the whole tally, whatever
  // the entry's scored_holes says.
  return static_cast<int>(std::count_if(tally.begin(), tally.end(), [](int32_t n) { return n > 0; }));
}

int ResultOf(const Game& game, const pf::Object& screen) {
  // Both conditions are needed: an entry marked Score but with a null score function falls through
  // to the filled holes instead of calling through null. That path needs a session, and Session
  // aborts when the screen's runtime has none.
  if (game.result == Result::Score && game.score) return game.score(screen);
  return FilledHoles(game, Session(screen.engine()));
}

}  // namespace games
