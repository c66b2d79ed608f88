// The listener list behind buttons, app-state listeners and log sinks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/listeners.h"

namespace pf {
namespace {

TEST(ListenerList, CallsInOrderAddedAndRemovesById) {
  ListenerList<int> list;
  std::vector<std::string> heard;
  const int a = list.add([&](int v) { heard.push_back("a" + std::to_string(v)); });
  const int b = list.add([&](int v) { heard.push_back("b" + std::to_string(v)); });
  list.add([&](int v) { heard.push_back("c" + std::to_string(v)); });
  list.notify(1);
  list.remove(b);
  list.remove(b);     // twice is no error
  list.remove(9999);  // nor is an id never given
  list.notify(2);
  EXPECT_EQ(heard, (std::vector<std::string>{"a1", "b1", "c1", "a2", "c2"}));
  EXPECT_EQ(list.size(), 2u);

  // An id is never handed out twice, so a stale one cannot remove a newer handler.
  list.remove(a);
  const int d = list.add([&](int v) { heard.push_back("d" + std::to_string(v)); });
  EXPECT_NE(d, a);
  EXPECT_NE(d, b);
  list.remove(a);
  heard.clear();
  list.notify(3);
  EXPECT_EQ(heard, (std::vector<std::string>{"c3", "d3"}));
}

struct DuringCall {
  const char* name;
  // What the first handler does to the list while the list is calling.
  enum class Act { RemoveSelf, RemoveNext, AddOne, Clear } act;
  std::vector<std::string> first_call;
  std::vector<std::string> second_call;
};
void PrintTo(const DuringCall& c, std::ostream* os) { *os << c.name; }

class ListenerListDuringACall : public ::testing::TestWithParam<DuringCall> {};

TEST_P(ListenerListDuringACall, ChangesTakeEffectFromTheNextCall) {
  const DuringCall& c = GetParam();
  ListenerList<> list;
  std::vector<std::string> heard;
  int first = 0, second = 0;
  first = list.add([&] {
    heard.push_back("first");
    switch (c.act) {
      case DuringCall::Act::RemoveSelf: list.remove(first); break;
      case DuringCall::Act::RemoveNext: list.remove(second); break;
      case DuringCall::Act::AddOne:
        if (list.size() == 2) list.add([&] { heard.push_back("added"); });
        break;
      case DuringCall::Act::Clear: list.clear(); break;
    }
  });
  second = list.add([&] { heard.push_back("second"); });
  list.notify();
  EXPECT_EQ(heard, c.first_call);
  heard.clear();
  list.notify();
  EXPECT_EQ(heard, c.second_call);
}

INSTANTIATE_TEST_SUITE_P(
    Acts, ListenerListDuringACall,
    ::testing::Values(
        DuringCall{"remove_self", DuringCall::Act::RemoveSelf, {"first", "second"}, {"second"}},
        DuringCall{"remove_next", DuringCall::Act::RemoveNext, {"first", "second"}, {"first"}},
        DuringCall{"add_one", DuringCall::Act::AddOne, {"first", "second"}, {"first", "second", "added"}},
        DuringCall{"clear", DuringCall::Act::Clear, {"first", "second"}, {}}),
    [](const ::testing::TestParamInfo<DuringCall>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace pf
