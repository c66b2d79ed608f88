// The screens' texts as drawn, in both languages: no caption runs over a button it does not
// belong to, none leaves the canvas, and nothing to read or press lies under the banner. Measured on the drawn glyphs, so a longer
// translation that would spill shows up here.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/ads/ad_objects.h"
#include "game/candy/cs_play_candy_ball.h"
#include "game/pinball/board_table.h"
#include "game/score/cs_play_score_ball.h"
#include "game/data/game_session.h"
#include "game/screens/cs_msg_tip.h"
#include "game/screens/game_texts.h"
#include "game/screens/lobby_template.h"
#include "game/ui/fire_ready_look.h"
#include "headless_app.h"
#include "platform/ads/direct_sdk.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"

namespace {

// A caption's outline may touch the edge of the button it sits under.
constexpr float kTouch = 2;

struct Box {
  float left, bottom, right, top;
  bool overlaps(const Box& o) const {
    return left + kTouch < o.right && o.left + kTouch < right && bottom + kTouch < o.top && o.bottom + kTouch < top;
  }
  bool inside(const Box& o) const {
    return left >= o.left && right <= o.right && bottom >= o.bottom && top <= o.top;
  }
};

Box BoxOf(const pf::UiRect& r) {
  const pf::Vec2 c = r.center(), s = r.size();
  return Box{c.x - s.x / 2, c.y - s.y / 2, c.x + s.x / 2, c.y + s.y / 2};
}

std::string Describe(const Box& b) {
  return "[" + std::to_string(static_cast<int>(b.left)) + ".." + std::to_string(static_cast<int>(b.right)) + " x " +
         std::to_string(static_cast<int>(b.bottom)) + ".." + std::to_string(static_cast<int>(b.top)) + "]";
}

bool Shown(const pf::Object& o) { return o.shown() && !o.destroy_pending(); }

bool Under(const pf::Object& o, const pf::Object& ancestor) {
  for (const pf::Object* p = &o; p; p = p->parent())
    if (p == &ancestor) return true;
  return false;
}

// The top object that is a message panel (its own layer), or nullptr.
const pf::Object* PanelOf(const pf::Object& o) {
  for (const pf::Object* p = &o; p; p = p->parent())
    if (p->name() == "Tip") return p;
  return nullptr;
}

class LayoutTest : public ::testing::TestWithParam<const char*> {
 protected:
  pf::HeadlessRuntime& rt() { return app_.rt(); }
  void Click(const char* name) { app_.Click(name); }

  // Where the banner lies when one has loaded: the bottom rows, from the left edge.
  Box BannerPlace() {
    auto* net = rt().scene().find(kAdObjectsName)->get<pf::ads::DirectSdk>();
    const pf::ads::BannerSize size = net->full_width_banner_size();
    return Box{0, 0, static_cast<float>(size.width), static_cast<float>(size.height)};
  }

