// The SDL2_mixer back end on SDL's dummy output device: the same pause semantics as the
// silent one, one channel per voice however many voices there are.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <thread>

#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "sound_files.h"

namespace pf {
namespace {
using audio_test::ResourceRoot;

class MixerAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Never a real device in tests.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    root_.wav("Sounds/long", {22050, 1, 16, 22050 * 4});  // 4 s
    root_.wav("Sounds/short", {22050, 1, 16, 1102});       // 50 ms
    audio_ = AudioSystem::create_mixer();
    if (audio_->silent()) GTEST_SKIP() << "SDL's dummy audio device did not open";
  }

  ResourceRoot root_;
  std::unique_ptr<AudioSystem> audio_;
};

TEST_F(MixerAudioTest, SoundStartedWhilePausedStaysPausedUntilResume) {
  const int early = audio_->open_voice();
  const int late = audio_->open_voice();
  ASSERT_TRUE(audio_->play(early, "Sounds/long"));
  EXPECT_FALSE(audio_->voice_paused(early));
  audio_->pause_all();
  EXPECT_TRUE(audio_->voice_paused(early));

  ASSERT_TRUE(audio_->play(late, "Sounds/long"));
  EXPECT_TRUE(audio_->playing(late));
  EXPECT_TRUE(audio_->voice_paused(late)) << "the mixer's own pause misses channels started later";
  // A new sound on a paused voice is held too.
  ASSERT_TRUE(audio_->play(early, "Sounds/long"));
  EXPECT_TRUE(audio_->voice_paused(early));

  audio_->resume_all();
  EXPECT_FALSE(audio_->voice_paused(early));
  EXPECT_FALSE(audio_->voice_paused(late));
  EXPECT_EQ(audio_->playing_clip(late), "Sounds/long");
  EXPECT_EQ(audio_->volume(late), 1.0f) << "holding a sound must not lose its volume";
}

TEST_F(MixerAudioTest, EveryVoiceGetsItsOwnChannel) {
  std::vector<int> voices;
  for (int i = 0; i < 20; ++i) voices.push_back(audio_->open_voice());  // more than the mixer's default
  for (int v : voices) ASSERT_TRUE(audio_->play(v, "Sounds/long"));
  for (int v : voices) EXPECT_EQ(audio_->playing_clip(v), "Sounds/long") << "voice " << v;
  audio_->stop(voices[7]);
  EXPECT_FALSE(audio_->playing(voices[7]));
  EXPECT_TRUE(audio_->playing(voices[8]));
}

TEST_F(MixerAudioTest, ClipLengthComesFromTheDecodedSound) {
  const auto seconds = audio_->clip_seconds("Sounds/long");
  ASSERT_TRUE(seconds.has_value());
  EXPECT_NEAR(*seconds, 4.0, 0.01);
}

TEST_F(MixerAudioTest, ShortSoundEndsOnItsOwn) {
  const int v = audio_->open_voice();
  ASSERT_TRUE(audio_->play(v, "Sounds/short"));
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (audio_->playing(v) && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(audio_->playing(v));
  EXPECT_EQ(audio_->playing_clip(v), "");
}

TEST_F(MixerAudioTest, MissingAndUndecodableClipsLeaveTheVoiceSilent) {
  LogCapture log;
  root_.write("Sounds/garbled", ".wav", "RIFF\x10\0\0\0WAVEjunkjunkjunk");
  const int v = audio_->open_voice();
  ASSERT_TRUE(audio_->play(v, "Sounds/long"));
  EXPECT_FALSE(audio_->play(v, "Sounds/nowhere"));
  EXPECT_FALSE(audio_->playing(v));
  EXPECT_FALSE(audio_->play(v, "Sounds/garbled"));
  EXPECT_FALSE(audio_->play(v, "Sounds/garbled"));
  EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(MixerAudioTest, SecondMixerSystemFallsBackToSilent) {
  LogCapture log;
  auto second = AudioSystem::create_mixer();
  EXPECT_TRUE(second->silent());
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.contains_substring("continuing without sound"));
}

}  // namespace
}  // namespace pf

namespace pf {
namespace {
using audio_test::ResourceRoot;

// The mixer opened on a worker after the caller's first frame, on SDL's dummy device.
class DeferredMixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    root_.wav("Sounds/long", {22050, 1, 16, 22050 * 4});  // 4 s
    audio_ = AudioSystem::create_mixer_later();
  }
  void TearDown() override { SDL_ResetHint(SDL_HINT_AUDIODRIVER); }

