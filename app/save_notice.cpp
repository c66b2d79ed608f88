#include "save_notice.h"

#include "game/data/game_session.h"
#include "platform/core/log.h"
#include "platform/scene/engine.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/store/preference_store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/ui_rect.h"

namespace app {
namespace {

// Left of a full-screen ad's close control in the top right corner. The first of these
// places that covers nothing to read or press on the screen shown: the lobby's top strip
// above its title, a game board's pins; the last one if none is free.
constexpr pf::Vec2 kStripSize{492, 56};
constexpr pf::Vec2 kPlaces[] = {{20 + kStripSize.x / 2, pf::kCanvasHeight - 6 - kStripSize.y / 2},
                                {300, 470},
                                {300, 600}};
constexpr size_t kMostReasonBytes = 52;

// The end of a long reason says what went wrong (the start is mostly a path): keep it, cut
// at a character boundary so a long path never splits a UTF-8 sequence.
std::string shortened(const std::string& text) {
  if (text.size() <= kMostReasonBytes) return text;
  size_t cut = text.size() - kMostReasonBytes;
  while (cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) ++cut;
  return "..." + text.substr(cut);
}

struct Box {
  float left, bottom, right, top;
  bool meets(const Box& o) const { return left < o.right && o.left < right && bottom < o.top && o.bottom < top; }
};

Box box_at(pf::Vec2 centre, pf::Vec2 size) {
  return {centre.x - size.x / 2, centre.y - size.y / 2, centre.x + size.x / 2, centre.y + size.y / 2};
}

// Whether a strip at `centre` would cover a shown button, caption or gauge.
bool covers_something(pf::Scene& scene, pf::Vec2 centre) {
  const Box strip = box_at(centre, kStripSize);
  for (pf::Object* o : scene.objects()) {
    const auto* rect = o->get<pf::UiRect>();
    if (!rect || !o->shown() || o->destroy_pending()) continue;
    const auto* label = o->get<pf::Label>();
    const bool matters = o->get<pf::Button>() || o->get<pf::TextureImage>() || (label && !label->text().empty());
    if (matters && box_at(rect->center(), rect->size()).meets(strip)) return true;
  }
  return false;
}

pf::Vec2 free_place(pf::Scene& scene) {
  for (const pf::Vec2& at : kPlaces)
    if (!covers_something(scene, at)) return at;
  return kPlaces[std::size(kPlaces) - 1];
}

}  // namespace

std::string SaveNotice::text(int language_mode, const std::string& why) {
  const std::string head = language_mode == 0 ? "無法儲存遊戲進度" : "Progress cannot be saved";
  return head + "\n" + shortened(why);
}

bool SaveNotice::showing() const {
  const pf::Object* o = strip_.get();
  return o && o->shown();
}

bool SaveNotice::marked() const {
  const pf::Object* o = mark_.get();
  return o && o->shown();
}

void SaveNotice::Mark(const std::string& why) {
  off_ = why;
  if (pf::Object* o = mark_.get()) return o->set_shown(!why.empty());
  if (why.empty()) return;
  pf::Scene& scene = *engine().scene;
  const pf::Vec3 origin = object().position();
  mark_ = scene.create("SaveNotice_Mark", &object());
  pf::Object& mark = *mark_.get();
  mark.set_local_position({kMarkCentre.x - origin.x, kMarkCentre.y - origin.y, 0});
  mark.add<pf::UiRect>(pf::UiRectDef{.size = kMarkSize, .order = kOrder});
  mark.add<pf::Image>(pf::ImageDef{.color = {168, 40, 40, 245}});
  mark.add<pf::Button>(pf::ButtonDef{.pressed_tint = pf::Color{200, 200, 200, 255}}).add_listener([this] {
    Show(off_);
    if (on_mark_tapped) on_mark_tapped();
  });
  pf::Object& sign = *scene.create("SaveNotice_MarkSign", &mark).get();
  sign.add<pf::UiRect>(pf::UiRectDef{.size = kMarkSize, .order = kOrder + 1, .hit_testable = false});
  sign.add<pf::Label>(pf::LabelDef{.text = "!", .font_size = 28, .color = {255, 255, 255, 255}});
}

void SaveNotice::Show(const std::string& why) {
  pf::Scene& scene = *engine().scene;
  // Shown again (the mark was tapped): a new strip, placed for the screen shown now.
  if (pf::Object* old = strip_.get()) scene.destroy(*old);
  const pf::Vec2 at = free_place(scene);
  strip_ = scene.create("SaveNotice_Strip", &object());
  pf::Object& strip = *strip_.get();
  strip.set_position({at.x, at.y, 0});
  strip.add<pf::UiRect>(pf::UiRectDef{.size = kStripSize, .order = kOrder, .hit_testable = false});
  strip.add<pf::Image>(pf::ImageDef{.color = {168, 40, 40, 245}});
  pf::Object& caption = *scene.create("SaveNotice_Text", &strip).get();
  caption.add<pf::UiRect>(
      pf::UiRectDef{.size = {kStripSize.x - 16, kStripSize.y - 8}, .order = kOrder + 1, .hit_testable = false});
  caption.add<pf::Label>(pf::LabelDef{.text = text(Session(engine()).GsData.LanguageMode, why),
                                      .font_size = 18,
                                      .color = {255, 255, 255, 255}});
  hide_at_ = engine().clock.time + kShownSeconds;
}

bool SaveNotice::awaits_time() const {
  const pf::Object* o = strip_.get();
  return o && o->shown();
}

void SaveNotice::on_update(float) {
  const pf::PreferenceStore* store = engine().store;
  if (store) {
    if (std::string off = store->saves_off(); off != off_) Mark(off);
  }
  if (pf::Object* o = strip_.get(); o && o->shown() && engine().clock.time >= hide_at_) o->set_shown(false);
  if (told_ || !store || store->failed_flushes() == 0) return;
  told_ = true;
  pf::log_warning("told the player that progress cannot be saved: " + store->save_problem());
  Show(store->save_problem());
}

SaveNotice& add_save_notice(pf::Scene& scene) {
  pf::Object& holder = *scene.create(kSaveNoticeName).get();
  holder.set_keeps_across_screens(true);
  return holder.add<SaveNotice>();
}

}  // namespace app