  // Every shown caption against the canvas and every shown button of its own layer; no
  // button, caption or gauge under the banner.
  void CheckScreen(const std::string& moment) {
    const Box banner = BannerPlace();
    for (pf::Object* o : rt().scene().objects()) {
      const pf::UiRect* r = o->get<pf::UiRect>();
      if (!r || !Shown(*o) || !(o->get<pf::Button>() || o->get<pf::TextureImage>())) continue;
      EXPECT_FALSE(BoxOf(*r).overlaps(banner))
          << moment << ": " << o->name() << " " << Describe(BoxOf(*r)) << " lies under the banner";
    }
    std::vector<std::pair<const pf::Object*, Box>> buttons;
    for (pf::Object* o : rt().scene().objects()) {
      if (!Shown(*o) || !o->get<pf::Button>()) continue;
      if (const pf::UiRect* r = o->get<pf::UiRect>()) buttons.push_back({o, BoxOf(*r)});
    }
    for (pf::Object* o : rt().scene().objects()) {
      auto* label = o->get<pf::Label>();
      if (!label || !Shown(*o) || label->text().empty()) continue;
      const std::vector<pf::UiVertex>& mesh = label->mesh();
      if (mesh.empty()) continue;
      const pf::Vec3 at = o->position();
      Box ink{1e9f, 1e9f, -1e9f, -1e9f};
      for (const pf::UiVertex& v : mesh) {
        ink.left = std::min(ink.left, at.x + v.position.x);
        ink.right = std::max(ink.right, at.x + v.position.x);
        ink.bottom = std::min(ink.bottom, at.y + v.position.y);
        ink.top = std::max(ink.top, at.y + v.position.y);
      }
      const std::string what = moment + ": " + o->name() + " \"" + label->text() + "\" " + Describe(ink);
      EXPECT_FALSE(ink.overlaps(banner)) << what << " lies under the banner";
      EXPECT_TRUE(ink.left >= 0 && ink.right <= pf::kCanvasWidth && ink.bottom >= 0 && ink.top <= pf::kCanvasHeight)
          << what << " leaves the canvas";
      // A message stays on its panel.
      if (const pf::Object* tip = PanelOf(*o)) {
        const pf::Object* panel = tip->find_child("Panel");
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(ink.inside(BoxOf(*panel->get<pf::UiRect>()))) << what << " spills off the message panel";
      }
      for (const auto& [button, box] : buttons) {
        if (Under(*o, *button) || PanelOf(*o) != PanelOf(*button)) continue;
        EXPECT_FALSE(ink.overlaps(box)) << what << " runs over " << button->name() << " " << Describe(box);
      }
    }
  }

  // Every message the candy screen and the lobby can put on their panels, shown in turn.
  void CheckMessages(const std::string& moment, int32_t language) {
    pf::Object* tip_object = nullptr;
    for (pf::Object* o : rt().scene().objects())
      if (o->name() == "Tip" && !o->destroy_pending() && o->parent() && o->parent()->shown()) tip_object = o;
    ASSERT_NE(tip_object, nullptr);
    Cs_MsgTip* tip = tip_object->get<Cs_MsgTip>();
    ASSERT_NE(tip, nullptr);
    tip_object->set_shown(true);
    const std::vector<DialogText> texts = {
        RefusedStartDialog(language), LowCreditDialog(language), VideoRewardDialog(language),
        CandyResultDialog(language, 16, 200),
        CandyResultDialog(language, 9, 1), DialogText{"+ 500 \n\n$：1,234,567", "", "", "OK", "Nothing"},
        DialogText{language == 0 ? "目前無廣告!!\n\n並請開啟手機網路！" : "Sorry！No Ad Video. \n\nPlease try again later!",
                   "", "", "OK", "Nothing"}};
    for (const DialogText& t : texts) {
      tip->SetText(t.ShowWord, t._NO, t._GO, t._OK, t.go_Mode);
      rt().step_frames(1);
      CheckScreen(moment + " message");
    }
    tip->CloseMsgTip();
    rt().step_frames(1);
  }

