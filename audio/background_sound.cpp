// Music and ambience: the two playlists, the streams that play their entries, and the choice of both by the
// region grid cell under the local player, made at the end of every update.
#include <functional>

#include "audio/audio_stream.h"
#include "audio/game_view.h"
#include "audio/sound_manager.h"
#include "core/client_state.h"
#include "core/file.h"
#include "core/platform.h"
#include "core/text.h"
#include "core/xml_parser.h"

namespace {

constexpr uint32_t kGridSize = 2048;
constexpr uint8_t kRegionStop = 0;
constexpr uint8_t kRegionKeep = 255;
// The screens before the world: login, character creation and selection; and the credits.
constexpr uint8_t kMusicBeforeWorld = 2;
constexpr uint8_t kMusicCredits = 8;
// At or below this music volume both streams are stopped.
constexpr float kAudibleMusicVolume = 0.01f;

void collectSongs(const cXmlNode::List& nodes, uint32_t songKey, std::vector<std::wstring>& songs) {
  for (const auto& node : nodes) {
    if (node->mNameKey == songKey) songs.push_back(toWide(node->mText));
    collectSongs(node->mChildren, songKey, songs);
  }
}

// The grid cell of a world position: 1.5 units a cell, the grid's middle at the origin. Outside the grid
// (and for a position that is no number) the value is "keep"; that test comes before the rounding, which
// would overflow for far-off positions.
uint8_t regionValue(const uint8_t* grid, float x, float z) {
  const float gridX = x * 0.6666667f + 1024.0f;
  const float gridZ = z * 0.6666667f + 1024.0f;
  const float last = static_cast<float>(kGridSize) - 0.5f;
  if (!(gridX > -0.5f && gridX < last && gridZ > -0.5f && gridZ < last)) return kRegionKeep;
  const int cellX = roundToInt(gridX);
  const int cellZ = roundToInt(gridZ);
  if (cellX < 0 || cellZ < 0 || cellX >= static_cast<int>(kGridSize) || cellZ >= static_cast<int>(kGridSize))
    return kRegionKeep;
  if (grid == nullptr) return kRegionStop;
  return grid[static_cast<uint32_t>(cellZ) * kGridSize + static_cast<uint32_t>(cellX)];
}

}  // namespace

std::vector<std::wstring> cSoundManager::readPlaylist(const wchar_t* name) {
  std::vector<std::wstring> songs;
  cFile file;
  if (!file.exists(name)) return songs;
  uint32_t count = 0;
  const auto root = kXmlParser.parseFile(file, count, true);
  collectSongs(root->mChildren, cThisPlatform::stringCrc("song"), songs);
  return songs;
}

bool cSoundManager::playBackgroundMusic(uint32_t index) {
  return playBackground(mMusicStream, mMusicPlaylist, index, true);
}

bool cSoundManager::playBackgroundSound(uint32_t index) {
  return playBackground(mAmbienceStream, mAmbiencePlaylist, index, false);
}

bool cSoundManager::playBackground(cAudioStream*& stream, const std::vector<std::wstring>& playlist,
                                   uint32_t index, bool music) {
  if (!mEnabled) return false;
  delete stream;
  stream = new cAudioStream;
  const std::wstring entry = index < playlist.size() ? playlist[index] : L"nothing";
  if (entry != L"nothing" && stream->load((L"audio\\" + entry).c_str(), false)) {
    if (music)
      cThisPlatform::log(kLogInfo, "'%s' (%d KHz %s) bg music", toNarrow(entry).c_str(),
                         static_cast<int>(stream->rate()), stream->channels() > 1 ? "stereo" : "mono");
    stream->fill();
    stream->play();
    return true;
  }
  if (kClientState.mDebugTrace != 0)
    cThisPlatform::log(kLogWarning,
                       music ? "couldn't load background music. %s" : "couldn't load background sound. %s",
                       toNarrow(entry).c_str());
  delete stream;
  stream = nullptr;
  return false;
}

void cSoundManager::chooseRegionSounds() {
  const game_view::cRegionInputs inputs = game_view::regionInputs();
  uint8_t music = inputs.creditsShown ? kMusicCredits : kMusicBeforeWorld;
  uint8_t ambience = kRegionStop;
  if (inputs.hasPlayer) {
    music = regionValue(inputs.musicGrid, inputs.x, inputs.z);
    ambience = regionValue(inputs.soundGrid, inputs.x, inputs.z);
  }
  const bool audible = kClientState.mPrefs.mMusicVolume > kAudibleMusicVolume;

  if (audible && music != kRegionStop) {
    // A start that fails still makes the value current, so it is not retried every pass.
    if (music != kRegionKeep && music < mMusicPlaylist.size() && music != mCurrentMusic) {
      playBackgroundMusic(music);
      mCurrentMusic = music;
    }
  } else if (mMusicStream) {
    mMusicStream->stop();
  }

  if (audible && ambience != kRegionStop) {
    // An ambience that ended starts again.
    if (ambience != kRegionKeep && ambience < mAmbiencePlaylist.size()) {
      if (!mAmbienceStream || !mAmbienceStream->isPlaying() || ambience != mCurrentAmbience)
        playBackgroundSound(ambience);
      mCurrentAmbience = ambience;
    }
  } else if (mAmbienceStream) {
    mAmbienceStream->stop();
  }
}
