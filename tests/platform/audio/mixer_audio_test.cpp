// The SDL2_mixer back end on SDL's dummy output device: the same pause semantics as the
// silent one, one channel per voice however many voices there are.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "sound_files.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace pf {
namespace {
using audio_test::ResourceRoot;

// Each test gets its own mixer system, opened in SetUp() and closed with the fixture. Where even
// the dummy device fails to open, the tests are skipped, since they would otherwise check the
// silent back end.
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
  // One voice starts before the pause and one after it, because the two are held in different
  // ways: pausing the mixer reaches only channels already playing.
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
  // The held sound is still the one asked for once it is let go.
  EXPECT_EQ(audio_->playing_clip(late), "Sounds/long");
  EXPECT_EQ(audio_->volume(late), 1.0f) << "holding a sound must not lose its volume";
}

TEST_F(MixerAudioTest, EveryVoiceGetsItsOwnChannel) {
  std::vector<int> voices;
  for (int i = 0; i < 20; ++i) voices.push_back(audio_->open_voice());  // more than the mixer's default
  for (int v : voices) ASSERT_TRUE(audio_->play(v, "Sounds/long"));
  // Checked in a second loop, after the last play: with shared channels a later play would have
  // replaced an earlier voice's clip.
  for (int v : voices) EXPECT_EQ(audio_->playing_clip(v), "Sounds/long") << "voice " << v;
  audio_->stop(voices[7]);
  EXPECT_FALSE(audio_->playing(voices[7]));
  // Stopping voice 7 must not reach its neighbour.
  EXPECT_TRUE(audio_->playing(voices[8]));
}

TEST_F(MixerAudioTest, ClipLengthComesFromTheDecodedSound) {
  const auto seconds = audio_->clip_seconds("Sounds/long");
  ASSERT_TRUE(seconds.has_value());
  // The tolerance of 10 ms leaves room for rounding when the clip is converted to the mixer's
  // format.
  EXPECT_NEAR(*seconds, 4.0, 0.01);
}

TEST_F(MixerAudioTest, ShortSoundEndsOnItsOwn) {
  const int v = audio_->open_voice();
  ASSERT_TRUE(audio_->play(v, "Sounds/short"));
  // The dummy device plays in real time, so the test polls the clock; the limit of 10 s turns a
  // sound that never ends into a failure instead of a hang.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (audio_->playing(v) && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(audio_->playing(v));
  // A voice whose sound has run out reports no clip, the same as one that was stopped.
  EXPECT_EQ(audio_->playing_clip(v), "");
}

TEST_F(MixerAudioTest, MissingAndUndecodableClipsLeaveTheVoiceSilent) {
  LogCapture log;
  root_.write("Sounds/garbled", ".wav", "RIFF\x10\0\0\0WAVEjunkjunkjunk");
  const int v = audio_->open_voice();
  // A sound is put on the voice first, to show that a play that fails also cuts off what was
  // there.
  ASSERT_TRUE(audio_->play(v, "Sounds/long"));
  EXPECT_FALSE(audio_->play(v, "Sounds/nowhere"));
  EXPECT_FALSE(audio_->playing(v));
  EXPECT_FALSE(audio_->play(v, "Sounds/garbled"));
  EXPECT_FALSE(audio_->play(v, "Sounds/garbled"));
  // Three failed plays give two lines: one for the missing clip and one for the garbled one, which
  // is not reported again the second time.
  EXPECT_EQ(log.lines().size(), 2u);
}

