#pragma once
// A small deterministic synthesiser: tones with envelopes (pulse, triangle, sine, FM bell),
// noise drums and simple filters, mixed into a float track. Tracks may wrap, so notes
// that ring past the end of a loop continue at its start and the loop joins cleanly.
#include <cstddef>
#include <vector>

#include "rng.h"

namespace assetgen {

inline constexpr double kRate = 22050.0;

enum class Wave { Sine, Triangle, Pulse, Bell };

struct Tone {
  double freq = 440.0;
  double seconds = 0.25;  // time until release starts
  double volume = 0.3;
  Wave wave = Wave::Pulse;
  double duty = 0.5;        // pulse width
  double attack = 0.004;
  double decay = 0.15;      // time constant towards the sustain level
  double sustain = 0.6;
  double release = 0.05;
  double vibrato = 0.0;     // depth in semitones, after a short delay
  double bell_ratio = 2.0;  // FM modulator ratio
  double bell_index = 1.5;  // FM depth at the start, decaying with `decay`
  double slide = 0.0;       // pitch glide from (slide) semitones to 0 over the attack+decay
};

class Track {
 public:
  Track(double seconds, bool wraps);
  size_t size() const { return s_.size(); }
  void add(size_t index, double v);
  void tone(double at, const Tone& t);
  void kick(double at, double volume);
  void snare(double at, double volume, Rng& rng);
  void hat(double at, double volume, Rng& rng, bool open = false);
  // Crash-like wash of filtered noise.
  void cymbal(double at, double volume, double seconds, Rng& rng);
  std::vector<double>& samples() { return s_; }
  // Scales to the given peak and converts; short fades keep the edges click-free when
  // the track does not loop.
  std::vector<float> finish(double peak) const;

 private:
  std::vector<double> s_;
  bool wraps_;
};

// MIDI note number to frequency.
double note_freq(double midi);

// One-pole filters, state kept by the caller.
struct OnePole {
  double a = 0.0;
  double y = 0.0;
  explicit OnePole(double cutoff_hz);
  double low(double x) { return y += a * (x - y); }
  double high(double x) { return x - low(x); }
};

// Chamberlin state-variable filter; band-pass output.
struct StateVariable {
  double low = 0.0, band = 0.0;
  double band_pass(double x, double cutoff_hz, double damping);
};

}  // namespace assetgen
