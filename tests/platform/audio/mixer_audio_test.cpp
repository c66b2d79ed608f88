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