// Clips are decoded into the mixer's format: it must be the one asked for, whatever the
// device plays, or every clip grows on decoding.
TEST(MixerFormat, TheMixerMixesInTheAskedFormat) {
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  ResourceRoot root;
  root.wav("Sounds/tune", {22050, 1, 16, 22050 * 2});
  // The system is destroyed at the end of each turn, which closes the mixer, so every format is
  // asked of a newly opened device.
  for (const SoundFormat format : {SoundFormat{22050, 1}, SoundFormat{44100, 2}, SoundFormat{11025, 1}}) {
    auto audio = AudioSystem::create_mixer(format);
    if (audio->silent()) GTEST_SKIP() << "SDL's dummy audio device did not open";
    int rate = 0, channels = 0;
    Uint16 sample = 0;
    // Mix_QuerySpec() returns 0 when no device is open; otherwise it fills in what the mixer
    // really runs at.
    ASSERT_NE(Mix_QuerySpec(&rate, &sample, &channels), 0);
    EXPECT_EQ(rate, format.rate);
    EXPECT_EQ(channels, format.channels);
    const auto seconds = audio->clip_seconds("Sounds/tune");
    ASSERT_TRUE(seconds.has_value());
    // The decoded bytes differ from format to format, but 22050 * 2 frames at 22050 Hz must stay 2
    // s long.
    EXPECT_NEAR(*seconds, 2.0, 0.01) << format.rate << " Hz";
  }
  SDL_ResetHint(SDL_HINT_AUDIODRIVER);
}

TEST_F(MixerAudioTest, SecondMixerSystemFallsBackToSilent) {
  LogCapture log;
  // SDL_mixer has one device for the whole process and the fixture's system holds it, so this one
  // has to do without, with a single line in the log.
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
    // The system starts out silent, with the device pending; the worker begins only at
    // open_device(), so a test can set up voices, holds and preloads before that.
    audio_ = AudioSystem::create_mixer_later();
  }
  void TearDown() override { SDL_ResetHint(SDL_HINT_AUDIODRIVER); }

  // Opens the device and lets update() take it over, as frames would.
  void open_and_update() {
    // The worker opens the device, but update() on this thread does the switch, so frames must
    // keep running. The short sleep gives the worker time, and the limit of 10 s keeps a stuck one
    // from hanging the test. A device that fails to open also ends the pending state, so callers
    // look at silent() afterwards.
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
  // Set while still silent, to show below that the voice and its volume outlast the change of back
  // end although its sound does not.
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
  // The same voice id works on the device without being opened again.
  ASSERT_TRUE(audio_->play(v, "Sounds/long"));
  EXPECT_EQ(audio_->playing_clip(v), "Sounds/long");
  const auto seconds = audio_->clip_seconds("Sounds/long");
  ASSERT_TRUE(seconds.has_value());
  EXPECT_NEAR(*seconds, 4.0, 0.01);
}

TEST_F(DeferredMixerTest, PreloadedClipsAreDecodedBeforeTheirFirstPlay) {
  root_.wav("Sounds/early", {22050, 1, 16, 2205});
  root_.wav("Sounds/late", {22050, 1, 16, 2205});
  // Preloads are asked for before the device opens. The missing name shows that one bad clip does
  // not keep the others from being decoded.
  audio_->preload({"Sounds/early", "Sounds/missing"});
  audio_->open_device();
  // Completes the hand-over in this one call, with no frames run, so what was preloaded is in
  // memory from here on.
  audio_->finish_opening();
  if (audio_->silent()) GTEST_SKIP() << "SDL's dummy audio device did not open";
  // Spoiling both files now shows which one was decoded already.
  root_.write("Sounds/early", ".wav", "RIFF\x10\0\0\0WAVEjunkjunkjunk");
  root_.write("Sounds/late", ".wav", "RIFF\x10\0\0\0WAVEjunkjunkjunk");
  const int v = audio_->open_voice();
  // The early clip plays from memory although its file is now junk. The late one is read at its
  // first play, finds the junk and fails.
  EXPECT_TRUE(audio_->play(v, "Sounds/early"));
  EXPECT_FALSE(audio_->play(v, "Sounds/late"));
}

// How the game held its sound before the device opened: the hold must outlast the switch.
enum class Hold { Pause, Background, Both };

class DeferredMixerHold : public DeferredMixerTest, public ::testing::WithParamInterface<Hold> {};

