#pragma once
// The lobby's screen template "Prefabs/MyLobby": title, credit and candy counters, the two
// game buttons, free coins, the two web pages, quit and the message panel.
#include <string_view>

namespace pf {
class Templates;
}

// The web pages the lobby opens: settings of this build.
inline constexpr std::string_view kPolicyUrl = "https://candy-pinball.example.com/privacy";
inline constexpr std::string_view kMoreGameUrl = "https://candy-pinball.example.com/games";

void AddLobbyTemplate(pf::Templates& templates);
