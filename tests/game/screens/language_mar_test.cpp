// The language table: which resource it loads, and how a resource's lines become entries.
#include "game/screens/language_mar.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "game/screens/caption_keys.h"
#include "game/screens/language_fixture.h"
#include "platform/device/device.h"

namespace {

using Table = std::map<std::string, std::string, std::less<>>;

// One row of the parser test: the file text goes in; the entries, the echoed info lines and the
// number of warnings must come out. The entries are compared as a sorted map, so only info_lines
// checks the order in which the lines were read.
struct ParseCase {
  const char* name;
  std::string text;
  Table table;
  std::vector<std::string> info_lines;  // the "Key:..Value:.." lines, in order
  // Counts the complaints about single lines. The summary of lacking captions is left out of it,
  // since these small files lack captions whatever their lines hold.
  int warnings;
};
// gtest finds this overload by argument-dependent lookup and prints the row's name for a failed
// case instead of the bytes of the struct.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class LanguageParse : public cptest::LanguageTest, public ::testing::WithParamInterface<ParseCase> {};

// The file and the system language must be in place before MakeTable, because the table is loaded
// while it is made: the entries are compared without a frame in between.
TEST_P(LanguageParse, LinesBecomeEntries) {
  const ParseCase& c = GetParam();
  WriteResource("English", c.text);
  SetSystemLanguage("en_US");
  const LanguageMar& table = MakeTable();
  EXPECT_EQ(table.Dict(), c.table);

  std::vector<std::string> info;
  int warnings = 0;
  for (const pf::LogLine& line : log().lines()) {
    // Only info lines that start with "Key:" are collected, so other info output cannot upset the
    // ordered comparison below.
    if (line.level == pf::LogLevel::Info && line.text.rfind("Key:", 0) == 0) info.push_back(line.text);
    if (line.level == pf::LogLevel::Warning && !cptest::IsCaptionSummary(line.text)) ++warnings;
  }
  EXPECT_EQ(info, c.info_lines);
  EXPECT_EQ(warnings, c.warnings);
}

// The key ends at the first colon and the text at the second, so "Time:12:30 today" gives Time the
// text 12 and drops the rest. In the two rows with many bad lines, five of them give four
// warnings: three are echoed one by one and a fourth counts the others.
INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageParse,
    ::testing::Values(
        ParseCase{"KeyColonText",
                  "Start:Go\nQuit:Bye",
                  {{"Start", "Go"}, {"Quit", "Bye"}},
                  {"Key:StartValue:Go", "Key:QuitValue:Bye"},
                  0},
        ParseCase{"SecondColonCutsTheText", "Time:12:30 today", {{"Time", "12"}}, {"Key:TimeValue:12"}, 0},
        ParseCase{"ColonAtTheEndGivesEmptyText",
                  "Blank:\nNext:x",
                  {{"Blank", ""}, {"Next", "x"}},
                  {"Key:BlankValue:", "Key:NextValue:x"},
                  0},
        ParseCase{"EmptyLinesAndTrailingLineFeedAreSkipped",
                  "\n\nA:1\n\n\nB:2\n",
                  {{"A", "1"}, {"B", "2"}},
                  {"Key:AValue:1", "Key:BValue:2"},
                  0},
        ParseCase{"CarriageReturnStaysAtTheEnd",
                  "A:1\r\nB:2\r\n",
                  {{"A", "1\r"}, {"B", "2\r"}},
                  {"Key:AValue:1\r", "Key:BValue:2\r"},
                  0},
        ParseCase{"Utf8TextsAndBars",
                  "GameTitle:糖果彈珠台\nFireHint:按住蓄力|放開發射",
                  {{"GameTitle", "糖果彈珠台"}, {"FireHint", "按住蓄力|放開發射"}},
                  {"Key:GameTitleValue:糖果彈珠台", "Key:FireHintValue:按住蓄力|放開發射"},
                  0},
        ParseCase{"ByteOrderMarkIsNotPartOfTheFirstKey",
                  "\xEF\xBB\xBF"
                  "A:1",
                  {{"A", "1"}},
                  {"Key:AValue:1"},
                  0},
        ParseCase{
            "LineWithoutColonIsSkippedWithAWarning", "no colon here\nA:1", {{"A", "1"}}, {"Key:AValue:1"}, 1},
        ParseCase{"RepeatedKeyKeepsTheFirstWithAWarning",
                  "A:first\nA:second",
                  {{"A", "first"}},
                  {"Key:AValue:first"},
                  1},
        ParseCase{"EmptyResource", "", {}, {}, 0},
        // Garbage is echoed a few lines, then counted in one.
        ParseCase{"ManyLinesWithoutColonAreCounted",
                  "junk\njunk\njunk\njunk\njunk\nA:1",
                  {{"A", "1"}},
                  {"Key:AValue:1"},
                  4},
        ParseCase{
            "ManyRepeatedKeysAreCounted", "A:1\nA:2\nA:3\nA:4\nA:5\nA:6", {{"A", "1"}}, {"Key:AValue:1"}, 4}),
    [](const ::testing::TestParamInfo<ParseCase>& row) { return std::string(row.param.name); });

