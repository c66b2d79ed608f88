/*
 * Feeds argument lists to app::parse_options and compares the error text and the options that come
 * back. An empty error means the command line was accepted, and the options are compared only for
 * such lines. Refusals are kept in tables with their exact wording, so changing a message in the
 * parser means changing its row here. The last test ties the usage text to the parser, so that an
 * option listed there is also one the parser knows.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "options.h"

namespace {

TEST(Options, GoodCommandLines) {
  auto r = app::parse_options({"--headless", "--frames", "120", "--screenshot", "shot.png", "--seed", "7",
                               "--data-dir", "saves", "--lang", "zh_TW", "--resources", "res"});
  // Fatal, unlike the checks below: after a refusal the option values would only add misleading
  // failures.
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.options.resources, "res");
  EXPECT_TRUE(r.options.headless);
  EXPECT_EQ(r.options.frames, 120u);
  EXPECT_EQ(r.options.screenshot, "shot.png");
  EXPECT_EQ(r.options.seed, 7u);
  EXPECT_EQ(r.options.data_dir, "saves");
  EXPECT_EQ(r.options.lang, "zh_TW");

  // An empty command line is valid and yields the defaults. The frame count stays unset rather
  // than 0, so "not given" can be told from a given number.
  auto none = app::parse_options({});
  EXPECT_EQ(none.error, "");
  EXPECT_FALSE(none.options.headless);
  EXPECT_FALSE(none.options.frames.has_value());
  EXPECT_EQ(none.options.seed, 1u);
  EXPECT_EQ(none.options.resources, "");  // the usual search
  EXPECT_NE(app::parse_options({"--resources"}).error, "");

  // The largest frame count accepted, 2^31 - 1; the table of bad lines below holds the refusal of
  // 2147483648.
  EXPECT_EQ(app::parse_options({"--frames", "2147483647"}).options.frames, 2147483647u);

  auto lab = app::parse_options({"--launch-lab"});
  EXPECT_TRUE(lab.options.launch_lab);
  EXPECT_TRUE(lab.options.headless);  // the lab never opens a window
  // Zero can only mean that the option was left out, since an explicit "--jobs 0" is refused.
  EXPECT_EQ(lab.options.jobs, 0u);    // all cores
  EXPECT_EQ(app::parse_options({"--launch-lab", "--jobs", "3"}).options.jobs, 3u);
  EXPECT_EQ(lab.options.board, "candy");
  EXPECT_EQ(app::parse_options({"--launch-lab", "--board", "score"}).options.board, "score");
  EXPECT_EQ(app::parse_options({"--board", "candy", "--launch-lab"}).options.board, "candy");
}

TEST(Options, BadCommandLinesSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // A missing value gives the short message, a bad one is quoted back. The range appears only when
  // the text is all digits but out of bounds: "--jobs 0" names 1 to 1024, "--jobs two" does not.
  // An empty value counts as missing for --lang, but is quoted as "" for --board.
  const Case cases[] = {
      {{"--frames"}, "--frames needs a whole number"},
      {{"--frames", "ten"}, "--frames needs a whole number, not \"ten\""},
      {{"--frames", "-5"}, "--frames needs a whole number, not \"-5\""},
      {{"--frames", "12x"}, "--frames needs a whole number, not \"12x\""},
      {{"--seed", "99999999999999999999999"}, "--seed needs a whole number, not \"99999999999999999999999\""},
      {{"--jobs", "0"}, "--jobs needs a whole number from 1 to 1024, not \"0\""},
      {{"--jobs", "two"}, "--jobs needs a whole number, not \"two\""},
      {{"--frames", "3000000000"}, "--frames needs a whole number from 0 to 2147483647, not \"3000000000\""},
      {{"--frames", "2147483648"}, "--frames needs a whole number from 0 to 2147483647, not \"2147483648\""},
      {{"--frames", "99999999999999999999999"},
       "--frames needs a whole number from 0 to 2147483647, not \"99999999999999999999999\""},
      {{"--frames", "+5"}, "--frames needs a whole number, not \"+5\""},
      {{"--data-dir"}, "--data-dir needs a path"},
      {{"--lang", ""}, "--lang needs a value"},
      {{"--fullscreen"}, "unknown option \"--fullscreen\""},
      {{"--launch-lab", "--board"}, "--board needs candy or score"},
      {{"--launch-lab", "--board", "pinball"}, "--board needs candy or score, not \"pinball\""},
      {{"--launch-lab", "--board", "SCORE"}, "--board needs candy or score, not \"SCORE\""},
      {{"--launch-lab", "--board", ""}, "--board needs candy or score, not \"\""},
  };
  for (const Case& c : cases) {
    // The last argument labels a failure; back() needs a non-empty list, which every row has.
    EXPECT_EQ(app::parse_options(c.args).error, c.error) << c.args.back();
  }
}

}  // namespace

namespace {

TEST(AutoplayOptions, GamesAndCountsAreTakenAndAnythingElseIsRefused) {
  struct Case {
    std::vector<std::string> args;
    std::string autoplay;
    std::optional<uint64_t> games;
    std::string error;
  };
  // The third row puts --games first, so whether --autoplay is present can be judged only once the
  // whole line is read. In refused rows the two middle values are placeholders.
  const Case cases[] = {
      {{"--autoplay", "candy"}, "candy", std::nullopt, ""},
      {{"--autoplay", "score", "--games", "3"}, "score", 3, ""},
      {{"--games", "2", "--autoplay", "candy"}, "candy", 2, ""},
      {{"--autoplay", "Candy"}, "", std::nullopt, "--autoplay needs candy or score, not \"Candy\""},
      {{"--autoplay"}, "", std::nullopt, "--autoplay needs candy or score"},
      {{"--autoplay", "candy", "--games", "0"}, "", std::nullopt,
       "--games needs a whole number from 1 to 100000, not \"0\""},
      {{"--autoplay", "candy", "--games", "two"}, "", std::nullopt, "--games needs a whole number, not \"two\""},
      {{"--games", "4"}, "", std::nullopt, "--games needs --autoplay"},
  };
  for (const Case& c : cases) {
    const app::ParseResult r = app::parse_options(c.args);
    // Rows often share their first argument, so the argument count is printed too.
    EXPECT_EQ(r.error, c.error) << c.args.front() << " " << c.args.size();
    if (!c.error.empty()) continue;
    EXPECT_EQ(r.options.autoplay, c.autoplay);
    // An unset optional equals only another unset one, so a silent default count would fail the
    // first row.
    EXPECT_EQ(r.options.games, c.games);
  }
}

TEST(Options, VerboseIsOffUnlessAskedForByEitherSpelling) {
  struct Case {
    std::vector<std::string> args;
    bool verbose;
    std::string error;
  };
  // Both spellings must match whole: "-vv" is not two flags, and "--verbose=1" is not a flag with
  // a value.
  const Case cases[] = {
      {{}, false, ""},
      {{"--headless"}, false, ""},
      {{"-v"}, true, ""},
      {{"--verbose"}, true, ""},
      {{"--headless", "-v", "--frames", "3"}, true, ""},
      {{"--script", "s.txt", "--verbose"}, true, ""},
      {{"--launch-lab", "-v"}, true, ""},
      {{"-vv"}, false, "unknown option \"-vv\""},
      {{"--verbose=1"}, false, "unknown option \"--verbose=1\""},
  };
  for (const Case& c : cases) {
    const app::ParseResult r = app::parse_options(c.args);
    // The first row has no arguments, and back() on an empty vector is undefined.
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.back());
    EXPECT_EQ(r.error, c.error);
    if (c.error.empty()) {
      EXPECT_EQ(r.options.verbose, c.verbose);
    }
  }
  EXPECT_NE(app::usage().find("\n  -v, --verbose "), std::string::npos);
}

TEST(Usage, EveryOptionHasItsOwnLine) {
  const std::string text = app::usage();
  // Each option is parsed alone, so those needing a value still fail; only an "unknown option"
  // error counts against them.
  for (const char* option : {"--headless", "--frames", "--screenshot", "--seed", "--data-dir", "--resources", "--lang",
                             "--ads", "--show-ad", "--autoplay", "--games", "--launch-lab", "--script", "--help"}) {
    // The newline and indent exclude mentions inside another option's description, and the
    // trailing space excludes longer names with the same beginning.
    EXPECT_NE(text.find("\n  " + std::string(option) + " "), std::string::npos) << option;
    // And the parser takes what the text offers.
    EXPECT_EQ(app::parse_options({option}).error.find("unknown option"), std::string::npos) << option;
  }
}

}  // namespace
