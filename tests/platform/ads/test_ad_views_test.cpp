// The banner strip's text stays inside the strip for the sizes and units a banner has.
#include "test_ad_views.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/scene/object.h"
#include "platform/ui/fonts.h"
#include "platform/ui/label.h"
#include "platform/ui/ui_rect.h"
#include "support/headless_fixture.h"

namespace {

// One banner: its size as handed to BannerStrip and the ad unit text shown in it. Long units on
// narrow or low strips are the hard cases.
struct StripCase {
  int width, height;
  std::string unit;
};

class BannerStripLayout : public cptest::HeadlessTest, public ::testing::WithParamInterface<StripCase> {};

TEST_P(BannerStripLayout, TheTextFitsInsideTheStrip) {
  // Checked first, so that a machine without the font fails with this message and not with a
  // puzzling layout error.
  ASSERT_TRUE(pf::ui_font().has_value()) << "the UI font must be installed";
  const StripCase& c = GetParam();
  pf::ads::BannerStrip strip(scene(), {}, c.unit, c.width, c.height, false);
  pf::Object* root = find("TestAd_Banner");
  pf::Object* text = find("TestAd_BannerText");
  ASSERT_NE(root, nullptr);
  ASSERT_NE(text, nullptr);
  const pf::UiRect& r = *root->get<pf::UiRect>();
  const std::vector<pf::UiVertex>& mesh = text->get<pf::Label>()->mesh();
  ASSERT_FALSE(mesh.empty());
  // The limits start beyond any real coordinate and the wrong way round, so the first vertex
  // replaces them; the mesh was checked to be non-empty above.
  float lo_x = 1e9f, hi_x = -1e9f, lo_y = 1e9f, hi_y = -1e9f;
  for (const pf::UiVertex& v : mesh) {
    lo_x = std::min(lo_x, v.position.x), hi_x = std::max(hi_x, v.position.x);
    lo_y = std::min(lo_y, v.position.y), hi_y = std::max(hi_y, v.position.y);
  }
  // Glyph quads are relative to the text's centre, which is the strip's.
  EXPECT_GE(lo_y, -r.size().y / 2) << "the lower line is cut at the bottom";
  // The bounds are half the strip's size each way: on a strip 50 high, y must stay between -25 and
  // 25.
  EXPECT_LE(hi_y, r.size().y / 2);
  EXPECT_GE(lo_x, -r.size().x / 2);
  EXPECT_LE(hi_x, r.size().x / 2);
  // Text can be made to fit by shrinking it, so a lower limit on the font size keeps that from
  // passing.
  EXPECT_GE(text->get<pf::Label>()->font_size(), 8) << "still readable";
}

INSTANTIATE_TEST_SUITE_P(Sizes, BannerStripLayout,
                         ::testing::Values(StripCase{460, 50, "direct-app/candy-banner-7f31"},
                                           StripCase{640, 50, "ca-app-pub-3940256099942544/6300978111"},
                                           StripCase{320, 40, "direct-app/candy-banner-7f31"},
                                           StripCase{460, 90, "unit"}));

}  // namespace
