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

// Top left, clear of a full-screen ad's close control in the top right corner.
constexpr pf::Vec2 kStripSize{492, 70};
constexpr pf::Vec2 kStripCentre{20 + kStripSize.x / 2, pf::kCanvasHeight - 20 - kStripSize.y / 2};
constexpr size_t kMostReasonBytes = 52;

// The end of a long reason says what went wrong (the start is mostly a path): keep it, cut
// at a character boundary so a long path never splits a UTF-8 sequence.
std::string shortened(const std::string& text) {
  if (text.size() <= kMostReasonBytes) return text;
  size_t cut = text.size() - kMostReasonBytes;
  while (cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) ++cut;
  return "..." + text.substr(cut);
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
  if (pf::Object* old = strip_.get()) {
    // Shown again (the mark was tapped): the same strip, for as long again.
    old->set_shown(true);
    hide_at_ = engine().clock.time + kShownSeconds;
    if (pf::Object* caption = scene.find("SaveNotice_Text"))
      if (auto* label = caption->get<pf::Label>()) label->set_text(text(Session(engine()).GsData.LanguageMode, why));
    return;
  }
  // Parent positions add up: place the strip in canvas coordinates whatever holds it.
  const pf::Vec3 origin = object().position();
  strip_ = scene.create("SaveNotice_Strip", &object());
  pf::Object& strip = *strip_.get();
  strip.set_local_position({kStripCentre.x - origin.x, kStripCentre.y - origin.y, 0});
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
