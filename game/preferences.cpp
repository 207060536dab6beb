// The preference files: "base\pref.prefs" (the settings window's seven values, read at start and rewritten
// at every quit) and "base\pref_launch.prefs" (display and texture values that the launcher or the player
// edits; only read).
#include <algorithm>
#include <boost/lexical_cast.hpp>
#include <climits>
#include <locale>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/client_state.h"
#include "core/file.h"
#include "core/memory_check.h"
#include "core/platform.h"
#include "game/game.h"
#include "platform/files/client_path.h"
#include "platform/files/file_io.h"
#include "scene/render/scene_manager.h"

namespace {

constexpr const wchar_t* kPrefsPath = L"base\\pref.prefs";
constexpr const wchar_t* kLaunchPrefsPath = L"base\\pref_launch.prefs";
constexpr size_t kUserNameBytes = 511;

// The keys of "base\pref.prefs" in the order the file is written.
struct cPrefKey {
  const char* key;
  float cPreferences::*member;
};
constexpr cPrefKey kPrefKeys[] = {
    {"MusicVolume", &cPreferences::mMusicVolume},
    {"EffectVolume", &cPreferences::mEffectVolume},
    {"DetailDistance", &cPreferences::mDetailDistance},
    {"LevelDetailDistance", &cPreferences::mLevelDetailDistance},
    {"EnvironmentParticleVisibility", &cPreferences::mEnvironmentParticleVisibility},
    {"CharacterParticleVisibility", &cPreferences::mCharacterParticleVisibility},
    {"DeadBodyRemovalTimeMultiplier", &cPreferences::mDeadBodyRemovalTimeMultiplier},
};

// The integer keys of "base\pref_launch.prefs" with the range each value is clamped to.
struct cLaunchKey {
  const char* key;
  int32_t cPreferences::*member;
  int32_t low;
  int32_t high;
};
constexpr int32_t kLeastScreenWidth = 1024;
constexpr int32_t kLeastScreenHeight = 600;
constexpr cLaunchKey kLaunchKeys[] = {
    {"Fullscreen", &cPreferences::mFullscreen, INT32_MIN, INT32_MAX},
    {"TextureFilteringMin", &cPreferences::mTextureFilteringMin, INT32_MIN, INT32_MAX},
    {"TextureFilteringMag", &cPreferences::mTextureFilteringMag, INT32_MIN, INT32_MAX},
    {"TextureAnisotropy", &cPreferences::mTextureAnisotropy, INT32_MIN, INT32_MAX},
    {"TextureMipmap", &cPreferences::mTextureMipmap, INT32_MIN, INT32_MAX},
    {"ScreenWidth", &cPreferences::mScreenWidth, kLeastScreenWidth, INT32_MAX},
    {"ScreenHeight", &cPreferences::mScreenHeight, kLeastScreenHeight, INT32_MAX},
    {"TextureDetail", &cPreferences::mTextureDetail, 0, 2},
    {"LightmapDetail", &cPreferences::mLightmapDetail, 0, 2},
};

// The keys are ASCII; the locale has no say in how they compare.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

// The whole file at a client path as a stream; false when it cannot be read (also when it is no regular file:
// a FIFO there must not hold the start).
bool readTextFile(const wchar_t* path, std::istringstream& in) {
  std::vector<uint8_t> bytes;
  if (!readWholeFile(resolvePath(path), bytes)) return false;
  in.str(std::string(bytes.begin(), bytes.end()));
  return true;
}

// The memory check (which ends the process below 300 MB) and its defaults for the last five values.
void applyMemoryDefaults(cPreferences& prefs) {
  const cMemoryDefaults defaults = checkMemory();
  prefs.mDetailDistance = defaults.detailDistance;
  prefs.mLevelDetailDistance = defaults.levelDetailDistance;
  prefs.mEnvironmentParticleVisibility = defaults.environmentParticleVisibility;
  prefs.mCharacterParticleVisibility = defaults.characterParticleVisibility;
  prefs.mDeadBodyRemovalTimeMultiplier = defaults.deadBodyRemovalTimeMultiplier;
}

}  // namespace

