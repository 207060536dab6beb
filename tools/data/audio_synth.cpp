/*
 * Builds sounds sample by sample as float signals and turns them into 16-bit PCM or wave file
 * bytes. Generators size a signal from its length in seconds, fill it from oscillators or filtered
 * noise, and several finish with envelope() ramps. cMix adds signals into two channels, and its
 * pcm() scales the sum at the end. Functions that take a cRandom advance it, so the order of calls
 * decides what later sounds get.
 */
#include "audio_synth.h"

#include <algorithm>
#include <cmath>

namespace synth {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Negative lengths count as 0 and fractions are cut: 0.002 s at 44100 gives 88 frames.
size_t framesOf(double seconds, int rate = kRate) {
  return static_cast<size_t>(std::max(0.0, seconds) * rate);
}

// Attack and release ramps in seconds over a signal.
void envelope(Signal& signal, double attack, double release, int rate = kRate) {
  const size_t attackFrames = std::max<size_t>(1, framesOf(attack, rate));
  const size_t releaseFrames = std::max<size_t>(1, framesOf(release, rate));
  for (size_t i = 0; i < signal.size(); ++i) {
    float gain = 1.0f;
    if (i < attackFrames) gain = static_cast<float>(i) / attackFrames;
    // Multiplying lets the two ramps overlap in a short signal. The release gain ends at 1 /
    // releaseFrames, not at 0.
    if (signal.size() - i < releaseFrames) gain *= static_cast<float>(signal.size() - i) / releaseFrames;
    signal[i] *= gain;
  }
}

// Step size of a one-pole low-pass, low += coefficient * (input - low). 900 Hz at 44100 gives
// about 0.12; a higher cutoff moves it towards 1 and lets more through.
float lowpassCoefficient(double cutoff, int rate) {
  return static_cast<float>(1.0 - std::exp(-kTwoPi * cutoff / rate));
}

}  // namespace

double noteFrequency(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

Signal pluck(double frequency, double seconds, cRandom& random) {
  Signal out(framesOf(seconds));
  // The delay line holds one period in whole frames, 100 for 440 Hz, and at least 2.
  const size_t period = std::max<size_t>(2, static_cast<size_t>(kRate / frequency));
  std::vector<float> line(period);
  for (float& v : line) v = random.noise();
  // Karplus-Strong: the averaged delay line rings at its length and loses its highs as it decays.
  size_t at = 0;
  float previous = 0.0f;
  for (float& sample : out) {
    const float current = line[at];
    // Averaging alone would leave a constant offset in the line for good; the factor 0.996 makes
    // that fade too.
    line[at] = 0.996f * 0.5f * (current + previous);
    previous = current;
    sample = current;
    at = (at + 1) % period;
  }
  envelope(out, 0.002, 0.05);
  return out;
}

Signal bell(double frequency, double seconds) {
  // The upper partials are not whole multiples of the frequency, which gives the metallic sound,
  // and they fade sooner. The levels add up to 1.87, so the factor 0.5 below keeps the sum under
  // 1.
  static constexpr double kRatios[] = {1.0, 2.76, 5.40, 8.93};
  static constexpr double kLevels[] = {1.0, 0.5, 0.25, 0.12};
  static constexpr double kDecays[] = {2.5, 4.0, 6.0, 9.0};
  Signal out(framesOf(seconds));
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    double v = 0.0;
    for (int p = 0; p < 4; ++p)
      v += kLevels[p] * std::exp(-kDecays[p] * t) * std::sin(kTwoPi * frequency * kRatios[p] * t);
    out[i] = static_cast<float>(v * 0.5);
  }
  envelope(out, 0.002, 0.02);
  return out;
}

Signal pad(double frequency, double seconds) {
  Signal out(framesOf(seconds));
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double v = std::sin(kTwoPi * frequency * t) + 0.5 * std::sin(kTwoPi * frequency * 1.003 * t) +
                     0.3 * std::sin(kTwoPi * frequency * 2.0 * t) +
                     0.12 * std::sin(kTwoPi * frequency * 3.0 * t);
    out[i] = static_cast<float>(v * 0.35);
  }
  // The ramps are capped at 30 and 40 percent of the length, so a 0.5 s note gets 0.15 s and 0.2 s
  // and still has a stretch at full level between them.
  envelope(out, std::min(0.3, seconds * 0.3), std::min(0.4, seconds * 0.4));
  return out;
}

