// Scaffold: the sound manager is not built yet; these entry points do nothing and report success. Samples
// are stand-ins that only carry their name (so the trace can say which one was chosen); no voice is made.
#include <map>
#include <memory>
#include <string>

#include "audio/audio_source.h"
#include "audio/sound_manager.h"
#include "core/scaffold_trace.h"
#include "core/text.h"

class cAudioSample {
 public:
  std::wstring mName;
};

namespace {

std::map<std::wstring, std::unique_ptr<cAudioSample>>& standInSamples() {
  static std::map<std::wstring, std::unique_ptr<cAudioSample>> samples;
  return samples;
}

}  // namespace

// No voice is ever made; the class only needs its functions to exist.
cAudioSource::~cAudioSource() = default;
void cAudioSource::play() {}
void cAudioSource::setPosition(float, float, float) {}

int cSoundManager::init() { return cScaffoldTrace::call("cSoundManager::init") ? 1 : 0; }
void cSoundManager::update() { cScaffoldTrace::call("cSoundManager::update"); }
void cSoundManager::updateListener() { cScaffoldTrace::call("cSoundManager::updateListener"); }
void cSoundManager::clearSampleCache() { cScaffoldTrace::call("cSoundManager::clearSampleCache"); }

cAudioSample* cSoundManager::getSample(const wchar_t* name, bool) {
  if (!name || !*name) return nullptr;
  std::unique_ptr<cAudioSample>& sample = standInSamples()[name];
  if (!sample) sample = std::make_unique<cAudioSample>(cAudioSample{name});
  return sample.get();
}

cAudioSource* cSoundManager::createAudioSource(cAudioSample* sample, bool is3D, bool autoRelease) {
  cScaffoldTrace::call("cSoundManager::createAudioSource(" + (sample ? toNarrow(sample->mName) : "null") +
                       (is3D ? ", 3D" : "") + (autoRelease ? ", auto-release" : "") + ")");
  return nullptr;
}
