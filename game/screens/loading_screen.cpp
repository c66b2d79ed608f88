/*
 * Registers the builder of the first screen. The builder puts the Loading component on the root,
 * adds pictures and texts as children placed by canvas spots, and hands Loading the label it
 * blinks. After that Loading drives the screen from its own frame updates.
 */
#include "game/screens/loading_screen.h"

#include <string>

#include "game/assets/asset_list.h"
#include "game/screens/caption_keys.h"
#include "game/screens/fixed_caption.h"
#include "game/screens/loading.h"
#include "game/ui/text_gradient.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/scene/templates.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/ui_rect.h"

namespace {

struct Spot {
  pf::Vec2 at, size;  // centre and size on the 640x960 canvas, y up
};
constexpr Spot kBackdrop{{320, 480}, {640, 960}};
constexpr Spot kEmblem{{320, 640}, {360, 360}};
constexpr Spot kTitle{{320, 350}, {600, 110}};
constexpr Spot kLoadingLabel{{320, 180}, {500, 60}};

constexpr pf::Color kTitleTop{255, 246, 168, 255};
constexpr pf::Color kTitleBottom{255, 122, 40, 255};
constexpr pf::Color kPlum{90, 30, 70, 255};

// Creates a child of `parent` that only shows something: it is not hit-testable, so it takes no
// pointer. A higher `order` is drawn in front: backdrop 0, emblem 1, texts 2.
pf::Object& Control(pf::Object& parent, std::string name, const Spot& spot, int order) {
  pf::Object& o = *parent.scene().create(std::move(name), &parent).get();
  o.set_position({spot.at.x, spot.at.y, 0});
  o.add<pf::UiRect>(pf::UiRectDef{.size = spot.size, .order = order, .hit_testable = false});
  return o;
}

void BuildLoading(pf::Engine&, pf::Object& root) {
  // Loading has to sit on the root, because its HandOver gives its own object to ChangeScreen,
  // which destroys that object once the lobby is built.
  Loading& loading = root.add<Loading>();
  Control(root, "Backdrop", kBackdrop, 0).add<pf::Image>(pf::ImageDef{.sprite = std::string(assets::kLoadingBackdrop)});
  Control(root, "Emblem", kEmblem, 1).add<pf::Image>(pf::ImageDef{.sprite = std::string(assets::kLoadingEmblem)});

  pf::Object& title = Control(root, "Txt_Title", kTitle, 2);
  title.add<pf::Label>(pf::LabelDef{.font_size = 76, .outline_width = 4, .outline_color = kPlum,
                                    .shadow_offset = {3, -4}, .shadow_color = {40, 8, 40, 140}});
  title.add<TextGradient>(kTitleTop, kTitleBottom);
  SetCaption(title, Caption::GameTitle);

  pf::Object& label = Control(root, "Txt_Load", kLoadingLabel, 2);
  // Blink shows and hides this label's object, not the root, so the updates go on while the text
  // is hidden. It must start hidden to agree with Isshow, which starts false.
  loading.Txt_Load = &label.add<pf::Label>(pf::LabelDef{.font_size = 40, .outline_width = 3, .outline_color = kPlum});
  SetCaption(label, Caption::Loading);
  // The first blink shows it.
  label.set_shown(false);
}

}  // namespace

void AddLoadingTemplate(pf::Templates& templates) { templates.add(std::string(kLoadingTemplate), BuildLoading); }