TEST_P(DeferredMixerHold, HoldsMadeBeforeTheDeviceStillHoldAfter) {
  const Hold hold = GetParam();
  // Pause skips the second call, Background skips this one, and Both makes the two of them.
  if (hold != Hold::Background) audio_->pause_all();
  if (hold != Hold::Pause) audio_->set_background(true);
  open_and_update();
  if (audio_->silent()) GTEST_SKIP() << "SDL's dummy audio device did not open";
  // The voice is opened after the switch, so the hold can come only from the system's own state
  // and not from something remembered for the voice.
  const int v = audio_->open_voice();
  ASSERT_TRUE(audio_->play(v, "Sounds/long"));
  EXPECT_TRUE(audio_->voice_paused(v));
  // Both holds are lifted in each case; lifting one that was never made changes nothing.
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
  // Opened before the attempt, to show that a voice stays usable when no device comes.
  const int v = audio_->open_voice();
  audio_->open_device();
  audio_->finish_opening();
  EXPECT_TRUE(audio_->silent());
  EXPECT_FALSE(audio_->device_pending());
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.contains_substring("continuing without sound"));
  // The silent back end goes on as before.
  ASSERT_TRUE(audio_->play(v, "Sounds/long"));
  // The sound starts at the time of this update, 0, and lasts 4 s, so the update at 5 finds it
  // over.
  audio_->update(0);
  audio_->update(5);
  EXPECT_FALSE(audio_->playing(v));
  // Asking again opens nothing more.
  audio_->open_device();
  EXPECT_FALSE(audio_->device_pending());
}

TEST_F(DeferredMixerTest, SystemGoneWhileTheDeviceOpensLeavesTheMixerFree) {
  // A trial system made just for this check; it is destroyed at the end of the condition, so the
  // mixer is free again for the test.
  if (AudioSystem::create_mixer()->silent()) GTEST_SKIP() << "SDL's dummy audio device did not open";
  audio_->open_device();
  // The worker may be anywhere in its opening at this moment. Destroying the system must still
  // leave the device closed, or the next mixer would fall back to silent.
  audio_.reset();
  auto next = AudioSystem::create_mixer();
  EXPECT_FALSE(next->silent()) << "the worker's device was not closed with its system";
}

// Systems that do not wait for a device accept the same calls, so callers need not ask which kind
// they hold.
TEST(ImmediateAudio, OpenDeviceChangesNothing) {
  auto silent = AudioSystem::create_silent();
  silent->open_device();
  silent->finish_opening();
  EXPECT_TRUE(silent->silent());
  EXPECT_FALSE(silent->device_pending());
}

}  // namespace
}  // namespace pf

namespace pf {
namespace {

// Holds the worker before each later clip's decode until opened, and records the order.
class DecodeGate {
 public:
  // Runs on the worker through the decode hook. The clip is recorded before the wait, so reached()
  // can report a worker that is being held. The wait gives up the mutex while it sleeps, which
  // lets the test call open() and seen() meanwhile.
  void pass(const std::string& clip) {
    std::unique_lock lock(mutex_);
    seen_.push_back(clip);
    changed_.notify_all();
    changed_.wait(lock, [&] { return open_; });
  }
  // Once open, the gate stays open: later clips are still recorded but no longer stop here.
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    // Wakes everyone, because the worker in pass() and a test in reached() wait on the same
    // condition variable for different things.
    changed_.notify_all();
  }
  // Whether the worker reached `count` decodes within a generous wait.
  bool reached(size_t count) {
    std::unique_lock lock(mutex_);
    // Gives the state of the condition even on a timeout, so false means that the worker did not
    // get there in 10 s.
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return seen_.size() >= count; });
  }
  std::vector<std::string> seen() {
    // The list is copied under the lock, as the worker may be adding to it.
    std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
  std::vector<std::string> seen_;
};

