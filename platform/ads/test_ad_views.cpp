/*
 * Builds the views of a simulated advertisement as scene objects and runs the full-screen one by
 * the clock its caller passes in. The constructor lays out the views under one root object, and
 * the owner then calls update() with times from the same clock until a step reports closed. The
 * close button, close() and the auto-close delay all set one flag, which update() turns into that
 * report. Destroying either view object destroys its root, so the scene must outlive both.
 */
#include "test_ad_views.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/ui_rect.h"

namespace pf::ads {

namespace {

// Banner and values outside the enum fall through to the neutral grey. With no default case, a
// compiler that checks switches can point out a format added later.
Color accent(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial: return {56, 132, 220, 255};
    case AdFormat::Rewarded: return {236, 150, 40, 255};
    case AdFormat::RewardedInterstitial: return {180, 90, 210, 255};
    case AdFormat::AppOpen: return {46, 170, 110, 255};
    case AdFormat::Banner: break;
  }
  return {120, 120, 120, 255};
}

bool rewards(AdFormat format) {
  return format == AdFormat::Rewarded || format == AdFormat::RewardedInterstitial;
}

// `at` is relative to the parent, and is a canvas position only because the constructor shifts the
// root first. Only the backdrop and the close control pass `hit` as true.
Object& child(Scene& scene, Object& parent, const char* name, Vec2 at, Vec2 size, int order, bool hit) {
  Object& o = *scene.create(name, &parent).get();
  o.set_local_position({at.x, at.y, 0});
  o.add<UiRect>(UiRectDef{.size = size, .order = order, .hit_testable = hit});
  return o;
}

Label& text(Object& o, std::string s, int size, Color color = {255, 255, 255, 255}) {
  return o.add<Label>(LabelDef{.text = std::move(s), .font_size = size, .color = color});
}

}  // namespace

// `def` is moved into def_ here, so the body must read def_. started_ is the zero point for the
// countdown and the auto-close delay.
FullScreenShow::FullScreenShow(Scene& scene, ObjectRef parent, FullScreenShowDef def, double now)
    : scene_(scene), def_(std::move(def)), started_(now) {
  root_ = scene_.create("TestAd_FullScreen", parent.get());
  Object& root = *root_.get();
  const float cx = kCanvasWidth / 2.0f, cy = kCanvasHeight / 2.0f;
  // Parent positions add up: place the root so its children use canvas coordinates.
  const Vec3 origin = parent ? parent->position() : Vec3{};
  // With a parent at (100, 50) the root sits at (-100, -50), so a child placed at (300, 400) lands
  // on canvas point (300, 400).
  root.set_local_position({-origin.x, -origin.y, 0});

  const Color tone = accent(def_.format);
  // The backdrop takes every pointer, so the game underneath gets none while the ad is up;
  // opaque, as a real one is, so nothing under it needs drawing.
  child(scene_, root, "TestAd_Backdrop", {cx, cy}, {kCanvasWidth, kCanvasHeight}, kFullScreenAdOrder, true)
      .add<Image>(ImageDef{.color = {18, 20, 32, 255}});
  // The inner card is 24 units smaller each way, which leaves a 12-unit border in the format's
  // colour. The band's top edge, cy + 262 + 46, meets the inner card's at cy + 40 + 268.
  child(scene_, root, "TestAd_Card", {cx, cy + 40}, {520, 560}, kFullScreenAdOrder + 1, false)
      .add<Image>(ImageDef{.color = tone});
  child(scene_, root, "TestAd_CardInner", {cx, cy + 40}, {496, 536}, kFullScreenAdOrder + 2, false)
      .add<Image>(ImageDef{.color = {250, 247, 240, 255}});
  child(scene_, root, "TestAd_Band", {cx, cy + 262}, {496, 92}, kFullScreenAdOrder + 3, false)
      .add<Image>(ImageDef{.color = tone});
  text(child(scene_, root, "TestAd_Title", {cx, cy + 262}, {480, 80}, kFullScreenAdOrder + 4, false),
       "TEST ADVERTISEMENT", 36);
  text(child(scene_, root, "TestAd_Format", {cx, cy + 140}, {480, 90}, kFullScreenAdOrder + 4, false),
       std::string(ad_format_name(def_.format)), 54, tone)
      .set_outline(2, {40, 40, 40, 255});
  text(child(scene_, root, "TestAd_Network", {cx, cy + 70}, {480, 40}, kFullScreenAdOrder + 4, false),
       def_.network, 24, {90, 90, 100, 255});
  text(child(scene_, root, "TestAd_Unit", {cx, cy + 30}, {480, 36}, kFullScreenAdOrder + 4, false),
       "unit " + def_.unit, 20, {120, 120, 130, 255});
  countdown_label_ = &text(
      child(scene_, root, "TestAd_Countdown", {cx, cy - 90}, {480, 110}, kFullScreenAdOrder + 4, false), "", 44,
      {60, 60, 70, 255});

  // Must be ordered above the backdrop, which would otherwise take its pointers.
  Object& close = child(scene_, root, "TestAd_Close", {kCanvasWidth - 70.0f, kCanvasHeight - 70.0f}, {96, 96},
                        kFullScreenAdOrder + 5, true);
  close.add<Image>(ImageDef{.color = {70, 70, 80, 255}});
  close_label_ = &text(close, "X", 48, {160, 160, 170, 255});
  close_button_ = &close.add<Button>(ButtonDef{.enabled = false, .pressed_tint = Color{200, 200, 200, 255}});
  // The listener only sets a flag, so the show is not torn down from inside its own button's
  // callback; the next update() reports the close.
  close_button_->add_listener([this] { close_requested_ = true; });
  // shown_seconds_ starts at -1, which no countdown value equals, so this call always fills the
  // empty label.
  refresh_texts(now);
}

