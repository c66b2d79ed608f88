// A window draws a frame only when the picture changed: a still scene asks for none, and
// each change to what is drawn asks for exactly one.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/render/renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/component.h"
#include "platform/ui/button.h"
#include "platform/ui/drawable.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/texture.h"
#include "render_fixture.h"

namespace pf::test {
namespace {

// Checks when Renderer::picture_changed reports a new picture, by asking it before and after
// draw() on a small scene. SetUp builds one of each kind of drawable and draws once, so every test
// starts from a picture already on the surface. A test then alters something, asks whether the
// picture changed, draws, and may ask again. The parameterised RedrawChange runs that cycle for
// each row of a table, while Slide spreads a change over several updates. Frames are drawn in
// software into an SDL surface, which at() reads back.
class Redraw : public RenderFixture {
 public:
  // For the table of changes below.
  Scene& scene() { return scene_; }
  Renderer& renderer() { return *renderer_; }
  Object& add_control(const std::string& name, Vec2 at) { return control(name, at); }
  // Uses the size that changed() asks about; a draw at another size would itself leave the picture
  // counted as changed.
  void draw() { renderer_->draw(640, 960); }

 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    write_sprite("Sprites/Red", 8, 8, [](int, int) { return Color{255, 0, 0, 255}; });
    // Nothing shows this one at first: the rows that swap a sprite need a second file to load.
    write_sprite("Sprites/Blue", 8, 8, [](int, int) { return Color{0, 0, 255, 255}; });
    // RGBA32 puts the bytes in memory as r, g, b, a on either endianness, which is the order at()
    // reads them in.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 640, 960, 32, SDL_PIXELFORMAT_RGBA32);
    sdl_ = SDL_CreateSoftwareRenderer(surface_);
    renderer_ = Renderer::create(sdl_, scene_, ui_);
    ASSERT_NE(renderer_, nullptr);

    ball_ = &object_at("Ball", {100, 100});
    sprite_ = &ball_->add<SpriteRenderer>(SpriteDef{.sprite = "Sprites/Red", .size = {40, 40}});
    Object& caption = control("Caption", {320, 800}, {400, 100});
    label_ = &caption.add<Label>(LabelDef{.text = "Go", .font_size = 40});
    Object& badge = control("Badge", {320, 480}, {100, 100});
    image_ = &badge.add<Image>(ImageDef{.sprite = "Sprites/Red"});
    button_ = &badge.add<Button>(ButtonDef{.pressed_tint = Color{128, 128, 128, 255}});
    Object& gauge = control("Gauge", {320, 200}, {64, 16});
    // Kept in the fixture as well as handed to the gauge, so a test can repaint the pixels of a
    // texture already on screen.
    pixels_ = std::make_shared<Texture>(8, 2, Color{0, 255, 0, 255});
    gauge.add<TextureImage>(TextureImageDef{.texture = pixels_});
    // The baseline: without this frame the rows that expect no change would be compared with a
    // picture never drawn.
    draw();
  }
  void TearDown() override {
    // Goes in reverse order of creation: renderer_ was made over sdl_, and sdl_ draws into
    // surface_. The null checks matter because gtest runs TearDown even when SetUp stopped at a
    // failed assertion.
    renderer_.reset();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (surface_) SDL_FreeSurface(surface_);
    RenderFixture::TearDown();
  }

