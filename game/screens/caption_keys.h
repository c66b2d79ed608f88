#pragma once
// Every key a fixed caption of a screen template may name. Templates take their keys from
// here, and a test checks that each language file holds each of them, so a screen added
// with a new caption must add its key (and its three texts) here first.
#include <array>
#include <string_view>

// X(Name): the key is the name itself.
#define CP_CAPTION_KEYS(X)                                                                   \
  /* start-up */                                                                             \
  X(GameTitle) X(Loading)                                                                    \
  /* lobby */                                                                                \
  X(CandyGame) X(CandyGameRule) X(ScoreGame) X(ScoreGameRule) X(FreeCoins) X(Privacy)        \
  X(MoreGames) X(Quit) X(Credit) X(Candy)                                                    \
  /* both games */                                                                           \
  X(StartValue) X(Fire) X(FireHint) X(Ok) X(BackToLobby) X(Sound) X(BallsLeft) X(PleaseWait)     \
  X(WinTitle)                                                                                \
  /* candy game */                                                                           \
  X(CandyTitle) X(FilledHoles) X(CandyTable)                                                 \
  /* score game */                                                                           \
  X(ScoreTitle) X(HiScore) X(Score) X(ScoreTable) X(HoleScores) X(CandyBand)                \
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