Signal bass(double frequency, double seconds) {
  Signal out(framesOf(seconds));
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double v = std::sin(kTwoPi * frequency * t) + 0.3 * std::sin(kTwoPi * frequency * 2.0 * t);
    out[i] = static_cast<float>(v * std::exp(-2.5 * t) * 0.7);
  }
  envelope(out, 0.005, 0.05);
  return out;
}

Signal flute(double frequency, double seconds) {
  Signal out(framesOf(seconds));
  // Seeding from the frequency needs no generator from the caller and gives a note the same breath
  // each time.
  cRandom breath(static_cast<uint32_t>(frequency * 100.0));
  const float coefficient = lowpassCoefficient(2500.0, kRate);
  float noise = 0.0f;
  double phase = 0.0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    // The phase is summed step by step because the vibrato changes the frequency; multiplying the
    // momentary frequency by t would make the pitch swing grow with time.
    phase += kTwoPi * frequency * (1.0 + 0.004 * std::sin(kTwoPi * 5.0 * t)) / kRate;
    noise += coefficient * (breath.noise() - noise);
    out[i] = static_cast<float>(0.6 * std::sin(phase) + 0.12 * std::sin(2.0 * phase) + 0.15 * noise);
  }
  envelope(out, 0.06, 0.08);
  return out;
}

Signal kick(double seconds) {
  Signal out(framesOf(seconds));
  double phase = 0.0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    // The pitch drops from 120 Hz towards 45 Hz; after 0.04 s it is about 73 Hz.
    phase += kTwoPi * (45.0 + 75.0 * std::exp(-25.0 * t)) / kRate;
    out[i] = static_cast<float>(std::sin(phase) * std::exp(-8.0 * t));
  }
  return out;
}

Signal frameDrum(cRandom& random, double seconds) {
  Signal out = noiseBurst(random, seconds, 30.0, 900.0);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    out[i] = 0.4f * out[i] + static_cast<float>(0.8 * std::sin(kTwoPi * 90.0 * t) * std::exp(-12.0 * t));
  }
  return out;
}

Signal hat(cRandom& random, double seconds) {
  Signal out(framesOf(seconds));
  const float coefficient = lowpassCoefficient(4000.0, kRate);
  float low = 0.0f;
  for (size_t i = 0; i < out.size(); ++i) {
    const float n = random.noise();
    low += coefficient * (n - low);
    // Noise minus its low-passed part leaves the highs.
    out[i] = static_cast<float>((n - low) * std::exp(-60.0 * static_cast<double>(i) / kRate));
  }
  return out;
}

Signal noiseBurst(cRandom& random, double seconds, double decayPerSecond, double lowpassHz, int rate) {
  Signal out(framesOf(seconds, rate));
  const float coefficient = lowpassCoefficient(lowpassHz, rate);
  float low = 0.0f;
  for (size_t i = 0; i < out.size(); ++i) {
    low += coefficient * (random.noise() - low);
    out[i] = static_cast<float>(low * std::exp(-decayPerSecond * static_cast<double>(i) / rate));
  }
  return out;
}

Signal sweep(double fromHz, double toHz, double seconds, double decayPerSecond, int rate) {
  Signal out(framesOf(seconds, rate));
  double phase = 0.0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    // Equal times cover equal ratios: 400 to 100 Hz passes 200 Hz halfway. Both ends must be above
    // 0. A length of 0 gives no frames, so the division by seconds is not reached.
    const double f = fromHz * std::pow(toHz / fromHz, t / seconds);
    phase += kTwoPi * f / rate;
    out[i] = static_cast<float>(std::sin(phase) * std::exp(-decayPerSecond * t));
  }
  envelope(out, 0.003, 0.01, rate);
  return out;
}

Signal shapedNoise(cRandom& random, double seconds, double lowpassHz, float (*shape)(double), int rate) {
  Signal out(framesOf(seconds, rate));
  const float coefficient = lowpassCoefficient(lowpassHz, rate);
  float low = 0.0f;
  for (size_t i = 0; i < out.size(); ++i) {
    low += coefficient * (random.noise() - low);
    out[i] = low * shape(static_cast<double>(i) / rate);
  }
  return out;
}

void addInto(Signal& a, const Signal& b, size_t at, float gain) {
  if (a.size() < at + b.size()) a.resize(at + b.size(), 0.0f);
  for (size_t i = 0; i < b.size(); ++i) a[at + i] += gain * b[i];
}