  bool changed() const { return renderer_->picture_changed(640, 960); }
  // Takes canvas coordinates, with y counted up from the bottom, while surface rows run down from
  // the top. at(110, 100) reads row 959 - 100 = 859, at byte 4 * 110 = 440 of that row. x must be
  // 0 to 639 and y 0 to 959, as nothing checks them.
  Color at(int x, int y) const {
    const auto* p = static_cast<const uint8_t*>(surface_->pixels) + (959 - y) * surface_->pitch + 4 * x;
    return {p[0], p[1], p[2], p[3]};
  }

  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
  Object* ball_ = nullptr;
  SpriteRenderer* sprite_ = nullptr;
  Label* label_ = nullptr;
  Image* image_ = nullptr;
  Button* button_ = nullptr;
  std::shared_ptr<Texture> pixels_;
};

TEST_F(Redraw, AStillSceneAsksForNoFrameHoweverLongItRuns) {
  EXPECT_FALSE(changed()) << "the frame just drawn is what a new one would show";
  // Frames go by with hooks that look but touch nothing drawn.
  for (int i = 0; i < 120; ++i) {
    scene_.run_start_hooks();
    scene_.run_update(1.0f / 60);
    scene_.flush_destroyed();
    ASSERT_FALSE(changed()) << "frame " << i;
  }
}

struct Change {
  const char* name;
  // Gets the fixture's objects as arguments because the table is built before any fixture exists,
  // so a row has nothing to capture.
  std::function<void(Redraw&, Object& ball, SpriteRenderer&, Label&, Image&, Button&, Texture&)> make;
  bool draws;  // false: set to what it already is, which must cost no frame
};
// gtest finds this by argument lookup and prints the row's name in a failure instead of its raw
// bytes.
void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

class RedrawChange : public Redraw, public ::testing::WithParamInterface<Change> {};

// Each row runs on a fresh fixture, so it starts from SetUp's values and no row sees another's
// change. The second check catches a change that is still reported after it was drawn.
TEST_P(RedrawChange, CostsExactlyOneFrameOrNoneWhenNothingChanged) {
  const Change& c = GetParam();
  c.make(*this, *ball_, *sprite_, *label_, *image_, *button_, *pixels_);
  EXPECT_EQ(changed(), c.draws);
  draw();
  // What drawing itself did (a label's glyphs rasterised into the atlas) is on that frame.
  EXPECT_FALSE(changed()) << "one change, more than one frame";
}

// A false row must repeat what SetUp gave, such as the text "Go" or Sprites/Red; altering those
// there means altering them here. The row names become test names, so they must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, RedrawChange,
    ::testing::Values(
        Change{"Move", [](auto&, Object& b, auto&, auto&, auto&, auto&, auto&) { b.set_local_position({300, 100, 4}); },
               true},
        Change{"MoveInTheWorld", [](auto&, Object& b, auto&, auto&, auto&, auto&, auto&) { b.set_position({90, 90, 4}); },
               true},
        Change{"MoveToWhereItIs",
               [](auto&, Object& b, auto&, auto&, auto&, auto&, auto&) { b.set_local_position(b.local_position()); },
               false},
        Change{"Turn", [](auto&, Object& b, auto&, auto&, auto&, auto&, auto&) { b.set_rotation_z(0.5f); }, true},
        Change{"LabelText", [](auto&, auto&, auto&, Label& l, auto&, auto&, auto&) { l.set_text("Stop 9"); }, true},
        Change{"LabelSameText", [](auto&, auto&, auto&, Label& l, auto&, auto&, auto&) { l.set_text("Go"); }, false},
        Change{"LabelColour",
               [](auto&, auto&, auto&, Label& l, auto&, auto&, auto&) { l.set_color({255, 255, 0, 255}); }, true},
        Change{"ImageSprite",
               [](auto&, auto&, auto&, auto&, Image& i, auto&, auto&) { i.set_sprite("Sprites/Blue"); }, true},
        Change{"ImageSameSprite",
               [](auto&, auto&, auto&, auto&, Image& i, auto&, auto&) { i.set_sprite("Sprites/Red"); }, false},
        Change{"WorldSprite",
               [](auto&, auto&, SpriteRenderer& s, auto&, auto&, auto&, auto&) { s.set_sprite("Sprites/Blue"); },
               true},
        Change{"WorldSpriteTint",
               [](auto&, auto&, SpriteRenderer& s, auto&, auto&, auto&, auto&) { s.set_tint({9, 9, 9, 255}); }, true},
        Change{"WorldSpriteSameSize",
               [](auto&, auto&, SpriteRenderer& s, auto&, auto&, auto&, auto&) { s.set_size(s.size()); }, false},
        Change{"Hide", [](auto&, Object& b, auto&, auto&, auto&, auto&, auto&) { b.set_shown(false); }, true},
        Change{"HideTheParentOfAControl",
               [](Redraw& r, auto&, auto&, Label& l, auto&, auto&, auto&) {
                 Object& holder = *r.scene().create("Holder");
                 r.draw();  // an empty object draws nothing: only the hiding is counted below
                 l.object().set_parent(&holder);
                 // Takes up whatever the new parent changed, so the row's one frame belongs to the
                 // hiding alone.
                 r.draw();
                 // Hides the holder and not the label, so the change has to be noticed through the
                 // parent.
                 holder.set_shown(false);
               },
               true},
        Change{"ShowWhatIsShown", [](auto&, Object& b, auto&, auto&, auto&, auto&, auto&) { b.set_shown(true); }, false},
        Change{"Destroy", [](Redraw& r, Object& b, auto&, auto&, auto&, auto&, auto&) { r.scene().destroy(b); }, true},
        Change{"AddADrawable",
               [](Redraw& r, auto&, auto&, auto&, auto&, auto&, auto&) {
                 r.add_control("New", {100, 800}).add<Image>(ImageDef{.color = {1, 2, 3, 255}});
               },
               true},
        Change{"ButtonPressed",
               [](auto&, auto&, auto&, auto&, auto&, Button& b, auto&) { b.on_pointer_down(); }, true},
        Change{"ControlResized",
               [](auto&, auto&, auto&, Label& l, auto&, auto&, auto&) { l.rect()->set_size({500, 120}); }, true},
        Change{"TexturePixels",
               [](auto&, auto&, auto&, auto&, auto&, auto&, Texture& gauge) {
                 // Turns one green pixel magenta. The gauge still holds the same texture object,
                 // so only its contents can tell the frames apart.
                 gauge.set_pixel(0, 0, {255, 0, 255, 255});
                 gauge.apply();
               },
               true},
        Change{"ClearColour",
               [](Redraw& r, auto&, auto&, auto&, auto&, auto&, auto&) { r.renderer().set_clear_color({0, 0, 40, 255}); },
               true},
        Change{"OutputLost", [](Redraw& r, auto&, auto&, auto&, auto&, auto&, auto&) { r.renderer().invalidate(); },
               true}),
    [](const ::testing::TestParamInfo<Change>& row) { return std::string(row.param.name); });

