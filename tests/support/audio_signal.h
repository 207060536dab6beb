// Test signals and measurements of rendered sound: tones as 16-bit PCM, and the level and pitch of one
// channel of interleaved stereo output.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

// Frames of a sine of the given frequency and amplitude (of full scale), one or two channels alike.
inline std::vector<int16_t> toneSamples(double frequency, double amplitude, size_t frames, int channels = 1,
                                        double rate = 44100.0) {
  std::vector<int16_t> samples(frames * channels);
  for (size_t i = 0; i < frames; ++i) {
    const auto value =
        static_cast<int16_t>(std::lround(32767.0 * amplitude * std::sin(2.0 * M_PI * frequency * i / rate)));
    for (int c = 0; c < channels; ++c) samples[i * channels + c] = value;
  }
  return samples;
}

inline std::vector<uint8_t> toBytes(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> bytes(samples.size() * 2);
  std::memcpy(bytes.data(), samples.data(), bytes.size());
  return bytes;
}

// Root mean square of one channel (0 left, 1 right) of interleaved stereo over frames [from, to).
inline double channelRms(const std::vector<int16_t>& stereo, int channel, size_t from, size_t to) {
  double sum = 0.0;
  for (size_t i = from; i < to; ++i) {
    const double v = stereo[i * 2 + channel];
    sum += v * v;
  }
  return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

// The frequency of one channel over frames [from, to), from its rising zero crossings.
inline double channelFrequency(const std::vector<int16_t>& stereo, int channel, size_t from, size_t to,
                               double rate = 44100.0) {
  size_t first = 0;
  size_t last = 0;
  int crossings = 0;
  for (size_t i = from + 1; i < to; ++i) {
    if (stereo[(i - 1) * 2 + channel] < 0 && stereo[i * 2 + channel] >= 0) {
      if (crossings == 0) first = i;
      last = i;
      ++crossings;
    }
  }
  return crossings > 1 ? (crossings - 1) * rate / static_cast<double>(last - first) : 0.0;
}
