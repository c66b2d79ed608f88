// Game tunes and win jingles: chiptune lead, bass and drums written by a small seeded
// composer. Each tune is eight bars over a chord progression; its melody repeats a
// one-bar motif fitted to each chord, so it sounds composed and loops on the bar line.
#include <array>
#include <cmath>
#include <vector>

#include "det_math.h"
#include "game/assets/asset_list.h"
#include "game/candy/candy_assets.h"
#include "game/score/score_assets.h"
#include "rng.h"
#include "sounds.h"
#include "synth.h"

namespace assetgen {
namespace {

// Semitone offsets of the seven scale steps above the tonic, indexed by the degree that
// Key::note() works out.
constexpr std::array<int, 7> kMajor = {0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 7> kMinor = {0, 2, 3, 5, 7, 8, 10};

struct Key {
  int root;  // MIDI note of the tonic
  bool minor;
  // MIDI note of a scale step counted from the tonic (7 steps an octave).
  int note(int step) const {
    // Integer division in C++ rounds toward zero, so negative steps need their own formula to
    // round down and keep degree within 0 to 6. Step -1 gives octave -1 and degree 6: with root 60
    // in major that is 60 - 12 + 11 = 59.
    const int octave = step >= 0 ? step / 7 : -((-step + 6) / 7);
    const int degree = step - octave * 7;
    return root + 12 * octave + (minor ? kMinor : kMajor)[static_cast<size_t>(degree)];
  }
};

// Bar rhythms in eighth notes; each sums to 8.
const std::vector<std::vector<int>> kRhythms = {
    {2, 2, 2, 2}, {1, 1, 2, 1, 1, 2}, {3, 1, 2, 2}, {2, 1, 1, 2, 2}, {1, 1, 1, 1, 2, 2}, {3, 3, 2}, {2, 2, 1, 1, 2},
};

// The two vectors run in parallel and have equal size. The first step is 0, so the tune can place
// the whole motif by choosing its first note.
struct Motif {
  std::vector<int> lengths;  // eighths
  std::vector<int> steps;    // scale steps relative to the first note
};

Motif make_motif(Rng& rng) {
  Motif m;
  m.lengths = kRhythms[static_cast<size_t>(rng.range(0, static_cast<int>(kRhythms.size())))];
  int at = 0;
  for (size_t i = 0; i < m.lengths.size(); ++i) {
    if (i == 0) {
      m.steps.push_back(0);
    } else {
      static constexpr int kMoves[] = {-2, -1, -1, 1, 1, 2, 3, -3, 0};
      // The upper bound of range() is exclusive, so 9 matches the nine entries of kMoves. Single
      // steps appear twice each in the table and so come up twice as often as each other move.
      at += kMoves[rng.range(0, 9)];
      // The running position is clamped, not just the stored step, so the next move starts from
      // the limit. From 4, a move of 3 gives 7, which becomes 5.
      at = at < -3 ? -3 : (at > 5 ? 5 : at);
      m.steps.push_back(at);
    }
  }
  return m;
}

// The name seeds the tune's generator, so renaming a plan changes its melody even if every other
// field stays the same.
struct TunePlan {
  const char* name;
  double bpm;
  Key key;
  std::array<int, 8> chords;  // scale step of each bar's chord root
  double duty;
  int bass_style;
  int drum_style;
  bool arpeggio;
};

// Finds the tone of the chord closest to `near`, searching from two octaves below the chord root
// to three above. It makes 16 draws on every call, one for each chord tone in that span.
int nearest_chord_tone(int chord, int near, Rng& rng) {
  // Chord tones are chord, chord+2, chord+4 in every octave.
  int best = chord;
  int best_dist = 1000;
  for (int s = chord - 14; s <= chord + 21; ++s) {
    // The extra + 7 keeps the remainder positive for steps below the chord root: s - chord = -3
    // gives 4, which is a chord tone.
    const int rel = ((s - chord) % 7 + 7) % 7;
    if (rel != 0 && rel != 2 && rel != 4) continue;
    // Distances are doubled so that the random 1 can only settle ties and never outweigh a whole
    // step. With chord 0 and near 1, tones 0 and 2 both score 2; the lower one wins unless it
    // alone draws the penalty.
    const int dist = std::abs(s - near) * 2 + (rng.range(0, 3) == 0 ? 1 : 0);
    if (dist < best_dist) {
      best_dist = dist;
      best = s;
    }
  }
  return best;
}

void add_bass(Track& t, const TunePlan& plan, int bar, double bar_start, double eighth) {
  const int chord = plan.chords[static_cast<size_t>(bar)];
  // Bass notes sit two octaves below the chord. In a major key with root 60, chord step 4 is note
  // 67, so the root becomes 43 and the fifth, four steps higher, becomes 50.
  const int root = plan.key.note(chord) - 24;
  const int fifth = plan.key.note(chord + 4) - 24;
  auto bass = [&](double at, int midi, double eighths) {
    // Each note is given 80% of its slot, which separates repeated notes of the same pitch.
    t.tone(at, Tone{.freq = note_freq(midi), .seconds = eighth * eighths * 0.8, .volume = 0.55, .wave = Wave::Triangle,
                    .attack = 0.004, .decay = 0.12, .sustain = 0.75, .release = 0.03});
  };
  switch (plan.bass_style) {
    case 0: {
      const int pattern[8] = {root, root, root + 12, root, fifth, root, root + 12, fifth};
      for (int i = 0; i < 8; ++i) bass(bar_start + i * eighth, pattern[i], 1.0);
      break;
    }
    case 1:
      for (int i = 0; i < 4; ++i) bass(bar_start + i * 2 * eighth, i % 2 == 0 ? root : fifth, 2.0);
      break;
    default:
      // The lengths 3 + 1 + 2 + 2 fill the eight eighths of the bar, and each start time is the
      // sum of the lengths before it.
      bass(bar_start, root, 3.0);
      bass(bar_start + 3 * eighth, root, 1.0);
      bass(bar_start + 4 * eighth, fifth, 2.0);
      bass(bar_start + 6 * eighth, root + 12, 2.0);
      break;
  }
}

// The drums take the same generator as the melody, so changing a drum pattern can also change the
// notes chosen after it.
void add_drums(Track& t, const TunePlan& plan, double bar_start, double eighth, Rng& rng) {
  for (int i = 0; i < 8; ++i) {
    const double at = bar_start + i * eighth;
    const bool beat = i % 2 == 0;
    const int quarter = i / 2;
    switch (plan.drum_style) {
      case 0:
        if (i == 0 || i == 4) t.kick(at, 0.8);
        if (i == 2 || i == 6) t.snare(at, 0.35, rng);
        t.hat(at, beat ? 0.12 : 0.07, rng);
        break;
      case 1:
        if (beat) t.kick(at, 0.75);
        // Odd quarters that fall on a beat are i = 2 and i = 6, the second and fourth beats of the
        // bar.
        if (quarter % 2 == 1 && beat) t.snare(at, 0.32, rng);
        if (!beat) t.hat(at, 0.1, rng, true);
        break;
      default:
        if (i == 0 || i == 3 || i == 4) t.kick(at, 0.8);
        if (i == 2 || i == 6) t.snare(at, 0.33, rng);
        t.hat(at, 0.06, rng);
        // The second, quieter hat falls halfway to the next eighth, which gives sixteen hats a
        // bar.
        t.hat(at + eighth * 0.5, 0.04, rng);
        break;
    }
  }
}

std::vector<float> compose_tune(const TunePlan& plan) {
  Rng rng = Rng::for_name(plan.name);
  // All times derive from the tempo. At 150 bpm a beat is 0.4 s, a bar 1.6 s and the eight bars
  // 12.8 s.
  const double beat = 60.0 / plan.bpm;
  const double eighth = beat * 0.5;
  const double bar_len = beat * 4.0;
  Track t(bar_len * 8.0, true);
  // Bars follow A B A C A B A end: repetition makes the eight bars a phrase.
  const Motif a = make_motif(rng);
  // The motifs are drawn from one stream, so their order matters: swapping two of these lines
  // changes the tune.
  const Motif b = make_motif(rng);
  const Motif c = make_motif(rng);
  // The null entry marks the closing bar, which has no motif and takes the cadence branch below.
  const Motif* motif_of_bar[8] = {&a, &b, &a, &c, &a, &b, &a, nullptr};
  int pitch = 7;  // an octave above the tonic
  for (int bar = 0; bar < 8; ++bar) {
    const double bar_start = bar * bar_len;
    const int chord = plan.chords[static_cast<size_t>(bar)];
    add_bass(t, plan, bar, bar_start, eighth);
    add_drums(t, plan, bar_start, eighth, rng);
    if (plan.arpeggio) {
      // Chord root, third, fifth and octave in scale steps. Sixteen sixteenth notes run through
      // them four times a bar.
      const int tones[4] = {chord, chord + 2, chord + 4, chord + 7};
      for (int i = 0; i < 16; ++i) {
        t.tone(bar_start + i * eighth * 0.5,
               Tone{.freq = note_freq(plan.key.note(tones[i % 4])), .seconds = eighth * 0.35, .volume = 0.09,
                    .wave = Wave::Pulse, .duty = 0.125, .attack = 0.002, .decay = 0.05, .sustain = 0.4, .release = 0.02});
      }
    }
    // The lead sounds an octave above the written step, and only notes of three eighths or longer
    // get vibrato.
    auto lead = [&](double at, int step, int eighths) {
      t.tone(at, Tone{.freq = note_freq(plan.key.note(step) + 12), .seconds = eighth * eighths * 0.85, .volume = 0.28,
                      .wave = Wave::Pulse, .duty = plan.duty, .attack = 0.004, .decay = 0.18, .sustain = 0.55,
                      .release = 0.04, .vibrato = eighths >= 3 ? 0.25 : 0.0});
    };
    if (!motif_of_bar[bar]) {
      // Cadence: walk down to the tonic and hold it into the loop point.
      const int end = 7;
      lead(bar_start, end + 2, 2);
      lead(bar_start + 2 * eighth, end + 1, 2);
      lead(bar_start + 4 * eighth, end, 4);
      pitch = end;
      continue;
    }
    const Motif& m = *motif_of_bar[bar];
    // `pitch` still holds the last note of the previous bar, so each bar starts on the chord tone
    // nearest to where the melody left off, and bar lines do not cause large jumps.
    const int first = nearest_chord_tone(chord, pitch, rng);
    double at = bar_start;
    for (size_t i = 0; i < m.lengths.size(); ++i) {
      int step = first + m.steps[i];
      // Keeps the lead within steps 2 to 13. Motif steps count from `first`, not from the previous
      // note, so a clamped note does not shift the ones after it.
      step = step < 2 ? 2 : (step > 13 ? 13 : step);
      lead(at, step, m.lengths[i]);
      at += m.lengths[i] * eighth;
      pitch = step;
    }
  }
  return t.finish(0.8);
}

struct JinglePlan {
  const char* name;
  Key key;
  double bpm;
  int run;  // shape of the opening run
};

std::vector<float> compose_jingle(const JinglePlan& plan) {
  Rng rng = Rng::for_name(plan.name);
  // At 150 bpm a sixteenth is 0.1 s, so the track below lasts 0.8 + 0.4 + 1.4 + 0.9 = 3.5 s.
  const double six = 60.0 / plan.bpm / 4.0;  // sixteenth note
  const double hold = 1.4;
  const double tail = 0.9;
  const int run_len = 8;
  Track t(run_len * six + 4 * six + hold + tail, false);
  // Rising run over the tonic chord, shaped by the jingle's own choice.
  static constexpr int kRuns[4][8] = {
      {0, 2, 4, 7, 9, 11, 14, 16}, {0, 4, 2, 7, 4, 9, 7, 11}, {4, 2, 4, 7, 9, 7, 11, 14}, {0, 2, 4, 2, 4, 7, 9, 11}};
  // The remainder keeps any non-negative `run` inside the four rows of the table.
  const int* run = kRuns[plan.run % 4];
  for (int i = 0; i < run_len; ++i) {
    t.tone(i * six, Tone{.freq = note_freq(plan.key.note(run[i]) + 12), .seconds = six * 0.8, .volume = 0.3,
                         .wave = Wave::Pulse, .duty = 0.25, .attack = 0.002, .decay = 0.06, .sustain = 0.6,
                         .release = 0.02});
    if (i % 2 == 0) t.hat(i * six, 0.08, rng);
  }
  // "Ta-" on the dominant, "-da" on the tonic.
  const double ta = run_len * six;
  const double da = ta + 4 * six;
  // Scale steps of the two chords, each built in thirds. With root 60 in major, the first is 67,
  // 71, 74 and the second 72, 76, 79, before the octave added below.
  const int dominant[3] = {4, 6, 8};
  const int tonic[3] = {7, 9, 11};
  // The first chord gets three of its four sixteenths, leaving a short gap before the final chord.
  // The final chord's release is 0.8 of the tail, so it is shorter than the time reserved after
  // the hold.
  for (int i = 0; i < 3; ++i) {
    t.tone(ta, Tone{.freq = note_freq(plan.key.note(dominant[i]) + 12), .seconds = 3 * six, .volume = 0.2,
                    .wave = Wave::Pulse, .duty = 0.5, .attack = 0.003, .decay = 0.1, .sustain = 0.6, .release = 0.03});
    t.tone(da, Tone{.freq = note_freq(plan.key.note(tonic[i]) + 12), .seconds = hold, .volume = 0.2,
                    .wave = Wave::Pulse, .duty = i == 0 ? 0.25 : 0.5, .attack = 0.004, .decay = 0.5, .sustain = 0.45,
                    .release = tail * 0.8, .vibrato = 0.2});
  }
  t.tone(ta, Tone{.freq = note_freq(plan.key.note(4) - 12), .seconds = 3 * six, .volume = 0.5, .wave = Wave::Triangle,
                  .attack = 0.003, .decay = 0.2, .sustain = 0.8, .release = 0.03});
  t.tone(da, Tone{.freq = note_freq(plan.key.note(0) - 12), .seconds = hold, .volume = 0.55, .wave = Wave::Triangle,
                  .attack = 0.003, .decay = 0.6, .sustain = 0.5, .release = tail * 0.8});
  t.kick(ta, 0.7);
  t.snare(ta, 0.3, rng);
  t.kick(da, 0.9);
  t.cymbal(da, 0.25, hold + tail * 0.8, rng);
  // Sparkles above the final chord.
  for (int i = 0; i < 6; ++i) {
    // range() yields 0, 1 or 2, so the step is 14, 16 or 18: root, third or fifth two octaves up.
    // The last sparkle starts 0.75 s after the chord, well within its hold.
    const int step = 14 + rng.range(0, 3) * 2;
    t.tone(da + 0.1 + i * 0.13, Tone{.freq = note_freq(plan.key.note(step) + 12), .seconds = 0.0, .volume = 0.12,
                                     .wave = Wave::Bell, .attack = 0.002, .decay = 0.12, .sustain = 0.0,
                                     .release = 0.35, .bell_ratio = 3.0, .bell_index = 1.0});
  }
  return t.finish(0.8);
}

}  // namespace

void write_music(Output& out) {
  // Each progression in the two tune tables opens on chord 0 and closes on chord 4, so the loop
  // point leads from the dominant back to the tonic.
  static const TunePlan kTunes[] = {
      {"MUSIC02", 150, {60, false}, {0, 4, 5, 3, 0, 4, 3, 4}, 0.5, 0, 0, true},
      {"MUSIC03", 140, {57, true}, {0, 5, 2, 6, 0, 5, 3, 4}, 0.25, 1, 0, true},
      {"MUSIC04", 160, {65, false}, {0, 3, 4, 0, 5, 3, 1, 4}, 0.25, 0, 1, false},
      {"MUSIC05", 132, {62, true}, {0, 3, 6, 2, 5, 3, 4, 4}, 0.5, 2, 2, true},
      {"MUSIC06", 144, {55, false}, {0, 5, 1, 4, 0, 5, 3, 4}, 0.125, 1, 2, true},
      {"MUSIC07", 156, {64, true}, {0, 6, 5, 6, 0, 6, 5, 4}, 0.25, 0, 1, true},
  };
  // The file path comes from the number and the row from its position, so rows must stay in order:
  // row 0 is tune 2. The name inside the row only seeds the generator.
  for (int i = 0; i < 6; ++i) out.sound(candy_assets::music_path(i + 2), compose_tune(kTunes[i]));
  static const JinglePlan kJingles[] = {
      {"MUSIC09", {60, false}, 150, 0},  {"MUSIC010", {62, false}, 160, 1}, {"MUSIC011", {65, false}, 140, 2},
      {"MUSIC012", {67, false}, 170, 3}, {"MUSIC013", {64, false}, 150, 1}, {"MUSIC014", {69, false}, 155, 0},
  };
  // Jingle names such as "MUSIC010" differ from the score tunes' "MUSIC10", so the two sets have
  // separate random streams despite sharing numbers.
  for (int n = 9; n <= 14; ++n) out.sound(candy_assets::music_path(n), compose_jingle(kJingles[n - 9]));
  // The score game's own tunes.
  static const TunePlan kScoreTunes[] = {
      {"MUSIC10", 148, {62, false}, {0, 3, 4, 4, 0, 5, 3, 4}, 0.25, 2, 0, true},
      {"MUSIC11", 136, {59, true}, {0, 6, 3, 4, 0, 6, 5, 4}, 0.5, 1, 1, true},
      {"MUSIC12", 164, {67, false}, {0, 4, 1, 5, 0, 4, 3, 4}, 0.125, 0, 2, false},
      {"MUSIC13", 142, {60, true}, {0, 5, 6, 4, 3, 5, 6, 4}, 0.25, 1, 0, true},
      {"MUSIC14", 152, {64, false}, {0, 5, 3, 4, 1, 5, 3, 4}, 0.5, 2, 1, true},
  };
  for (int n = 10; n <= 14; ++n) out.sound(score_assets::music_path(n), compose_tune(kScoreTunes[n - 10]));
}

}  // namespace assetgen