// The second question shows that asking about a size does not record it: the last drawn frame
// still counts as 640x960.
TEST_F(Redraw, AnotherOutputSizeIsAnotherPicture) {
  EXPECT_TRUE(renderer_->picture_changed(390, 844));
  EXPECT_FALSE(renderer_->picture_changed(640, 960));
}

// Moves its object a step each frame for a number of frames, then stops.
struct Slide : Component {
  // Steps still to make; zero or less means the object never moves.
  int frames_left;
  explicit Slide(int frames) : frames_left(frames) {}
  void on_update(float) override {
    // Returns before touching the position, so a finished slide leaves the object alone.
    if (frames_left <= 0) return;
    --frames_left;
    Vec3 p = object().local_position();
    p.x += 2;
    object().set_local_position(p);
  }
};

// Thirty updates with five steps: frames 0 to 4 move the ball and are drawn, 5 to 29 must ask for
// nothing.
TEST_F(Redraw, AnAnimationIsDrawnEveryFrameItMovesAndNotOnceItStops) {
  ball_->add<Slide>(5);
  scene_.run_start_hooks();
  int drawn = 0;
  for (int frame = 0; frame < 30; ++frame) {
    scene_.run_update(1.0f / 60);
    if (changed()) {
      draw();
      ++drawn;
    }
  }
  // The component's arrival and its first step share the first frame.
  EXPECT_EQ(drawn, 5);
  // The last frame drawn shows where it stopped: 100 + 5 * 2.
  EXPECT_EQ(ball_->local_position().x, 110);
  // SDL may hold draw commands back in a batch, so they are flushed before the surface is read.
  SDL_RenderFlush(sdl_);
  EXPECT_TRUE(near(at(110, 100), {255, 0, 0, 255})) << "the sprite where the slide stopped";
}

}  // namespace
}  // namespace pf::test
