// "audio\...": the user-interface and effect samples (raw 16-bit mono 44100 Hz), a few wave samples, and
// "audio\sounds.xml", the sound map of named sounds with their weighted files. Every sound is synthesized.
#include <cmath>
#include <string>

#include "audio_synth.h"
#include "data_kinds.h"
#include "data_set.h"

using namespace synth;

namespace {

Signal click(cRandom& random) {
  Signal out = noiseBurst(random, 0.02, 400.0, 6000.0);
  addInto(out, sweep(2400, 1800, 0.02, 250.0), 0, 0.8f);
  return out;
}

// The notes start step seconds apart and overlap when ring is longer than step. The alert's second
// note starts at 0.15 s, about sample 6615, while the first still rings. An empty list gives an
// empty signal.
Signal chime(std::initializer_list<int> notes, double step, double ring) {
  Signal out;
  size_t at = 0;
  for (int note : notes) {
    addInto(out, bell(noteFrequency(note), ring), at);
    at += static_cast<size_t>(step * kRate);
  }
  return out;
}

Signal warningBuzz() {
  Signal out;
  // Two pulses of 0.12 s start 0.18 s apart, which leaves 60 ms of silence between them.
  for (int pulse = 0; pulse < 2; ++pulse) {
    Signal tone(static_cast<size_t>(0.12 * kRate));
    for (size_t i = 0; i < tone.size(); ++i) {
      const double t = static_cast<double>(i) / kRate;
      double v = 0.0;
      // Odd harmonics weighted by 1 / harmonic are the start of a square wave's series. Stopping
      // at the seventh, 1540 Hz, keeps the buzz hollow but not shrill.
      for (int harmonic = 1; harmonic <= 7; harmonic += 2)
        v += std::sin(2 * M_PI * 220.0 * harmonic * t) / harmonic;
      tone[i] = static_cast<float>(v * 0.6);
    }
    addInto(out, tone, static_cast<size_t>(pulse * 0.18 * kRate));
  }
  return out;
}

// Hammer on an anvil: a noise strike and metal that rings.
Signal anvil(cRandom& random) {
  Signal out = noiseBurst(random, 0.05, 80.0, 5000.0);
  addInto(out, bell(523.0, 0.6), 0, 0.9f);
  addInto(out, bell(1307.0, 0.4), 0, 0.4f);
  return out;
}

Signal gulps() {
  Signal out;
  for (int gulp = 0; gulp < 3; ++gulp)
    addInto(out, sweep(280.0 + 30 * gulp, 650.0, 0.09, 18.0), static_cast<size_t>(gulp * 0.16 * kRate));
  return out;
}

Signal crunches(cRandom& random) {
  Signal out;
  for (int bite = 0; bite < 3; ++bite) {
    Signal crunch = noiseBurst(random, 0.12, 25.0, 3500.0);
    // One draw per sample: changing the length of the crunch also shifts the shared generator for
    // the sounds made after it.
    for (size_t i = 0; i < crunch.size(); ++i) crunch[i] *= random.uniform(0.3f, 1.0f);  // grainy
    addInto(out, crunch, static_cast<size_t>(bite * 0.2 * kRate));
  }
  return out;
}

Signal coins(cRandom& random) {
  Signal out(static_cast<size_t>(0.5 * kRate));
  for (int coin = 0; coin < 7; ++coin)
    addInto(out, bell(random.uniform(2200.0f, 4200.0f), 0.25),
            static_cast<size_t>(random.uniform(0.0f, 0.3f) * kRate), random.uniform(0.4f, 1.0f));
  return out;
}

Signal ratchet(cRandom& random) {
  Signal out;
  for (int tick = 0; tick < 6; ++tick) {
    Signal one = noiseBurst(random, 0.025, 200.0, 4000.0);
    addInto(one, sweep(1500.0 + 80 * tick, 1200.0, 0.025, 150.0), 0, 0.5f);
    addInto(out, one, static_cast<size_t>(tick * 0.06 * kRate));
  }
  return out;
}

// The tone starts at 1.6 times pitch and falls to it, so the item drop's 90 goes from 144 to 90
// Hz. The three hits pass 125, 150 and 175 and differ mainly in that.
Signal thud(cRandom& random, double pitch) {
  Signal out = sweep(pitch * 1.6, pitch, 0.22, 14.0);
  addInto(out, noiseBurst(random, 0.08, 40.0, 700.0), 0, 0.6f);
  return out;
}

float swooshRise(double t) { return static_cast<float>(std::sin(M_PI * std::min(t / 0.25, 1.0))); }

// Opening and closing mirror each other: brighter air with a rising tone, or duller air with the
// same tone falling. The 0.25 s here matches swooshRise(), which reaches zero just then.
Signal swoosh(cRandom& random, bool opening) {
  Signal air = shapedNoise(random, 0.25, opening ? 3000.0 : 1500.0, swooshRise);
  addInto(air, opening ? sweep(300, 900, 0.25, 3.0) : sweep(900, 300, 0.25, 3.0), 0, 0.25f);
  return air;
}

Signal gunshot(cRandom& random) {
  Signal out = noiseBurst(random, 0.45, 14.0, 7000.0);
  addInto(out, sweep(140.0, 50.0, 0.4, 9.0), 0, 0.9f);
  return out;
}

Signal explosion(cRandom& random) {
  Signal out = noiseBurst(random, 1.3, 3.5, 600.0);
  addInto(out, noiseBurst(random, 0.15, 25.0, 5000.0), 0, 0.7f);
  addInto(out, sweep(70.0, 30.0, 1.2, 3.0), 0, 0.8f);
  return out;
}

Signal fanfare() {
  Signal out;
  const int notes[] = {60, 64, 67, 72};
  for (int i = 0; i < 4; ++i)
    addInto(out, bell(noteFrequency(notes[i]), i == 3 ? 1.2 : 0.5), static_cast<size_t>(i * 0.13 * kRate));
  return out;
}

// A raw sample: headerless 16-bit mono at 44100 Hz.
void writeRaw(cDataSet& data, const std::string& name, Signal signal) {
  // signal is a by-value copy, so levelling it leaves the caller's samples alone.
  normalize(signal, 0.8f);
  data.writeFile("audio\\" + name, pcm16Bytes(toPcm16(signal)));
}

// rate is passed on to waveFile() and resamples nothing, so the signal must already have been made
// at that rate, or it would play at the wrong speed and pitch.
void writeWave(cDataSet& data, const std::string& name, Signal signal, bool eightBit, int rate = kRate) {
  normalize(signal, 0.8f);
  data.writeFile("audio\\" + name, waveFile(toPcm16(signal), 1, rate, eightBit));
}

void writeSoundMap(cDataSet& data) {
  struct cFile {
    const char* name;
    const char* chance;
  };
  struct cSound {
    const char* name;
    std::initializer_list<cFile> files;
  };
  // Paths are relative to "audio\" and must match the names addSoundData() writes; rename both
  // together. The chances are relative weights: with 1, 2 and 1, hit2 stands for half of the hits.
  const cSound sounds[] = {
      {"hit", {{"combat\\hit1.wav", "1"}, {"combat\\hit2.wav", "2"}, {"combat\\hit3.wav", "1"}}},
      {"footstep", {{"step\\step1.wav", "1"}, {"step\\step2.wav", "1"}}},
      {"gunshot", {{"weapon\\handgun\\ateslisilah1.raw", "1"}}},
      {"explosion", {{"skills\\bombaci.raw", "1"}}},
      {"coins", {{"ui\\gold.raw", "3"}, {"ui\\itemdrop.raw", "1"}}},
      {"levelup", {{"ui\\levelup.wav", "1"}}},
  };
  cXmlElement root{"Sounds", {}, {}, {}};
  for (const cSound& sound : sounds) {
    cXmlElement& element = root.child("sound").attribute("name", sound.name);
    for (const cFile& file : sound.files)
      element.child("file").attribute("chance", file.chance).text = file.name;
  }
  data.writePlainXml("audio\\sounds.xml", root);
}

}  // namespace

