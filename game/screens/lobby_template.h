#pragma once
// The lobby's screen template "Prefabs/MyLobby": title, credit and candy counters, a button
// for each game it is handed, free coins, the two web pages, quit and the message panel.
#include <string>
#include <string_view>
#include <vector>

namespace pf {
class Templates;
}

// The web pages the lobby opens: settings of this build.
inline constexpr std::string_view kPolicyUrl = "https://candy-pinball.example.com/privacy";
inline constexpr std::string_view kMoreGameUrl = "https://candy-pinball.example.com/games";

// A game button and the screen it opens; its picture and the caption keys of its title and
// rule (a key left empty shows no caption).
struct LobbyGame {
  std::string button;
  std::string path;
  std::string art = {};
  std::string title = {};
  std::string rule = {};
};

// One button per game handed, in the order handed, stacked between the counters and the
// free-coins button. The handlers the lobby names (BTN_PlayPinBall, BTN_PlayPinBall_B) run
// for the buttons of those names, and each of those buttons stands even when no game was
// handed for it (blank, keeping the lobby when pressed); any other button opens its screen.
void AddLobbyTemplate(pf::Templates& templates, std::vector<LobbyGame> games);
