// The sound manager: device start, the sound map, name resolution, the sample cache, voices, the per-pass
// update and the listener. Music, ambience and the region choice are in background_sound.cpp.
#include "audio/sound_manager.h"

#include <algorithm>
#include <boost/lexical_cast.hpp>
#include <cctype>
#include <cstdio>
#include <exception>
#include <stdexcept>

#include "audio/audio_sample.h"
#include "audio/audio_source.h"
#include "audio/audio_stream.h"
#include "audio/game_view.h"
#include "core/client_state.h"
#include "core/dom_node.h"
#include "core/platform.h"
#include "core/text.h"
#include "core/timer.h"

namespace {

constexpr const char* kSoundMapPath = "base\\audio\\sounds.xml";

// The four-iterator std::equal also compares lengths, so "files" does not match "file". The casts
// matter because tolower is undefined for negative char values.
bool sameNameNoCase(const std::string& a, const char* b) {
  return std::equal(a.begin(), a.end(), b, b + std::char_traits<char>::length(b), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

// Case counts here: a name ending in "WAV" does not match "wav". The length test comes first
// because the subtraction would wrap for a shorter text.
bool endsWith(const std::wstring& text, const wchar_t* ending) {
  const size_t length = std::char_traits<wchar_t>::length(ending);
  return text.size() >= length && text.compare(text.size() - length, length, ending) == 0;
}

// Clearing the pointer makes a second call do nothing, so init and release can both run over the
// same members.
template <typename T>
void releaseInterface(T*& object) {
  if (object != nullptr) object->Release();
  object = nullptr;
}

// One "sound" element: its files with their chances, in document order.
std::vector<cSoundMapEntry> readSoundFiles(const cDomNode& sound, const std::string& name) {
  std::vector<cSoundMapEntry> entries;
  for (const cDomNode& file : sound.mChildren) {
    if (!sameNameNoCase(file.mName, "file")) continue;
    const auto chance = file.mAttributes.find("chance");
    // A file without a chance is dropped, while one whose chance can't be parsed is still added
    // below, with the entry's initial chance.
    if (chance == file.mAttributes.end()) {
      cThisPlatform::log(kLogWarning, "Missing chance value on '%s' entry.", name.c_str());
      continue;
    }
    cSoundMapEntry entry;
    try {
      entry.mChance = boost::lexical_cast<float>(chance->second);
    } catch (const boost::bad_lexical_cast& error) {
      cThisPlatform::log(kLogWarning, "An error occured while parsing a sound map file ( on node %s ): %s",
                         name.c_str(), error.what());
    }
    entry.mFile = toWide(file.mText);
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace

cSoundManager::~cSoundManager() { release(); }

// Returns 1 when the device started, else 0. The playlists and the sound map are read in both
// cases. mEnabled is left at 0 by release, and until it is set getSample, createAudioSource and
// update do nothing.
int cSoundManager::init() {
  release();
  const int result = startDevice() ? 1 : 0;
  // startDevice returns at its first failure and leaves the interfaces it already has, so they are
  // dropped here.
  if (!result) {
    releaseInterface(mListener);
    releaseInterface(mPrimaryBuffer);
    releaseInterface(mDevice);
  }
  mMusicPlaylist = readPlaylist(L"data\\playlist.dat");
  mAmbiencePlaylist = readPlaylist(L"data\\playlistsound.dat");
  loadSoundMap(kSoundMapPath);
  return result;
}

bool cSoundManager::startDevice() {
  if (FAILED(DirectSoundCreate8(nullptr, &mDevice, nullptr))) return false;
  // DirectSound lets a program set the primary buffer's format only at priority level or above, so
  // this must precede SetFormat.
  if (FAILED(mDevice->SetCooperativeLevel(kThisPlatform.mMainWindow, DSSCL_PRIORITY))) return false;
  DSBUFFERDESC description{sizeof(DSBUFFERDESC),
                           DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D | DSBCAPS_CTRLVOLUME,
                           0,
                           0,
                           nullptr,
                           GUID_NULL};
  if (FAILED(mDevice->CreateSoundBuffer(&description, &mPrimaryBuffer, nullptr))) return false;
  // Stereo, 16 bits: 2 channels of 2 bytes make a 4-byte frame, and 44100 frames make 176400 bytes
  // a second.
  const WAVEFORMATEX format{WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
  if (FAILED(mPrimaryBuffer->SetFormat(&format))) return false;
  if (FAILED(
          mPrimaryBuffer->QueryInterface(IID_IDirectSound3DListener, reinterpret_cast<void**>(&mListener))))
    return false;
  // The deferred settings take effect together at the commit; after a failed call the remaining
  // ones and the commit are skipped.
  bool ok = SUCCEEDED(mListener->SetPosition(0, 0, 0, DS3D_DEFERRED));
  ok = ok && SUCCEEDED(mListener->SetVelocity(0, 0, 0, DS3D_DEFERRED));
  ok = ok && SUCCEEDED(mListener->SetDistanceFactor(1.0f, DS3D_DEFERRED));
  ok = ok && SUCCEEDED(mListener->SetRolloffFactor(1.0f, DS3D_DEFERRED));
  ok = ok && SUCCEEDED(mListener->SetDopplerFactor(1.0f, DS3D_DEFERRED));
  return ok && SUCCEEDED(mListener->CommitDeferredSettings());
}

// Voices go before the cache because they point at its samples, and the device goes last, after
// the buffers made from it. Sample and voice pointers held elsewhere are dead after this call.
void cSoundManager::release() {
  for (cAudioSource* voice : mVoices) delete voice;
  mVoices.clear();
  delete mMusicStream;
  delete mAmbienceStream;
  mMusicStream = mAmbienceStream = nullptr;
  clearSampleCache();
  mSoundMap.clear();
  mMusicPlaylist.clear();
  mAmbiencePlaylist.clear();
  // Zero is the region value for silence, so the first real music value after a restart differs
  // from it and starts its stream.
  mCurrentMusic = mCurrentAmbience = 0;
  releaseInterface(mListener);
  releaseInterface(mPrimaryBuffer);
  releaseInterface(mDevice);
  mEnabled = 0;
  mListenerPlaced = false;
}

// True means the document could be loaded, even if reading it stopped halfway; the sounds added
// before the error stay in the map.
bool cSoundManager::loadSoundMap(const char* path) {
  bool loaded = false;
  try {
    cDomNode document;
    if (!document.load(path)) return false;
    loaded = true;
    for (const cDomNode& top : document.mChildren) {
      if (!sameNameNoCase(top.mName, "Sounds")) continue;
      for (const cDomNode& sound : top.mChildren) {
        if (!sameNameNoCase(sound.mName, "sound")) continue;
        const auto name = sound.mAttributes.find("name");
        // Unlike a missing chance, a missing name ends the reading of the whole map.
        if (name == sound.mAttributes.end())
          throw std::runtime_error("Missing inline variables in ParticleSystem node.");
        // A name seen before keeps its first list.
        mSoundMap.emplace(toWide(name->second), readSoundFiles(sound, name->second));
      }
    }
  } catch (const std::exception& error) {
    cThisPlatform::log(kLogError, "Error while parsing '%s' : %s", path, error.what());
  }
  return loaded;
}

// Picks one file by weight, anew on each call; a name without entries is taken as the file itself.
// The chances need no fixed sum: with 1 and 3, r runs from 0 to 4, so 0.5 picks the first file and
// 2.5 the second.
std::wstring cSoundManager::resolveSoundName(const std::wstring& name) {
  const auto found = mSoundMap.find(name);
  if (found == mSoundMap.end() || found->second.empty()) return name;
  const std::vector<cSoundMapEntry>& entries = found->second;
  float sum = 0.0f;
  for (const cSoundMapEntry& entry : entries) sum += entry.mChance;
  if (sum == 0.0f) return entries.front().mFile;
  const float r = randomRange(0.0f, sum);
  float total = 0.0f;
  for (const cSoundMapEntry& entry : entries) {
    if (total + entry.mChance > r) return entry.mFile;
    total += entry.mChance;
  }
  // Reached when r equals the sum or rounding leaves the running total short of it.
  return entries.back().mFile;
}

cAudioSample* cSoundManager::getSample(const wchar_t* name, bool is3D) {
  if (!mEnabled || name == nullptr) return nullptr;
  const std::wstring file = resolveSoundName(name);
  // The key holds the file picked, not the name asked for, so each variant is cached by itself.
  // The 3D flag belongs to it because 2D and 3D buffers are created with different flags.
  const auto key = std::make_pair(file, is3D);
  if (const auto cached = mSampleCache.find(key); cached != mSampleCache.end()) return cached->second;
  cAudioSample* sample = nullptr;
  if (endsWith(file, L"raw")) {
    sample = new cAudioSample;
  } else if (endsWith(file, L"wav")) {
    sample = new cAudioSampleWAV;
  } else if (endsWith(file, L"ogg")) {
    sample = new cAudioStream;
  } else {
    return nullptr;
  }
  // A failed load is not remembered, so the next request tries the file again.
  if (!sample->load(file.c_str(), is3D)) {
    delete sample;
    return nullptr;
  }
  mSampleCache.emplace(key, sample);
  return sample;
}

// The voice is listed even if it got no buffer. With auto-release the next update then deletes it;
// without, isFinished stays false.
cAudioSource* cSoundManager::makeVoice(cAudioSample* sample, bool is3D, bool autoRelease) {
  cAudioSource* voice = is3D ? new cAudioSource3D : new cAudioSource;
  voice->setSample(sample);
  voice->mAutoRelease = autoRelease ? 1 : 0;
  mVoices.push_back(voice);
  return voice;
}

cAudioSource* cSoundManager::createAudioSource(const wchar_t* name, bool is3D, bool autoRelease) {
  if (!mEnabled) return nullptr;
  cAudioSample* sample = getSample(name, is3D);
  if (sample == nullptr) {
    cThisPlatform::log(kLogError, "Can't create audio source '%s'", name ? toNarrow(name).c_str() : "");
    return nullptr;
  }
  return makeVoice(sample, is3D, autoRelease);
}

cAudioSource* cSoundManager::createAudioSource(cAudioSample* sample, bool is3D, bool autoRelease) {
  if (!mEnabled) return nullptr;
  if (sample == nullptr) {
    if (kClientState.mDebugTrace != 0)
      cThisPlatform::log(kLogError, "Invalid audio sample passed to cSoundManager::createAudioSource");
    return nullptr;
  }
  return makeVoice(sample, is3D, autoRelease);
}

void cSoundManager::playSound3D(cAudioSample* sample, float x, float y, float z) {
  if (!mEnabled || sample == nullptr) return;
  cAudioSource* voice = createAudioSource(sample, true, true);
  if (voice == nullptr) {
    if (kClientState.mDebugTrace != 0) cThisPlatform::log(kLogError, "couldn't create new audio source..");
    return;
  }
  // Placed before it starts, so the sound is not heard from the default position first.
  voice->setPosition(x, y, z);
  voice->play();
}

// Finished voices are deleted before the volume pass touches the list. The region choice comes
// last and may replace either background stream.
void cSoundManager::update() {
  if (!mEnabled) return;
  if (mMusicStream) mMusicStream->update();
  if (mAmbienceStream) mAmbienceStream->update();
  for (const auto& [key, sample] : mSampleCache) sample->update();
  std::erase_if(mVoices, [](cAudioSource* voice) {
    if (!voice->isFinished()) return false;
    delete voice;
    return true;
  });
  // Repeated each pass so that a changed effects setting reaches sounds already playing; it also
  // overrides a volume set on a single voice.
  for (cAudioSource* voice : mVoices) voice->applyEffectsVolume();
  chooseRegionSounds();
}

void cSoundManager::updateListener() {
  if (!mEnabled || mListener == nullptr) return;
  const uint32_t now = kTimer.getTime();
  const game_view::cCameraPose camera = game_view::camera();
  // The first move has no previous position, so no velocity.
  const cVector3 previous = mListenerPlaced ? mListenerPosition : camera.position;
  // Unsigned subtraction stays right when the millisecond counter wraps. Zero, on the first move
  // or for two calls within one millisecond, skips the division below.
  const uint32_t elapsed = mListenerPlaced ? now - mListenerTime : 0;
  cVector3 velocity{0.0f, 0.0f, 0.0f};
  if (elapsed > 0) {
    const float ms = static_cast<float>(elapsed);
    velocity.set((previous.x - camera.position.x) / ms, (previous.y - camera.position.y) / ms,
                 (previous.z - camera.position.z) / ms);
  }
  // The top points down: with the layer's left-handed axes this keeps the right-handed world's +x on the
  // left of a listener looking along +z.
  mListener->SetOrientation(camera.forward.x, camera.forward.y, camera.forward.z, 0.0f, -1.0f, 0.0f,
                            DS3D_DEFERRED);
  mListener->SetPosition(camera.position.x, camera.position.y, camera.position.z, DS3D_DEFERRED);
  mListener->SetVelocity(velocity.x, velocity.y, velocity.z, DS3D_DEFERRED);
  // Applies orientation, position and velocity in one step, so no mix uses a half-moved listener.
  mListener->CommitDeferredSettings();
  mListenerPosition = camera.position;
  mListenerTime = now;
  mListenerPlaced = true;
}

std::string cSoundManager::getStatistics() const {
  char text[64];
  // Two int values of at most 11 characters each plus the fixed text need about 40, so 64 is
  // enough.
  std::snprintf(text, sizeof text, "Sounds: %d, Samples %d", static_cast<int>(mVoices.size()),
                static_cast<int>(mSampleCache.size()));
  return text;
}

// Voices keep a plain pointer to their sample, so they must be deleted first, as release does.
void cSoundManager::clearSampleCache() {
  for (const auto& [key, sample] : mSampleCache) delete sample;
  mSampleCache.clear();
}
