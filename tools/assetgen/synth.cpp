/*
 * Renders notes and drum hits by summing samples into a Track's buffer at kRate, then scales the
 * mix to floats. Each voice turns its start time into a sample index and goes through add, which
 * decides whether sound past the end wraps or is dropped. The noise drums draw from the caller's
 * Rng once per sample, so changing the order of hits that share an Rng changes their noise. Run
 * finish after the last voice, since its gain depends on the loudest summed sample.
 */
#include "synth.h"

#include <cmath>

#include "det_math.h"

namespace assetgen {
namespace {

// t is the phase since the edge and dt the phase step per sample. The correction rises from -1 to
// 0 in the step after the edge and from 0 to 1 in the step before it.
double pulse_blep(double t, double dt) {
  // Polynomial band-limited step: rounds the pulse edges so high notes do not alias.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

double wrap01(double x) { return x - std::floor(x); }

// Sine of a phase in turns from a table with linear interpolation: oscillators call it
// every sample, and its error stays far below 16-bit resolution.
constexpr int kTableSize = 4096;
const std::vector<double>& sine_table() {
  // The extra last entry closes the turn, so interpolating from index 4095 still has a right-hand
  // neighbour.
  static const std::vector<double> table = [] {
    std::vector<double> t(kTableSize + 1);
    for (int i = 0; i <= kTableSize; ++i) t[static_cast<size_t>(i)] = dsin(kTwoPi * i / kTableSize);
    return t;
  }();
  return table;
}

double sin_turns(double phase) {
  const std::vector<double>& t = sine_table();
  const double x = wrap01(phase) * kTableSize;
  const int i = static_cast<int>(x);
  const double f = x - i;
  return t[static_cast<size_t>(i)] + (t[static_cast<size_t>(i) + 1] - t[static_cast<size_t>(i)]) * f;
}

// Pitch changes (glides, vibrato) are applied at this control rate, not per sample.
constexpr size_t kControlSamples = 16;

}  // namespace

double note_freq(double midi) { return 440.0 * dexp2((midi - 69.0) / 12.0); }

// a is the share of the gap to the input closed per sample: 900 Hz gives about 0.23, 6000 Hz about
// 0.82.
OnePole::OnePole(double cutoff_hz) : a(1.0 - dexp(-kTwoPi * cutoff_hz / kRate)) {}

double StateVariable::band_pass(double x, double cutoff_hz, double damping) {
  const double f = 2.0 * dsin(kPi * cutoff_hz / kRate);
  low += f * band;
  const double high = x - low - damping * band;
  band += f * high;
  return band;
}

Track::Track(double seconds, bool wraps)
    : s_(static_cast<size_t>(std::floor(seconds * kRate + 0.5)), 0.0), wraps_(wraps) {}

void Track::add(size_t index, double v) {
  if (index >= s_.size()) {
    // The empty check also keeps the modulo below from dividing by zero.
    if (!wraps_ || s_.empty()) return;
    index %= s_.size();
  }
  s_[index] += v;
}

void Track::tone(double at, const Tone& t) {
  const size_t start = static_cast<size_t>(std::floor(at * kRate + 0.5));
  const size_t hold = static_cast<size_t>(t.seconds * kRate);
  // The extra sample keeps rel above zero even without a release, as it is a divisor below.
  const size_t rel = static_cast<size_t>(t.release * kRate) + 1;
  const double decay_k = dexp(-1.0 / (t.decay * kRate));
  double level = 1.0;  // decaying part above sustain
  double glide = t.slide;
  double phase = 0.0, mod_phase = 0.0;
  double index = t.bell_index;
  // The glide's time constant is half of attack plus decay, so about 14% of the slide is left when
  // they end.
  const double glide_block = dexp(-static_cast<double>(kControlSamples) / ((t.attack + t.decay) * 0.5 * kRate));
  double dt = t.freq / kRate;
  for (size_t i = 0; i < hold + rel; ++i) {
    const double time = static_cast<double>(i) / kRate;
    // With the default tone, one decay time (0.15 s) brings this to 0.6 + 0.4 * 0.37, about 0.75.
    double env = t.sustain + (1.0 - t.sustain) * level;
    if (time < t.attack) env *= time / t.attack;
    if (i >= hold) env *= 1.0 - static_cast<double>(i - hold) / static_cast<double>(rel);
    level *= decay_k;
    if (i % kControlSamples == 0) {
      double semis = glide;
      glide = absd(glide) < 1e-3 ? 0.0 : glide * glide_block;
      if (t.vibrato > 0.0 && time > 0.12) semis += t.vibrato * sin_turns(5.5 * time) * smoothstep(0.12, 0.3, time);
      // Starts from t.freq each time, so pitch offsets do not add up from block to block; 12
      // semitones double it.
      dt = (semis != 0.0 ? t.freq * dexp2(semis / 12.0) : t.freq) / kRate;
    }
    double v = 0.0;
    switch (t.wave) {
      case Wave::Sine:
        v = sin_turns(phase);
        break;
      case Wave::Triangle:
        v = 4.0 * absd(phase - 0.5) - 1.0;
        break;
      case Wave::Pulse: {
        v = phase < t.duty ? 1.0 : -1.0;
        v += pulse_blep(phase, dt);
        // The falling edge sits at duty, so the phase is shifted to put that edge at 0 and the
        // correction is subtracted.
        v -= pulse_blep(wrap01(phase - t.duty + 1.0), dt);
        v -= 2.0 * t.duty - 1.0;  // a narrow pulse is off-centre; keep the mix free of DC
        v *= 0.7;
        break;
      }
      case Wave::Bell: {
        const double m = sin_turns(mod_phase) * index;
        // m is in radians and phase in turns. index decays towards zero, unlike the envelope, so
        // the bell fades to a plain sine.
        v = sin_turns(phase + m / kTwoPi);
        index *= decay_k;
        mod_phase = wrap01(mod_phase + dt * t.bell_ratio);
        break;
      }
    }
    phase = wrap01(phase + dt);
    add(start + i, v * env * t.volume);
  }
}

void Track::kick(double at, double volume) {
  const size_t start = static_cast<size_t>(std::floor(at * kRate + 0.5));
  const size_t n = static_cast<size_t>(0.22 * kRate);
  const double amp_k = dexp(-1.0 / (0.07 * kRate));
  const double pitch_k = dexp(-1.0 / (0.025 * kRate));
  double amp = 1.0, sweep = 1.0, phase = 0.0;
  for (size_t i = 0; i < n; ++i) {
    // Falls from 188 Hz towards 48 Hz; accumulating the phase keeps the sweep free of jumps.
    const double f = 48.0 + 140.0 * sweep;
    phase = wrap01(phase + f / kRate);
    add(start + i, sin_turns(phase) * amp * volume);
    amp *= amp_k;
    sweep *= pitch_k;
  }
}

void Track::snare(double at, double volume, Rng& rng) {
  const size_t start = static_cast<size_t>(std::floor(at * kRate + 0.5));
  const size_t n = static_cast<size_t>(0.18 * kRate);
  const double noise_k = dexp(-1.0 / (0.045 * kRate));
  const double body_k = dexp(-1.0 / (0.03 * kRate));
  OnePole hp(900.0);
  double na = 1.0, ba = 1.0, phase = 0.0;
  for (size_t i = 0; i < n; ++i) {
    phase = wrap01(phase + 185.0 / kRate);
    const double v = hp.high(rng.signed_unit()) * na * 0.8 + sin_turns(phase) * ba * 0.5;
    add(start + i, v * volume);
    na *= noise_k;
    ba *= body_k;
  }
}

void Track::hat(double at, double volume, Rng& rng, bool open) {
  const size_t start = static_cast<size_t>(std::floor(at * kRate + 0.5));
  const double tau = open ? 0.09 : 0.018;
  // Six time constants bring the noise down to about 0.25%, so the cut at the end is inaudible.
  const size_t n = static_cast<size_t>(tau * 6.0 * kRate);
  const double k = dexp(-1.0 / (tau * kRate));
  OnePole hp(6000.0);
  double a = 1.0;
  for (size_t i = 0; i < n; ++i) {
    add(start + i, hp.high(rng.signed_unit()) * a * volume);
    a *= k;
  }
}

void Track::cymbal(double at, double volume, double seconds, Rng& rng) {
  const size_t start = static_cast<size_t>(std::floor(at * kRate + 0.5));
  const size_t n = static_cast<size_t>(seconds * kRate);
  const double k = dexp(-1.0 / (seconds * 0.3 * kRate));
  OnePole hp(4000.0);
  double a = 1.0;
  for (size_t i = 0; i < n; ++i) {
    add(start + i, hp.high(rng.signed_unit()) * a * volume);
    a *= k;
  }
}

std::vector<float> Track::finish(double peak) const {
  double top = 0.0;
  for (double v : s_) top = maxd(top, absd(v));
  const double gain = top > 0.0 ? peak / top : 0.0;
  std::vector<float> out(s_.size());
  const size_t fade = wraps_ ? 0 : static_cast<size_t>(0.003 * kRate);
  for (size_t i = 0; i < s_.size(); ++i) {
    double g = gain;
    // The fade is 66 samples long and touches the tail only: the factors run from 65/66 down to
    // 1/66.
    if (fade > 0 && i + fade > s_.size()) g *= static_cast<double>(s_.size() - i) / static_cast<double>(fade);
    out[i] = static_cast<float>(s_[i] * g);
  }
  return out;
}

}  // namespace assetgen