// Clips decoded on the worker after it has handed the device over, held at a gate so the
// game's plays come before the decode ends.
class DeferredLaterClips : public DeferredMixerTest {
 protected:
  // The hook and the clips are set before open_device(), so the worker finds them in place when it
  // starts. The first preload does not go through the gate; only clips given to preload_later()
  // show up in its list.
  void SetUp() override {
    DeferredMixerTest::SetUp();
    root_.wav("Sounds/blip", {22050, 1, 16, 1102});  // 50 ms: ends soon once it really plays
    root_.wav("Sounds/tune_a", {22050, 1, 16, 22050 * 3});
    root_.wav("Sounds/tune_b", {22050, 1, 16, 22050 * 3});
    audio_->preload({"Sounds/long"});
    audio_->set_decode_hook([this](const std::string& clip) { gate_.pass(clip); });
  }
  void TearDown() override {
    // The gate opens first, or a worker held in pass() would keep the system from shutting down.
    // The system is then destroyed here and not by the base class, because its hook uses gate_,
    // which belongs to this class and is destroyed before the base's members.
    gate_.open();
    audio_.reset();
    DeferredMixerTest::TearDown();
  }
  // Frames until `done` holds (or a generous limit); returns whether it did.
  template <class Done>
  bool frames_until(Done done) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < give_up) {
      audio_->update(t_ += 1.0 / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Asked once more, so a condition that came true at the last moment still counts.
    return done();
  }
  // A few frames' worth of wall time, in which a sound really playing would end.
  void frames_for(std::chrono::milliseconds span) {
    const auto until = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < until) {
      audio_->update(t_ += 1.0 / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  DecodeGate gate_;
  // Shared by both frame helpers, so that the clock carries on from one call to the next.
  double t_ = 0;
};

TEST_F(DeferredLaterClips, PlayBeforeTheDecodeEndsStartsWhenHandedOver) {
  audio_->preload_later({"Sounds/blip"});
  open_and_update();
  if (audio_->silent()) GTEST_SKIP() << "SDL's dummy audio device did not open";
  // From here the worker stands just before decoding the clip and cannot go on, so the play below
  // surely comes first.
  ASSERT_TRUE(gate_.reached(1));
  const int v = audio_->open_voice();
  ASSERT_TRUE(audio_->play(v, "Sounds/blip"));
  EXPECT_EQ(audio_->playing_clip(v), "Sounds/blip");
  // The length is known while the clip is still undecoded: 1102 frames at 22050 Hz are just under
  // 0.05 s.
  const auto seconds = audio_->clip_seconds("Sounds/blip");
  ASSERT_TRUE(seconds.has_value());
  EXPECT_NEAR(*seconds, 0.05, 0.001);
  // Decoded on the spot, a 50 ms sound would be over by now; it waits for the worker.
  frames_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(audio_->playing(v)) << "the sound was dropped, or played without waiting for its clip";
  EXPECT_FALSE(audio_->voice_paused(v));
  gate_.open();
  // Handed over, it starts on the device and ends there on its own.
  EXPECT_TRUE(frames_until([&] { return !audio_->playing(v); })) << "the waiting sound never played out";
  EXPECT_EQ(audio_->playing_clip(v), "");
  // Decoded once, by the worker; the play did not ask for a second decode.
  EXPECT_EQ(gate_.seen(), std::vector<std::string>{"Sounds/blip"});
}

TEST_F(DeferredLaterClips, AClipPlayedWhileWaitingIsDecodedNext) {
  root_.wav("Sounds/tune_c", {22050, 1, 16, 2205});
  audio_->preload_later({"Sounds/tune_a", "Sounds/tune_b", "Sounds/tune_c"});
  open_and_update();
  if (audio_->silent()) GTEST_SKIP() << "SDL's dummy audio device did not open";
  // The worker has already taken tune_a, so a clip played now can come second at best.
  ASSERT_TRUE(gate_.reached(1));
  const int v = audio_->open_voice();
  ASSERT_TRUE(audio_->play(v, "Sounds/tune_c"));
  gate_.open();
  ASSERT_TRUE(gate_.reached(3));
  // Playing tune_c moved it ahead of tune_b, which was queued before it.
  EXPECT_EQ(gate_.seen(), (std::vector<std::string>{"Sounds/tune_a", "Sounds/tune_c", "Sounds/tune_b"}));
}

// What happens on the voice between the play and the hand-over.
enum class Between { Stop, OtherClip, OtherLaterClip, CloseAndReopen };

// One thing done to a voice whose clip is still waiting, and what the voice should play after the
// hand-over. Whatever was asked for last counts: the arrival of tune_a must not bring back the
// earlier play.
struct BetweenCase {
  const char* name;
  Between between;
  const char* playing_after;  // "" for silence
};

class DeferredLaterClipsBetween : public DeferredLaterClips, public ::testing::WithParamInterface<BetweenCase> {};

TEST_P(DeferredLaterClipsBetween, TheLastWordOnTheVoiceWins) {
  const BetweenCase& c = GetParam();
  audio_->preload_later({"Sounds/tune_a", "Sounds/tune_b"});
  open_and_update();
  if (audio_->silent()) GTEST_SKIP() << "SDL's dummy audio device did not open";
  ASSERT_TRUE(gate_.reached(1));
  int v = audio_->open_voice();
  ASSERT_TRUE(audio_->play(v, "Sounds/tune_a"));
  switch (c.between) {
    case Between::Stop: audio_->stop(v); break;
    case Between::OtherClip: ASSERT_TRUE(audio_->play(v, "Sounds/long")); break;
    case Between::OtherLaterClip: ASSERT_TRUE(audio_->play(v, "Sounds/tune_b")); break;
    case Between::CloseAndReopen:
      // The waiting sound belongs to the closed source. The voice opened next gets the same id, so
      // a start decided by id alone would play the old sound on the new source.
      audio_->close_voice(v);
      v = audio_->open_voice();  // the same id, a new source
      break;
  }
  gate_.open();
  // Both clips handed over (the worker finishes and is let go).
  ASSERT_TRUE(gate_.reached(2));
  // Passing the gate only means that the second decode may begin. This call waits for the worker
  // and hands over what it decoded, so the checks see the final state.
  audio_->finish_opening();
  EXPECT_EQ(audio_->playing_clip(v), c.playing_after);
  EXPECT_EQ(audio_->playing(v), std::string(c.playing_after) != "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeferredLaterClipsBetween,
    ::testing::Values(BetweenCase{"Stop", Between::Stop, ""}, BetweenCase{"OtherClip", Between::OtherClip, "Sounds/long"},
                      BetweenCase{"OtherLaterClip", Between::OtherLaterClip, "Sounds/tune_b"},
                      BetweenCase{"CloseAndReopen", Between::CloseAndReopen, ""}),
    [](const auto& row) { return std::string(row.param.name); });

// The holds on while the sound waits, or lifted again before the hand-over.
struct WaitHoldCase {
  const char* name;
  bool pause;
  bool background;
  bool lifted_before;  // both holds lifted before the clip arrives
};

class DeferredLaterClipsHold : public DeferredLaterClips, public ::testing::WithParamInterface<WaitHoldCase> {};

// The sound starts on the device only at the hand-over, after the holds were made, so the start
// itself must look at the holds in force at that time.
TEST_P(DeferredLaterClipsHold, HoldsMadeWhileWaitingHoldTheStartedSound) {
  const WaitHoldCase& c = GetParam();
  audio_->preload_later({"Sounds/tune_a"});
  open_and_update();
  if (audio_->silent()) GTEST_SKIP() << "SDL's dummy audio device did not open";
  ASSERT_TRUE(gate_.reached(1));
  const int v = audio_->open_voice();
  ASSERT_TRUE(audio_->play(v, "Sounds/tune_a"));
  if (c.pause) audio_->pause_all();
  if (c.background) audio_->set_background(true);
  // A waiting sound already counts as paused while a hold is on, before it has reached the device.
  EXPECT_EQ(audio_->voice_paused(v), c.pause || c.background);
  if (c.lifted_before) {
    audio_->resume_all();
    audio_->set_background(false);
  }
  gate_.open();
  ASSERT_TRUE(frames_until([&] { return !audio_->device_pending() && gate_.seen().size() == 1; }));
  audio_->finish_opening();  // the hand-over, whenever the worker got there
  EXPECT_TRUE(audio_->playing(v));
  // With "Pause" the hold is still on, so the sound must arrive held. With "PauseLiftedBefore" it
  // is gone, so the sound must arrive running.
  EXPECT_EQ(audio_->voice_paused(v), !c.lifted_before) << "a sound started late slipped past the hold";
  audio_->resume_all();
  audio_->set_background(false);
  EXPECT_FALSE(audio_->voice_paused(v));
  EXPECT_EQ(audio_->playing_clip(v), "Sounds/tune_a");
}

INSTANTIATE_TEST_SUITE_P(Cases, DeferredLaterClipsHold,
                         ::testing::Values(WaitHoldCase{"Pause", true, false, false},
                                           WaitHoldCase{"Background", false, true, false},
                                           WaitHoldCase{"Both", true, true, false},
                                           WaitHoldCase{"PauseLiftedBefore", true, false, true},
                                           WaitHoldCase{"BackgroundLiftedBefore", false, true, true}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(DeferredLaterClips, UndecodableLaterClipLeavesItsVoiceSilentWithOneWarning) {
  root_.write("Sounds/garbled", ".wav", "RIFF\x10\0\0\0WAVEjunkjunkjunk");
  audio_->preload_later({"Sounds/garbled"});
  open_and_update();
  if (audio_->silent()) GTEST_SKIP() << "SDL's dummy audio device did not open";
  ASSERT_TRUE(gate_.reached(1));
  // Created after the hand-over, so the count below leaves out anything logged while the device
  // opened.
  LogCapture log;
  const int v = audio_->open_voice();
  // Accepted, because nobody has tried to decode the clip yet; the failure comes to light on the
  // worker and ends the waiting sound.
  ASSERT_TRUE(audio_->play(v, "Sounds/garbled"));
  gate_.open();
  EXPECT_TRUE(frames_until([&] { return !audio_->playing(v); }));
  EXPECT_EQ(audio_->playing_clip(v), "");
  // Now the clip is known to be bad, so the play fails at once, without another line in the log.
  EXPECT_FALSE(audio_->play(v, "Sounds/garbled"));
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.contains_substring("cannot decode clip Sounds/garbled"));
}

TEST_F(DeferredLaterClips, SystemGoneWhileDecodingLeavesTheMixerFree) {
  audio_->preload_later({"Sounds/tune_a", "Sounds/tune_b"});
  open_and_update();
  if (audio_->silent()) GTEST_SKIP() << "SDL's dummy audio device did not open";
  ASSERT_TRUE(gate_.reached(1));
  // Released first, because a held worker could not finish. The system is then destroyed with
  // tune_a possibly half decoded and tune_b still queued.
  gate_.open();
  audio_.reset();
  // A new mixer can open only if the old system's shutdown closed the device, whatever the worker
  // was doing.
  EXPECT_FALSE(AudioSystem::create_mixer()->silent()) << "the worker's device was not closed with its system";
}


// The sound library under SDL complains on standard error when it finds no device; those
// lines go to the log instead, so the terminal shows the game's own lines only. An ALSA set-up
// with no devices at all makes it complain on any machine.
TEST(SoundLibraryComplaints, GoToTheLogNotTheTerminal) {
  cptest::TempDir dir("pf-audio-complaints");
  const std::filesystem::path config = dir / "asound.conf", err = dir / "err";
  std::ofstream(config) << "# no devices\n";
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::dup2(fd, 2) < 0) ::_exit(3);
    ::setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
    // The suite runs with SDL_AUDIODRIVER=dummy, which would win over the hint.
    ::unsetenv("SDL_AUDIODRIVER");
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "alsa");
    set_stderr_level(LogLevel::Warning);  // as the game runs without --verbose
    LogCapture log;
    const auto audio = AudioSystem::create_mixer();
    if (log.contains_substring("sound library: ")) ::_exit(0);
    // For the report: what the log did get.
    for (const std::string& line : log.texts()) std::fprintf(stderr, "logged: %s\n", line.c_str());
    std::fflush(stderr);
    ::_exit(4);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  const std::string printed = cptest::read_file(err);
  EXPECT_EQ(printed.find("ALSA lib"), std::string::npos) << printed;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the complaints are not in the log: " << status << "\n"
                                                            << printed;
}

}  // namespace
}  // namespace pf

