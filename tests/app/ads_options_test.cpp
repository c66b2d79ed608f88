/*
 * Runs app::parse_options over a table of argument lists and checks the error text and, where none
 * is expected, both ad options.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "options.h"

namespace {

TEST(AdsOptions, ProfilesAndPreviewsAreTakenAndAnythingElseIsRefused) {
  struct Case {
    std::vector<std::string> args;
    std::string ads;
    std::string show_ad;
    std::string error;
  };
  // An empty error marks arguments that must be accepted; the first row pins the defaults, the
  // last three the exact messages.
  const Case cases[] = {
      {{}, "fill", "", ""},
      {{"--ads", "none"}, "none", "", ""},
      {{"--ads", "offline", "--show-ad", "rewarded"}, "offline", "rewarded", ""},
      {{"--ads", "flaky", "--show-ad", "banner"}, "flaky", "banner", ""},
      {{"--ads", "Fill"}, "", "", "--ads needs fill, none, offline or flaky, not \"Fill\""},
      {{"--ads"}, "", "", "--ads needs fill, none, offline or flaky"},
      {{"--show-ad", "video"}, "", "", "--show-ad needs interstitial, rewarded or banner, not \"video\""},
  };
  for (const Case& c : cases) {
    const app::ParseResult r = app::parse_options(c.args);
    EXPECT_EQ(r.error, c.error) << c.args.size();
    // The option columns of refused rows are only filler, so they are not compared.
    if (!c.error.empty()) continue;
    EXPECT_EQ(r.options.ads, c.ads);
    EXPECT_EQ(r.options.show_ad, c.show_ad);
  }
}

}  // namespace
