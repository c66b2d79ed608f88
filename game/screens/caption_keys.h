#pragma once
// Every key a fixed caption of a shared screen template may name (start-up, lobby, what both
// games show, the message dialog). Each game lists the keys only it uses (its lobby button's
// title and rule, its screen's own) in its entry of the table of games; the language table
// and the language files' check are held to both lists.
#include <array>
#include <string_view>

// X(Name): the key is the name itself.
#define CP_CAPTION_KEYS(X)                                                                   \
  /* start-up */                                                                             \
  X(GameTitle) X(Loading)                                                                    \
  /* lobby */                                                                                \
  X(FreeCoins) X(Privacy) X(MoreGames) X(Quit) X(Credit) X(Candy) X(HiScore)                 \
  /* both games */                                                                           \
  X(StartValue) X(Fire) X(FireHint) X(Ok) X(BackToLobby) X(Sound) X(BallsLeft) X(PleaseWait)     \
  X(WinTitle)                                                                                \
  /* message dialog */                                                                       \
  X(Message) X(Yes) X(No) X(Next)

namespace Caption {
#define CP_CAPTION_KEY_CONSTANT(name) inline constexpr std::string_view name = #name;
CP_CAPTION_KEYS(CP_CAPTION_KEY_CONSTANT)
#undef CP_CAPTION_KEY_CONSTANT

#define CP_CAPTION_KEY_ENTRY(name) name,
inline constexpr std::array All = {CP_CAPTION_KEYS(CP_CAPTION_KEY_ENTRY)};
#undef CP_CAPTION_KEY_ENTRY
}  // namespace Caption