// The root may already have gone, for instance along with its parent; then there is nothing left
// to destroy.
FullScreenShow::~FullScreenShow() {
  if (root_) scene_.destroy(root_);
}

// Rounds up, so with a countdown of 3 the label reads 3 at 0.2 s elapsed and 1 until the very end.
void FullScreenShow::refresh_texts(double now) {
  const double left = std::max(0.0, def_.countdown - (now - started_));
  const int seconds = static_cast<int>(std::ceil(left));
  // The text is rewritten only when the whole second changes. The exception at 0 matters for a
  // zero countdown: the constructor has already shown 0, and the closing text must still replace
  // it.
  if (seconds == shown_seconds_ && !(countdown_ended_ && seconds == 0)) return;
  shown_seconds_ = seconds;
  std::string line;
  if (!countdown_ended_) {
    line = (rewards(def_.format) ? "Reward in " : "Close in ") + std::to_string(seconds) + " s";
  } else {
    line = rewards(def_.format) ? "Reward earned\nclose the ad" : "You may close\nthe ad";
  }
  countdown_label_->set_text(line);
}

// countdown_ended is set in one step only, while closed repeats in every step once requested. A
// late call can report both at once; close() during the countdown gives closed alone, so no reward
// is due.
FullScreenShow::Step FullScreenShow::update(double now) {
  Step step;
  if (!countdown_ended_ && now - started_ >= def_.countdown) {
    countdown_ended_ = true;
    step.countdown_ended = true;
    close_button_->set_enabled(true);
    close_label_->set_color({255, 255, 255, 255});
    close_button_->object().get<Image>()->set_color({210, 60, 60, 255});
  }
  refresh_texts(now);
  // The delay counts from the end of the countdown: 3 and 2 close the show 5 s after its start.
  // Zero closes it in the step that ends the countdown.
  if (countdown_ended_ && def_.auto_close_after >= 0 && now - started_ >= def_.countdown + def_.auto_close_after)
    close_requested_ = true;
  if (close_requested_) step.closed = true;
  return step;
}

BannerStrip::BannerStrip(Scene& scene, ObjectRef parent, const std::string& unit, int width, int height, bool top)
    : scene_(scene) {
  root_ = scene_.create("TestAd_Banner", parent.get());
  Object& root = *root_.get();
  const Vec3 origin = parent ? parent->position() : Vec3{};
  // Positions are centres, so half the height keeps the strip flush with its edge: a bottom strip
  // 100 high is centred at y = 50.
  const float y = top ? kCanvasHeight - height / 2.0f : height / 2.0f;
  root.set_local_position({width / 2.0f - origin.x, y - origin.y, 0});
  // Not hit-testable: the strip never takes a touch meant for a control under it.
  root.add<UiRect>(UiRectDef{.size = {static_cast<float>(width), static_cast<float>(height)},
                             .order = kBannerOrder, .hit_testable = false});
  root.add<Image>(ImageDef{.color = {250, 214, 70, 255}});
  Object& inner = *scene_.create("TestAd_BannerText", &root).get();
  const Vec2 box{width - 8.0f, height - 8.0f};
  inner.add<UiRect>(UiRectDef{.size = box, .order = kBannerOrder + 1, .hit_testable = false});
  // Two lines with the font's line skip (about 1.5 sizes) must fit the strip's height, and
  // the unit's line (glyphs about 0.6 sizes wide) its width.
  const std::string second = unit.empty() ? std::string() : "\n" + unit;
  // A 320 by 50 strip has a 312 by 42 box; with a 20-character unit the height allows 13 and the
  // width 26, so the size is 13. The 11 below is the length of the fixed first line.
  const int by_height = static_cast<int>(box.y / (unit.empty() ? 1.6f : 3.2f));
  const size_t longest = std::max<size_t>(11, unit.size());
  const int by_width = static_cast<int>(box.x / (0.6f * static_cast<float>(longest)));
  inner.add<Label>(LabelDef{.text = "TEST BANNER" + second,
                            .font_size = std::clamp(std::min(by_height, by_width), 6, 20),
                            .color = {60, 40, 10, 255}});
}

BannerStrip::~BannerStrip() {
  if (root_) scene_.destroy(root_);
}

void BannerStrip::set_visible(bool visible) {
  if (Object* o = root_.get()) o->set_shown(visible);
}

}  // namespace pf::ads
