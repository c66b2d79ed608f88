// Labels that take their caption from the language table.
#include "game/screens/load_word.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "game/screens/caption_keys.h"
#include "game/screens/fixed_caption.h"
#include "game/screens/language_fixture.h"
#include "platform/scene/templates.h"
#include "platform/ui/label.h"
#include "platform/ui/ui_rect.h"

namespace {

// Each test runs one path: it writes a language file into the fixture's temporary resource root,
// picks the system language, builds the table, then makes labels and steps frames. That order
// matters, because the table reads its file and logs what is lacking while it is being built,
// whereas a label takes its caption only once a frame runs. The log is the second thing checked,
// since a missing caption must be reported by the table or by the label but not by both. Tests
// that count label warnings therefore clear the log after building the table.
class LoadWordTest : public cptest::LanguageTest {
 protected:
  // The label starts with a text that is in no language file, so a label that was never filled can
  // be told from one that fell back to its key. The returned reference must stay valid while
  // further objects are created, as some tests hold many at once.
  pf::Label& MakeLabel(const std::string& name, const std::string& key) {
    pf::Object& o = *scene().get(scene().create(name));
    o.add<pf::UiRect>(pf::UiRectDef{.size = {300, 80}});
    pf::Label& label = o.add<pf::Label>(pf::LabelDef{.text = "template text"});
    o.add<LoadWord>(key);
    return label;
  }
  // Counts from the last log().clear(), not per label; each comparison adds 0 or 1.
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
  log().clear();  // the table's own line on the captions this file lacks
  pf::Label& start = MakeLabel("Txt_Start", "Start");
  pf::Label& quit = MakeLabel("Txt_Quit", "Quit");
  EXPECT_EQ(start.text(), "template text");
  step_frames(1);
  EXPECT_EQ(start.text(), "Start");
  EXPECT_EQ(quit.text(), "Quit");
  EXPECT_EQ(Warnings(), 0);
}

// Each bar becomes exactly one line break and empty pieces are kept: "a||b|" has three bars, so it
// gives "a", an empty line, "b" and a closing break.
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

// Three frames but one warning: the lookup must not be reported again on every frame.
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

// With no entries at all the label still falls back to its key, and the table's own message
// appears a single time.
TEST_F(LoadWordTest, EmptyTableShowsKeysInsteadOfBlanks) {
  SetSystemLanguage("zh");  // no resource at all
  MakeTable();
  pf::Label& label = MakeLabel("Txt_Start", "Start");
  step_frames(1);
  EXPECT_EQ(label.text(), "Start");
  EXPECT_EQ(log().count("没有此语言的预编译"), 1);
}

// A language file that gives no captions is said once, naming the file, with the count of
// captions that show their keys; the labels then say nothing each.
struct BadFileCase {
  const char* name;
  // Missing writes nothing and relies on the root being a fresh folder; only Text uses the text
  // field.
  enum { Missing, Directory, Text } kind;
  std::string text;
  std::string problem;  // after the file's name
};
// Keeps test output to the case name instead of the raw bytes of the struct.
void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.name; }

// A fixed seed and wrapping 32-bit arithmetic give the same bytes on every run, so a failure can
// be repeated.
std::string Garbage() {
  std::string g;
  uint32_t x = 12345;
  for (int i = 0; i < 200'000; ++i) {
    x = x * 1103515245u + 12345u;
    // Takes the top byte because the low bits of such a generator repeat quickly. The first step
    // gives x = 3554416254, whose top byte is 211.
    const char c = static_cast<char>(x >> 24);
    g += c == ':' ? ';' : c;  // no entry can come of it
  }
  return g;
}

