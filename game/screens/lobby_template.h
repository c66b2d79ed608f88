#pragma once
// The lobby's screen template "Prefabs/MyLobby": title, credit and candy counters, the two
// game buttons, free coins, the two web pages, quit and the message panel.
#include <string>
#include <string_view>
#include <vector>

namespace pf {
class Templates;
}

// The web pages the lobby opens: settings of this build.
inline constexpr std::string_view kPolicyUrl = "https://candy-pinball.example.com/privacy";
inline constexpr std::string_view kMoreGameUrl = "https://candy-pinball.example.com/games";

// A game button and the screen it opens.
struct LobbyGame {
  std::string button;
  std::string path;
};

void AddLobbyTemplate(pf::Templates& templates, std::vector<LobbyGame> games);