void cGame::loadPrefs() {
  std::istringstream in;
  if (!readTextFile(kPrefsPath, in)) {
    applyMemoryDefaults(mPrefs);
    savePrefs();
    return;
  }
  in.imbue(std::locale::classic());
  in.exceptions(std::ios::badbit);  // a read error (not a bad value) counts as an unreadable file
  try {
    std::string word;
    while (in.good() && in >> word) {
      // A word that is no key is skipped, so the value of an unknown key is taken for the next key.
      for (const cPrefKey& key : kPrefKeys) {
        if (!equalsIgnoringCase(word, key.key)) continue;
        float value = 0.0f;
        if (in >> value) {
          mPrefs.*key.member = value;
          mPrefsRead = 1;
        }
        break;
      }
    }
  } catch (const std::ios_base::failure&) {
    applyMemoryDefaults(mPrefs);
    savePrefs();
  }
}

void cGame::savePrefs() {
  std::ostringstream text;
  text.imbue(std::locale::classic());
  bool first = true;
  for (const cPrefKey& key : kPrefKeys) {
    if (!first) text << '\n';
    text << key.key << ' ' << mPrefs.*key.member;
    first = false;
  }
  // Written beside the old file and renamed over it: a crash or a full disk during quit keeps the old one.
  if (!replaceFile(resolvePath(kPrefsPath), text.str()))
    cThisPlatform::log(kLogWarning, "pref.prefs dosyası yazılmak için açılamıyor.");
}

void cGame::loadLaunchPrefs() {
  std::istringstream in;
  if (!readTextFile(kLaunchPrefsPath, in)) return;
  in.imbue(std::locale::classic());
  // A line end after the last pair makes one more, empty pair; it is only logged.
  while (!in.fail() && !in.eof()) {
    std::string key;
    std::string value;
    in >> key >> value;
    setLaunchPref(key, value);
  }
}

void cGame::setLaunchPref(const std::string& key, const std::string& value) {
  cThisPlatform::log(kLogInfo, " setting pref: %s '%s'", key.c_str(), value.c_str());
  try {
    if (key == "HDREnabled") {
      kSceneManager.mHdrEnabled = boost::lexical_cast<bool>(value) ? 1 : 0;
      return;
    }
    if (key == "UserName") {
      // The account to log in as without the login page; cut to the 511 bytes the game keeps.
      mUserName = value.substr(0, kUserNameBytes);
      return;
    }
    if (key == "OfflineMode") {
      const int32_t mode = boost::lexical_cast<int32_t>(value);
      // Only 0 and 1 mean something: any other value would skip the server without showing a zone.
      if (mode == 0 || mode == 1)
        gOfflineMode = mode;
      else
        cThisPlatform::log(kLogWarning, "OfflineMode %d: only 0 and 1 are known; not changed", mode);
      return;
    }
    for (const cLaunchKey& launch : kLaunchKeys) {
      if (key != launch.key) continue;
      mPrefs.*launch.member = std::clamp(boost::lexical_cast<int32_t>(value), launch.low, launch.high);
      return;
    }
  } catch (const boost::bad_lexical_cast& error) {
    cThisPlatform::log(kLogError, "Can't cast ('%s', '%s'): %s", key.c_str(), value.c_str(), error.what());
  }
}

void cGame::fitScreenSize(int32_t displayWidth, int32_t displayHeight, uint32_t deviceWidth,
                          uint32_t deviceHeight) {
  // A size nothing can show would only cost memory: the back buffer, its depth and the glow target each take
  // width x height x 4 bytes.
  const auto fit = [](int32_t wanted, int32_t display, uint32_t device, int32_t least) {
    int64_t size = wanted;
    if (display > 0) size = std::min<int64_t>(size, display);
    if (device > 0) size = std::min<int64_t>(size, device);
    return static_cast<int32_t>(std::max<int64_t>(size, least));
  };
  const int32_t width = fit(mPrefs.mScreenWidth, displayWidth, deviceWidth, kLeastScreenWidth);
  const int32_t height = fit(mPrefs.mScreenHeight, displayHeight, deviceHeight, kLeastScreenHeight);
  if (width == mPrefs.mScreenWidth && height == mPrefs.mScreenHeight) return;
  cThisPlatform::log(kLogWarning, "Uyarı: %dx%d ekran boyutu gösterilemiyor, %dx%d kullanılıyor",
                     mPrefs.mScreenWidth, mPrefs.mScreenHeight, width, height);
  mPrefs.mScreenWidth = width;
  mPrefs.mScreenHeight = height;
}
