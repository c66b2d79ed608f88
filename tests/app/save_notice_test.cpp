// The window's notice that progress cannot be saved: once, on top, gone by itself.
#include "save_notice.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "game/data/game_session.h"
#include "platform/core/log.h"
#include "platform/runtime/headless.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/store/preference_store.h"
#include "platform/ui/label.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"
#include "support/temp_dir.h"

namespace {

// Runs a real headless runtime on a temporary data folder and watches how the notice reacts when
// the store can or cannot write. Open builds the runtime, starts a session and attaches the
// notice, so it has to come before Save and Strip, which both go through rt_. Save asks for a
// write, and the frames stepped afterwards give the notice its chance to react. The tests then
// read the notice's flags and look up its scene objects by name.
class SaveNoticeTest : public ::testing::Test {
 protected:
  void Open(bool broken) {
    pf::set_log_to_stderr(false);
    // The folder takes the place of the store file, so it must exist before the runtime is built
    // on this data folder. It is also where the "it is a folder" reason expected below comes from.
    if (broken) std::filesystem::create_directory(dir_ / std::string(pf::PreferenceStore::kFileName));
    pf::RuntimeOptions r;
    r.data_dir = dir_.path();
    rt_ = std::make_unique<pf::HeadlessRuntime>(r);
    NewGameSession(*rt_);
    notice_ = &app::add_save_notice(rt_->scene());
  }
  void Save() {
    rt_->store().set_int(SaveKey::Credit, 950);
    // The result of the flush is dropped because the same helper serves the tests in which the
    // write fails.
    rt_->store().flush();
  }
  const pf::Object* Strip() { return rt_->scene().find("SaveNotice_Strip"); }

  // Declared before rt_, so the runtime is destroyed first and the folder object outlives it.
  cptest::TempDir dir_{"save-notice"};
  std::unique_ptr<pf::HeadlessRuntime> rt_;
  // Not owned; null until Open has run.
  app::SaveNotice* notice_ = nullptr;
};

TEST_F(SaveNoticeTest, AFailedSaveIsToldOnceOnTopOfEverythingAndTheNoticeGoesByItself) {
  Open(true);
  rt_->step_frames(3);
  EXPECT_FALSE(notice_->told()) << "nothing has failed yet";
  Save();
  rt_->step_frames(1);
  ASSERT_TRUE(notice_->showing());
  const pf::Object* strip = Strip();
  ASSERT_NE(strip, nullptr);
  EXPECT_GT(strip->get<pf::UiRect>()->order(), 10000) << "under a full-screen ad";
  EXPECT_FALSE(strip->get<pf::UiRect>()->hit_testable()) << "it must not swallow the touches of the game";
  const pf::Object* text = rt_->scene().find("SaveNotice_Text");
  ASSERT_NE(text, nullptr);
  EXPECT_NE(text->get<pf::Label>()->text().find("it is a folder"), std::string::npos) << text->get<pf::Label>()->text();

  // The extra 0.1 s carries the clock clearly past the showing time, so rounding to whole frames
  // cannot leave the strip up.
  rt_->step_seconds(app::SaveNotice::kShownSeconds + 0.1f);
  EXPECT_FALSE(notice_->showing()) << "the notice stays for ever";
  Save();
  rt_->step_frames(30);
  EXPECT_FALSE(notice_->showing()) << "told a second time";
}

TEST_F(SaveNoticeTest, SavesThatAreWrittenShowNothing) {
  Open(false);
  Save();
  rt_->step_frames(5);
  EXPECT_FALSE(notice_->told());
  EXPECT_FALSE(notice_->marked());
  // Beyond the flags, no strip object can be found in the scene at all.
  EXPECT_EQ(Strip(), nullptr);
}

// Saves off for the whole run: a mark from the first frame, before any save failed, that
// stays; a tap on it tells why again (and lets the front end add its word), for as long as
// the first telling.
TEST_F(SaveNoticeTest, SavesOffForTheRunLeaveALastingMarkThatTellsWhyWhenTapped) {
  Open(true);
  int taps = 0;
  notice_->on_mark_tapped = [&] { ++taps; };
  rt_->step_frames(1);
  ASSERT_TRUE(notice_->marked());
  EXPECT_FALSE(notice_->told()) << "nothing failed yet";
  const pf::Object* mark = rt_->scene().find("SaveNotice_Mark");
  ASSERT_NE(mark, nullptr);
  const pf::UiRect& rect = *mark->get<pf::UiRect>();
  EXPECT_GT(rect.order(), 10000) << "under a full-screen ad";
  EXPECT_EQ(rect.center(), app::SaveNotice::kMarkCentre);
  EXPECT_EQ(rect.size(), app::SaveNotice::kMarkSize);
  // The whole tap is queued before a single frame is stepped; Move comes first to bring the
  // pointer onto the mark.
  const auto tap = [&] {
    for (const auto action : {pf::PointerAction::Move, pf::PointerAction::Down, pf::PointerAction::Up})
      rt_->post_pointer({action, app::SaveNotice::kMarkCentre});
    rt_->step_frames(1);
  };
  // Two rounds, because a tap must bring the strip back each time, unlike repeated failed saves,
  // which are told once.
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE("tap " + std::to_string(round));
    tap();
    EXPECT_EQ(taps, round);
    ASSERT_TRUE(notice_->showing());
    const pf::Object* text = rt_->scene().find("SaveNotice_Text");
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text->get<pf::Label>()->text().find("it is a folder"), std::string::npos)
        << text->get<pf::Label>()->text();
    rt_->step_seconds(app::SaveNotice::kShownSeconds + 0.1f);
    EXPECT_FALSE(notice_->showing());
    EXPECT_TRUE(notice_->marked()) << "the mark went with the strip";
  }
  Save();
  rt_->step_frames(2);
  EXPECT_TRUE(notice_->told()) << "the failed save is still told";
  EXPECT_TRUE(notice_->marked());
}

TEST(SaveNoticeText, SaysItInTheLanguageAndCutsALongReasonAtACharacter) {
  EXPECT_EQ(app::SaveNotice::text(1, "disk full"), "Progress cannot be saved\ndisk full");
  EXPECT_EQ(app::SaveNotice::text(0, "disk full"), "無法儲存遊戲進度\ndisk full");
  // 73 bytes whose cut falls inside a three-byte character: it must step to the next one, and
  // the end of the reason (what went wrong) stays.
  std::string long_reason = "x";
  // One byte plus 24 characters of 3 bytes is 73, and the suffix adds 16. The 89 bytes are well
  // over the 55 allowed below, so a cut is certain.
  for (int i = 0; i < 24; ++i) long_reason += "進";
  const std::string shown = app::SaveNotice::text(1, long_reason + ": it is a folder");
  const std::string reason = shown.substr(shown.find('\n') + 1);
  ASSERT_TRUE(reason.starts_with("...")) << reason;
  EXPECT_TRUE(reason.ends_with("進: it is a folder")) << reason;
  // Without the dots and the 16-byte suffix, whole three-byte characters must remain: at the full
  // 55 bytes that is 55 - 3 - 16 = 36, or twelve characters.
  EXPECT_EQ((reason.size() - 3 - std::string(": it is a folder").size()) % 3, 0u) << "a character was cut in two";
  EXPECT_LE(reason.size(), 52u + 3);
}

}  // namespace
