#pragma once
// The table of games: what the lobby, the app, the tools and the tests know of each game
// beyond its own folder, one entry per game. A game's screen is read only through calls
// every game controller has (its fire index, its balls, its score when it keeps one).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/assets/asset_list.h"
#include "game/screens/lobby_template.h"

namespace pf {
class Object;
class Templates;
}  // namespace pf
struct PhaseBoard;
class GameSession;
class PinBall;

namespace games {

// What a finished game is worth, as autoplay reports it.
enum class Result { FilledHoles, Score };

struct Game {
  std::string_view name;           // "candy": on the command line, in result and state lines
  std::string_view template_path;  // its screen's template
  std::string_view root;           // the name of the screen's root object
  // The lobby's button that opens the screen, its picture and the caption keys of its title
  // and its rule (both among its captions below).
  std::string_view lobby_button;
  std::string_view lobby_art;
  std::string_view title_caption;
  std::string_view rule_caption;
  // Every caption key only this game uses, its title and rule among them; the language
  // files are held to these beside the shared ones.
  std::span<const std::string_view> captions;
  // The pictures and sounds only this game uses (its lobby picture among them): the
  // generator writes them and the app loads them beside the shared ones.
  std::span<const assets::SpriteAsset> sprites;
  std::span<const assets::SoundAsset> sounds;
  void (*add_templates)(pf::Templates&);  // the screen and every template it builds from
  PhaseBoard& (*phase)(GameSession&);     // its phase board in the run's session
  int balls;
  // The board, as the launch lab reads it: where a held ball rests, and whether the board
  // has catchers that hold a ball at that height.
  float rest_height;
  bool catchers;
  // Holes 1 to scored_holes count for the game; all of them when every hole counts.
  int scored_holes;
  // Autoplay's result line: "<before><number><after>", e.g. "7 filled holes", "score 130".
  Result result;
  std::string_view result_before;
  std::string_view result_after;
  // How the analysis reports a game worth its score: the score a payout band spans, and each
  // counted hole's score. Zero and empty for a game worth its filled holes.
  int band_width;
  std::span<const int32_t> hole_scores;

  // The screen's controller, when `o` carries this game's.
  bool (*is_screen)(const pf::Object& o);
  // Below, `screen` carries this game's controller.
  int (*fire_index)(const pf::Object& screen);
  PinBall* (*ball_at)(const pf::Object& screen, int i);
  // The score of a game that keeps one (it is then part of the state line); nullptr when not.
  int (*score)(const pf::Object& screen);
  // This game's ball component on `o`, if any.
  const PinBall* (*ball_of)(const pf::Object& o);
};

// Every game, in the order the lobby shows them; the first is the default.
std::span<const Game> All();
// The game named `name`, or nullptr.
const Game* Find(std::string_view name);
// Each game's lobby button, its look and the screen it opens, for the lobby's template.
std::vector<LobbyGame> LobbyGames();
// The names, in the table's order.
std::span<const std::string_view> Names();
// The names as a choice reads: "candy or score"; with the default marked, "candy (default)
// or score".
std::string Choices(bool mark_default = false);
// Every generated picture and sound: the shared ones, then each game's.
std::vector<assets::SpriteAsset> Sprites();
std::vector<assets::SoundAsset> Sounds();
// Every caption key the language files are held to: the shared ones, then each game's.
std::vector<std::string_view> CaptionKeys();
// What is wrong with an entry's captions, one line each: a title or rule key missing or not
// among its keys (so no language file is held to it), or a shared key listed as its own.
// Empty when nothing is.
std::vector<std::string> CaptionFaults(const Game& game);
// The game whose controller `o` carries, or nullptr.
const Game* ScreenGame(const pf::Object& o);
// The holes of the game's phase board with at least one ball.
int FilledHoles(const Game& game, GameSession& session);
// A finished game's worth (filled holes or score) read from its screen.
int ResultOf(const Game& game, const pf::Object& screen);

}  // namespace games
