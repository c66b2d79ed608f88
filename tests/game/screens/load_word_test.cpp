// Labels that take their caption from the language table.
#include <gtest/gtest.h>

#include <string>

#include "game/screens/language_fixture.h"
#include "game/screens/load_word.h"
#include "platform/scene/templates.h"
#include "platform/ui/label.h"
#include "platform/ui/ui_rect.h"

namespace {

class LoadWordTest : public cptest::LanguageTest {
 protected:
  pf::Label& MakeLabel(const std::string& name, const std::string& key) {
    pf::Object& o = *scene().get(scene().create(name));
    o.add<pf::UiRect>(pf::UiRectDef{.size = {300, 80}});
    pf::Label& label = o.add<pf::Label>(pf::LabelDef{.text = "template text"});
    o.add<LoadWord>(key);
    return label;
  }
  int Warnings() {
    int n = 0;
    for (const pf::LogLine& line : log().lines()) n += line.level == pf::LogLevel::Warning;
    return n;
  }
};

TEST_F(LoadWordTest, LabelTakesItsTextBeforeItsFirstFrame) {
  WriteResource("English", "Start:Start\nQuit:Quit\n");
  SetSystemLanguage("en");
  MakeTable();
  pf::Label& start = MakeLabel("Txt_Start", "Start");
  pf::Label& quit = MakeLabel("Txt_Quit", "Quit");
  EXPECT_EQ(start.text(), "template text");
  step_frames(1);
  EXPECT_EQ(start.text(), "Start");
  EXPECT_EQ(quit.text(), "Quit");
  EXPECT_EQ(Warnings(), 0);
}

TEST_F(LoadWordTest, BarBetweenTwoWordsPutsThemOnTwoLines) {
  WriteResource("ChineseTraditional", "FireHint:按住蓄力|放開發射\nThree:a||b|\n");
  SetSystemLanguage("zh_TW");
  MakeTable();
  pf::Label& hint = MakeLabel("Txt_Hint", "FireHint");
  pf::Label& three = MakeLabel("Txt_Three", "Three");
  step_frames(1);
  EXPECT_EQ(hint.text(), "按住蓄力\n放開發射");
  EXPECT_EQ(three.text(), "a\n\nb\n");
  // The table keeps the bar; only the label's copy is broken into lines.
  EXPECT_EQ(LanguageMar::Instance(engine())->GetTest("FireHint"),
            std::optional<std::string>("按住蓄力|放開發射"));
}

TEST_F(LoadWordTest, MissingKeyShowsTheKeyAndWarnsOnce) {
  WriteResource("English", "Start:Start\n");
  SetSystemLanguage("en");
  MakeTable();
  log().clear();
  pf::Label& label = MakeLabel("Txt_Lost", "NoSuchKey");
  step_frames(3);
  EXPECT_EQ(label.text(), "NoSuchKey");
  EXPECT_EQ(Warnings(), 1);
  EXPECT_TRUE(log().contains_substring("NoSuchKey"));
}

TEST_F(LoadWordTest, EmptyTableShowsKeysInsteadOfBlanks) {
  SetSystemLanguage("zh");  // no resource at all
  MakeTable();
  pf::Label& label = MakeLabel("Txt_Start", "Start");
  step_frames(1);
  EXPECT_EQ(label.text(), "Start");
  EXPECT_EQ(log().count("没有此语言的预编译"), 1);
}

TEST_F(LoadWordTest, NoTableShowsTheKey) {
  pf::Label& label = MakeLabel("Txt_Start", "Start");
  step_frames(1);
  EXPECT_EQ(label.text(), "Start");
  EXPECT_EQ(Warnings(), 1);
}

TEST_F(LoadWordTest, EveryBuildOfAScreenFillsItsLabels) {
  WriteResource("English", "Start:Start\n");
  SetSystemLanguage("en");
  MakeTable();
  rt().templates().add("Prefabs/Test", [](pf::Engine&, pf::Object& root) {
    root.add<pf::UiRect>();
    root.add<pf::Label>();
    root.add<LoadWord>("Start");
  });
  for (int build = 0; build < 2; ++build) {
    pf::Object* screen = scene().get(engine().spawn("Prefabs/Test"));
    ASSERT_NE(screen, nullptr);
    step_frames(1);
    EXPECT_EQ(screen->get<pf::Label>()->text(), "Start") << "build " << build;
    scene().destroy(*screen);
    step_frames(1);
  }
}

}  // namespace
