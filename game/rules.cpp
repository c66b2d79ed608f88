/*
 * Feeds the numbers that decide a game's outcome into one running hash. Small overloads break
 * materials, shapes, bodies and board layouts down to plain fields, and AddRules calls them for
 * the table of games, the candy board, the score board and then the shared constants. The hash
 * depends on order as well as on values, so moving, adding or dropping a line changes the result
 * even when no rule has changed.
 */
#include "game/rules.h"

#include "game/candy/candy_board_layout.h"
#include "game/data/g_data.h"
#include "game/games.h"
#include "game/pinball/board_shell.h"
#include "game/pinball/pin_ball.h"
#include "game/play/play_screen.h"
#include "game/play/power_charge.h"
#include "game/score/cs_bar_move.h"
#include "game/score/cs_play_score_ball.h"
#include "game/score/score_board_layout.h"
#include "game/score/score_screen.h"
#include "game/screens/loading.h"
#include "platform/core/hash.h"

namespace games {
namespace {

void add(pf::Fnv1a& h, const pf::Material& m) {
  h.add(m.restitution);
  h.add(m.friction);
  h.add(m.rolling_friction);
}

void add(pf::Fnv1a& h, const pf::ShapeDef& s) {
  // Enums and plain ints are cast to a fixed width, so the bytes hashed do not depend on the type
  // behind them.
  h.add(static_cast<int32_t>(s.kind));
  h.add(s.radius);
  h.add(s.half_extents);
  h.add(s.half_depth);
  h.add(s.rotation_z);
  h.add(s.offset);
  add(h, s.material);
}

void add(pf::Fnv1a& h, const pf::BodyDef& b) {
  h.add(b.mass);
  h.add(b.linear_damping);
  h.add(b.angular_damping);
  h.add(b.kinematic);
  h.add(b.falls);
  h.add(static_cast<uint32_t>(b.locked));
}

// Names too: a ball reads a piece's name on contact. Pictures change nothing that plays.
void add(pf::Fnv1a& h, const pinball::Layout& layout) {
  // The count goes in before the elements so that neighbouring lists cannot run together. Without
  // it {1, 2}, {3} and {1}, {2, 3} would both hash as 1, 2, 3; with it they become 2, 1, 2, 1, 3
  // and 1, 1, 2, 2, 3.
  h.add(static_cast<uint64_t>(layout.pieces.size()));
  for (const pinball::Piece& p : layout.pieces) {
    h.add(std::string_view(p.name));
    h.add(static_cast<int32_t>(p.group));
    h.add(p.position);
    h.add(p.sprite.rotation);
    h.add(static_cast<uint64_t>(p.colliders.size()));
    for (const pf::ShapeDef& s : p.colliders) add(h, s);
  }
}

template <class Array>
void add_all(pf::Fnv1a& h, const Array& values) {
  // size_t differs between 32-bit and 64-bit platforms, so the count is widened to 64 bits.
  h.add(static_cast<uint64_t>(values.size()));
  for (int32_t v : values) h.add(v);
}

}  // namespace

void AddRules(pf::Fnv1a& h) {
  // Games go in by their order in the table, so reordering the table changes the hash too.
  for (const Game& g : All()) {
    h.add(g.name);
    h.add(static_cast<int32_t>(g.balls));
    h.add(g.rest_height);
    h.add(g.catchers);
  }
  add(h, candy_board::CandyBoard());
  add(h, candy_board::BallBody());
  add(h, candy_board::BallShape());
  h.add(candy_board::kStartRowY);

  // The score playfield and its ball are built from these same functions, so an edit to the table
  // reaches the board and the hash together.
  add(h, score_board::ScoreBoard());
  add(h, score_board::BallBody());
  add(h, score_board::BallShape());
  // The bar is not part of ScoreBoard()'s layout, so it has to be added separately.
  const score_board::Bar& bar = score_board::MovingBar();
  h.add(bar.rail);
  h.add(bar.start_x);
  h.add(bar.half);
  h.add(bar.tilt);
  add(h, bar.material);
  add(h, score_board::BarShape());
  h.add(score_board::kStartRowX);
  h.add(score_board::kStartRowY);
  h.add(static_cast<int32_t>(score_board::kCountedHoles));
  h.add(static_cast<int32_t>(score_board::kFirstCaughtCup));
  add_all(h, score_screen::kHoldScore);
  add_all(h, score_screen::kCandyNum);
  // The band width changes what a score pays: 120 falls in band 2 at a width of 50, but in band 1
  // at 100.
  h.add(static_cast<int32_t>(Cs_PlayScoreBall::kBandWidth));
  h.add(Cs_PlayScoreBall::kFlipSeconds);
  // Where the bar stands at a given moment, and so which balls it turns aside, follows from its
  // step, its pace and its two turning points.
  h.add(Cs_BarMove::kStep);
  h.add(Cs_BarMove::kStepSeconds);
  h.add(Cs_BarMove::kRightTurn);
  h.add(Cs_BarMove::kLeftTurn);

  // Shared by both games: the launcher and the ball's flight, the charge, the screens' pace
  // and the prices.
  h.add(pinball::kLauncher);
  h.add(pinball::kCupPitch);
  h.add(pinball::kFirstCupX);
  h.add(pinball::kBallRadius);
  h.add(static_cast<int32_t>(pinball::kHoles));
  add(h, pinball::shell::kBallMaterial);
  h.add(PinBall::kFieldRight);
  h.add(PinBall::kFieldBottom);
  h.add(PinBall::kFieldTop);
  h.add(PinBall::kStackTop);
  h.add(PinBall::kStackRight);
  h.add(static_cast<int32_t>(PinBall::kLaunchSpeedPerPower));
  h.add(PinBall::kFlightGravity);
  h.add(PinBall::kChannelPush);
  h.add(play::kMaxPower);
  h.add(play::kChargePerSecond);
  h.add(play::kBonusFrom);
  h.add(play::PlayScreen::kWatchDelay);
  h.add(play::PlayScreen::kAdDelay);
  h.add(play::PlayScreen::kAdOpenSeconds);
  h.add(play::PlayScreen::kRollBackGravity);
  h.add(Loading::kBlinkSeconds);
  h.add(Loading::kFirstAdToggle);
  h.add(Loading::kLastToggle);
  h.add(Credits::GameCost);
  h.add(Credits::VideoReward);
}

}  // namespace games
