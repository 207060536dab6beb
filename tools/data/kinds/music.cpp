// Music and ambience: "data\playlist.dat" (music) and "data\playlistsound.dat" (ambience), scrambled lists of
// "song" elements naming Ogg Vorbis streams under "audio\", and the streams themselves: short loopable
// pieces synthesized from the recipes below and encoded with libvorbisenc, a different one for each kind of
// place, so a listener hears the region change.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "audio_synth.h"
#include "data_kinds.h"
#include "data_set.h"
#include "vorbis_encoder.h"

using namespace synth;

namespace {

using Scale = std::array<int, 7>;
constexpr Scale kMajor = {0, 2, 4, 5, 7, 9, 11};
constexpr Scale kMinor = {0, 2, 3, 5, 7, 8, 10};
constexpr Scale kHijaz = {0, 1, 4, 5, 7, 8, 10};  // the market's scale
constexpr Scale kDorian = {0, 2, 3, 5, 7, 9, 10};

enum class eLead { kPluck, kFlute, kBell };

// One piece: tempo, metre and key; one chord degree a bar; a melody and a drum pattern of one character a
// half beat (melody: scale degree digits above the octave over the root, '-' holds, '.' rests; drums: 'K'
// kick, 'D' frame drum, 't' rim), repeated over the piece.
struct cTrackRecipe {
  const char* file;
  double bpm;
  int beatsPerBar;
  int bars;
  int root;  // MIDI note
  Scale scale;
  const char* chords;
  const char* melody;
  const char* drums;
  eLead lead;
  bool pad;
  bool bass;
};

constexpr cTrackRecipe kMusic[] = {
    {"music\\eminonu.ogg", 100, 4, 4, 62, kMajor, "0534", "4-2-4-5-7---5-4-2-0-2-4-2-------", "K.t.D.t.",
     eLead::kPluck, true, true},
    {"music\\giris.ogg", 72, 4, 3, 57, kMinor, "053", "0---2---4-----3-2-------", "", eLead::kFlute, true,
     true},
    {"music\\carsi.ogg", 120, 4, 4, 62, kHijaz, "0000", "01214321012343210-4-5-4-3-2-1-0-", "D.tDt.D.",
     eLead::kPluck, true, true},
    {"music\\liman.ogg", 96, 3, 4, 60, kDorian, "0303", "4---2-3---1-", "K.t.t.", eLead::kFlute, true, true},
    {"music\\yeralti.ogg", 60, 4, 2, 45, kMinor, "05", "0.......4.......", "", eLead::kBell, true, false},
    {"music\\savas.ogg", 140, 4, 4, 57, kMinor, "0645", "0.0.3.0.4.3.2.1.", "KtDtKKDt", eLead::kPluck, true,
     true},
    {"music\\gece.ogg", 66, 4, 2, 64, kMinor, "03", "4-----3-2-----0-", "", eLead::kFlute, true, false},
    {"music\\jenerik.ogg", 88, 4, 3, 60, kMajor, "045", "0-2-4-7---5-4-2-4-------", "K...t...", eLead::kBell,
     true, true},
    {"music\\ada.ogg", 84, 4, 3, 65, kMajor, "014", "7-5-4-2-4---5-4-2-0-----", "K.t.....", eLead::kPluck,
     true, true},
};

int scaleNote(const cTrackRecipe& recipe, int degree) { return recipe.scale[degree % 7] + 12 * (degree / 7); }

Signal leadNote(const cTrackRecipe& recipe, double frequency, double seconds, cRandom& random) {
  switch (recipe.lead) {
    case eLead::kFlute: return flute(frequency, seconds);
    case eLead::kBell: return bell(frequency, seconds + 1.0);
    case eLead::kPluck: break;
  }
  return pluck(frequency, seconds + 0.3, random);
}

void placeHarmony(const cTrackRecipe& recipe, cMix& mix, double step) {
  const double bar = step * 2 * recipe.beatsPerBar;
  const std::string chords = recipe.chords;
  for (int b = 0; b < recipe.bars; ++b) {
    const int degree = chords[b % chords.size()] - '0';
    if (recipe.pad)
      for (int voice = 0; voice < 3; ++voice)
        mix.place(pad(noteFrequency(recipe.root + scaleNote(recipe, degree + 2 * voice)), bar), b * bar,
                  0.18f, -0.4f + 0.4f * voice);
    if (recipe.bass)
      for (int beat = 0; beat < recipe.beatsPerBar; ++beat)
        mix.place(bass(noteFrequency(recipe.root - 12 + scaleNote(recipe, degree)), step * 2),
                  b * bar + beat * step * 2, 0.45f);
  }
}

void placeMelody(const cTrackRecipe& recipe, cMix& mix, double step, int steps, cRandom& random) {
  const std::string melody = recipe.melody;
  for (int i = 0; i < steps; ++i) {
    const char c = melody[i % melody.size()];
    if (c < '0' || c > '9') continue;
    int length = 1;
    while (length < steps - i && melody[(i + length) % melody.size()] == '-') ++length;
    const double frequency = noteFrequency(recipe.root + 12 + scaleNote(recipe, c - '0'));
    mix.place(leadNote(recipe, frequency, length * step, random), i * step, 0.5f, 0.15f);
  }
}

void placeDrums(const cTrackRecipe& recipe, cMix& mix, double step, int steps, cRandom& random) {
  const std::string drums = recipe.drums;
  if (drums.empty()) return;
  for (int i = 0; i < steps; ++i) {
    switch (drums[i % drums.size()]) {
      case 'K': mix.place(kick(), i * step, 0.7f); break;
      case 'D': mix.place(frameDrum(random), i * step, 0.5f, -0.2f); break;
      case 't': mix.place(hat(random), i * step, 0.25f, 0.3f); break;
      default: break;
    }
  }
}

std::vector<int16_t> renderTrack(const cTrackRecipe& recipe, uint32_t seed) {
  cRandom random(seed);
  const double step = 60.0 / recipe.bpm / 2.0;
  const int steps = recipe.bars * recipe.beatsPerBar * 2;
  cMix mix(steps * step);
  placeHarmony(recipe, mix, step);
  placeMelody(recipe, mix, step, steps, random);
  placeDrums(recipe, mix, step, steps, random);
  return mix.pcm(0.8f);
}

// Eight seconds of each ambience; their slow changes repeat within that, so they loop.
constexpr double kAmbienceSeconds = 8.0;

float gusts(double t) {
  return static_cast<float>(0.45 + 0.35 * std::sin(2 * M_PI * t / 4.0) +
                            0.2 * std::sin(2 * M_PI * t / 2.0 + 1.0));
}
float swells(double t) { return static_cast<float>(std::pow(0.5 + 0.5 * std::sin(2 * M_PI * t / 4.0), 2.0)); }
float steady(double) { return 1.0f; }

std::vector<int16_t> wind() {
  cRandom random(31);
  // Mono at 22050 Hz: wind needs no more.
  Signal air = shapedNoise(random, kAmbienceSeconds, 700.0, gusts, 22050);
  normalize(air, 0.6f);
  return toPcm16(air);
}

std::vector<int16_t> sea() {
  cRandom random(32);
  cMix mix(kAmbienceSeconds);
  mix.place(shapedNoise(random, kAmbienceSeconds, 1200.0, swells), 0.0, 1.0f, -0.4f);
  mix.place(shapedNoise(random, kAmbienceSeconds, 1000.0, swells), 2.0, 0.9f, 0.4f);
  mix.place(shapedNoise(random, kAmbienceSeconds, 300.0, steady), 0.0, 0.3f);
  return mix.pcm(0.6f);
}

std::vector<int16_t> crowd() {
  cRandom random(33);
  cMix mix(kAmbienceSeconds);
  mix.place(shapedNoise(random, kAmbienceSeconds, 600.0, steady), 0.0, 0.25f);
  // Many voices: short murmurs at speech pitches, here and there.
  for (int voice = 0; voice < 60; ++voice) {
    Signal murmur = sweep(random.uniform(140.0f, 260.0f), random.uniform(120.0f, 280.0f),
                          random.uniform(0.2f, 0.5f), 4.0);
    addInto(murmur, noiseBurst(random, 0.3, 8.0, random.uniform(800.0f, 1600.0f)), 0, 0.3f);
    mix.place(murmur, random.uniform(0.0f, static_cast<float>(kAmbienceSeconds)), random.uniform(0.1f, 0.3f),
              random.uniform(-1.0f, 1.0f));
  }
  return mix.pcm(0.5f);
}

std::vector<int16_t> cave() {
  cRandom random(34);
  cMix mix(kAmbienceSeconds);
  mix.place(pad(55.0, kAmbienceSeconds), 0.0, 0.3f);
  // Drops, each with two echoes off the walls.
  for (int drop = 0; drop < 9; ++drop) {
    const Signal plink = sweep(random.uniform(900.0f, 1400.0f), random.uniform(1800.0f, 2600.0f), 0.08, 40.0);
    const double at = random.uniform(0.0f, static_cast<float>(kAmbienceSeconds));
    const float pan = random.uniform(-0.8f, 0.8f);
    for (int echo = 0; echo < 3; ++echo)
      mix.place(plink, at + 0.21 * echo, 0.6f / (1 + 2 * echo), pan * (echo % 2 ? -1 : 1));
  }
  return mix.pcm(0.5f);
}

struct cAmbience {
  const char* entry;
  std::vector<int16_t> (*render)();
  int channels;
  int rate;
};

const cAmbience kAmbience[] = {
    {"ambience\\ruzgar.ogg", wind, 1, 22050},
    {"ambience\\deniz.ogg", sea, 2, kRate},
    {"ambience\\kalabalik.ogg", crowd, 2, kRate},
    {"ambience\\magara.ogg", cave, 2, kRate},
};

void writePlaylist(cDataSet& data, const char* path, const std::vector<std::string>& entries) {
  cXmlElement root{"playlist", {}, {}, {}};
  for (const std::string& entry : entries) root.child("song").text = entry;
  data.writeScrambledXml(path, root);
}

}  // namespace

void addMusicData(cDataSet& data) {
  // Entry 0 is silence (a region value of 0 stops the music anyway); the rest follow the tables, so music
  // entry 2 plays before the world and entry 8 with the credits.
  std::vector<std::string> music = {"nothing"};
  uint32_t seed = 40;
  for (const cTrackRecipe& recipe : kMusic) {
    data.writeFile(std::string("audio\\") + recipe.file, encodeVorbis(renderTrack(recipe, ++seed), 2, kRate));
    music.push_back(recipe.file);
  }
  std::vector<std::string> ambience = {"nothing"};
  for (const cAmbience& sound : kAmbience) {
    data.writeFile(std::string("audio\\") + sound.entry,
                   encodeVorbis(sound.render(), sound.channels, sound.rate));
    ambience.push_back(sound.entry);
  }
  writePlaylist(data, "data\\playlist.dat", music);
  writePlaylist(data, "data\\playlistsound.dat", ambience);
}