struct ChoiceCase {
  const char* name;
  const char* system;  // the --lang code
  // The language whose table is loaded when the system language does not select one itself, as for
  // zh_CN, en_GB and fr_FR in the rows below.
  pf::Language template_default;
  const char* loaded;  // the resource whose table is in use
  // The mode follows the device's language and not the table that was loaded:
  // EnglishTakesTheDefault loads ChineseTraditional and still expects 1.
  int32_t language_mode;
};
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class LanguageChoice : public cptest::LanguageTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(LanguageChoice, SystemLanguagePicksTheResourceAndTheMode) {
  const ChoiceCase& c = GetParam();
  // Each file holds its own name, so the text under Which tells which one was opened.
  // ChineseSimplified is written too, to show that it is passed over even when it exists: zh_CN
  // with an English default must load English.
  for (const char* name : {"ChineseTraditional", "Chinese", "English", "ChineseSimplified"})
    WriteResource(name, std::string("Which:") + name + "\n");
  SetSystemLanguage(c.system);
  LanguageMar& table = MakeTable(c.template_default);
  EXPECT_EQ(LanguageMar::Instance(engine()), &table);
  EXPECT_EQ(table.GetTest("Which"), std::optional<std::string>(c.loaded));
  // After a fallback the table reports the language it loaded, not the one the system asked for.
  EXPECT_EQ(pf::language_name(table.CurrentLanguage()), c.loaded);
  EXPECT_EQ(LanguageModeFor(engine().device->system_language().language), c.language_mode);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageChoice,
    ::testing::Values(
        ChoiceCase{"Taiwan", "zh_TW.UTF-8", pf::Language::English, "ChineseTraditional", 0},
        ChoiceCase{"TraditionalWhateverTheDefault", "zh_TW", pf::Language::Chinese, "ChineseTraditional", 0},
        ChoiceCase{"HongKongScriptTag", "zh-Hant-HK", pf::Language::English, "ChineseTraditional", 0},
        ChoiceCase{"GenericChinese", "zh", pf::Language::English, "Chinese", 0},
        ChoiceCase{"SimplifiedChineseTakesTheDefault", "zh_CN", pf::Language::English, "English", 1},
        ChoiceCase{"EnglishTakesTheDefault", "en_GB", pf::Language::ChineseTraditional, "ChineseTraditional", 1},
        ChoiceCase{"OtherTakesTheDefault", "fr_FR", pf::Language::English, "English", 1}),
    [](const ::testing::TestParamInfo<ChoiceCase>& row) { return std::string(row.param.name); });

class LanguageTable : public cptest::LanguageTest {};