  // Opens the device and lets update() take it over, as frames would.
  void open_and_update() {
    audio_->open_device();
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    double t = 0;
    while (audio_->device_pending() && std::chrono::steady_clock::now() < give_up) {
      audio_->update(t += 1.0 / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_FALSE(audio_->device_pending()) << "update() never took the device over";
  }

  ResourceRoot root_;
  std::unique_ptr<AudioSystem> audio_;
};

TEST_F(DeferredMixerTest, SoundsBeforeTheDeviceRunSilentlyAndStopWhenItTakesOver) {
  EXPECT_TRUE(audio_->silent());
  EXPECT_TRUE(audio_->device_pending());
  const int v = audio_->open_voice();
  audio_->set_volume(v, 0.25f);
  ASSERT_TRUE(audio_->play(v, "Sounds/long"));
  EXPECT_TRUE(audio_->playing(v));
  // Without open_device() nothing opens, however many frames pass.
  audio_->update(0.5);
  EXPECT_TRUE(audio_->device_pending());

  open_and_update();
  if (audio_->silent()) GTEST_SKIP() << "SDL's dummy audio device did not open";
  EXPECT_FALSE(audio_->playing(v)) << "a sound asked for before the device is dropped, not started late";
  EXPECT_EQ(audio_->playing_clip(v), "");
  EXPECT_EQ(audio_->volume(v), 0.25f);
  ASSERT_TRUE(audio_->play(v, "Sounds/long"));
  EXPECT_EQ(audio_->playing_clip(v), "Sounds/long");
  const auto seconds = audio_->clip_seconds("Sounds/long");
  ASSERT_TRUE(seconds.has_value());
  EXPECT_NEAR(*seconds, 4.0, 0.01);
}

TEST_F(DeferredMixerTest, PreloadedClipsAreDecodedBeforeTheirFirstPlay) {
  root_.wav("Sounds/early", {22050, 1, 16, 2205});
  root_.wav("Sounds/late", {22050, 1, 16, 2205});
  audio_->preload({"Sounds/early", "Sounds/missing"});
  audio_->open_device();
  audio_->finish_opening();
  if (audio_->silent()) GTEST_SKIP() << "SDL's dummy audio device did not open";
  // Spoiling both files now shows which one was decoded already.
  root_.write("Sounds/early", ".wav", "RIFF\x10\0\0\0WAVEjunkjunkjunk");
  root_.write("Sounds/late", ".wav", "RIFF\x10\0\0\0WAVEjunkjunkjunk");
  const int v = audio_->open_voice();
  EXPECT_TRUE(audio_->play(v, "Sounds/early"));
  EXPECT_FALSE(audio_->play(v, "Sounds/late"));
}

// How the game held its sound before the device opened: the hold must outlast the switch.
enum class Hold { Pause, Background, Both };

class DeferredMixerHold : public DeferredMixerTest, public ::testing::WithParamInterface<Hold> {};

TEST_P(DeferredMixerHold, HoldsMadeBeforeTheDeviceStillHoldAfter) {
  const Hold hold = GetParam();
  if (hold != Hold::Background) audio_->pause_all();
  if (hold != Hold::Pause) audio_->set_background(true);
  open_and_update();
  if (audio_->silent()) GTEST_SKIP() << "SDL's dummy audio device did not open";
  const int v = audio_->open_voice();
  ASSERT_TRUE(audio_->play(v, "Sounds/long"));
  EXPECT_TRUE(audio_->voice_paused(v));
  audio_->resume_all();
  audio_->set_background(false);
  EXPECT_FALSE(audio_->voice_paused(v));
  EXPECT_TRUE(audio_->playing(v));
}

INSTANTIATE_TEST_SUITE_P(Holds, DeferredMixerHold, ::testing::Values(Hold::Pause, Hold::Background, Hold::Both),
                         [](const ::testing::TestParamInfo<Hold>& row) {
                           switch (row.param) {
                             case Hold::Pause: return std::string("Pause");
                             case Hold::Background: return std::string("Background");
                             case Hold::Both: return std::string("Both");
                           }
                           return std::string("Unknown");
                         });

TEST_F(DeferredMixerTest, NoDeviceLeavesItSilentWithOneInfoLine) {
  // Over the environment too, which would win over a plain hint.
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "no-such-driver", SDL_HINT_OVERRIDE);
  LogCapture log;
  const int v = audio_->open_voice();
  audio_->open_device();
  audio_->finish_opening();
  EXPECT_TRUE(audio_->silent());
  EXPECT_FALSE(audio_->device_pending());
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.contains_substring("continuing without sound"));
  // The silent back end goes on as before.
  ASSERT_TRUE(audio_->play(v, "Sounds/long"));
  audio_->update(0);
  audio_->update(5);
  EXPECT_FALSE(audio_->playing(v));
  // Asking again opens nothing more.
  audio_->open_device();
  EXPECT_FALSE(audio_->device_pending());
}

TEST_F(DeferredMixerTest, SystemGoneWhileTheDeviceOpensLeavesTheMixerFree) {
  if (AudioSystem::create_mixer()->silent()) GTEST_SKIP() << "SDL's dummy audio device did not open";
  audio_->open_device();
  audio_.reset();
  auto next = AudioSystem::create_mixer();
  EXPECT_FALSE(next->silent()) << "the worker's device was not closed with its system";
}

TEST(ImmediateAudio, OpenDeviceChangesNothing) {
  auto silent = AudioSystem::create_silent();
  silent->open_device();
  silent->finish_opening();
  EXPECT_TRUE(silent->silent());
  EXPECT_FALSE(silent->device_pending());
}

}  // namespace
}  // namespace pf
