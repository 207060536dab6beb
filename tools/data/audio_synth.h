// Sound synthesis for the data set: instruments and effects as short mono signals, a stereo mix to place
// them in, and the PCM and RIFF wave forms the client reads. Every random choice comes from a seeded
// generator, so the data set is the same on every build.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "byte_writer.h"

namespace synth {

using Signal = std::vector<float>;  // mono, -1..1

constexpr int kRate = 44100;

struct cRandom {
  explicit cRandom(uint32_t seed) : engine(seed) {}
  float uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(engine); }
  float noise() { return uniform(-1.0f, 1.0f); }
  std::mt19937 engine;
};

// Frequency of a MIDI note (69 = A 440 Hz).
double noteFrequency(int midi);

// Instruments: a tone of the given length in seconds at kRate (or the rate given).
Signal pluck(double frequency, double seconds, cRandom& random);  // plucked string (saz, harp)
Signal bell(double frequency, double seconds);                    // struck metal, inharmonic partials
Signal pad(double frequency, double seconds);                     // soft sustained chord voice
Signal bass(double frequency, double seconds);
Signal flute(double frequency, double seconds);  // breathy sine melody voice (ney)
Signal kick(double seconds = 0.35);
Signal frameDrum(cRandom& random, double seconds = 0.25);  // the hand drum's low "düm"
Signal hat(cRandom& random, double seconds = 0.06);        // the rim's "tek"

// Effects.
Signal noiseBurst(cRandom& random, double seconds, double decayPerSecond, double lowpassHz, int rate = kRate);
Signal sweep(double fromHz, double toHz, double seconds, double decayPerSecond, int rate = kRate);
// Band-limited noise whose level follows the envelope function of time in seconds.
Signal shapedNoise(cRandom& random, double seconds, double lowpassHz, float (*envelope)(double),
                   int rate = kRate);

// Mixes b into a from frame at (growing a as needed), times gain.
void addInto(Signal& a, const Signal& b, size_t at, float gain = 1.0f);
// Scales so the peak is the given fraction of full scale.
void normalize(Signal& signal, float peak);

// A stereo mix of a fixed length: placed signals with a gain and a pan (-1 left, 1 right).
class cMix {
 public:
  cMix(double seconds, int rate = kRate);
  void place(const Signal& signal, double atSeconds, float gain, float pan = 0.0f);
  size_t frames() const { return mLeft.size(); }
  int rate() const { return mRate; }
  // Interleaved 16-bit stereo, the peak at the given fraction of full scale.
  std::vector<int16_t> pcm(float peak = 0.8f) const;

 private:
  int mRate;
  Signal mLeft, mRight;
};

std::vector<int16_t> toPcm16(const Signal& signal);
ByteVector pcm16Bytes(const std::vector<int16_t>& samples);
// A RIFF wave file: 16-bit samples as given, or 8-bit unsigned when eightBit is set.
ByteVector waveFile(const std::vector<int16_t>& samples, int channels, int rate, bool eightBit = false);

}  // namespace synth
