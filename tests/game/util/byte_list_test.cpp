#include "game/util/byte_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Walks a long list in uneven steps while appending, so the front cursor and the
// reclaiming of the read prefix both run many times; a model vector says what is left.
TEST(ByteList, LongWalkWithAppendsMatchesModel) {
  ByteList list;
  std::vector<uint8_t> model;
  uint32_t next = 0;
  const auto append = [&](int n) {
    for (int i = 0; i < n; ++i, ++next) {
      list.push_back(static_cast<uint8_t>(next * 7));
      model.push_back(static_cast<uint8_t>(next * 7));
    }
  };
  append(20000);
  for (int step = 0; step < 4000; ++step) {
    const std::size_t n = 1 + static_cast<std::size_t>(step % 13);
    list.drop_front(n);
    model.erase(model.begin(), model.begin() + static_cast<std::ptrdiff_t>(std::min(n, model.size())));
    if (step % 5 == 0) append(3);
    ASSERT_EQ(list.size(), model.size()) << "step " << step;
    if (!model.empty()) {
      ASSERT_EQ(list[0], model.front()) << "step " << step;
      ASSERT_EQ(list[list.size() - 1], model.back()) << "step " << step;
    }
  }
  EXPECT_EQ(list.to_vector(), model);
}

TEST(ByteList, DropPastTheEndEmptiesAndListStaysUsable) {
  ByteList list{1, 2, 3};
  list.drop_front(1000);
  EXPECT_TRUE(list.empty());
  list.push_back(9);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0], 9);
}

TEST(ByteList, EqualityComparesUnreadBytesOnly) {
  ByteList a{7, 1, 2};
  a.drop_front(1);
  EXPECT_EQ(a, (ByteList{1, 2}));
  EXPECT_FALSE(a == (ByteList{7, 1, 2}));
}

}  // namespace
