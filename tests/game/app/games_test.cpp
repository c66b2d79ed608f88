// The games' table against the game itself: every entry's template builds its screen, the
// entry's calls read that screen's controller and phase board, and its lobby button opens it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <utility>

#include "game/assets/asset_list.h"
#include "game/assets/holes.h"
#include "game/data/game_session.h"
#include "game/game_app.h"
#include "game/games.h"
#include "game/pinball/pin_ball.h"
#include "game/screens/caption_keys.h"
#include "game/screens/screen_change.h"
#include "platform/scene/templates.h"
#include "support/game_boards.h"

namespace {

using games::Game;

// Each game of the table, by its name.
class GamesTest : public cptest::GameTest, public ::testing::WithParamInterface<std::string_view> {
 protected:
  static const Game& Entry() { return *games::Find(GetParam()); }
};

std::string GameName(const ::testing::TestParamInfo<std::string_view>& row) { return std::string(row.param); }

TEST(GamesTable, NamesPathsRootsAndButtonsAreEachTheirGamesOwn) {
  std::set<std::string_view> names, paths, roots, buttons;
  for (const Game& g : games::All()) {
    SCOPED_TRACE(std::string(g.name));
    EXPECT_FALSE(g.name.empty());
    EXPECT_TRUE(names.insert(g.name).second) << "name used twice";
    EXPECT_TRUE(paths.insert(g.template_path).second) << "template used twice";
    EXPECT_TRUE(roots.insert(g.root).second) << "root used twice";
    EXPECT_TRUE(buttons.insert(g.lobby_button).second) << "lobby button used twice";
    // The root is named after the template, as every built screen is.
    EXPECT_TRUE(g.template_path.ends_with("/" + std::string(g.root)));
    EXPECT_EQ(games::Find(g.name), &g);
    EXPECT_GT(g.balls, 0);
    EXPECT_GT(g.rest_height, 0);
    EXPECT_GE(g.scored_holes, 1);
    EXPECT_LE(g.scored_holes, pinball::kHoles);
    // The lobby, autoplay and the tools call these for every game without checking.
    const std::pair<const char*, bool> calls[] = {
        {"add_templates", g.add_templates != nullptr}, {"phase", g.phase != nullptr},
        {"is_screen", g.is_screen != nullptr},         {"fire_index", g.fire_index != nullptr},
        {"ball_at", g.ball_at != nullptr},             {"ball_of", g.ball_of != nullptr}};
    for (const auto& [call, set] : calls) EXPECT_TRUE(set) << call << " is missing";
    // A game worth its score must say how to read it, and how the analysis bands it.
    EXPECT_EQ(g.result == games::Result::Score, g.score != nullptr);
    EXPECT_EQ(g.result == games::Result::Score, g.band_width > 0);
    EXPECT_EQ(g.result == games::Result::Score, !g.hole_scores.empty());
    if (!g.hole_scores.empty()) {
      EXPECT_EQ(g.hole_scores.size(), static_cast<size_t>(g.scored_holes));
    }
  }
  EXPECT_EQ(games::Find("pinball"), nullptr);
  EXPECT_EQ(games::Find(""), nullptr);
  ASSERT_EQ(games::Names().size(), games::All().size());
  for (size_t i = 0; i < games::Names().size(); ++i) EXPECT_EQ(games::Names()[i], games::All()[i].name);
  EXPECT_EQ(games::Choices(), "candy or score");
}

// The names the command line, the lobby and the saved recordings know the games by.
TEST(GamesTable, EachGameKeepsTheNamesItIsKnownBy) {
  struct Known {
    std::string_view name, path, root, button;
    int balls;
    bool catchers;
  };
  for (const Known& k : {Known{"candy", "Prefabs/CandyPinBall/Play_CandyBall", "Play_CandyBall", "BTN_PlayPinBall", 16,
                               false},
                         Known{"score", "Prefabs/CandyPinBall/Play_ScoreBall", "Play_ScoreBall", "BTN_PlayPinBall_B",
                               10, true}}) {
    SCOPED_TRACE(std::string(k.name));
    const Game* g = games::Find(k.name);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->template_path, k.path);
    EXPECT_EQ(g->root, k.root);
    EXPECT_EQ(g->lobby_button, k.button);
    EXPECT_EQ(g->balls, k.balls);
    EXPECT_EQ(g->catchers, k.catchers);
  }
  EXPECT_EQ(games::All().front().name, "candy") << "the default game";
}

TEST(GamesTable, TheLobbyIsHandedEveryGamesButtonAndScreen) {
  const std::vector<LobbyGame> lobby = games::LobbyGames();
  ASSERT_EQ(lobby.size(), games::All().size());
  for (size_t i = 0; i < lobby.size(); ++i) {
    EXPECT_EQ(lobby[i].button, games::All()[i].lobby_button);
    EXPECT_EQ(lobby[i].path, games::All()[i].template_path);
    EXPECT_EQ(lobby[i].art, games::All()[i].lobby_art);
    EXPECT_EQ(lobby[i].title, games::All()[i].title_caption);
    EXPECT_EQ(lobby[i].rule, games::All()[i].rule_caption);
  }
}

