// The screens' texts as drawn, in both languages: no caption runs over a button it does not
// belong to, none leaves the canvas, and nothing to read or press lies under the banner. Measured on the drawn glyphs, so a longer
// translation that would spill shows up here.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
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
#include "save_notice.h"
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
  // Any shared area at all, however thin: the banner hides what it covers.
  bool touches(const Box& o) const { return left < o.right && o.left < right && bottom < o.top && o.bottom < top; }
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

  // Where the banner lies when one has loaded: the bottom rows, from the left edge, and a
  // few rows above it that stay clear, so nothing seems to sink under it.
  static constexpr float kBannerClearance = 6;
  Box BannerPlace() {
    auto* net = rt().scene().find(kAdObjectsName)->get<pf::ads::DirectSdk>();
    const pf::ads::BannerSize size = net->full_width_banner_size();
    return Box{0, 0, static_cast<float>(size.width), static_cast<float>(size.height) + kBannerClearance};
  }

  // Every shown caption against the canvas and every shown button of its own layer; no
  // button, caption or gauge under the banner.
  void CheckScreen(const std::string& moment) {
    const Box banner = BannerPlace();
    for (pf::Object* o : rt().scene().objects()) {
      const pf::UiRect* r = o->get<pf::UiRect>();
      if (!r || !Shown(*o) || !(o->get<pf::Button>() || o->get<pf::TextureImage>())) continue;
      EXPECT_FALSE(BoxOf(*r).touches(banner))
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
      EXPECT_FALSE(ink.touches(banner)) << what << " lies under the banner";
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

// The box of whatever a player reads or presses: a shown button, gauge or picture-less
// caption's drawn glyphs. Pictures (plates, backgrounds) do not count.
std::vector<std::pair<std::string, Box>> ThingsToReadOrPress(pf::Scene& scene, const pf::Object* except) {
  std::vector<std::pair<std::string, Box>> out;
  for (pf::Object* o : scene.objects()) {
    if (!Shown(*o) || (except && Under(*o, *except))) continue;
    bool visible = true;
    for (const pf::Object* p = o; p; p = p->parent()) visible = visible && p->shown();
    if (!visible) continue;
    const pf::UiRect* r = o->get<pf::UiRect>();
    auto* label = o->get<pf::Label>();
    if (r && (o->get<pf::Button>() || o->get<pf::TextureImage>())) out.push_back({o->name(), BoxOf(*r)});
    else if (label && !label->text().empty() && !label->mesh().empty()) out.push_back({o->name(), DrawnBox(*o)});
  }
  return out;
}

// The notice that saves fail, shown on each screen: it covers nothing to read or press.
TEST_P(LayoutTest, TheSaveNoticeCoversNoControlCaptionOrGauge) {
  app::SaveNotice& notice = app::add_save_notice(rt().scene());
  auto check = [&](const std::string& moment) {
    notice.Show("the store file is a folder");
    rt().step_frames(1);
    const pf::Object* strip = nullptr;
    for (pf::Object* o : rt().scene().objects())
      if (o->name() == "SaveNotice_Strip" && Shown(*o)) strip = o;
    ASSERT_NE(strip, nullptr) << moment;
    const Box box = BoxOf(*strip->get<pf::UiRect>());
    for (const auto& [name, thing] : ThingsToReadOrPress(rt().scene(), strip))
      EXPECT_FALSE(thing.touches(box)) << moment << ": the notice " << Describe(box) << " covers " << name << " "
                                       << Describe(thing);
    for (pf::Object* o : rt().scene().objects())
      if (o->name() == "SaveNotice_Strip") rt().scene().destroy(*o);
    rt().step_frames(1);
  };
  check("lobby");
  Click("BTN_PlayPinBall");
  check("candy");
  Click("BTN_StartGame");
  check("candy, paid");
  Click("BTN_Exit");
  Click("BTN_PlayPinBall_B");
  check("score");
}

// Every number plate holds the largest number a saved value can be; the start button shows
// its caption; the hi-score caption stays on its plate.
TEST_P(LayoutTest, PlatesHoldTheLargestNumbersAndCaptionsStayOnTheirPlates) {
  const int32_t most = std::numeric_limits<int32_t>::max();
  GameSession& s = Session(rt().engine());
  s.GsData.MyCoins = most;
  s.GsData.MyCandy = most;
  s.GsData.Hi_Score = most;
  auto inside = [&](const char* label, const char* plate, const std::string& moment) {
    pf::Object* l = rt().scene().find(label);
    pf::Object* p = rt().scene().find(plate);
    ASSERT_TRUE(l && p) << moment << ": " << label << " on " << plate;
    const std::string text = l->get<pf::Label>()->text();
    EXPECT_NE(text.find_first_of("0123456789"), std::string::npos) << moment << ": " << label;
    const Box ink = DrawnBox(*l), box = BoxOf(*p->get<pf::UiRect>());
    EXPECT_TRUE(ink.inside(box)) << moment << ": " << label << " \"" << text << "\" " << Describe(ink)
                                 << " spills off " << plate << " " << Describe(box);
  };
  // The lobby reads the values when it is built: a fresh one.
  Click("BTN_PlayPinBall");
  Click("BTN_Exit");
  inside("Txt_MyCoins", "CoinsPlate", "lobby");
  inside("Txt_MyCandys", "CandyPlate", "lobby");
  inside("Txt_HiScore", "HiScorePlate", "lobby");
  Click("BTN_PlayPinBall");
  inside("Txt_Credit", "CreditPlate", "candy");
  inside("Txt_Candy", "CandyPlate", "candy");
  pf::Object* start = rt().scene().find("Txt_StartGame");
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->get<pf::Label>()->text(), Session(rt().engine()).GsData.LanguageMode == 0 ? "開始" : "Start");
  EXPECT_TRUE(DrawnBox(*start).inside(BoxOf(*rt().scene().find("BTN_StartGame")->get<pf::UiRect>())));
  // The win panel's number, at its largest.
  pf::Object* win = rt().scene().find("Img_WinUI");
  win->set_shown(true);
  rt().scene().find("Txt_WinScore")->get<pf::Label>()->set_text("X " + std::to_string(most));
  rt().step_frames(1);
  inside("Txt_WinScore", "Img_WinUI", "win panel");
  Click("BTN_Exit");
  Click("BTN_PlayPinBall_B");
  // The score plate shows the hi score and the score in turn, the caption on its own pill.
  for (int flip = 0; flip < 2; ++flip) {
    rt().step_seconds(0.6f);
    inside("Txt_Score", "ScorePlate", "score");
    const Box plate = BoxOf(*rt().scene().find("ScorePlate")->get<pf::UiRect>());
    for (const char* caption : {"Txt_HiScore_Hi", "Txt_HiScore_Score"}) {
      pf::Object* c = rt().scene().find(caption);
      if (!c || !c->shown()) continue;
      EXPECT_TRUE(BoxOf(*c->get<pf::UiRect>()).inside(plate)) << caption;
      EXPECT_FALSE(DrawnBox(*c).touches(DrawnBox(*rt().scene().find("Txt_Score")))) << caption;
    }
  }
}

// The candy game's end: the win panel and the result message side by side, neither over the
// other.
TEST_P(LayoutTest, TheResultMessageAndTheWinPanelEachReadWhole) {
  for (const char* game : {"BTN_PlayPinBall", "BTN_PlayPinBall_B"}) {
    Click(game);
    Click("BTN_StartGame");
    pf::Object* win = nullptr;
    for (pf::Object* o : rt().scene().objects())
      if (o->name() == "Img_WinUI" && !o->destroy_pending()) win = o;
    ASSERT_NE(win, nullptr);
    win->set_shown(true);
    pf::Object* tip = nullptr;
    for (pf::Object* o : rt().scene().objects())
      if (o->name() == "Tip" && !o->destroy_pending() && o->parent() && o->parent()->shown()) tip = o;
    ASSERT_NE(tip, nullptr);
    tip->set_shown(true);
    const int32_t language = Session(rt().engine()).GsData.LanguageMode;
    const DialogText t = CandyResultDialog(language, 16, 200);
    tip->get<Cs_MsgTip>()->SetText(t.ShowWord, t._NO, t._GO, t._OK, t.go_Mode);
    rt().step_frames(1);
    const Box panel = BoxOf(*tip->find_child("Panel")->get<pf::UiRect>());
    const Box shown = BoxOf(*win->get<pf::UiRect>());
    EXPECT_FALSE(panel.touches(shown)) << game << ": the message " << Describe(panel) << " over the win panel "
                                       << Describe(shown);
    EXPECT_GT(panel.bottom, BannerPlace().top) << game << ": the message reaches the banner";
    tip->get<Cs_MsgTip>()->CloseMsgTip();
    Click("BTN_Exit");
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, LayoutTest, ::testing::Values("zh_TW", "en"),
                         [](const auto& row) { return std::string(row.param).substr(0, 2); });

}  // namespace
