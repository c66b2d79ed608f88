// The piece kinds the balls act on: the one reading of a name, the tags both real boards
// keep on their pieces, and renamed objects read by their new name.
#include "game/pinball/piece_kind.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/candy/candy_board.h"
#include "game/candy/cs_ball03.h"
#include "game/candy/cs_play_candy_ball.h"
#include "game/data/game_session.h"
#include "game/score/cs_score_ball.h"
#include "game/score/score_board.h"
#include "platform/physics/physics.h"
#include "support/board_ball_fixture.h"

namespace {

using pinball::ClassifyName;
using pinball::PieceKind;
using pinball::PieceTag;

// A name and the tag it must read as. Cases that give only a kind leave the hole number at its
// default, and that default is compared as well.
struct NameCase {
  std::string name;
  PieceTag want;
};

// The table serves two tests: one calls ClassifyName directly, the other goes through an object's
// kept tag, so a name added here is checked both ways.
std::vector<NameCase> NameCases() {
  std::vector<NameCase> cases = {
      // Ball names: exactly two "_"-separated parts, the first "Ball".
      {"Ball_3", {PieceKind::Ball}},
      {"Ball_0", {PieceKind::Ball}},
      {"Ball_15", {PieceKind::Ball}},
      {"Ball_", {PieceKind::Ball}},
      {"Ball_x", {PieceKind::Ball}},
      {"Ball_Up", {PieceKind::Ball}},
      {"Ball_3_x", {PieceKind::Other}},
      {"Ball__", {PieceKind::Other}},
      {"Ball", {PieceKind::Other}},
      {"Balls_4", {PieceKind::Other}},
      {"ball_3", {PieceKind::Other}},
      {"_Ball", {PieceKind::Other}},
      {"Pin_7", {PieceKind::Other}},
      // Walls.
      {"Wall_Up", {PieceKind::WallUp}},
      {"Wall_Up ", {PieceKind::Other}},
      {"Wall_Right1", {PieceKind::Quiet}},
      {"Wall_Right", {PieceKind::Other}},
      {"隔板", {PieceKind::Quiet}},
      {"Wall_Down", {PieceKind::ChannelFloor}},
      {"Wall_Down00", {PieceKind::Catcher}},
      {"Wall_Down0", {PieceKind::Other}},
      {"Wall_Down01", {PieceKind::Other}},
      {"Wall_Down000", {PieceKind::Other}},
      // Pins outside the two lists.
      {"釘子", {PieceKind::Other}},
      {"釘子L0", {PieceKind::Other}},
      {"釘子L13", {PieceKind::Other}},
      {"釘子R1", {PieceKind::Other}},
      {"釘子R02", {PieceKind::Other}},
      {"釘子m000", {PieceKind::Other}},
      {"釘子m007", {PieceKind::Other}},
      {"釘子m01", {PieceKind::Other}},
      // Holes: two digits, 1 to 16.
      {"WallDown00", {PieceKind::Other}},
      {"WallDown17", {PieceKind::Other}},
      {"WallDown99", {PieceKind::Other}},
      {"WallDown1", {PieceKind::Other}},
      {"WallDown001", {PieceKind::Other}},
      {"WallDown016", {PieceKind::Other}},
      {"WallDown-1", {PieceKind::Other}},
      {"WallDown 7", {PieceKind::Other}},
      {"WallDown0x", {PieceKind::Other}},
      {"wallDown07", {PieceKind::Other}},
      {"WallDown", {PieceKind::Other}},
      {"", {PieceKind::Other}},
  };
  // The pins are a fixed list, not a number range: L1 and L01 both count, but R1 does not although
  // R01 does, and L0 and L13 fall just outside.
  for (const char* pin : {"釘子L1", "釘子L2", "釘子L3", "釘子L4", "釘子L5", "釘子L6", "釘子L7", "釘子L8",
                          "釘子L9", "釘子L10", "釘子L11", "釘子L12", "釘子L01", "釘子R01"})
    cases.push_back({pin, {PieceKind::Pin}});
  // Gives m001 to m006; the table above holds the neighbours m000 and m007 as Other.
  for (int m = 1; m <= 6; ++m) cases.push_back({"釘子m00" + std::to_string(m), {PieceKind::MiddlePin}});
  // The number is padded to two digits, so 7 gives WallDown07 with hole 7 and 16 gives WallDown16
  // with hole 16. Only here does a case name a hole number.
  for (int n = 1; n <= 16; ++n)
    cases.push_back(
        {std::string("WallDown") + (n < 10 ? "0" : "") + std::to_string(n), {PieceKind::Hole, n}});
  return cases;
}

// Kinds are cast to int so that a failure prints a readable number; the name is put in quotes to
// make trailing spaces and the empty name visible.
TEST(ClassifyName, ReadsEachNameByTheBallRules) {
  for (const NameCase& c : NameCases()) {
    const PieceTag got = ClassifyName(c.name);
    EXPECT_EQ(static_cast<int>(got.kind), static_cast<int>(c.want.kind)) << "'" << c.name << "'";
    EXPECT_EQ(got.hole, c.want.hole) << "'" << c.name << "'";
  }
}

// Tells the shared ball fixture which ball class and template to use. The fixture therefore makes
// candy balls; tests that need a score ball spawn it themselves.
struct CandyBoard {
  using Ball = Cs_Ball03;
  static constexpr auto kBallTemplate = candy_board::kBallTemplate;
  static void AddTemplates(pf::Templates& templates) { candy_board::AddTemplates(templates); }
};

class PieceTagTest : public cptest::BoardBallTest<CandyBoard> {
 protected:
  // Visits the root first and then its descendants, depth first. A child reference whose object is
  // gone gives null and is skipped.
  static void Walk(pf::Object& root, const std::function<void(pf::Object&)>& visit) {
    visit(root);
    for (const pf::ObjectRef& child : root.children())
      if (pf::Object* o = child.get()) Walk(*o, visit);
  }
  // A piece's tag as kept, without classifying anything that has none.
  static bool Tagged(const pf::Object& o) { return o.name_tag() != pf::Object::kNoNameTag; }
};

// A new object carries no tag; the first read classifies it, and so does the first read
// after each rename.
TEST_F(PieceTagTest, ObjectsAreClassifiedOnFirstReadAndAgainAfterARename) {
  for (const NameCase& c : NameCases()) {
    pf::Object& o = MakeNamed("CandyBall");
    // The tag is looked at without TagOf, because TagOf classifies an untagged object and keeps
    // the result. Calling it first would make this check fail.
    EXPECT_FALSE(Tagged(o));
    EXPECT_EQ(pinball::TagOf(o), ClassifyName("CandyBall"));
    ASSERT_TRUE(Tagged(o));
    o.set_name(c.name);
    // The rename must drop the kept tag. Otherwise the next read would still return the answer for
    // CandyBall, whatever the new name is.
    EXPECT_FALSE(Tagged(o)) << c.name;
    EXPECT_EQ(pinball::TagOf(o), c.want) << "'" << c.name << "'";
  }
}

// Every object of both real boards carries, from the moment the board is built, the tag of
// its name; and the boards hold every kind a piece can have.
TEST_F(PieceTagTest, BothBoardsTagEveryPieceByItsName) {
  score_board::AddTemplates(rt().templates());
  pf::Object& candy_screen = *scene().create("Play_CandyBall").get();
  pf::Object& score_screen = *scene().create("Play_ScoreBall").get();
  // Index 0 is the candy board and index 1 the score board, here and in the kinds and holes lists
  // below.
  const pf::ObjectRef boards[] = {candy_board::BuildPlayfield(candy_screen).playfield,
                                  score_board::BuildPlayfield(score_screen).playfield};
  std::vector<std::set<int>> kinds(2);
  std::vector<std::set<int>> holes(2);
  for (int b = 0; b < 2; ++b) {
    int pieces = 0;
    std::set<std::string> untagged;
    Walk(*boards[b].get(), [&](pf::Object& o) {
      ++pieces;
      // An untagged object is noted and left before TagOf is reached, since that call would tag it
      // on the spot and hide that the build had missed it. Names are collected so that one message
      // reports them together.
      if (!Tagged(o)) {
        untagged.insert(o.name());
        return;
      }
      const PieceTag kept = pinball::TagOf(o);
      EXPECT_EQ(kept, ClassifyName(o.name())) << "'" << o.name() << "'";
      // Only objects with a collider count towards the kinds, as a ball cannot touch the rest.
      // Plain grouping objects must not be what supplies the Other kind.
      if (!o.get<pf::Collider>()) return;
      kinds[b].insert(static_cast<int>(kept.kind));
      if (kept.kind == PieceKind::Hole) holes[b].insert(kept.hole);
    });
    EXPECT_TRUE(untagged.empty()) << "board " << b << " built " << untagged.size()
                                  << " names untagged, such as '"
                                  << (untagged.empty() ? "" : *untagged.begin()) << "'";
    // Guards against a walk that found next to nothing, in which case the untagged check would
    // pass without testing much.
    EXPECT_GT(pieces, 100) << "board " << b;
    // The set keeps a repeated hole number once, so a size of 16 means 16 different holes.
    EXPECT_EQ(holes[b].size(), 16u) << "board " << b;
  }
  // Ball is absent because the playfield is built without balls. The sets are compared for
  // equality, so an unexpected kind fails just as a missing one does.
  const std::set<int> board_kinds = {
      static_cast<int>(PieceKind::WallUp), static_cast<int>(PieceKind::Quiet),
      static_cast<int>(PieceKind::Pin),    static_cast<int>(PieceKind::MiddlePin),
      static_cast<int>(PieceKind::Hole),   static_cast<int>(PieceKind::ChannelFloor),
      static_cast<int>(PieceKind::Other)};
  EXPECT_EQ(kinds[0], board_kinds);
  std::set<int> score_kinds = board_kinds;
  score_kinds.insert(static_cast<int>(PieceKind::Catcher));
  EXPECT_EQ(kinds[1], score_kinds);
}

// A board piece renamed after the board was built is met by its new name.
TEST_F(PieceTagTest, ABallMeetsARenamedPieceByItsNewName) {
  pf::Object& screen = *scene().create("Play_CandyBall").get();
  pf::Object& field = *candy_board::BuildPlayfield(screen).playfield.get();

  pf::Object* pin = field.find_child("釘子L3");
  ASSERT_NE(pin, nullptr);
  // The pin must already carry its tag from the build, or the rename would have nothing stale to
  // drop and the test would prove little.
  ASSERT_TRUE(Tagged(*pin));
  pin->set_name("WallDown07");
  Cs_Ball03& first = MakeBall("Ball_1", {200, 338, 4});
  // The ball is put in flight first. Meeting the renamed pin then counts as hole 7: the ball
  // records 7 and the tally at index 6, one less than the hole number, goes from 0 to 1.
  InFlight(first, 100, {200, 300, 4}, {0, -150, 0});
  first.on_contact_begin(*pin);
  EXPECT_EQ(first.IsWallDown, 7);
  EXPECT_EQ(Session(engine()).CandyPhase.Hold_Sw[6], 1);

  pf::Object* hole = field.find_child("WallDown05");
  ASSERT_NE(hole, nullptr);
  ASSERT_TRUE(Tagged(*hole));
  // The other direction: a hole turned into a quiet wall. The ball must fly on unmoved, and the
  // tally for hole 5, at index 4, must stay at 0.
  hole->set_name("隔板");
  Cs_Ball03& second = MakeBall("Ball_2", {250, 338, 4});
  InFlight(second, 100, {250, 300, 6.5f}, {0, -150, 0});
  second.on_contact_begin(*hole);
  EXPECT_EQ(second.IsWallDown, 0);
  EXPECT_FALSE(Body(second).kinematic());
  cptest::ExpectNear(Pos(second), {250, 300, 6.5f});
  EXPECT_EQ(Session(engine()).CandyPhase.Hold_Sw[4], 0);
}

// The controllers name each ball after making it from its template: a ball met before its
// rename is a ball once renamed, for both games.
TEST_F(PieceTagTest, ABallMetBeforeItsRenameIsABallAfterIt) {
  score_board::AddTemplates(rt().templates());
  // Both are spawned without set_name, so they still bear their template's name when they are
  // first met.
  pf::ObjectRef candy = engine().spawn(candy_board::kBallTemplate, {100, 338, 4});
  pf::ObjectRef score = engine().spawn(score_board::kBallTemplate, {150, 338, 4});
  Cs_Ball03& candy_waiting = MakeBall("Ball_5", {300, 338, 4});
  pf::ObjectRef score_waiting = engine().spawn(score_board::kBallTemplate, {350, 338, 4});
  score_waiting->set_name("Ball_6");
  Cs_ScoreBall& score_ball = *score_waiting->get<Cs_ScoreBall>();
  // Sets both named balls waiting, the state in which touching another ball stops them. Stopped
  // shows as a kinematic body in the checks below.
  candy_waiting.ReSetBall(5);
  score_ball.ReSetBall(6);

  // This contact also makes the waiting ball read the other's tag while the name is not yet a
  // ball's. If that tag outlived the rename, the second contact would be ignored as well.
  candy_waiting.on_contact_begin(*candy);  // the template's name: nothing while waiting
  score_ball.on_contact_begin(*score);
  EXPECT_FALSE(Body(candy_waiting).kinematic());
  EXPECT_FALSE(score_waiting->get<pf::RigidBody>()->kinematic());

  candy->set_name("Ball_0");
  score->set_name("Ball_0");
  // The same two objects touch again and only the name has changed, so the stop now can only come
  // from reading the new name.
  candy_waiting.on_contact_begin(*candy);
  score_ball.on_contact_begin(*score);
  EXPECT_TRUE(Body(candy_waiting).kinematic());
  EXPECT_TRUE(score_waiting->get<pf::RigidBody>()->kinematic());
  EXPECT_EQ(Sound(candy_waiting), PinBall::kSoundBall);
}

}  // namespace