// Every entry's captions are keys the language files are held to, each game its own; an
// entry that lacks one or names a key no file holds is caught.
TEST(GamesTable, EachEntrysCaptionsAreKeysTheLanguageFilesHold) {
  std::set<std::string_view> keys(Caption::All.begin(), Caption::All.end());
  for (const Game& g : games::All()) {
    SCOPED_TRACE(std::string(g.name));
    EXPECT_EQ(games::CaptionFaults(g), std::vector<std::string>{});
    for (const std::string_view key : g.captions) EXPECT_TRUE(keys.insert(key).second) << key << " listed twice";
  }
  const std::vector<std::string_view> all = games::CaptionKeys();
  EXPECT_EQ(std::set<std::string_view>(all.begin(), all.end()), keys);

  Game bare = games::All().front();
  bare.name = "third";
  bare.captions = {};
  EXPECT_EQ(games::CaptionFaults(bare),
            (std::vector<std::string>{
                "third's title caption CandyGame is not among its caption keys, so no language file is held to it",
                "third's rule caption CandyGameRule is not among its caption keys, so no language file is held to it"}));
  constexpr std::array<std::string_view, 3> own = {"ThirdGame", "", "Quit"};
  bare.captions = own;
  bare.title_caption = "";
  bare.rule_caption = "ThirdGame";
  EXPECT_EQ(games::CaptionFaults(bare),
            (std::vector<std::string>{"third has no title caption key", "third lists an empty caption key",
                                      "third lists Quit, a key every screen shares"}));
}

// Every entry lists its own pictures and sounds, none shared or another game's, its lobby
// picture among them at the lobby's game-button size; the full lists are the shared ones and
// every game's.
TEST(GamesTable, EachEntryListsItsOwnAssetsItsLobbyPictureAmongThem) {
  std::set<std::string_view> paths;
  for (const auto& a : assets::kSprites) EXPECT_TRUE(paths.insert(a.path).second) << a.path;
  for (const auto& a : assets::kSounds) EXPECT_TRUE(paths.insert(a.path).second) << a.path;
  size_t sprites = assets::kSprites.size(), sounds = assets::kSounds.size();
  for (const Game& g : games::All()) {
    SCOPED_TRACE(std::string(g.name));
    for (const auto& a : g.sprites) EXPECT_TRUE(paths.insert(a.path).second) << a.path << " listed twice";
    for (const auto& a : g.sounds) EXPECT_TRUE(paths.insert(a.path).second) << a.path << " listed twice";
    const auto it = std::find_if(g.sprites.begin(), g.sprites.end(),
                                 [&](const assets::SpriteAsset& a) { return a.path == g.lobby_art; });
    ASSERT_NE(it, g.sprites.end()) << g.lobby_art << " is not among its sprites";
    EXPECT_EQ(it->display_width, 460);
    EXPECT_EQ(it->display_height, 170);
    sprites += g.sprites.size();
    sounds += g.sounds.size();
  }
  EXPECT_EQ(games::Sprites().size(), sprites);
  EXPECT_EQ(games::Sounds().size(), sounds);
}

INSTANTIATE_TEST_SUITE_P(EveryGame, GamesTest, ::testing::ValuesIn(games::Names()), GameName);

// The entry's templates alone build its screen, whose controller its calls read: a fresh
// game on its own phase board (the others untouched) with every ball on the launcher queue.
TEST_P(GamesTest, ItsTemplatesBuildItsScreenAndItsCallsReadIt) {
  const Game& game = Entry();
  game.add_templates(rt().templates());
  rt().templates().add(std::string(kLobbyTemplate), [](pf::Engine&, pf::Object&) {});
  ASSERT_TRUE(rt().templates().has(game.template_path));
  engine().spawn(game.template_path);
  step_frames(1);
  pf::Object* screen = find(game.root);
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(game.is_screen(*screen));
  EXPECT_EQ(games::ScreenGame(*screen), &game);
  for (const Game& other : games::All()) {
    if (&other == &game) continue;
    EXPECT_FALSE(other.is_screen(*screen)) << other.name;
    EXPECT_FALSE(rt().templates().has(other.template_path)) << "registers " << other.name << "'s screen too";
    EXPECT_EQ(other.phase(session()).Play_Pa, "") << other.name << "'s board was written";
  }
  EXPECT_EQ(game.phase(session()).Play_Pa, "PA_Init");
  EXPECT_EQ(game.fire_index(*screen), 0);
  for (int i = 0; i < game.balls; ++i) {
    PinBall* ball = game.ball_at(*screen, i);
    ASSERT_NE(ball, nullptr) << "ball " << i;
    EXPECT_EQ(game.ball_of(ball->object()), ball);
    EXPECT_EQ(game.ball_of(*screen), nullptr);
  }
  EXPECT_EQ(game.ball_at(*screen, game.balls), nullptr) << "more balls than the table says";
  if (game.score) {
    EXPECT_EQ(game.score(*screen), 0);
  }
  EXPECT_EQ(games::ResultOf(game, *screen), 0);
  // Filled holes are read from this game's board.
  game.phase(session()).Hold_Sw = {1, 0, 2, 0, 0, 3};
  EXPECT_EQ(games::FilledHoles(game, session()), 3);
}

// Every game registered as the app registers them: its lobby button is on the lobby and
// opens its screen.
TEST_P(GamesTest, ItsLobbyButtonOpensItsScreen) {
  const Game& game = Entry();
  AddGameTemplates(rt().templates());
  engine().spawn(kLobbyTemplate);
  step_frames(1);
  ASSERT_NE(find(game.lobby_button), nullptr);
  ASSERT_TRUE(click(game.lobby_button));
  step_frames(1);
  pf::Object* screen = find(game.root);
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(game.is_screen(*screen));
  EXPECT_EQ(find("MyLobby"), nullptr);
}

}  // namespace