  cptest::HeadlessApp app_{GetParam(), "none"};
};

TEST_P(LayoutTest, NoCaptionRunsOverAnotherButtonOrOffTheCanvas) {
  CheckScreen("lobby");
  Click("BTN_FreeCoins");  // no ads: the notice
  CheckScreen("lobby notice");
  Click("Btn_OK");
  const int32_t language = Session(rt().engine()).GsData.LanguageMode;
  CheckMessages("lobby", language);
  Click("BTN_PlayPinBall");
  CheckScreen("candy, before a game");
  Click("BTN_StartGame");
  CheckScreen("candy, paid");
  CheckMessages("candy", language);
  Click("BTN_Exit");
  Click("BTN_PlayPinBall_B");
  CheckScreen("score, before a game");
  CheckMessages("score", language);
}

// Where the launched balls fly: every launch power, traced frame by frame from the launch
// while the ball is in the lane or over the top of the field (the arc and the ceiling).
struct FlightPath {
  std::vector<pf::Vec2> points;
  bool hits(const Box& b) const {
    constexpr float r = pinball::kBallRadius;
    for (const pf::Vec2& p : points)
      if (p.x + r > b.left && p.x - r < b.right && p.y + r > b.bottom && p.y - r < b.top) return true;
    return false;
  }
};

// The lowest point of the arc over the top (where the lane wall ends); a ball below it and
// left of the lane has left the flight path and is among the pins.
constexpr float kOverTheTop = 700;
constexpr float kLane = 520;

template <class Game>
FlightPath TraceLaunches(cptest::HeadlessApp& app, const Game& game, const PhaseBoard& phase, int balls) {
  FlightPath path;
  pf::HeadlessRuntime& rt = app.rt();
  // Hold times from a tap to a full charge and beyond, taking turns.
  constexpr float kHolds[] = {0.05f, 0.25f, 0.45f, 0.6f, 0.75f, 0.9f, 1.2f};
  for (int i = 0; i < balls; ++i) {
    const double end = rt.engine().clock.time + 15;
    while (!app.Shown("BTN_FireBall") || phase.Play_Pa != "PA_Play") {
      if (rt.engine().clock.time > end) return path;
      rt.step_frames(1);
    }
    pf::Object* fire = rt.ui().find_control("BTN_FireBall");
    const pf::Vec2 at = rt.ui().control_center(*fire);
    rt.post_pointer({pf::PointerAction::Move, at});
    rt.post_pointer({pf::PointerAction::Down, at});
    rt.step_seconds(kHolds[i % std::size(kHolds)]);
    rt.post_pointer({pf::PointerAction::Up, at});
    rt.step_frames(1);
    pf::Object* ball = rt.scene().find("Ball_" + std::to_string(game.FireIndex() - 1));
    if (!ball) continue;
    for (int f = 0; f < 240; ++f) {
      const pf::Vec3 p = ball->position();
      if (p.x > kLane || p.y > kOverTheTop) path.points.push_back({p.x, p.y});
      rt.step_frames(1);
    }
  }
  return path;
}

// The drawn box of a shown label's glyphs or of a picture.
Box DrawnBox(pf::Object& o) {
  if (auto* label = o.get<pf::Label>()) {
    const pf::Vec3 at = o.position();
    Box ink{1e9f, 1e9f, -1e9f, -1e9f};
    for (const pf::UiVertex& v : label->mesh()) {
      ink.left = std::min(ink.left, at.x + v.position.x);
      ink.right = std::max(ink.right, at.x + v.position.x);
      ink.bottom = std::min(ink.bottom, at.y + v.position.y);
      ink.top = std::max(ink.top, at.y + v.position.y);
    }
    return ink;
  }
  return BoxOf(*o.get<pf::UiRect>());
}

// The rules tables, the band badge and its caption stay out of the balls' flight over the
// top, whatever the launch power.
TEST_P(LayoutTest, TablesAndBadgesStayOutOfTheFlightPath) {
  struct Screen {
    const char* button;
    std::vector<std::string> prefixes;
  };
  for (const Screen& screen :
       {Screen{"BTN_PlayPinBall", {"Txt_CandyTable", "Txt_TableHoles_", "Txt_TableCandy_"}},
        Screen{"BTN_PlayPinBall_B", {"Txt_ScoreTable", "Txt_Band_", "Txt_CandyList_", "Txt_CandyBand", "Img_WinCnt_"}}}) {
    Click(screen.button);
    Click("BTN_StartGame");
    FlightPath path;
    if (auto* candy = rt().scene().find("Play_CandyBall"))
      path = TraceLaunches(app_, *candy->get<Cs_PlayCandyBall>(), Session(rt().engine()).CandyPhase, 16);
    else
      path = TraceLaunches(app_, *rt().scene().find("Play_ScoreBall")->get<Cs_PlayScoreBall>(),
                           Session(rt().engine()).ScorePhase, 10);
    ASSERT_GT(path.points.size(), 100u) << screen.button << ": the balls never flew";
    int checked = 0;
    for (pf::Object* o : rt().scene().objects()) {
      if (o->destroy_pending() || !o->get<pf::UiRect>()) continue;
      bool listed = false;
      for (const std::string& prefix : screen.prefixes) listed = listed || o->name().rfind(prefix, 0) == 0;
      if (!listed) continue;
      ++checked;
      const Box box = DrawnBox(*o);
      EXPECT_FALSE(path.hits(box)) << screen.button << ": " << o->name() << " " << Describe(box)
                                   << " lies in the balls' flight path";
      EXPECT_TRUE(box.left >= 0 && box.right <= pf::kCanvasWidth && box.top <= pf::kCanvasHeight) << o->name();
    }
    EXPECT_GT(checked, 10) << screen.button;
    Click("BTN_Exit");
  }
}

// The fire button looks ready exactly while a press would launch a ball.
TEST_P(LayoutTest, FireButtonLooksReadyOnlyWhenAPressLaunches) {
  Click("BTN_PlayPinBall");
  Click("BTN_StartGame");
  pf::Object* fire = rt().ui().find_control("BTN_FireBall");
  ASSERT_NE(fire, nullptr);
  auto drawn = [&] {
    const std::vector<pf::UiVertex>& mesh = fire->get<pf::Image>()->mesh();
    EXPECT_FALSE(mesh.empty());
    return mesh.empty() ? pf::Color{} : mesh.front().color;
  };
  const PhaseBoard& phase = Session(rt().engine()).CandyPhase;
  rt().step_frames(1);
  ASSERT_NE(phase.Play_Pa, "PA_Play");
  EXPECT_EQ(drawn(), FireReadyLook::kWaiting) << "before the first ball is on the launcher";
  for (int i = 0; i < 60 * 10 && phase.Play_Pa != "PA_Play"; ++i) rt().step_frames(1);
  ASSERT_EQ(phase.Play_Pa, "PA_Play");
  rt().step_frames(1);
  const pf::Color ready = drawn();
  EXPECT_EQ(ready, FireReadyLook::kReady);
  Click("BTN_FireBall");
  ASSERT_EQ(phase.Play_Pa, "PA_WaitNext");
  EXPECT_EQ(drawn(), FireReadyLook::kWaiting) << "between launches";
  EXPECT_NE(drawn(), ready);
  for (int i = 0; i < 60 * 15 && phase.Play_Pa != "PA_Play"; ++i) rt().step_frames(1);
  ASSERT_EQ(phase.Play_Pa, "PA_Play");
  rt().step_frames(1);
  EXPECT_EQ(drawn(), FireReadyLook::kReady) << "the next ball is ready";
}

// The lobby shows the hi score, and a web page that cannot be opened shows its address.
TEST_P(LayoutTest, LobbyShowsTheHiScoreAndTheAddressOfAPageItCannotOpen) {
  Session(rt().engine()).GsData.Hi_Score = 1234;
  Click("BTN_PlayPinBall_B");
  Click("BTN_Exit");
  const pf::Object* hi = rt().scene().find("Txt_HiScore");
  ASSERT_NE(hi, nullptr);
  EXPECT_EQ(hi->get<pf::Label>()->text(), "1234");
  for (const auto& [button, url] : {std::pair{"BTN_Policy", kPolicyUrl}, std::pair{"BTN_MoreGame", kMoreGameUrl}}) {
    Click(button);  // headless: no browser
    Cs_MsgTip* tip = nullptr;
    for (pf::Object* o : rt().scene().objects())
      if (o->name() == "Tip" && !o->destroy_pending() && o->shown()) tip = o->get<Cs_MsgTip>();
    ASSERT_NE(tip, nullptr) << button << ": no dialog";
    std::string shown = tip->Tx_Note->text() + tip->Tx_NoteLeft->text();
    std::erase(shown, '\n');  // the address may be broken over lines
    EXPECT_NE(shown.find(url), std::string::npos) << button << ": " << shown;
    EXPECT_EQ(tip->Tx_OK->text(), "OK");
    EXPECT_EQ(tip->Go_Mode, "Nothing");
    CheckScreen(std::string("lobby, ") + button + " dialog");
    Click("Btn_OK");
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, LayoutTest, ::testing::Values("zh_TW", "en"),
                         [](const auto& row) { return std::string(row.param).substr(0, 2); });

}  // namespace
