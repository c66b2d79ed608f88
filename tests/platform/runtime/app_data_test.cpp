// The application's per-run data: owned by the runtime, reached through the engine, alive
// for as long as any component can run.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/headless.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"

namespace {

struct RunNotes : pf::AppData {
  // Borrowed, not owned: the destructor writes through it, so the vector must outlive the runtime.
  // The tests declare it first for that reason.
  std::vector<std::string>* gone;
  std::string name;
  RunNotes(std::vector<std::string>* g, std::string n) : gone(g), name(std::move(n)) {}
  ~RunNotes() override { gone->push_back("data " + name); }
};

// Writes into the run's data when it is destroyed with its scene.
struct Writer : pf::Component {
  std::vector<std::string>* gone;
  explicit Writer(std::vector<std::string>* g) : gone(g) {}
  void on_destroyed() override {
    // The cast gives null both when no data is set and when it is of another type, so either case
    // is logged as "saw nothing".
    auto* notes = dynamic_cast<RunNotes*>(engine().app_data);
    gone->push_back(notes ? "component saw " + notes->name : "component saw nothing");
  }
};

TEST(AppData, NoneUntilSetThenReachedFromTheEngineAndReplacedByTheNext) {
  std::vector<std::string> gone;
  pf::HeadlessRuntime rt(pf::RuntimeOptions{.in_memory_store = true});
  EXPECT_EQ(rt.engine().app_data, nullptr);
  auto first = std::make_unique<RunNotes>(&gone, "first");
  // Taken before the move, which leaves first empty.
  RunNotes* first_ptr = first.get();
  rt.set_app_data(std::move(first));
  EXPECT_EQ(rt.engine().app_data, first_ptr);
  rt.set_app_data(std::make_unique<RunNotes>(&gone, "second"));
  // The old data is destroyed during the second set_app_data call, and the log shows that the new
  // one is still alive.
  EXPECT_EQ(gone, std::vector<std::string>{"data first"});
  ASSERT_NE(dynamic_cast<RunNotes*>(rt.engine().app_data), nullptr);
  EXPECT_EQ(dynamic_cast<RunNotes*>(rt.engine().app_data)->name, "second");
}

TEST(AppData, OutlivesEveryComponentOfTheScene) {
  std::vector<std::string> gone;
  {
    // The inner scope ends the runtime while gone still exists, so the order of destruction can be
    // read afterwards.
    pf::HeadlessRuntime rt(pf::RuntimeOptions{.in_memory_store = true});
    rt.set_app_data(std::make_unique<RunNotes>(&gone, "run"));
    rt.scene().create("writer")->add<Writer>(&gone);
    rt.step_frames(1);
  }
  EXPECT_EQ(gone, (std::vector<std::string>{"component saw run", "data run"}));
}

}  // namespace
