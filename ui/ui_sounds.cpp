// The user-interface sounds: the manager's fourteen voices, made once through the sound manager, kept where
// the player hears the game from, and played by the windows and the game.
#include "ui/ui_sounds.h"

#include <algorithm>
#include <deque>

#include "audio/audio_source.h"
#include "audio/sound_manager.h"
#include "scene/actors/entity.h"
#include "scene/game_view.h"
#include "scene/graph/model.h"
#include "scene/render/scene_manager.h"
#include "ui/ui_manager.h"

namespace {

struct cSoundRow {
  cAudioSource* cUIManager::*member;
  const wchar_t* file;
};

// In member order; the gunshot is made after all the others.
constexpr cSoundRow kSounds[cUIManager::kSoundCount] = {
    {&cUIManager::mSoundAlert, L"ui\\alert.raw"},
    {&cUIManager::mSoundClick, L"ui\\click.raw"},
    {&cUIManager::mSoundCraft, L"ui\\craft.raw"},
    {&cUIManager::mSoundDrink, L"ui\\drink.raw"},
    {&cUIManager::mSoundEat, L"ui\\eat.raw"},
    {&cUIManager::mSoundGold, L"ui\\gold.raw"},
    {&cUIManager::mSoundEat2, L"ui\\eat.raw"},
    {&cUIManager::mSoundRepair, L"ui\\repair.raw"},
    {&cUIManager::mSoundWarning, L"ui\\warning.raw"},
    {&cUIManager::mSoundItemDrop, L"ui\\itemdrop.raw"},
    {&cUIManager::mSoundGunshot, L"weapon\\handgun\\ateslisilah1.raw"},
    {&cUIManager::mSoundWindowClose, L"ui\\windowclose.raw"},
    {&cUIManager::mSoundWindowOpen, L"ui\\windowopen.raw"},
    {&cUIManager::mSoundClick2, L"ui\\click.raw"},
};

// Positioned voices that stay after they stop, so each plays again and again; null while sound is off or
// when the file does not load (the sound manager logs it).
cAudioSource* makeSource(const wchar_t* file) { return kSoundManager.createAudioSource(file, true, false); }

// The local player's body model, the player itself before it has a body, or the camera without a player.
cVector3 listeningPlace() {
  if (const cEntity* player = game_view::player())
    return player->mBodyModel ? player->mBodyModel->getWorldPosition() : player->getPosition();
  return kSceneManager.mCamera.mCameraPosition;
}

}  // namespace

void cUIManager::createSoundSources() {
  for (const cSoundRow& row : kSounds)
    if (row.member != &cUIManager::mSoundGunshot) this->*row.member = makeSource(row.file);
  for (const cSoundRow& row : kSounds)
    if (row.member == &cUIManager::mSoundGunshot) this->*row.member = makeSource(row.file);
}

void cUIManager::placeSoundSources() {
  if (!kSoundManager.mEnabled) return;
  const cVector3 place = listeningPlace();
  for (const cSoundRow& row : kSounds)
    if (cAudioSource* source = this->*row.member) source->setPosition(place.x, place.y, place.z);
}

void cUIManager::releaseSoundSources() {
  // The sound manager owns the voices: once stopped and marked, its next pass deletes them. One it has
  // deleted already (its own release) is only forgotten.
  const std::deque<cAudioSource*>& voices = kSoundManager.mVoices;
  for (const cSoundRow& row : kSounds) {
    cAudioSource* source = this->*row.member;
    if (source && std::find(voices.begin(), voices.end(), source) != voices.end()) {
      source->stop();
      source->mAutoRelease = 1;
    }
    this->*row.member = nullptr;
  }
}

void playUISound(cAudioSource* source) {
  if (!source || !kSoundManager.mEnabled) return;
  source->play();
}