void normalize(Signal& signal, float peak) {
  float highest = 0.0f;
  for (float v : signal) highest = std::max(highest, std::fabs(v));
  // A silent signal stays as it is, which avoids dividing by 0. Quiet signals are raised: a peak
  // of 0.5 brought to 0.8 means a factor of 1.6.
  if (highest > 0.0f)
    for (float& v : signal) v *= peak / highest;
}

// mRight takes its length from mLeft, so mLeft must stay declared before it.
cMix::cMix(double seconds, int rate) : mRate(rate), mLeft(framesOf(seconds, rate)), mRight(mLeft.size()) {}

void cMix::place(const Signal& signal, double atSeconds, float gain, float pan) {
  // Pan -1..1 becomes 0 to a quarter turn, so the squares of the two gains add up to the same sum
  // at every position: the centre gives each side 0.707 of the gain, and -1 gives the left side
  // all of it.
  const double angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0) * kTwoPi / 8.0;
  const auto left = static_cast<float>(gain * std::cos(angle));
  const auto right = static_cast<float>(gain * std::sin(angle));
  const size_t start = framesOf(atSeconds, mRate);
  // What runs past the end comes in at the start, so the mix loops without a gap.
  for (size_t i = 0; i < signal.size(); ++i) {
    const size_t at = (start + i) % mLeft.size();
    mLeft[at] += left * signal[i];
    mRight[at] += right * signal[i];
  }
}

std::vector<int16_t> cMix::pcm(float peak) const {
  float highest = 0.0f;
  for (size_t i = 0; i < mLeft.size(); ++i)
    highest = std::max({highest, std::fabs(mLeft[i]), std::fabs(mRight[i])});
  // One scale for both channels keeps the panning balance. With peak 0.8 the loudest sample
  // becomes 26214, and a silent mix gives zeros.
  const float scale = highest > 0.0f ? peak * 32767.0f / highest : 0.0f;
  std::vector<int16_t> out(mLeft.size() * 2);
  for (size_t i = 0; i < mLeft.size(); ++i) {
    out[2 * i] = static_cast<int16_t>(std::lround(mLeft[i] * scale));
    out[2 * i + 1] = static_cast<int16_t>(std::lround(mRight[i] * scale));
  }
  return out;
}

std::vector<int16_t> toPcm16(const Signal& signal) {
  std::vector<int16_t> out(signal.size());
  // Values beyond full scale are clipped and the rest keep their level, unlike in cMix::pcm.
  for (size_t i = 0; i < signal.size(); ++i)
    out[i] = static_cast<int16_t>(std::lround(std::clamp(signal[i], -1.0f, 1.0f) * 32767.0f));
  return out;
}

ByteVector pcm16Bytes(const std::vector<int16_t>& samples) {
  ByteVector out;
  out.reserve(samples.size() * 2);
  for (int16_t v : samples) putU16(out, static_cast<uint16_t>(v));
  return out;
}

ByteVector waveFile(const std::vector<int16_t>& samples, int channels, int rate, bool eightBit) {
  const int bits = eightBit ? 8 : 16;
  const uint32_t align = static_cast<uint32_t>(channels * bits / 8);
  ByteVector data;
  if (eightBit) {
    // 8-bit wave samples are unsigned: -32768..32767 becomes 0..255, with silence at 128.
    for (int16_t v : samples) data.push_back(static_cast<uint8_t>((v >> 8) + 128));
  } else {
    data = pcm16Bytes(samples);
  }
  ByteVector out;
  putBytes(out, "RIFF", 4);
  // 36 is what follows this field before the samples: 4 bytes for WAVE, 24 for the format chunk
  // and 8 for the data chunk's header.
  putU32(out, static_cast<uint32_t>(36 + data.size()));
  putBytes(out, "WAVEfmt ", 8);
  putU32(out, 16);
  putU16(out, 1);
  putU16(out, static_cast<uint32_t>(channels));
  putU32(out, static_cast<uint32_t>(rate));
  putU32(out, static_cast<uint32_t>(rate) * align);
  putU16(out, align);
  putU16(out, static_cast<uint32_t>(bits));
  putBytes(out, "data", 4);
  putU32(out, static_cast<uint32_t>(data.size()));
  putBytes(out, data.data(), data.size());
  return out;
}

}  // namespace synth
