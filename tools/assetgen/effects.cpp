// Short sound effects of the board and the UI.
#include "game/assets/asset_list.h"
#include "det_math.h"
#include "rng.h"
#include "sounds.h"
#include "synth.h"

namespace assetgen {
namespace {

// A noise burst through a band-pass: the attack of hard contacts.
void click(Track& t, double at, double seconds, double cutoff, double volume, Rng& rng) {
  StateVariable f;
  const size_t start = static_cast<size_t>(at * kRate);
  const size_t n = static_cast<size_t>(seconds * kRate);
  // The per-sample factor that lets the level fall to 1/e in a quarter of the burst. At the end it
  // is near e^-4, about 0.018, so the cut is hardly audible. seconds must be above zero, because
  // it is a divisor.
  const double k = dexp(-1.0 / (seconds * 0.25 * kRate));
  double a = 1.0;
  for (size_t i = 0; i < n; ++i) {
    // One random value is drawn per sample, so changing a burst's length, or the order of bursts
    // sharing an rng, changes the noise that follows.
    t.add(start + i, f.band_pass(rng.signed_unit(), cutoff, 0.6) * a * volume);
    a *= k;
  }
}

std::vector<float> pin_tick() {
  // The generator is made here from a fixed name, so the noise does not depend on which other
  // sounds were built before.
  Rng rng = Rng::for_name("mar1");
  Track t(0.16, false);
  // Zero seconds and zero sustain leave no held part: the envelope is only a fast attack and a
  // fall, as for something struck.
  t.tone(0.0, Tone{.freq = 2350, .seconds = 0.0, .volume = 0.6, .wave = Wave::Bell, .attack = 0.0008, .decay = 0.03,
                   .sustain = 0.0, .release = 0.13, .bell_ratio = 1.41, .bell_index = 2.2});
  t.tone(0.0, Tone{.freq = 3700, .seconds = 0.0, .volume = 0.25, .wave = Wave::Sine, .attack = 0.0005, .decay = 0.012,
                   .sustain = 0.0, .release = 0.06});
  click(t, 0.0, 0.006, 5000, 0.5, rng);
  return t.finish(0.62);
}

std::vector<float> pin_tock() {
  Rng rng = Rng::for_name("mar11");
  Track t(0.2, false);
  t.tone(0.0, Tone{.freq = 690, .seconds = 0.0, .volume = 0.7, .wave = Wave::Sine, .attack = 0.001, .decay = 0.045,
                   .sustain = 0.0, .release = 0.18, .slide = 4.0});
  t.tone(0.0, Tone{.freq = 1390, .seconds = 0.0, .volume = 0.2, .wave = Wave::Sine, .attack = 0.001, .decay = 0.02,
                   .sustain = 0.0, .release = 0.08});
  // Twice as long as the click in pin_tick and filtered at 1300 instead of 5000, which makes this
  // contact duller.
  click(t, 0.0, 0.012, 1300, 0.9, rng);
  return t.finish(0.6);
}

std::vector<float> cup_chime() {
  Track t(0.95, false);
  // A quick rising major arpeggio of bells.
  const double notes[] = {84, 88, 91, 96};
  for (int i = 0; i < 4; ++i) {
    // The notes step up by 4, 3 and 5 semitones. Each starts 0.055 s after the last and has a
    // release shorter by the same 0.055 s, so start plus release is 0.75 s for all four and the
    // chord dies away together, inside the 0.95 s track.
    t.tone(0.055 * i, Tone{.freq = note_freq(notes[i]), .seconds = 0.0, .volume = 0.35 - 0.04 * i, .wave = Wave::Bell,
                           .attack = 0.002, .decay = 0.22, .sustain = 0.0, .release = 0.75 - 0.055 * i,
                           .bell_ratio = 2.0, .bell_index = 1.2});
  }
  return t.finish(0.7);
}

std::vector<float> ball_hit_ball() {
  Rng rng = Rng::for_name("ballhitball");
  Track t(0.08, false);
  t.tone(0.0, Tone{.freq = 2900, .seconds = 0.0, .volume = 0.5, .wave = Wave::Sine, .attack = 0.0003, .decay = 0.007,
                   .sustain = 0.0, .release = 0.05});
  // 4300 is about 1.48 times 2900, not a whole multiple, so the two partials sound like a hard
  // knock rather than a musical note. The higher one also fades sooner.
  t.tone(0.0, Tone{.freq = 4300, .seconds = 0.0, .volume = 0.3, .wave = Wave::Sine, .attack = 0.0003, .decay = 0.005,
                   .sustain = 0.0, .release = 0.035});
  t.tone(0.0, Tone{.freq = 930, .seconds = 0.0, .volume = 0.35, .wave = Wave::Sine, .attack = 0.0005, .decay = 0.012,
                   .sustain = 0.0, .release = 0.06});
  click(t, 0.0, 0.004, 3500, 0.8, rng);
  return t.finish(0.65);
}

std::vector<float> fire_ball() {
  Rng rng = Rng::for_name("FireBall");
  Track t(0.6, false);
  t.kick(0.0, 0.8);
  // Spring twang: a wobbling low tone that settles.
  {
    const size_t n = static_cast<size_t>(0.45 * kRate);
    // The twang falls to 1/e in 0.11 s, so after the 0.45 s of the loop about 1.7% is left.
    const double k = dexp(-1.0 / (0.11 * kRate));
    double amp = 1.0, phase = 0.0;
    for (size_t i = 0; i < n; ++i) {
      const double time = static_cast<double>(i) / kRate;
      // The wobble shrinks with amp: at the start the pitch swings up to 30% around 210 Hz,
      // roughly 147 to 273, and after 0.11 s only about 11%.
      const double f = 210.0 * (1.0 + 0.3 * dsin(kTwoPi * 17.0 * time) * amp);
      // The phase, counted in turns, is summed sample by sample because f keeps changing;
      // computing it as f * time would make the wave jump. The next line drops whole turns, which
      // keeps it in [0, 1).
      phase += f / kRate;
      phase -= static_cast<double>(static_cast<long>(phase));
      t.add(i, dsin(kTwoPi * phase) * amp * 0.4);
      amp *= k;
    }
  }
  // Whoosh: noise through a band-pass sweeping up as the ball leaves.
  {
    StateVariable f;
    const size_t n = static_cast<size_t>(0.55 * kRate);
    for (size_t i = 0; i < n; ++i) {
      const double time = static_cast<double>(i) / kRate;
      // Climbs from 350 to 3550 in the first 0.4 s, passing 1950 at 0.2 s, and then stays there.
      const double cutoff = 350.0 + 3200.0 * smoothstep(0.0, 0.4, time);
      // Full level lies between 0.05 and 0.12 s. The fade reaches zero at 0.55 s, exactly where
      // the loop ends; change both together or the noise stops with a click.
      const double env = smoothstep(0.0, 0.05, time) * (1.0 - smoothstep(0.12, 0.55, time));
      t.add(i, f.band_pass(rng.signed_unit(), cutoff, 0.5) * env * 0.55);
    }
  }
  return t.finish(0.75);
}

std::vector<float> ui_blip() {
  Track t(0.11, false);
  t.tone(0.0, Tone{.freq = note_freq(83), .seconds = 0.035, .volume = 0.3, .wave = Wave::Pulse, .duty = 0.5,
                   .attack = 0.002, .decay = 0.05, .sustain = 0.7, .release = 0.008});
  // Starts 5 semitones higher, 0.04 s in, just as the first note is ending. Its 0.04 s plus 0.02 s
  // release end at 0.1 s, inside the 0.11 s track.
  t.tone(0.04, Tone{.freq = note_freq(88), .seconds = 0.04, .volume = 0.3, .wave = Wave::Pulse, .duty = 0.5,
                    .attack = 0.002, .decay = 0.04, .sustain = 0.4, .release = 0.02});
  return t.finish(0.55);
}

}  // namespace

void write_effects(Output& out) {
  // The paths come from the same list that main.cpp checks the run against, so a listed sound that
  // no writer produces makes the program fail.
  out.sound(assets::kSoundPinTick, pin_tick());
  out.sound(assets::kSoundPinTock, pin_tock());
  out.sound(assets::kSoundCupChime, cup_chime());
  out.sound(assets::kSoundBallHitBall, ball_hit_ball());
  out.sound(assets::kSoundFireBall, fire_ball());
  out.sound(assets::kSoundLine, ui_blip());
}

}  // namespace assetgen
