// The silent back end: what plays on which voice, for how long in game time, and how the
// pause of all sound holds both playing and newly started sounds.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "sound_files.h"

namespace pf {
namespace {
using audio_test::ResourceRoot;

// Each test gets its own temporary resource root, log capture and silent system, and moves time by
// hand. Member order matters: root_ is built before audio_, so the temporary root is installed
// before the system exists, and it is taken down only after audio_ is destroyed.
class SilentAudioTest : public ::testing::Test {
 protected:
  // The clips are 8-bit mono at 8000 frames a second, so a length is frames / 8000: 4000 frames
  // give 0.5 s. The update at the end hands the system the starting time, 1.0, before a test plays
  // anything.
  void SetUp() override {
    root_.wav("Sounds/PinBallGame/mar1", {8000, 1, 8, 4000});  // 0.5 s
    root_.wav("Sounds/PinBallGame/mar6", {8000, 1, 8, 2000});  // 0.25 s
    root_.wav("Sounds/line", {8000, 1, 8, 8000});              // 1 s
    audio_->update(time_);
  }
  // One frame: the frame's work at time t, then the frame's audio update.
  void frame(double t, const std::function<void()>& work = {}) {
    // The work runs before the update, so a play or pause made in it happens while the system has
    // last been told the previous frame's time. The tests expect such a call to count from this
    // frame's t, not from the earlier one.
    time_ = t;
    if (work) work();
    audio_->update(t);
  }

