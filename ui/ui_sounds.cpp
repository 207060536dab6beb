// The user-interface sounds. The sound manager makes voices only once the audio subsystem gives it
// createAudioSource; until then every source stays null, so the windows and the game play nothing and
// there is nothing to place. This file is the one place that changes when voices arrive.
#include "ui/ui_sounds.h"

#include "audio/sound_manager.h"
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

// A plain (not 3D) voice that stays after it stops, from the sound manager.
cAudioSource* makeSource(const wchar_t* /*file*/) { return nullptr; }

}  // namespace

void cUIManager::createSoundSources() {
  for (const cSoundRow& row : kSounds)
    if (row.member != &cUIManager::mSoundGunshot) this->*row.member = makeSource(row.file);
  for (const cSoundRow& row : kSounds)
    if (row.member == &cUIManager::mSoundGunshot) this->*row.member = makeSource(row.file);
}

void cUIManager::placeSoundSources() {
  // The sources go to the local player's body model, or to the camera without a player, once they exist.
  if (!kSoundManager.mEnabled) return;
}

void playUISound(cAudioSource* source) {
  if (!source || !kSoundManager.mEnabled) return;
}