void addSoundData(cDataSet& data) {
  // One generator with a fixed seed runs through all the sounds that draw noise, so inserting,
  // removing or reordering such a call changes those after it. chime(), warningBuzz(), gulps() and
  // fanfare() draw nothing and can move freely.
  cRandom random(12);
  writeRaw(data, "ui\\click.raw", click(random));
  writeRaw(data, "ui\\alert.raw", chime({81, 86}, 0.15, 0.5));
  writeRaw(data, "ui\\warning.raw", warningBuzz());
  writeRaw(data, "ui\\craft.raw", anvil(random));
  writeRaw(data, "ui\\drink.raw", gulps());
  writeRaw(data, "ui\\eat.raw", crunches(random));
  writeRaw(data, "ui\\gold.raw", coins(random));
  writeRaw(data, "ui\\repair.raw", ratchet(random));
  writeRaw(data, "ui\\itemdrop.raw", thud(random, 90.0));
  writeRaw(data, "ui\\windowopen.raw", swoosh(random, true));
  writeRaw(data, "ui\\windowclose.raw", swoosh(random, false));
  writeRaw(data, "weapon\\handgun\\ateslisilah1.raw", gunshot(random));
  writeRaw(data, "skills\\bombaci.raw", explosion(random));
  for (int i = 1; i <= 3; ++i)
    writeWave(data, "combat\\hit" + std::to_string(i) + ".wav", thud(random, 100.0 + 25 * i), false);
  // Footsteps as 8-bit 22050 Hz waves, the other format wave files come in.
  for (int i = 1; i <= 2; ++i) {
    // The noise is made at 22050 Hz, and the same rate has to be given to writeWave() below.
    Signal step = noiseBurst(random, 0.12, 35.0, 500.0 + 150 * i, 22050);
    writeWave(data, "step\\step" + std::to_string(i) + ".wav", step, true, 22050);
  }
  {
    // The level-up fanfare is the one stereo wave: it is only played flat.
    Signal left = fanfare();
    Signal right = left;
    normalize(left, 0.8f);
    normalize(right, 0.8f);
    std::vector<int16_t> stereo;
    // Samples are interleaved left, right. The right channel is silent for 2205 frames, then plays
    // right[0] at frame 2205, and its last 2205 samples are dropped because the loop ends with the
    // left. The test must come before the subtraction, since an unsigned i - 2205 would wrap
    // round.
    for (size_t i = 0; i < left.size(); ++i) {
      stereo.push_back(toPcm16({left[i]})[0]);
      stereo.push_back(toPcm16({i >= 2205 ? right[i - 2205] : 0.0f})[0]);  // the right side 50 ms later
    }
    data.writeFile("audio\\ui\\levelup.wav", waveFile(stereo, 2, kRate));
  }
  writeSoundMap(data);
}