  ResourceRoot root_;
  LogCapture log_;
  std::unique_ptr<AudioSystem> audio_ = AudioSystem::create_silent();
  double time_ = 1.0;
};

TEST_F(SilentAudioTest, SoundPlaysForTheClipsLengthOfGameTime) {
  EXPECT_TRUE(audio_->silent());
  const int v = audio_->open_voice();
  frame(1.0, [&] { EXPECT_TRUE(audio_->play(v, "Sounds/PinBallGame/mar1")); });
  // The times are multiples of 1/8, which a double holds exactly, so checks that fall right on a
  // clip's end do not depend on rounding.
  for (double t : {1.125, 1.25, 1.375}) {
    frame(t);
    EXPECT_EQ(audio_->playing_clip(v), "Sounds/PinBallGame/mar1") << "at " << t;
  }
  // Started at 1.0 with 0.5 s to play, the clip is over at exactly 1.5, so the end itself no
  // longer counts as playing.
  frame(1.5);
  EXPECT_FALSE(audio_->playing(v));
  EXPECT_EQ(audio_->playing_clip(v), "");
}

TEST_F(SilentAudioTest, PausedStretchesDoNotCount) {
  const int v = audio_->open_voice();
  frame(1.0, [&] { audio_->play(v, "Sounds/PinBallGame/mar1"); });
  frame(1.125);
  frame(1.25, [&] { audio_->pause_all(); });  // 0.25 s heard so far
  // The pause lasts 0.75 s but only 0.25 s of the clip is left, so a clock that ran on would end
  // it at 1.5, inside this loop. A held sound still reports itself as playing; voice_paused tells
  // the two states apart.
  for (double t = 1.375; t < 2.0; t += 0.125) {
    frame(t);
    EXPECT_TRUE(audio_->playing(v));
    EXPECT_TRUE(audio_->voice_paused(v));
  }
  frame(2.0, [&] { audio_->resume_all(); });
  EXPECT_FALSE(audio_->voice_paused(v));
  frame(2.125);
  EXPECT_TRUE(audio_->playing(v));
  frame(2.25);  // 0.25 s more: the clip is done
  EXPECT_FALSE(audio_->playing(v));
}

TEST_F(SilentAudioTest, SoundStartedWhilePausedIsHeldUntilResume) {
  const int playing = audio_->open_voice();
  const int later = audio_->open_voice();
  frame(1.0, [&] { audio_->play(playing, "Sounds/PinBallGame/mar6"); });
  frame(1.125, [&] { audio_->pause_all(); });
  frame(1.25, [&] { EXPECT_TRUE(audio_->play(later, "Sounds/PinBallGame/mar1")); });
  EXPECT_TRUE(audio_->paused());
  EXPECT_TRUE(audio_->voice_paused(playing));
  EXPECT_TRUE(audio_->voice_paused(later)) << "a sound started during the pause must not play";
  // The hold outlasts both clips many times over, so either would be gone by 5.0 if held time
  // counted.
  for (double t = 1.375; t < 5.0; t += 0.125) frame(t);
  EXPECT_EQ(audio_->playing_clip(later), "Sounds/PinBallGame/mar1");

  frame(5.0, [&] { audio_->resume_all(); });
  EXPECT_FALSE(audio_->voice_paused(later));
  // At 5.375 the held 0.5 s clip is 0.375 s in, while the other, with 0.125 s left at the pause,
  // was due to end at 5.125.
  frame(5.375);
  EXPECT_TRUE(audio_->playing(later)) << "the held sound plays its whole length after resume";
  EXPECT_FALSE(audio_->playing(playing));  // mar6 had 0.125 s left
  frame(5.5);
  EXPECT_FALSE(audio_->playing(later));
}

TEST_F(SilentAudioTest, PauseAndResumeAreIdempotent) {
  const int v = audio_->open_voice();
  frame(1.0, [&] {
    audio_->play(v, "Sounds/PinBallGame/mar6");
    audio_->resume_all();  // not paused: nothing to do
  });
  EXPECT_FALSE(audio_->paused());
  frame(1.125, [&] {
    audio_->pause_all();
    audio_->pause_all();
  });
  // The sound was heard for 0.125 s of its 0.25 s, so it must end at 1.375. If the paused stretch
  // were ignored it would be over here already; if the second pause_all added it again, it would
  // last until 1.5.
  frame(1.25, [&] { audio_->resume_all(); });
  EXPECT_FALSE(audio_->paused());
  EXPECT_FALSE(audio_->voice_paused(v));
  EXPECT_TRUE(audio_->playing(v)) << "one paused stretch, counted once";
  frame(1.375);
  EXPECT_FALSE(audio_->playing(v));
}

TEST_F(SilentAudioTest, NewSoundCutsTheOldOneOnlyOnItsOwnVoice) {
  const int a = audio_->open_voice();
  const int b = audio_->open_voice();
  frame(1.0, [&] {
    audio_->play(a, "Sounds/line");
    audio_->play(b, "Sounds/line");
  });
  // Both plays on voice a fall in one frame with no update between them, and the later one must
  // win.
  frame(1.5, [&] {
    // As a counted ball does: the hole sound, then at once the line sound.
    audio_->play(a, "Sounds/PinBallGame/mar6");
    audio_->play(a, "Sounds/PinBallGame/mar1");
  });
  EXPECT_EQ(audio_->playing_clip(a), "Sounds/PinBallGame/mar1");
  EXPECT_EQ(audio_->playing_clip(b), "Sounds/line");
  // The replaced mar6 would have ended at 1.75, so a sound still playing here runs on mar1's
  // length. Both voices then end at 2.0: a from 1.5 + 0.5, b from 1.0 + 1.0.
  frame(1.875);
  EXPECT_TRUE(audio_->playing(a)) << "the length is the new clip's, counted from its start";
  EXPECT_TRUE(audio_->playing(b));
  frame(2.0);
  EXPECT_FALSE(audio_->playing(a));
  EXPECT_FALSE(audio_->playing(b));
}

TEST_F(SilentAudioTest, StopEndsTheSound) {
  const int v = audio_->open_voice();
  frame(1.0, [&] { audio_->play(v, "Sounds/line"); });
  frame(1.125, [&] { audio_->stop(v); });
  EXPECT_FALSE(audio_->playing(v));
  EXPECT_EQ(audio_->playing_clip(v), "");
}

// A clip in memory is not looked for on disk again; under another resource root it is.
TEST_F(SilentAudioTest, AClipInMemoryIsFoundAgainWithoutItsFile) {
  const int v = audio_->open_voice();
  frame(1.0, [&] { EXPECT_TRUE(audio_->play(v, "Sounds/PinBallGame/mar6")); });
  std::filesystem::remove(root_.path() / "Sounds/PinBallGame/mar6.wav");
  frame(1.5, [&] { EXPECT_TRUE(audio_->play(v, "Sounds/PinBallGame/mar6")); });
  EXPECT_TRUE(audio_->playing(v));
  {
    // The nested root points lookups at an empty folder and puts root_ back when the block ends.
    // The play in it is the only one that should log a missing clip.
    ResourceRoot other;
    frame(2.0, [&] { EXPECT_FALSE(audio_->play(v, "Sounds/PinBallGame/mar6")); });
  }
  EXPECT_EQ(log_.count("Audio: clip not found: Sounds/PinBallGame/mar6"), 1);
}

TEST_F(SilentAudioTest, MissingClipSilencesItsVoiceAndWarnsOncePerPath) {
  // The file exists and starts like a WAVE file but has no usable chunks, so it takes the decoding
  // failure path and not the one for a missing file.
  root_.write("Sounds/garbled", ".wav", "RIFF....WAVEnothing useful");
  const int a = audio_->open_voice();
  const int b = audio_->open_voice();
  frame(1.0, [&] {
    audio_->play(a, "Sounds/line");
    audio_->play(b, "Sounds/line");
  });
  frame(1.125, [&] {
    for (int i = 0; i < 5; ++i) {
      EXPECT_FALSE(audio_->play(a, "Sounds/PinBallGame/gone"));
      // Even rounds ask on b and odd ones on a, so the single warning expected for gone2 shows
      // that warnings are kept by path and not by voice.
      EXPECT_FALSE(audio_->play(i % 2 ? a : b, "Sounds/PinBallGame/gone2"));
      EXPECT_FALSE(audio_->play(a, "Sounds/garbled"));
    }
  });
  EXPECT_FALSE(audio_->playing(a)) << "the missing clip replaced the sound on its source";
  EXPECT_FALSE(audio_->playing(b));
  // This path is a prefix of the gone2 path, so a count of 1 relies on whole messages being
  // compared.
  EXPECT_EQ(log_.count("Audio: clip not found: Sounds/PinBallGame/gone"), 1);
  EXPECT_EQ(log_.count("Audio: clip not found: Sounds/PinBallGame/gone2"), 1);
  EXPECT_EQ(log_.lines().size(), 3u) << "one line per broken path, and nothing else";
  EXPECT_TRUE(log_.contains_substring("Audio: cannot decode clip Sounds/garbled"));

  // Other voices and clips go on as before.
  const int c = audio_->open_voice();
  frame(1.25, [&] { EXPECT_TRUE(audio_->play(c, "Sounds/PinBallGame/mar6")); });
  EXPECT_TRUE(audio_->playing(c));
}

// A failed lookup must not be remembered as final: the second play has to look on disk again.
TEST_F(SilentAudioTest, ClipThatAppearsLaterIsFound) {
  const int v = audio_->open_voice();
  EXPECT_FALSE(audio_->play(v, "Sounds/late"));
  root_.wav("Sounds/late");
  EXPECT_TRUE(audio_->play(v, "Sounds/late"));
  EXPECT_EQ(audio_->playing_clip(v), "Sounds/late");
}

TEST_F(SilentAudioTest, VoicesAreReusedLowestFirstAndClosingStopsTheSound) {
  std::vector<int> voices;
  for (int i = 0; i < 4; ++i) voices.push_back(audio_->open_voice());
  EXPECT_EQ(voices, (std::vector<int>{0, 1, 2, 3}));
  audio_->play(voices[2], "Sounds/line");
  audio_->close_voice(voices[2]);
  // Voice 2 is closed before 1, so getting 1 back first rules out reuse in closing order.
  audio_->close_voice(voices[1]);
  EXPECT_FALSE(audio_->playing(voices[2]));
  EXPECT_EQ(audio_->open_voice_count(), 2);
  EXPECT_EQ(audio_->open_voice(), 1);
  const int reused = audio_->open_voice();
  EXPECT_EQ(reused, 2);
  EXPECT_FALSE(audio_->playing(reused)) << "a reused voice starts quiet";
  EXPECT_EQ(audio_->volume(reused), 1.0f);
}

TEST_F(SilentAudioTest, InvalidVoicesAreIgnored) {
  // No voice is open here, so even 0, the first number handed out, is invalid. Closing such a
  // voice must leave the open count at zero.
  for (int bad : {-1, 0, 7}) {
    EXPECT_FALSE(audio_->play(bad, "Sounds/line"));
    audio_->stop(bad);
    audio_->set_volume(bad, 0.5f);
    audio_->close_voice(bad);
    EXPECT_FALSE(audio_->playing(bad));
  }
  EXPECT_EQ(audio_->open_voice_count(), 0);
}

TEST_F(SilentAudioTest, VolumeIsClampedAndKeptPerVoice) {
  const int v = audio_->open_voice();
  const int w = audio_->open_voice();
  audio_->set_volume(v, 0.25f);
  EXPECT_EQ(audio_->volume(v), 0.25f);
  EXPECT_EQ(audio_->volume(w), 1.0f);
  audio_->set_volume(v, 3.0f);
  EXPECT_EQ(audio_->volume(v), 1.0f);
  audio_->set_volume(v, -1.0f);
  EXPECT_EQ(audio_->volume(v), 0.0f);
}


// The game's pause (its sound switch) and the app's background both hold sound; leaving one
// never releases the other.
enum class Step { GamePause, GameResume, Background, Foreground, Play };
// held is true when either hold is in force at the end, while game_paused follows the game's pause
// alone. After GamePause, Background, GameResume the sound is still held, yet game_paused is
// false.
struct HoldCase {
  const char* name;
  std::vector<Step> steps;  // after a sound started playing
  bool held;                // the voice's sound is held at the end
  bool game_paused;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in HoldCase's namespace;
// without it a failing case would be printed as raw bytes.
void PrintTo(const HoldCase& c, std::ostream* os) { *os << c.name; }

class BackgroundHold : public SilentAudioTest, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(BackgroundHold, BothPausesMustBeLiftedForSoundToPlay) {
  const HoldCase& c = GetParam();
  const int v = audio_->open_voice();
  // ASSERT_TRUE returns from the enclosing void function, which here is the lambda and not the
  // test body.
  frame(1.0, [&] { ASSERT_TRUE(audio_->play(v, "Sounds/line")); });
  double t = 1.0;
  for (Step s : c.steps) {
    // Steps are short so that no clip can run out: four of them reach only 1.04, well inside both
    // the 1 s line and the 0.5 s mar1. The playing check below therefore holds for every case,
    // held or not.
    t += 0.01;
    frame(t, [&] {
      switch (s) {
        case Step::GamePause: audio_->pause_all(); break;
        case Step::GameResume: audio_->resume_all(); break;
        case Step::Background: audio_->set_background(true); break;
        case Step::Foreground: audio_->set_background(false); break;
        case Step::Play: audio_->play(v, "Sounds/PinBallGame/mar1"); break;
      }
    });
  }
  EXPECT_TRUE(audio_->playing(v));
  EXPECT_EQ(audio_->voice_paused(v), c.held);
  EXPECT_EQ(audio_->paused(), c.game_paused);
}

using S = Step;
// The names become part of the test names, so each must be unique and made of letters and digits.
// In the last row one Foreground lifts two Backgrounds, so the background hold is a state and not
// a counter.
INSTANTIATE_TEST_SUITE_P(
    Cases, BackgroundHold,
    ::testing::Values(HoldCase{"BackgroundHolds", {S::Background}, true, false},
                      HoldCase{"ForegroundResumes", {S::Background, S::Foreground}, false, false},
                      HoldCase{"SoundSwitchedOffBeforeStaysOff", {S::GamePause, S::Background, S::Foreground}, true, true},
                      HoldCase{"SoundSwitchedOffInBackgroundStaysOff", {S::Background, S::GamePause, S::Foreground}, true, true},
                      HoldCase{"SwitchedOnInBackgroundWaitsForForeground",
                               {S::GamePause, S::Background, S::GameResume}, true, false},
                      HoldCase{"SwitchedOnInBackgroundPlaysOnReturn",
                               {S::GamePause, S::Background, S::GameResume, S::Foreground}, false, false},
                      HoldCase{"StartedInBackgroundIsHeld", {S::Background, S::Play}, true, false},
                      HoldCase{"StartedInBackgroundPlaysOnReturn", {S::Background, S::Play, S::Foreground}, false, false},
                      HoldCase{"RepeatedNoticesCountOnce", {S::Background, S::Background, S::Foreground}, false, false}),
    [](const ::testing::TestParamInfo<HoldCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace pf
