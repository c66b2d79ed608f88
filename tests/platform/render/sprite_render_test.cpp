/*
 * Draws small scenes in software and checks the pictures, first by probing single pixels and later
 * by comparing whole frames and files. The base fixture writes two sprites as PNG files, the tests
 * place them as world sprites or interface images, and the scene is then drawn to a texture, to a
 * PNG or through an OffscreenPictures object that keeps its uploads from one picture to the next.
 * Pixels are read with y counted from the bottom, so in a 640 x 960 picture a probe's numbers are
 * canvas coordinates. The tests on kept uploads take a fresh render, or a second picture of the
 * same scene, as their reference.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>
#include <numbers>

#include "platform/core/log.h"
#include "platform/render/screenshot.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "render_fixture.h"

namespace pf::test {
namespace {

constexpr Color kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};
// Black is what a pixel shows where nothing was drawn, so no sprite here uses it; grey sets a
// background apart from the black bars.
constexpr Color kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255}, kGrey{90, 90, 90, 255};

class SpriteRender : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    // 40 x 20: red lower left, green lower right, blue upper left, white upper right.
    write_sprite("Sprites/Test/Quads", 40, 20, [](int x, int y) {
      if (y < 10) return x < 20 ? kRed : kGreen;
      return x < 20 ? kBlue : kWhite;
    });
    write_sprite("Sprites/Test/White", 4, 4, [](int, int) { return kWhite; });
  }

  // Draws the 40 x 20 picture at 80 x 40, so each coloured quarter covers 40 x 20 canvas units
  // around the given centre. The rotation is in radians.
  Object& quads(Vec2 at, float rotation = 0) {
    Object& o = object_at("Quads", at);
    o.set_rotation_z(rotation);
    o.add<SpriteRenderer>(SpriteDef{.sprite = "Sprites/Test/Quads", .size = {80, 40}});
    return o;
  }
};

TEST_F(SpriteRender, PngShowsTheSpriteAtItsPlaceTheRightWayUp) {
  quads({200, 300});
  const auto file = root_ / "shot.png";
  ASSERT_TRUE(render_to_png(scene_, ui_, file));
  const auto shot = read_png(file);
  ASSERT_NE(shot, nullptr);
  ASSERT_EQ(shot->width(), 640);
  ASSERT_EQ(shot->height(), 960);
  // The sprite covers x 160 to 240 and y 280 to 320. (180, 290) is 20 left of the centre and 10
  // below it, the middle of the red quarter.
  EXPECT_EQ(shot->get_pixel(180, 290), kRed);
  EXPECT_EQ(shot->get_pixel(220, 290), kGreen);
  EXPECT_EQ(shot->get_pixel(180, 310), kBlue);
  EXPECT_EQ(shot->get_pixel(220, 310), kWhite);
  // 80 x 40 centred on (200, 300), nothing beyond.
  EXPECT_EQ(shot->get_pixel(162, 283), kRed);
  EXPECT_EQ(shot->get_pixel(238, 317), kWhite);
  EXPECT_EQ(shot->get_pixel(155, 300), kBlack);
  EXPECT_EQ(shot->get_pixel(245, 300), kBlack);
  EXPECT_EQ(shot->get_pixel(200, 325), kBlack);
  EXPECT_EQ(shot->get_pixel(200, 275), kBlack);
}

TEST_F(SpriteRender, RotationTurnsCounterClockwise) {
  // The turn takes an offset (x, y) from the centre to (-y, x): the middle of red at (-20, -10)
  // goes to (10, -20), which is canvas (210, 280).
  quads({200, 300}, std::numbers::pi_v<float> / 2);
  const auto shot = render_to_texture(scene_, ui_);
  ASSERT_NE(shot, nullptr);
  // A quarter turn left: the lower-left quarter ends lower right, the upper left lower left.
  EXPECT_EQ(shot->get_pixel(210, 280), kRed);
  EXPECT_EQ(shot->get_pixel(190, 280), kBlue);
  EXPECT_EQ(shot->get_pixel(210, 320), kGreen);
  EXPECT_EQ(shot->get_pixel(190, 320), kWhite);
  // Now 40 wide and 80 tall.
  EXPECT_EQ(shot->get_pixel(230, 300), kBlack);
  // (195, 335) is 35 above the centre: outside the unturned sprite, whose half height is 20, and
  // inside the turned one, whose half height is 40.
  EXPECT_EQ(shot->get_pixel(195, 335), kWhite);
  EXPECT_EQ(shot->get_pixel(205, 335), kGreen);
}

// The same scene drawn into outputs of several shapes: every canvas point lands where the
// letterbox puts it, the bars stay black and nothing spills into them.
struct OutputCase {
  const char* what;
  int w, h;
};

class Letterboxed : public SpriteRender, public ::testing::WithParamInterface<OutputCase> {};

TEST_P(Letterboxed, CanvasPointsLandWhereTheLetterboxSays) {
  const OutputCase& c = GetParam();
  // The grey fills the whole canvas below everything else, so a probe can tell canvas from bar.
  object_at("Background", {320, 480})
      .add<SpriteRenderer>(SpriteDef{.size = {640, 960}, .order = -100, .tint = kGrey});
  quads({200, 300});
  // Half of this one lies left of the canvas.
  object_at("Edge", {0, 700})
      .add<SpriteRenderer>(SpriteDef{.sprite = "Sprites/Test/White", .size = {80, 80}});

  const auto shot = render_to_texture(scene_, ui_, c.w, c.h);
  ASSERT_NE(shot, nullptr);
  const Viewport v = letterbox(c.w, c.h);
  // Window rows count down while get_pixel counts up, so the row is flipped: with a height of 960,
  // window row 670 is read at 960 - 1 - 670 = 289.
  auto at = [&](Vec2 canvas) {
    const Vec2 w = canvas_to_window(v, canvas);
    return shot->get_pixel(int(w.x), c.h - 1 - int(w.y));
  };
  EXPECT_EQ(at({180, 290}), kRed);
  EXPECT_EQ(at({220, 290}), kGreen);
  EXPECT_EQ(at({180, 310}), kBlue);
  EXPECT_EQ(at({220, 310}), kWhite);
  EXPECT_EQ(at({20, 700}), kWhite);
  EXPECT_EQ(at({600, 50}), kGrey);
  EXPECT_EQ(at({5, 5}), kGrey);
  EXPECT_EQ(at({635, 955}), kGrey);
  // The probes below sit outside the viewport, so they make sense only where there is a bar; an
  // output with the canvas's own shape skips both blocks.
  if (v.x > 0) {
    EXPECT_EQ(shot->get_pixel(v.x - 5, c.h - 1 - (v.y + v.h / 2)), kBlack) << "left bar";
    EXPECT_EQ(shot->get_pixel(v.x - 5, c.h / 2), kBlack) << "the sprite over the edge stays out of the bar";
    EXPECT_EQ(shot->get_pixel(c.w - 3, c.h / 2), kBlack) << "right bar";
  }
  if (v.y > 0) {
    EXPECT_EQ(shot->get_pixel(c.w / 2, 2), kBlack) << "bottom bar";
    EXPECT_EQ(shot->get_pixel(c.w / 2, c.h - 3), kBlack) << "top bar";
  }
}

// 1280 x 960 and 1280 x 720 are wider than the 2:3 canvas and get side bars, 640 x 1400 is taller
// and gets bars above and below; the other two match its shape.
INSTANTIATE_TEST_SUITE_P(Outputs, Letterboxed,
                         ::testing::Values(OutputCase{"canvas", 640, 960}, OutputCase{"wide", 1280, 960},
                                           OutputCase{"tall", 640, 1400}, OutputCase{"half", 320, 480},
                                           OutputCase{"landscape", 1280, 720}),
                         [](const auto& row) { return std::string(row.param.what); });

// Two things drawn over the same spot at (320, 480): which colour is seen.
class DrawOrder;
// The case names DrawOrder only by reference, so the forward declaration is enough; the class in
// turn needs OrderCase as its parameter type.
struct OrderCase {
  const char* what;
  std::function<void(DrawOrder&)> build;
  Color seen;
};

class DrawOrder : public SpriteRender, public ::testing::WithParamInterface<OrderCase> {
 public:
  Scene& scene() { return scene_; }
  // No sprite is named, so the rectangle is filled with the tint alone.
  void sprite(Color tint, int order) {
    object_at("Sprite", {320, 480})
        .add<SpriteRenderer>(SpriteDef{.size = {50, 50}, .order = order, .tint = tint});
  }
  // A child's place is relative to its parent, so it gets no offset and still covers (320, 480).
  Object& image(Color color, int order, Object* parent = nullptr) {
    Object& o = control("Image", parent ? Vec2{} : Vec2{320, 480}, {50, 50}, order, parent);
    o.add<Image>(ImageDef{.color = color});
    return o;
  }
};

TEST_P(DrawOrder, TopmostIsSeen) {
  GetParam().build(*this);
  const auto shot = render_to_texture(scene_, ui_);
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->get_pixel(320, 480), GetParam().seen);
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawOrder,
                         ::testing::Values(OrderCase{"ui_over_world",
                                                     [](DrawOrder& f) {
                                                       // Order does not count between interface and world:
                                                       // an image at -5 still hides a sprite at 100.
                                                       f.image(kGreen, -5);
                                                       f.sprite(kRed, 100);
                                                     },
                                                     kGreen},
                                           OrderCase{"sprite_higher_order",
                                                     [](DrawOrder& f) {
                                                       f.sprite(kRed, 1);
                                                       f.sprite(kGreen, 0);
                                                     },
                                                     kRed},
                                           OrderCase{"sprite_later_created",
                                                     [](DrawOrder& f) {
                                                       f.sprite(kRed, 0);
                                                       f.sprite(kGreen, 0);
                                                     },
                                                     kGreen},
                                           OrderCase{"image_higher_order",
                                                     [](DrawOrder& f) {
                                                       f.image(kRed, 2);
                                                       f.image(kGreen, 1);
                                                     },
                                                     kRed},
                                           OrderCase{"image_later_created",
                                                     [](DrawOrder& f) {
                                                       f.image(kRed, 0);
                                                       f.image(kGreen, 0);
                                                     },
                                                     kGreen},
                                           OrderCase{"child_over_parent",
                                                     [](DrawOrder& f) {
                                                       Object& parent = f.image(kRed, 0);
                                                       f.image(kGreen, 0, &parent);
                                                     },
                                                     kGreen},
                                           OrderCase{"hidden_image",
                                                     [](DrawOrder& f) {
                                                       f.image(kRed, 0);
                                                       f.image(kGreen, 1).set_shown(false);
                                                     },
                                                     kRed},
                                           OrderCase{"child_of_hidden_parent",
                                                     [](DrawOrder& f) {
                                                       f.image(kRed, 0);
                                                       // The panel draws nothing itself; hiding it must
                                                       // take out the child, which would otherwise win with
                                                       // order 1 over 0.
                                                       Object& parent = *f.scene().create("Panel");
                                                       parent.set_local_position({320, 480, 0});
                                                       f.image(kGreen, 1, &parent);
                                                       parent.set_shown(false);
                                                     },
                                                     kRed},
                                           OrderCase{"hidden_sprite",
                                                     [](DrawOrder& f) {
                                                       f.sprite(kRed, 0);
                                                       f.sprite(kGreen, 1);
                                                       // back() is the newest object, the green sprite, so
                                                       // this must come right after its creation.
                                                       f.scene().objects().back()->set_shown(false);
                                                     },
                                                     kRed}),
                         [](const auto& row) { return std::string(row.param.what); });

TEST_F(SpriteRender, TintMultipliesTheSprite) {
  object_at("Tinted", {100, 100})
      .add<SpriteRenderer>(
          SpriteDef{.sprite = "Sprites/Test/Quads", .size = {80, 40}, .tint = {255, 128, 0, 255}});
  const auto shot = render_to_texture(scene_, ui_);
  // Each channel is multiplied as a fraction of 255: white gives the tint itself, and green gives
  // 255 * 128 / 255 = 128 with no red. The 128 may be rounded on the way, hence near; the red part
  // has only 255 and 0 and is compared exactly.
  EXPECT_TRUE(near(shot->get_pixel(120, 110), {255, 128, 0, 255})) << "white part";
  EXPECT_EQ(shot->get_pixel(80, 90), kRed);
  EXPECT_TRUE(near(shot->get_pixel(120, 90), {0, 128, 0, 255})) << "green part";
}

TEST_F(SpriteRender, MissingSpritesAreOneWarningEachAndDrawNothing) {
  object_at("Ghost", {100, 100}).add<SpriteRenderer>(SpriteDef{.sprite = "Sprites/Gone", .size = {50, 50}});
  control("Icon", {300, 300}, {50, 50}).add<Image>(ImageDef{.sprite = "Sprites/Nope"});
  // The capture starts after both components are added, so the counts cover what the three frames
  // log. A warning per frame would give 3.
  LogCapture log;
  for (int frame = 0; frame < 3; ++frame) {
    const auto shot = render_to_texture(scene_, ui_);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->get_pixel(100, 100), kBlack);
    EXPECT_EQ(shot->get_pixel(300, 300), kBlack);
  }
  int gone = 0, nope = 0;
  for (const auto& line : log.lines()) {
    gone += line.text.find("Sprites/Gone") != std::string::npos;
    nope += line.text.find("Sprites/Nope") != std::string::npos;
  }
  EXPECT_EQ(gone, 1);
  EXPECT_EQ(nope, 1);
}

TEST_F(SpriteRender, UnwritablePngIsAnErrorLine) {
  quads({200, 300});
  LogCapture log;
  EXPECT_FALSE(render_to_png(scene_, ui_, root_ / "no-such-folder" / "shot.png"));
  EXPECT_FALSE(render_to_png(scene_, ui_, root_ / "empty.png", 0, 960));
  EXPECT_TRUE(log.contains_substring("could not be written"));
  EXPECT_TRUE(log.contains_substring("is empty"));
}

}  // namespace
}  // namespace pf::test

namespace pf::test {
namespace {

// The PNG is drawn band by band; it must be the very frame drawn whole, pixel for pixel,
// including what straddles a band's edge (rows 64, 128, ... from the top).
TEST_F(SpriteRender, BandedPngIsTheWholeFrameExactly) {
  // Neighbouring pixels differ, so a shift of one row or column shows up. The largest values, 8 *
  // 29 = 232 and 2 * 89 = 178, fit a byte, and alpha 200 brings blending into the comparison.
  write_sprite("Sprites/Test/Stripes", 30, 90, [](int x, int y) {
    return Color{static_cast<uint8_t>(8 * x), static_cast<uint8_t>(2 * y), static_cast<uint8_t>(x ^ y), 200};
  });
  for (int k = 0; k < 6; ++k) {
    // For k = 0 the centre is at 960 - 64 - 0.5 = 895.5, just below the band edge at 896, and each
    // further sprite sits at the next edge down. The half unit also puts the borders of the
    // unturned ones on pixel centres (895.5 - 65 = 830.5), where the smallest difference in
    // rounding between band and whole frame would change which pixels are covered.
    Object& o = object_at("Stripes", {60.0f + 100 * k, 960.0f - 64 * (k + 1) - 0.5f});
    o.set_rotation_z(k % 2 ? 0.4f * k : 0.0f);
    o.add<SpriteRenderer>(SpriteDef{.sprite = "Sprites/Test/Stripes", .size = {45, 130}});
  }
  quads({320, 896});  // across the first band's lower edge
  quads({320, 2}, 0.7f);  // the bottom rows, in the last band
  const auto file = root_ / "banded.png";
  ASSERT_TRUE(render_to_png(scene_, ui_, file));
  const auto banded = read_png(file);
  const auto whole = render_to_texture(scene_, ui_);
  ASSERT_NE(banded, nullptr);
  ASSERT_NE(whole, nullptr);
  ASSERT_EQ(banded->width(), whole->width());
  ASSERT_EQ(banded->height(), whole->height());
  int differing = 0;
  for (size_t i = 0; i < whole->pixels().size(); ++i) differing += banded->pixels()[i] != whole->pixels()[i];
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(whole->get_pixel(300, 880), kRed);  // the scene really is on the picture
}

// Reads in binary so that the bytes compare as written. A file that cannot be opened gives an
// empty string, and two of those would look equal; that is why the test below rejects an empty
// first file.
std::string file_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Pictures of one scene in a row: a later one draws from the uploads the earlier ones made,
// and shows exactly what a fresh renderer would.
TEST_F(SpriteRender, LaterPictureOfAStillSceneIsTheSameAndUploadsNothing) {
  quads({200, 900});  // in the first band
  quads({400, 40}, 0.3f);  // in the last: the first band's upload must outlive the bands between
  Object& white = object_at("White", {320, 480});
  white.add<SpriteRenderer>(SpriteDef{.sprite = "Sprites/Test/White", .size = {30, 30}});
  // One object is kept for all pictures of the run, while render_to_png further down starts afresh
  // and serves as the reference.
  OffscreenPictures pictures(scene_, ui_);
  ASSERT_TRUE(pictures.write_png(root_ / "first.png"));
  const uint64_t first_uploads = pictures.upload_count();
  // Two different sprites are shown, so there are at least two uploads; both quads use the same
  // picture.
  EXPECT_GE(first_uploads, 2u);
  ASSERT_TRUE(pictures.write_png(root_ / "second.png"));
  EXPECT_EQ(pictures.upload_count(), first_uploads);
  ASSERT_TRUE(render_to_png(scene_, ui_, root_ / "fresh.png"));
  const std::string first = file_bytes(root_ / "first.png");
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(file_bytes(root_ / "second.png"), first);
  EXPECT_EQ(file_bytes(root_ / "fresh.png"), first);

  // A sprite that changed is read again, and only that one.
  const auto texture = std::const_pointer_cast<Texture>(white.get<SpriteRenderer>()->texture());
  // texture() hands out a const texture, so the cast is what lets the test change the picture in
  // place.
  ASSERT_NE(texture, nullptr);
  texture->set_pixels(0, 0, 4, 4, std::vector<Color>(16, kGrey));
  texture->apply();
  ASSERT_TRUE(pictures.write_png(root_ / "third.png"));
  EXPECT_EQ(pictures.upload_count(), first_uploads + 1);
  const auto third = read_png(root_ / "third.png");
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->get_pixel(320, 480), kGrey);
  ASSERT_TRUE(render_to_png(scene_, ui_, root_ / "fresh-third.png"));
  EXPECT_EQ(file_bytes(root_ / "third.png"), file_bytes(root_ / "fresh-third.png"));
}

// Uploads no band shows are kept only within the budget: a run's pictures never hold more
// than that beyond the bands' own, and what they drop is read again when next shown.
TEST_F(SpriteRender, PicturesKeepUploadsOnlyWithinTheirBudget) {
  // One sprite of 40 x 20 pixels at 4 bytes each, 3200 bytes in all, shown near the top and near
  // the bottom, so the bands between have no use for it.
  quads({200, 900});
  quads({400, 40});
  struct Case {
    size_t budget;
    bool reused;
  };
  // 3199 is one byte short of the upload, so it must be dropped just as with a budget of 0; the
  // default has room and keeps it.
  for (const Case c : {Case{0, false}, Case{40 * 20 * 4 - 1, false}, Case{OffscreenPictures::kDefaultUploadBudget, true}}) {
    SCOPED_TRACE(c.budget);
    OffscreenPictures pictures(scene_, ui_, c.budget);
    ASSERT_TRUE(pictures.write_png(root_ / "a.png"));
    // The upload a band is using may be held beyond the budget, so the limit is 3200 bytes even
    // for a budget of 0.
    EXPECT_LE(pictures.upload_bytes(), std::max<size_t>(c.budget, 40 * 20 * 4));
    const uint64_t first = pictures.upload_count();
    ASSERT_TRUE(pictures.write_png(root_ / "b.png"));
    EXPECT_EQ(pictures.upload_count() == first, c.reused);
    EXPECT_EQ(file_bytes(root_ / "a.png"), file_bytes(root_ / "b.png"));
  }
}

// Another size needs another band: the pictures still match a fresh renderer's.
TEST_F(SpriteRender, PicturesOfAnotherSizeAreRightToo) {
  quads({200, 300});
  OffscreenPictures pictures(scene_, ui_);
  // The first size comes back at the end, so the change is tried both ways, to smaller and to
  // larger.
  for (const auto& [w, h] : {std::pair{640, 960}, std::pair{320, 480}, std::pair{640, 960}}) {
    SCOPED_TRACE(w);
    ASSERT_TRUE(pictures.write_png(root_ / "kept.png", w, h));
    ASSERT_TRUE(render_to_png(scene_, ui_, root_ / "fresh.png", w, h));
    EXPECT_EQ(file_bytes(root_ / "kept.png"), file_bytes(root_ / "fresh.png"));
  }
  EXPECT_FALSE(pictures.write_png(root_ / "no-such-folder" / "x.png"));
  EXPECT_FALSE(pictures.write_png(root_ / "empty.png", 640, 0));
  EXPECT_TRUE(pictures.write_png(root_ / "after.png"));  // a failed picture spoils no later one
}

}  // namespace
}  // namespace pf::test
