/*
 * Builds the hidden message panel under a screen and wires it to its Cs_MsgTip. A full-canvas
 * dimmer is the root of the panel and carries the component; the picture, the two note labels and
 * the three buttons are its children. The component receives pointers to the labels and refs to
 * the buttons, so it can change texts and choose which buttons show. Orders rise from 500 for the
 * dimmer to 503 for the button captions.
 */
#include "game/screens/msg_tip_template.h"

#include <string>
#include <string_view>

#include "game/assets/asset_list.h"
#include "game/screens/cs_msg_tip.h"
#include "game/screens/fixed_caption.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/ui_rect.h"

namespace {

// Above every other control of a screen.
constexpr int kOrder = 500;
constexpr pf::Vec2 kCentre{320, 480};
constexpr pf::Color kInk{66, 22, 72, 255};

// One row of the button table: object names, caption key, centre and the method a press calls.
struct ButtonSpot {
  std::string_view name, caption_name, caption_key;
  pf::Vec2 at;
  void (Cs_MsgTip::*handler)();
};

// NO on the left, GO on the right, OK in the middle (it is used alone).
constexpr ButtonSpot kButtons[] = {
    {"Btn_NO", "Tx_NO", "No", {190, 380}, &Cs_MsgTip::MyBTN_NO},
    {"Btn_GO", "Tx_GO", "Yes", {450, 380}, &Cs_MsgTip::MyBTN_GO},
    {"Btn_OK", "Tx_OK", "Next", {320, 380}, &Cs_MsgTip::MyBTN_OK},
};

// Unlike the caption, no child here has hit testing turned off. `at` is a canvas position, also
// for a caption inside a button.
pf::Object& Child(pf::Object& parent, std::string name, pf::Vec2 at, pf::Vec2 size, int order) {
  pf::Object& o = *parent.scene().create(std::move(name), &parent).get();
  o.set_position({at.x, at.y, 0});
  o.add<pf::UiRect>(pf::UiRectDef{.size = size, .order = order});
  return o;
}

pf::Label& AddLabel(pf::Object& o, int size, pf::Color color, int outline = 0) {
  return o.add<pf::Label>(pf::LabelDef{.font_size = size, .color = color, .outline_width = outline,
                                       .outline_color = {90, 30, 70, 255}});
}

}  // namespace

Cs_MsgTip& BuildMsgTip(pf::Object& screen) {
  // Covers the whole 640x960 canvas, so the controls of the screen lie behind it.
  pf::Object& tip = Child(screen, "Tip", kCentre, {640, 960}, kOrder);
  tip.add<pf::Image>(pf::ImageDef{.color = {20, 6, 30, 150}});
  Cs_MsgTip& c = tip.add<Cs_MsgTip>();

  pf::Object& panel = Child(tip, "Panel", {320, 500}, {520, 360}, kOrder + 1);
  panel.add<pf::Image>(pf::ImageDef{.sprite = std::string(assets::kDialogPanel)});
  pf::Object& note = Child(tip, "Tx_Note", {320, 525}, {460, 170}, kOrder + 2);
  c.Tx_Note = &AddLabel(note, 30, kInk);
  FillCaptionNow(note, "Message");
  pf::Object& left = Child(tip, "Tx_NoteLeft", {320, 460}, {460, 40}, kOrder + 2);
  // This label gets no text here, while the main note starts with a caption.
  c.Tx_NoteLeft = &AddLabel(left, 22, kInk);

  for (const ButtonSpot& b : kButtons) {
    pf::Object& button = Child(tip, std::string(b.name), b.at, {200, 76}, kOrder + 2);
    button.add<pf::Image>(pf::ImageDef{.sprite = std::string(assets::kButtonBlank)});
    // The listener copies the handler but refers to the component, which sits on the panel's root
    // and so above the button.
    button.add<pf::Button>(pf::ButtonDef{.pressed_tint = pf::Color{200, 200, 200, 255}})
        .add_listener([&c, h = b.handler] { (c.*h)(); });
    pf::Object& caption = Child(button, std::string(b.caption_name), b.at, {190, 66}, kOrder + 3);
    // The caption lies in front of its button and would otherwise take the press meant for it.
    caption.get<pf::UiRect>()->set_hit_testable(false);
    pf::Label& label = AddLabel(caption, 30, {255, 255, 255, 255}, 2);
    FillCaptionNow(caption, b.caption_key);
    // The rows are told apart by name, and a name other than these two counts as OK; a new row
    // needs its own case here.
    if (b.name == "Btn_GO") c.Tx_GO = &label;
    else if (b.name == "Btn_NO") c.Tx_NO = &label;
    else c.Tx_OK = &label;
  }
  c.Btn_NO = tip.find_child("Btn_NO")->ref();
  c.Btn_GO = tip.find_child("Btn_GO")->ref();
  c.Btn_OK = tip.find_child("Btn_OK")->ref();
  // A fresh panel carries one message with an OK button, so a screen that shows it before
  // any SetText still offers a way out.
  c.Btn_NO->set_shown(false);
  // Only OK stays visible. Its caption, filled from the key "Next" in the loop, is then replaced
  // by "Ok" to suit a single message.
  c.Btn_GO->set_shown(false);
  FillCaptionNow(*tip.find_child("Tx_OK"), "Ok");
  tip.set_shown(false);
  return c;
}