class LoadWordBadFile : public LoadWordTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(LoadWordBadFile, SaysSoOnceNamingTheFile) {
  const BadFileCase& c = GetParam();
  const std::filesystem::path file = pf::resource_root() / "English.txt";
  // The file or folder has to be in place before MakeTable, which reads it at once.
  if (c.kind == BadFileCase::Directory) std::filesystem::create_directory(file);
  if (c.kind == BadFileCase::Text) WriteResource("English", c.text);
  SetSystemLanguage("en");
  MakeTable();
  std::vector<pf::Label*> labels;
  for (const std::string_view key : Caption::All)
    labels.push_back(&MakeLabel("Txt_" + std::string(key), std::string(key)));
  step_frames(2);
  for (size_t i = 0; i < labels.size(); ++i) EXPECT_EQ(labels[i]->text(), Caption::All[i]);
  // This object has no LoadWord and no frame is stepped before the check, so FillCaptionNow must
  // set the text, here the key, during the call itself.
  pf::Object& now = *scene().get(scene().create("Txt_Now"));
  now.add<pf::Label>();
  FillCaptionNow(now, Caption::Message);
  EXPECT_EQ(now.get<pf::Label>()->text(), "Message");

  // For the missing file this reads "language file", the path, " is missing; ", then the count. It
  // is compared as a prefix, so the line may go on to list keys.
  const std::string summary = "language file " + file.string() + c.problem +
                              std::to_string(Caption::All.size()) + " captions show their keys";
  int summaries = 0;
  int warnings = 0;
  for (const pf::LogLine& line : log().lines()) {
    if (line.level != pf::LogLevel::Warning) continue;
    ++warnings;
    summaries += line.text.rfind(summary, 0) == 0;
    EXPECT_EQ(line.text.find("no text for the key"), std::string::npos) << line.text;
    // The bound matters most for the ten-million-character line: a warning may not quote the
    // file's content at length.
    EXPECT_LT(line.text.size(), 400u) << line.text.substr(0, 400);
  }
  EXPECT_EQ(summaries, 1) << ::testing::PrintToString(log().texts());
  // Leaves room for a few other warnings beside the summary, but far fewer than one for each
  // label.
  EXPECT_LE(warnings, 5) << ::testing::PrintToString(log().texts());
}

// The last two files can be read but yield no entry, so their summary has just a colon after the
// name where the first two state a problem.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadWordBadFile,
    ::testing::Values(BadFileCase{"Missing", BadFileCase::Missing, "", " is missing; "},
                      BadFileCase{"Directory", BadFileCase::Directory, "", " is unreadable; "},
                      BadFileCase{"Garbage", BadFileCase::Text, Garbage(), ": "},
                      BadFileCase{"HugeLineWithoutColon", BadFileCase::Text, std::string(10'000'000, 'x'),
                                  ": "}),
    [](const ::testing::TestParamInfo<BadFileCase>& row) { return std::string(row.param.name); });

TEST_F(LoadWordTest, ACaptionTheFileLacksIsNamedInTheTablesOneLine) {
  WriteResource("English", "GameTitle:Candy Pinball\nLoading:Loading\n");
  SetSystemLanguage("en");
  MakeTable();
  const std::string file = (pf::resource_root() / "English.txt").string();
  // Two keys have texts, hence the size minus 2. The list of lacking keys is cut off partway
  // through a name, which keeps the line short however many are lacking.
  const std::string line = "language file " + file + ": " + std::to_string(Caption::All.size() - 2) +
                           " captions show their keys, which it lacks: FreeCoins, Privacy, MoreGames, Quit, Credit, "
                           "Candy, HiScore, StartValue, Fire, F…";
  EXPECT_TRUE(log().contains(line)) << ::testing::PrintToString(log().texts());
  log().clear();
  pf::Label& quit = MakeLabel("Txt_Quit", "Quit");
  pf::Label& title = MakeLabel("Txt_Title", "GameTitle");
  step_frames(1);
  EXPECT_EQ(quit.text(), "Quit");
  EXPECT_EQ(title.text(), "Candy Pinball");
  // Quit was already named in the table's line, so its label falls back silently, unlike NoSuchKey
  // above, which the label has to report itself.
  EXPECT_EQ(Warnings(), 0);
}

// No table exists to have named the key beforehand, so the warning comes with the label's own
// lookup.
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
  // The template's label has no text, and every spawn adds a new LoadWord, so the second build
  // passes only if filling happens per instance and the table outlasts the first screen.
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