namespace pf {
namespace {
using audio_test::ResourceRoot;

// SDL's own state of the mixer's device: the one output device open in the process.
SDL_AudioStatus device_status() {
  for (SDL_AudioDeviceID id = 1; id <= 16; ++id)
    if (const SDL_AudioStatus s = SDL_GetAudioDeviceStatus(id); s != SDL_AUDIO_STOPPED) return s;
  return SDL_AUDIO_STOPPED;
}

// The device's output rests while nothing is heard, on SDL's dummy device: its mixing
// thread stops calling the mixer, and a sound brings it back.
class MixerOutputRest : public MixerAudioTest {
 protected:
  // Real time, until the voice has nothing left to play; the seconds it took.
  double wait_for_end(int voice) {
    const auto started = std::chrono::steady_clock::now();
    const auto give_up = started + std::chrono::seconds(10);
    while (audio_->playing(voice) && std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  }
  // Frames of game time with no real time between them.
  void frames(double from, double to) {
    for (double t = from; t <= to + 1e-9; t += 0.125) audio_->update(t);
  }
};

TEST_F(MixerOutputRest, TheDeviceRestsAfterTheLastChannelEndsAndRunsForTheNextSound) {
  ASSERT_EQ(device_status(), SDL_AUDIO_PLAYING) << "the device opens running";
  root_.wav("Sounds/third", {22050, 1, 16, 6615});  // 0.3 s
  const int a = audio_->open_voice();
  const int b = audio_->open_voice();
  ASSERT_TRUE(audio_->play(a, "Sounds/short"));
  ASSERT_TRUE(audio_->play(b, "Sounds/third"));
  wait_for_end(a);
  frames(0, 1);
  EXPECT_TRUE(audio_->playing(b));
  EXPECT_TRUE(audio_->output_running()) << "one channel still plays";
  EXPECT_EQ(device_status(), SDL_AUDIO_PLAYING);
  wait_for_end(b);
  frames(1, 1.375);
  EXPECT_TRUE(audio_->output_running()) << "the tail's wait is not over";
  frames(1.5, 1.5);
  EXPECT_FALSE(audio_->output_running());
  EXPECT_EQ(device_status(), SDL_AUDIO_PAUSED);

  // Played while resting: the device runs before the channel starts, so the sound is
  // mixed from its first sample and plays its whole length.
  ASSERT_TRUE(audio_->play(a, "Sounds/third"));
  EXPECT_EQ(device_status(), SDL_AUDIO_PLAYING);
  const double heard = wait_for_end(a);
  EXPECT_FALSE(audio_->playing(a)) << "a sound started while resting never ended";
  EXPECT_GE(heard, 0.25) << "a 0.3 s sound ended after " << heard << " s";
}

TEST_F(MixerOutputRest, MusicKeepsTheDeviceRunningAndTheHoldsRestIt) {
  const int music = audio_->open_voice();
  ASSERT_TRUE(audio_->play(music, "Sounds/long"));
  frames(0, 2);  // two seconds of frames at once: the 4 s tune is still on its channel
  EXPECT_TRUE(audio_->output_running());
  EXPECT_EQ(device_status(), SDL_AUDIO_PLAYING);

  audio_->pause_all();
  frames(2, 3);
  EXPECT_FALSE(audio_->output_running()) << "a held tune is not heard";
  EXPECT_EQ(device_status(), SDL_AUDIO_PAUSED);
  audio_->resume_all();
  EXPECT_EQ(device_status(), SDL_AUDIO_PLAYING);
  EXPECT_FALSE(audio_->voice_paused(music));
  EXPECT_TRUE(audio_->playing(music));

  audio_->set_background(true);
  EXPECT_EQ(device_status(), SDL_AUDIO_PAUSED) << "in the background at once";
  audio_->set_background(false);
  EXPECT_EQ(device_status(), SDL_AUDIO_PLAYING);
  EXPECT_EQ(audio_->playing_clip(music), "Sounds/long");
}

}  // namespace
}  // namespace pf