// The English file next to the missing one must not step in for it. GetTest then gives nullopt,
// which callers can tell from a key with an empty text.
TEST_F(LanguageTable, MissingResourceWarnsAndLeavesTheTableEmpty) {
  WriteResource("English", "Start:Go\n");
  SetSystemLanguage("zh_TW");  // no ChineseTraditional file
  const LanguageMar& table = MakeTable();
  EXPECT_TRUE(table.Dict().empty());
  EXPECT_EQ(table.GetTest("Start"), std::nullopt);
  EXPECT_EQ(log().count("没有此语言的预编译"), 1);
  // Then once in English, naming the file.
  const std::string file = (pf::resource_root() / "ChineseTraditional.txt").string();
  EXPECT_TRUE(log().contains("language file " + file + " is missing; " + std::to_string(Caption::All.size()) +
                             " captions show their keys"))
      << ::testing::PrintToString(log().texts());
  // Two warnings in all, however many captions there are: a missing file must not add one for
  // each. Each comparison adds 0 or 1 to the sum.
  int warnings = 0;
  for (const pf::LogLine& line : log().lines()) warnings += line.level == pf::LogLevel::Warning;
  EXPECT_EQ(warnings, 2);
}

// Three bad lines stand before the good one: ten million x, 79 y followed by multi-byte
// characters, and a line of control bytes and broken UTF-8. Start must still load, so a bad line
// costs only itself.
TEST_F(LanguageTable, SkippedLinesAreEchoedCut) {
  const std::string line(10'000'000, 'x');
  // A cut must not split a character: 79 bytes, then a three-byte one.
  WriteResource("English",
                line + "\n" + std::string(79, 'y') + "語言\xFF\n\x1B[2Jclear\tscreen\xFF\r\nStart:Go\n");
  SetSystemLanguage("en");
  const LanguageMar& table = MakeTable();
  EXPECT_EQ(table.GetTest("Start"), std::optional<std::string>("Go"));
  const std::string file = (pf::resource_root() / "English.txt").string();
  const std::string head = "language file " + file + ": a line without a colon is skipped: \"";
  // The echo holds at most 80 bytes of the line, then an ellipsis. Here each character is one
  // byte, so exactly 80 x remain.
  EXPECT_TRUE(log().contains(head + std::string(80, 'x') + "…\"")) << ::testing::PrintToString(log().texts());
  // Byte 80 would be the first of the three bytes of the next character, so the cut falls back to
  // 79 and leaves that character out whole.
  EXPECT_TRUE(log().contains(head + std::string(79, 'y') + "…\"")) << ::testing::PrintToString(log().texts());
  // Nothing that would act on a terminal, nothing that is not UTF-8.
  EXPECT_TRUE(log().contains(head + "?[2Jclear?screen\uFFFD?\"")) << ::testing::PrintToString(log().texts());
}

TEST_F(LanguageTable, InstanceIsGoneWithItsObject) {
  WriteResource("English", "Start:Go\n");
  SetSystemLanguage("en");
  MakeTable();
  ASSERT_NE(LanguageMar::Instance(engine()), nullptr);
  // One frame passes between the destroy and the check, so nothing is asked here about what
  // Instance gives in between. Afterwards it must be null and not a pointer to the dead component.
  scene().destroy(*scene().find("LanguageMar"));
  step_frames(1);
  EXPECT_EQ(LanguageMar::Instance(engine()), nullptr);
}

TEST_F(LanguageTable, TableOutlivesScreenChanges) {
  WriteResource("English", "Start:Go\n");
  SetSystemLanguage("en");
  LanguageMar& table = MakeTable();
  scene().destroy_screen_objects();
  step_frames(1);
  // The address is compared as well as the text, so a reference to the table taken before a screen
  // change can still be used after it.
  EXPECT_EQ(LanguageMar::Instance(engine()), &table);
  EXPECT_EQ(table.GetTest("Start"), std::optional<std::string>("Go"));
}

}  // namespace
