// Audio sources added at run time to scene objects.
#include <gtest/gtest.h>

#include <string>

#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene.h"
#include "sound_files.h"

namespace pf {
namespace {
using audio_test::ResourceRoot;

// An engine with just a scene and the silent audio system; the scene goes first.
class AudioSourceTest : public ::testing::Test {
 protected:
  // The engine gets its audio system and scene before a test adds any source, since a source takes
  // its voice when it is added. The wave fields are rate, channels, bits and frames: 4000 frames
  // at 8000 Hz last 0.5 s. The first update sets the silent clock to 0.
  AudioSourceTest() {
    engine_.audio = audio_.get();
    engine_.scene = &scene_;
    root_.wav("Sounds/PinBallGame/mar1", {8000, 1, 8, 4000});       // 0.5 s
    root_.wav("Sounds/PinBallGame/ballhitball", {8000, 1, 8, 800});  // 0.1 s
    audio_->update(0);
  }
  Object& make(const std::string& name) { return *scene_.create(name); }
  // Destroyed objects are flushed before the audio update, so their voices are already closed when
  // the clock moves on.
  void end_frame(double t) {
    scene_.flush_destroyed();
    audio_->update(t);
  }

  // The order of these members matters: they are destroyed from the bottom up, so the scene and
  // its sources go while the engine and the audio system are still there to take the voices back.
  ResourceRoot root_;
  LogCapture log_;
  std::unique_ptr<AudioSystem> audio_ = AudioSystem::create_silent();
  Engine engine_;
  Scene scene_{engine_};
};

TEST_F(AudioSourceTest, EachSourceHasItsOwnVoice) {
  Object& ball = make("Ball_0");
  Object& screen = make("Play_CandyBall");
  auto& a = ball.add<AudioSource>();
  auto& b = screen.add<AudioSource>();
  auto& c = screen.add<AudioSource>();  // two sources on one object, as a screen has
  EXPECT_GE(a.voice(), 0);
  EXPECT_NE(a.voice(), b.voice());
  EXPECT_NE(b.voice(), c.voice());
  EXPECT_EQ(audio_->open_voice_count(), 3);

  // Two different clips on the same object show that one source neither cuts off nor renames the
  // other's sound; the ball's own source stays idle.
  b.play_clip("Sounds/PinBallGame/mar1");
  c.play_clip("Sounds/PinBallGame/ballhitball");
  EXPECT_TRUE(b.is_playing());
  EXPECT_EQ(audio_->playing_clip(b.voice()), "Sounds/PinBallGame/mar1");
  EXPECT_EQ(audio_->playing_clip(c.voice()), "Sounds/PinBallGame/ballhitball");
  EXPECT_FALSE(a.is_playing());
}

// Calls between end_frame(a) and end_frame(b) belong to the frame at time b.
TEST_F(AudioSourceTest, NewClipCutsTheOldAndPlayRestarts) {
  auto& s = make("Ball_1").add<AudioSource>();
  s.set_clip("Sounds/PinBallGame/mar1");
  EXPECT_FALSE(s.is_playing()) << "setting a clip does not start it";
  s.play();
  // The clip is stopped well inside its 0.5 s, so the silence checked next comes from the new clip
  // and not from the sound running out.
  end_frame(0.25);
  s.set_clip("Sounds/PinBallGame/ballhitball");
  EXPECT_FALSE(s.is_playing()) << "a new clip cuts off the old sound";
  EXPECT_EQ(s.clip(), "Sounds/PinBallGame/ballhitball");
  s.play();
  EXPECT_EQ(audio_->playing_clip(s.voice()), "Sounds/PinBallGame/ballhitball");
  end_frame(0.5);

  s.play_clip("Sounds/PinBallGame/mar1");
  end_frame(0.75);
  s.play();  // from the start again, at 1.0
  end_frame(1.0);
  // The restart counts from 1.0, so the sound ends at 1.5. Had play() not restarted it, the start
  // at 0.75 would have ended it at 1.25, and it would be silent here.
  end_frame(1.375);
  EXPECT_TRUE(s.is_playing());
  end_frame(1.5);
  EXPECT_FALSE(s.is_playing());
}

TEST_F(AudioSourceTest, MissingClipLeavesTheSourceSilentAndWarnsOnce) {
  Object& ball = make("Ball_2");
  auto& s = ball.add<AudioSource>();
  // Something has to be playing first, to show that asking for a missing clip cuts it off.
  s.play_clip("Sounds/PinBallGame/mar1");
  for (int i = 0; i < 4; ++i) s.play_clip("Sounds/PinBallGame/absent");
  EXPECT_FALSE(s.is_playing());
  // The source keeps the name it was asked for, even though nothing could be loaded under it.
  EXPECT_EQ(s.clip(), "Sounds/PinBallGame/absent");
  EXPECT_EQ(log_.texts(), (std::vector<std::string>{"Audio: clip not found: Sounds/PinBallGame/absent"}));
  EXPECT_TRUE(ball.shown());
  EXPECT_EQ(ball.name(), "Ball_2");
  // A failed clip does not spoil the source: the next good one plays.
  s.play_clip("Sounds/PinBallGame/mar1");
  EXPECT_TRUE(s.is_playing());
}

TEST_F(AudioSourceTest, SettingsAreKept) {
  auto& s = make("Ball_3").add<AudioSource>();
  EXPECT_EQ(s.falloff(), DistanceFalloff::None);
  s.set_volume(0.4f);
  EXPECT_EQ(audio_->volume(s.voice()), 0.4f);
  // Values above 1 are clamped to full volume.
  s.set_volume(2.0f);
  EXPECT_EQ(s.volume(), 1.0f);
}

TEST_F(AudioSourceTest, SoundStartedWhileAllIsPausedIsHeld) {
  auto& s = make("Play_ScoreBall").add<AudioSource>();
  audio_->pause_all();
  s.play_clip("Sounds/PinBallGame/mar1");
  EXPECT_TRUE(s.is_playing());
  EXPECT_TRUE(audio_->voice_paused(s.voice()));
  // Ten seconds pass while held, twenty times the clip's length, and use up none of it.
  end_frame(10.0);
  EXPECT_TRUE(s.is_playing());
  audio_->resume_all();
  end_frame(10.25);  // plays from here for its 0.5 s
  EXPECT_FALSE(audio_->voice_paused(s.voice()));
  // The sound runs from 10.25 to 10.75, so it is still heard at 10.625 and over at 10.75.
  end_frame(10.625);
  EXPECT_TRUE(s.is_playing());
  end_frame(10.75);
  EXPECT_FALSE(s.is_playing());
}

TEST_F(AudioSourceTest, DestroyingTheObjectStopsItsSoundAndFreesTheVoice) {
  Object& ball = make("Ball_4");
  auto& s = ball.add<AudioSource>();
  s.play_clip("Sounds/PinBallGame/mar1");
  // Both ids are copied now, because the sources themselves are gone after the flush.
  const int voice = s.voice();
  Object& child = *scene_.create("Ball_4_child", &ball);
  const int child_voice = child.add<AudioSource>().voice();
  scene_.destroy(ball);
  EXPECT_TRUE(audio_->playing(voice)) << "destruction waits for the end of the frame";
  end_frame(0.125);
  EXPECT_FALSE(audio_->playing(voice));
  EXPECT_EQ(audio_->open_voice_count(), 0) << "the child's source went with it";

  auto& next = make("Ball_5").add<AudioSource>();
  // Closed ids are used again, lowest first, and a reused voice starts out idle.
  EXPECT_EQ(next.voice(), std::min(voice, child_voice));
  EXPECT_FALSE(next.is_playing());
}

// With no audio system in the engine a source has no voice, shown as -1, and its calls do nothing
// instead of failing.
TEST(AudioSourceWithoutAudio, StaysSilent) {
  Engine engine;
  Scene scene(engine);
  engine.scene = &scene;
  auto& s = scene.create("Ball_0")->add<AudioSource>();
  s.play_clip("Sounds/PinBallGame/mar1");
  s.stop();
  s.set_volume(0.5f);
  EXPECT_FALSE(s.is_playing());
  EXPECT_EQ(s.voice(), -1);
}

TEST(AudioSourceShutdown, SceneTeardownReturnsEveryVoice) {
  // The audio system is declared outside the block so that it outlives the scene and can be asked
  // for its voice count afterwards.
  auto audio = AudioSystem::create_silent();
  {
    Engine engine;
    engine.audio = audio.get();
    Scene scene(engine);
    engine.scene = &scene;
    for (int i = 0; i < 5; ++i) scene.create("Ball_" + std::to_string(i))->add<AudioSource>();
    EXPECT_EQ(audio->open_voice_count(), 5);
  }
  EXPECT_EQ(audio->open_voice_count(), 0);
}

// The linear share is 1 - distance / range, never below 0: 250 of 1000 gives 0.75, and 3000 of
// 1000 gives 0. Without falloff the distance is ignored.
struct FalloffCase {
  const char* name;
  DistanceFalloff falloff;
  float distance;  // from the listener, along x
  float range;
  float expected;  // share of the source's volume the voice plays at
};

class Falloff : public AudioSourceTest, public ::testing::WithParamInterface<FalloffCase> {};

TEST_P(Falloff, LinearGainByDistanceFromTheListener) {
  const FalloffCase c = GetParam();
  // The listener stands away from the origin, so a gain worked out from the object's bare position
  // would come out wrong.
  audio_->set_listener({100, 200, -50});
  Object& o = make("source");
  o.set_position({100 + c.distance, 200, -50});
  auto& s = o.add<AudioSource>();
  s.set_volume(0.8f);
  s.set_falloff_range(c.range);
  s.set_falloff(c.falloff);
  s.play_clip("Sounds/PinBallGame/mar1");
  // The voice plays at the setting times the share: for "quarter", 0.8 * 0.75 = 0.6.
  EXPECT_NEAR(audio_->volume(s.voice()), 0.8f * c.expected, 1e-5f);
  EXPECT_EQ(s.volume(), 0.8f);  // the setting itself is kept
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Falloff,
    ::testing::Values(FalloffCase{"off_far_away", DistanceFalloff::None, 5000, 1000, 1},
                      FalloffCase{"at_listener", DistanceFalloff::Linear, 0, 1000, 1},
                      FalloffCase{"quarter", DistanceFalloff::Linear, 250, 1000, 0.75f},
                      FalloffCase{"half_short_range", DistanceFalloff::Linear, 100, 200, 0.5f},
                      FalloffCase{"at_range", DistanceFalloff::Linear, 1000, 1000, 0},
                      FalloffCase{"beyond_range", DistanceFalloff::Linear, 3000, 1000, 0}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(AudioSourceTest, FalloffFollowsTheObjectBetweenSounds) {
  audio_->set_listener({0, 0, 0});
  Object& o = make("ball");
  auto& s = o.add<AudioSource>();
  s.set_falloff(DistanceFalloff::Linear);
  s.play_clip("Sounds/PinBallGame/mar1");
  EXPECT_NEAR(audio_->volume(s.voice()), 1.0f, 1e-5f);
  // Moving the object alone is not checked; the new distance is taken up by the next play, without
  // an update in between. The default range is 1000 here, as 500 away halves the volume.
  o.set_position({0, 500, 0});
  s.play_clip("Sounds/PinBallGame/ballhitball");
  EXPECT_NEAR(audio_->volume(s.voice()), 0.5f, 1e-5f);
}

}  // namespace
}  // namespace pf
