// The board table itself: nothing on it can hold a ball that is not in a hole.
#include <gtest/gtest.h>

#include "game/candy/candy_board_layout.h"
#include "support/board_table_fixture.h"

namespace {

class BoardTable : public cptest::BoardTableTest {
 protected:
  BoardTable() : BoardTableTest(candy_board::CandyBoard()) {}
};

TEST_F(BoardTable, NoTwoPostsMakeASeat) { ExpectNoTwoPostsMakeASeat(); }

TEST_F(BoardTable, NoPostMakesASeatWithAWall) { ExpectNoPostMakesASeatWithAWall(); }

TEST_F(BoardTable, CollidersStraddleTheBoardPlane) { ExpectCollidersStraddleTheBoardPlane(); }

}  // namespace
