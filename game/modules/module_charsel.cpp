// The character selection module: its scene and windows, the characters placed at their slots, the hover
// outline and the click that selects, start, new character, delete with its question, and the credits crawl.
#include "game/modules/module_charsel.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "audio/audio_stream.h"
#include "audio/sound_manager.h"
#include "core/math.h"
#include "core/platform.h"
#include "core/text.h"
#include "game/game.h"
#include "game/modules/module_startup.h"
#include "game/protocol/commands.h"
#include "gamewindows/items/item.h"
#include "gamewindows/items/item_manager.h"
#include "graphics/font_manager.h"
#include "net/network_manager.h"
#include "platform/d3dx/d3dx9.h"
#include "scene/actors/animation_manager.h"
#include "scene/actors/entity.h"
#include "scene/graph/model.h"
#include "scene/render/scene_manager.h"
#include "scene/world/game_pack_loader.h"
#include "ui/screen_size.h"
#include "ui/ui_manager.h"
#include "ui/window_table.h"
#include "ui/windows/framed_windows.h"
#include "ui/windows/text_window.h"

namespace {

using S = cModuleCharsel;

constexpr float kViewDistance = 610.0f;
constexpr const wchar_t* kScenes[] = {L"objects\\maps\\charsel.adf", L"objects\\maps\\charsel_particles.adf",
                                      L"objects\\maps\\sky_box.adf"};
constexpr const char* kSlotNames[S::kMaxCharacters] = {"c_character0", "c_character1", "c_character2",
                                                      "c_character3"};
const cVector3 kCameraPosition{18.625f, 5.207f, -56.853f};
const cQuaternion kCameraOrientation{-0.027f, 0.046f, -0.863f, 0.502f};
constexpr float kPickLength = 1000.0f;
constexpr int kIdleClip = 2;
constexpr float kIdleBlendSeconds = 0.25f;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kDeletedColour = 0xFF00FF00;
constexpr uint32_t kCreditsBackdropColour = 0xAA000000;
constexpr size_t kInfoLength = 128;
constexpr int32_t kCharacterFlags = 0x81;

// A button along the top: a skin frame 160 x 48 at y 26 with its caption.
constexpr cWindowRow topButton(const cKeep* member, cRowPlace x, cWindowCallback onClick) {
  return {.keep = member, .kind = eRowKind::kFrame, .depth = 0, .rect = {x, 26, 160, 48}, .onClick = onClick};
}
// Its caption: 144 wide, trimmed to the button it stands in.
constexpr cWindowRow caption(const cKeep* member, float x, float y, const wchar_t* text) {
  return {.keep = member,
          .kind = eRowKind::kLabel,
          .rect = {x, y, x + 144 > 160 ? 160 - x : 144, 20},
          .text = text,
          .font = eRowFont::k12,
          .textColour = kWhite,
          .picture = eRowPicture::kNone};
}

constexpr auto kButtonRows = std::to_array<cWindowRow>({
    topButton(keep<&S::mNewButton>, centred(160, -260), S::onNewCharacterButton),
    caption(keep<&S::mNewLabel>, 20, 13, L"YENİ KARAKTER"),
    topButton(keep<&S::mDeleteButton>, centred(160), S::onDeleteButton),
    caption(keep<&S::mDeleteLabel>, 24, 13, L"KARAKTERİ SİL"),
    topButton(keep<&S::mStartButton>, fromEnd(240), S::onStartButton),
    caption(keep<&S::mStartLabel>, 48, 13, L"BAŞLAT"),
    {.keep = keep<&S::mCreditsButton>,
     .kind = eRowKind::kFrame,
     .depth = 0,
     .rect = {fromEnd(209), fromEnd(48), 160, 48},
     .onClick = S::showCredits},
    caption(keep<&S::mCreditsLabel>, 18, 14, L"HAZIRLAYANLAR"),
    {.keep = keep<&S::mVersionText>,
     .kind = eRowKind::kLabel,
     .depth = 0,
     .rect = {4, fromEnd(30), 160, 40},
     .text = L"Sürüm : 6.0.0",
     .textColour = kWhite,
     .picture = eRowPicture::kNone},
    {.keep = keep<&S::mCreditsBackdrop>,
     .depth = 0,
     .rect = {10, 0, 280, kWholeRoom},
     .visible = false,
     .colour = kCreditsBackdropColour,
     .picture = eRowPicture::kNone},
});

// Info panel i and its four lines.
template <size_t I>
constexpr std::array<cWindowRow, 5> infoPanel() {
  const auto line = [](const cKeep* member, float y) {
    return cWindowRow{.keep = member,
                      .kind = eRowKind::kLabel,
                      // Inside the panel, which cuts the lines there anyway.
                      .rect = {12, y, 116, 20},
                      .font = eRowFont::k12,
                      .textColour = kWhite,
                      .picture = eRowPicture::kNone};
  };
  return {cWindowRow{.keep = keep<&S::mInfoPanels, I>,
                     .kind = eRowKind::kFrame,
                     .depth = 0,
                     .rect = {centred(140), 65, 140, 96},
                     .visible = false,
                     .font = eRowFont::k12,
                     .onClick = S::onCharacterClick,
                     .data = static_cast<intptr_t>(I)},
          line(keep<&S::mNameLines, I>, 14), line(keep<&S::mLevelLines, I>, 30),
          line(keep<&S::mClassLines, I>, 46), line(keep<&S::mPlaceLines, I>, 62)};
}

constexpr auto kRows = joinRows(kButtonRows, infoPanel<0>(), infoPanel<1>(), infoPanel<2>(), infoPanel<3>());
constexpr cWindowTable kTable{"character selection", kRows};

// Tooltips of the three top buttons.
struct cTooltip {
  cGridWindow* S::*button;
  const wchar_t* lines[2];
};
constexpr cTooltip kTooltips[] = {
    {&S::mNewButton, {L"Yeni bir karakter oluşturmak", L"için buraya tıklayın"}},
    {&S::mDeleteButton, {L"Oluşturulmuş karakterinizi", L"silmek için buraya tıklayın"}},
    {&S::mStartButton, {L"Seçtiğiniz karakterinizle oyuna", L"başlamak için buraya tıklayın"}},
};

const wchar_t* const kClassTitles[] = {L"Savaşçı", L"Büyücü", L"Şifacı"};

void show(cWindow* window, bool visible) {
  if (window) window->show(visible, false);
}
bool shown(const cWindow* window) { return window && window->mVisible; }

// White background and text.
void whiten(cWindow* window) {
  if (!window) return;
  window->mColor = kWhite;
  window->mTextColor = kWhite;
}

// The ray against the character's body box where its root stands (the root placeholder's own box is the
// unit box at its feet).
bool probeCharacter(const cEntity& entity, const cVector3& to, const cVector3& from) {
  const cModel* root = entity.mRootModel;
  const cModel* body = entity.mBodyModel;
  if (!root || !body) return false;
  const D3DXVECTOR3 centre(root->mPosition.a + body->mBoxCenter.x, root->mPosition.b + body->mBoxCenter.y,
                           root->mPosition.c + body->mBoxCenter.z);
  const D3DXVECTOR3 half(body->mBoxHalfExtents.x, body->mBoxHalfExtents.y, body->mBoxHalfExtents.z);
  const D3DXVECTOR3 low = centre - half, high = centre + half;
  const D3DXVECTOR3 origin(from.x, from.y, from.z);
  D3DXVECTOR3 direction(to.x - from.x, to.y - from.y, to.z - from.z);
  D3DXVec3Normalize(&direction, &direction);
  return D3DXBoxBoundProbe(&low, &high, &origin, &direction) != FALSE;
}

// The idle clip: the main-hand item's pose when it has one, else the plain idle.
int idleClipOf(const cEntity& entity) {
  for (const cItem* item : entity.mWornItems)
    if (item && item->mSuitableSlot == SLOT_MAIN_HAND && item->mSlot < 13 && item->mPose > 0) return item->mPose;
  return kIdleClip;
}

}  // namespace

void destroyCharacter(cEntity* entity) {
  if (!entity) return;
  kSceneManager.removeEntity(entity);
  if (entity->mBodyModel) kSceneManager.removeModel(entity->mBodyModel);
  if (entity->mRootModel) kSceneManager.removeModel(entity->mRootModel);
  delete entity;
}

namespace {

bool dialogUp() { return shown(kModuleStartup.mMessagePanel); }

std::wstring formatInfo(const char* format, const char* text) {
  char line[kInfoLength];
  std::snprintf(line, sizeof line, format, text);
  return toWide(line);
}

}  // namespace

cCharacterInfo characterInfo(const cEntity& entity, int zone) {
  cCharacterInfo info;
  info.name = formatInfo("İsim: %s", entity.mName.c_str());
  char level[kInfoLength];
  std::snprintf(level, sizeof level, "Seviye: %0.f", static_cast<double>(entity.getBaseAttribute(ATTR_LEVEL)));
  info.level = toWide(level);
  // The class's title by its type code (two codes a class, one each sex): the class table's own first name
  // is its body model's key, which is no name to show a player.
  const int type = entity.mTypeCode;
  const std::wstring className = type >= 2 && type < 8 ? kClassTitles[(type - 2) >> 1] : std::wstring();
  info.className = L"Sınıf: " + className;
  const auto& zones = kGame.mZoneDisplayNames;
  const std::wstring place = zone >= 0 && static_cast<size_t>(zone) < zones.size() ? zones[zone] : std::wstring();
  info.place = L"Yer: " + place;
  return info;
}

cModuleCharsel::cModuleCharsel() : cGameModule("charsel") { kSceneManager.setViewDistance(kViewDistance); }

const cWindowTable& cModuleCharsel::windowTable() { return kTable; }

// ---- activation and deactivation

int cModuleCharsel::activate(int) {
  mStarting = 0;
  mReady = 0;
  if (!mScenesLoaded) loadScenes();
  findCharacterSlots();
  buildWindows();
  for (cWindow* window : {static_cast<cWindow*>(mNewButton), static_cast<cWindow*>(mDeleteButton),
                          static_cast<cWindow*>(mStartButton), static_cast<cWindow*>(mCreditsButton),
                          mVersionText})
    show(window, true);
  layoutCharacters();
  mReady = 1;
  if (mCharacters.size() == 1) selectCharacter(mCharacters[0].mEntity);
  return 0;
}

int cModuleCharsel::deactivate(cGameModule*) {
  mReady = 0;
  selectCharacter(nullptr);
  for (cWindow* window : {static_cast<cWindow*>(mNewButton), static_cast<cWindow*>(mDeleteButton),
                          static_cast<cWindow*>(mStartButton), mVersionText,
                          static_cast<cWindow*>(mCreditsButton), mCreditsBackdrop,
                          static_cast<cWindow*>(kModuleStartup.mMessagePanel)})
    show(window, false);
  for (cGridWindow* panel : mInfoPanels) show(panel, false);
  return 0;
}

void cModuleCharsel::loadScenes() {
  for (const wchar_t* scene : kScenes) {
    cGamePackLoadJob* job = cGamePackLoader::startLoad(scene, false, true, true);
    job->mEvent.wait();
    cGamePackLoadJob::destroy(job);
  }
  kUIManager.showLoadingScreen(false);
  mScenesLoaded = 1;
}

void cModuleCharsel::buildWindows() {
  if (mStartButton) return;
  ::buildWindows(kTable, *this);
  for (const cTooltip& tooltip : kTooltips)
    if (cGridWindow* button = this->*tooltip.button)
      for (const wchar_t* line : tooltip.lines) button->addTooltipLine(line, kWhite, kFontManager.mVerdana10);
}

// ---- the characters

void cModuleCharsel::findCharacterSlots() {
  // Only a model the scene holds now can be a slot.
  std::fill(std::begin(mSlots), std::end(mSlots), nullptr);
  for (cModel* root : kSceneManager.mRoots)
    for (size_t i = 0; i < kMaxCharacters; ++i)
      if (root->getName() == kSlotNames[i]) {
        root->updateTransform();
        mSlots[i] = root;
      }
}

bool cModuleCharsel::addCharacter(cEntity* entity, int zone) {
  if (!entity) return false;
  if (mCharacters.size() >= kMaxCharacters) {
    cThisPlatform::log(kLogWarning, "The character list holds %d characters; '%s' is not shown",
                       static_cast<int>(kMaxCharacters), entity->mName.c_str());
    return false;
  }
  entity->mFlags |= kCharacterFlags;
  if (entity->getBaseAttribute(ATTR_LEVEL) == 0.0f) entity->setBaseAttribute(ATTR_LEVEL, 1.0f);
  mCharacters.push_back({entity, zone});
  placeCharacter(entity, mCharacters.size() - 1);
  return true;
}

void cModuleCharsel::removeCharacter(cEntity* entity) {
  findCharacterSlots();
  std::erase_if(mCharacters, [entity](const cCharselEntry& entry) { return entry.mEntity == entity; });
  if (mSelected == entity) mSelected = nullptr;
  if (mHovered == entity) mHovered = nullptr;
  layoutCharacters();
  if (mCharacters.empty()) kGame.switchGameModule("chargen");
}

void cModuleCharsel::clearCharacters() {
  selectCharacter(nullptr);
  mHovered = nullptr;
  std::vector<cCharselEntry> characters;
  characters.swap(mCharacters);
  for (const cCharselEntry& entry : characters)
    if (entry.mEntity != kGame.mPlayer) destroyCharacter(entry.mEntity);
}

void cModuleCharsel::selectCharacter(cEntity* entity) {
  if (mSelected) mSelected->setHighlightEffect(false, 1.0f, 1.0f, 1.0f, 1.0f, "GroundHilite");
  mSelected = entity;
  if (mSelected) mSelected->setHighlightEffect(true, 1.0f, 1.0f, 0.0f, 1.0f, "GroundHilite");
}

void cModuleCharsel::forgetScene() {
  std::fill(std::begin(mSlots), std::end(mSlots), nullptr);
  mScenesLoaded = 0;
}

void cModuleCharsel::placeCharacter(cEntity* entity, size_t slot) {
  if (!entity || slot >= kMaxCharacters || !mSlots[slot]) return;
  kItemManager.applyBodyModel(entity);
  kItemManager.applyEquipment(entity);
  cPlaceholder* root = entity->mRootModel;
  const cModel* spot = mSlots[slot];
  if (entity->mBodyModel) entity->mBodyModel->setPosition(0.0f, 0.0f, 0.0f, 1.0f);
  const cVector3 at = spot->getWorldPosition();
  root->setPosition(at.x, at.y, at.z, 1.0f);
  root->setRotation(spot->mRotation);
  entity->mMoveStart = entity->mMoveTarget = entity->mPosition = {at.x, at.y, at.z, 1.0f};
  const int clip = idleClipOf(*entity);
  root->blendTrackClip(clip, entity->mAnimModelKey, kIdleBlendSeconds);
  root->setTrackClip(clip, entity->mAnimModelKey);
  entity->mCurrentAnimation = clip;
  if (const cAnimationClip* found = kAnimationManager.findClip(clip, entity->mAnimModelKey))
    entity->mMoveDuration = saturatingCast<uint32_t>((found->mEnd - found->mStart) * 1000.0f);
  kSceneManager.removeModel(root);
  kSceneManager.addModel(root);
}

void cModuleCharsel::layoutCharacters() {
  if (mNewButton) {
    whiten(mNewButton);
    mNewButton->mOnClick = onNewCharacterButton;
    mNewButton->mClickData = 0;
  }
  for (size_t i = 0; i < mCharacters.size(); ++i) placeCharacter(mCharacters[i].mEntity, i);
}

size_t cModuleCharsel::slotOf(const cEntity* entity) const {
  for (size_t i = 0; i < mCharacters.size(); ++i)
    if (mCharacters[i].mEntity == entity) return i;
  return kMaxCharacters;
}

void cModuleCharsel::updateInfoText() {
  for (cGridWindow* panel : mInfoPanels) show(panel, false);
  const float width = screenWidth();
  for (size_t i = 0; i < mCharacters.size() && i < kMaxCharacters; ++i) {
    cGridWindow* panel = mInfoPanels[i];
    const cEntity* entity = mCharacters[i].mEntity;
    if (!panel || !entity) continue;
    const cCharacterInfo info = characterInfo(*entity, mCharacters[i].mZone);
    const std::pair<cWindow*, const std::wstring*> lines[] = {
        {mNameLines[i], &info.name}, {mLevelLines[i], &info.level},
        {mClassLines[i], &info.className}, {mPlaceLines[i], &info.place}};
    show(panel, true);
    for (const auto& [window, text] : lines) {
      if (!window) continue;
      window->setText(*text);
      window->mTextColor = kWhite;
      show(window, true);
    }
    if (!entity->mBodyModel) continue;
    const float x = entity->mBodyModel->getLabelScreenPosition().a;
    if (x >= 0.0f && x <= width) panel->setRect(x - 60.0f, 180.0f, 140.0f, 96.0f, true);
  }
}

// ---- the frame

int cModuleCharsel::update(uint32_t timeMs) {
  if (mStarting) return 0;
  // Only when hidden: showing a window makes it the one that takes the keyboard.
  if (kUIManager.mLoadingLogo && !kUIManager.mLoadingLogo->mVisible) show(kUIManager.mLoadingLogo, true);
  stepCredits(timeMs);
  for (cModel* root : kSceneManager.mRoots) root->requestTextures(kTextureLoadNow, true);
  updateInfoText();
  kSceneManager.mCamera.mCameraPosition = kCameraPosition;
  kSceneManager.mCamera.mOrientation = kCameraOrientation;
  hover();
  if (mCharacters.empty()) {
    kGame.switchGameModule("chargen");
    return 0;
  }
  handleClick();
  return 0;
}

cEntity* cModuleCharsel::characterUnderCursor() const {
  cVector3 direction, origin;
  kSceneManager.screenToWorldRay(screenWidth() - kUIManager.mMouseX, kUIManager.mMouseY, direction, origin);
  const cVector3 to{origin.x - direction.x * kPickLength, origin.y - direction.y * kPickLength,
                    origin.z - direction.z * kPickLength};
  for (const cModel* root : kSceneManager.mRoots) {
    cEntity* entity = root->mPickEntity;
    if (!root->mVisible || !entity || !entity->mRootModel) continue;
    if (slotOf(entity) == kMaxCharacters) continue;
    if (probeCharacter(*entity, to, origin)) return entity;
  }
  return nullptr;
}

void cModuleCharsel::hover() {
  mHovered = nullptr;
  // A character behind a window (the buttons, the credits, a dialog) is not under the cursor.
  if (kUIManager.mHoverWindow && !kUIManager.mHoverWindow->mMouseTransparent) return;
  mHovered = characterUnderCursor();
  if (mHovered && mHovered->mBodyModel) mHovered->mBodyModel->mHilite = 1;
}

void cModuleCharsel::handleClick() {
  if (!kUIManager.mLeftButton) {
    mClickLatch = 0;
    return;
  }
  if (mClickLatch || mReady != 1) return;
  mClickLatch = 1;
  if (!mHovered || dialogUp()) return;
  if (mSelected && mSelected->mBodyModel) mSelected->mBodyModel->mHiliteAlways = 0;
  selectCharacter(mHovered);
  for (cWindow* button : {static_cast<cWindow*>(mStartButton), static_cast<cWindow*>(mDeleteButton),
                          static_cast<cWindow*>(mCreditsButton)})
    whiten(button);
}

// ---- the buttons

void cModuleCharsel::onStartButton(cWindow*, intptr_t) {
  cModuleCharsel& m = kModuleCharsel;
  cEntity* chosen = m.mSelected;
  if (!chosen) {
    kModuleStartup.showMessage(true, nullptr, 0, nullptr, 0, L"Başlamak için bir karakter seçmelisiniz.");
    return;
  }
  m.mStarting = 1;
  for (cWindow* window : {static_cast<cWindow*>(m.mNewButton), static_cast<cWindow*>(m.mDeleteButton),
                          static_cast<cWindow*>(m.mStartButton)})
    show(window, false);
  for (cGridWindow* panel : m.mInfoPanels) show(panel, false);
  const size_t slot = m.slotOf(chosen);
  kGame.mPlayer = chosen;
  kGame.mCurrentZone = slot < m.mCharacters.size() ? m.mCharacters[slot].mZone : 0;
  if (chosen->mBodyModel) chosen->mBodyModel->mHiliteAlways = 0;
  m.selectCharacter(nullptr);
  // The others go with the scene: the list must not keep them.
  m.clearCharacters();
  kSceneManager.clear();
  // A later character list (the server sending the player back) finds the selection's slots anew.
  m.forgetScene();
  kUIManager.showLoadingScreen(true);
  const uint32_t id = chosen->mId;
  sendGameCommand(&id, sizeof id, DI_CCMD_SELECTCHARACTER);
  m.mReady = 0;
}

void cModuleCharsel::onNewCharacterButton(cWindow*, intptr_t) {
  cModuleCharsel& m = kModuleCharsel;
  if (m.mCharacters.size() >= kMaxCharacters) {
    kModuleStartup.showMessage(true, nullptr, 0, nullptr, 0, L"En fazla 4 karakteriniz olabilir.");
    return;
  }
  if (m.mSelected && m.mSelected->mBodyModel) m.mSelected->mBodyModel->mHiliteAlways = 0;
  m.selectCharacter(nullptr);
  kGame.switchGameModule("chargen");
}

void cModuleCharsel::onDeleteButton(cWindow*, intptr_t) {
  if (!kModuleCharsel.mSelected) {
    kModuleStartup.showMessage(true, nullptr, 0, nullptr, 0, L"Silmek için bir karakter seçmelisiniz.");
    return;
  }
  kModuleStartup.showMessage(false, deleteSelectedCharacter, 0, nullptr, 0,
                             L"Karakterinizi silmek istediğinizden emin misiniz?");
}

void cModuleCharsel::deleteSelectedCharacter(cWindow*, int) {
  cModuleCharsel& m = kModuleCharsel;
  cEntity* doomed = m.mSelected;
  m.selectCharacter(nullptr);
  if (!doomed || m.slotOf(doomed) == kMaxCharacters) return;
  const uint32_t id = doomed->mId;
  sendGameCommand(&id, sizeof id, DI_CCMD_DELETECHARACTER);
  cThisPlatform::log(kDeletedColour, "character '%s' deleted", doomed->mName.c_str());
  std::erase_if(m.mCharacters, [doomed](const cCharselEntry& entry) { return entry.mEntity == doomed; });
  if (m.mHovered == doomed) m.mHovered = nullptr;
  destroyCharacter(doomed);
  m.removeCharacter(doomed);
}

void cModuleCharsel::onCharacterClick(cWindow*, intptr_t data) {
  cModuleCharsel& m = kModuleCharsel;
  if (data < 0 || static_cast<size_t>(data) >= m.mCharacters.size()) return;
  m.selectCharacter(m.mCharacters[static_cast<size_t>(data)].mEntity);
}

// ---- the credits

bool cModuleCharsel::creditsShown() const { return shown(mCreditsBackdrop); }

void cModuleCharsel::hideCredits() { show(mCreditsBackdrop, false); }

void cModuleCharsel::fillCredits() {
  for (const cCreditsLine& line : creditsLines()) mCreditsText->addText(creditsColour(line.kind), false, line.text);
}

void cModuleCharsel::showCredits(cWindow*, intptr_t) {
  cModuleCharsel& m = kModuleCharsel;
  if (!m.mCreditsBackdrop) return;
  if (m.mCreditsBackdrop->mVisible) {
    m.hideCredits();
    return;
  }
  const float height = screenHeight();
  if (!m.mCreditsText) {
    m.mCreditsText = new cTextWindow;
    m.mCreditsText->setRect(0, 0, 260, height + kCreditsExtraHeight, false);
    m.mCreditsText->mColor = 0;
    m.mCreditsText->setFont(kFontManager.mVerdana12);
    m.mCreditsText->setMaxLines(kCreditsMaxLines);
    m.mCreditsBackdrop->addChild(m.mCreditsText);
    m.fillCredits();
  }
  m.mCreditsText->setPosition(20, height);
  m.mCreditsBackdrop->show(true, false);
  m.mCreditsText->show(true, false);
  kUIManager.bringToFront(m.mCreditsBackdrop);
}

void cModuleCharsel::stepCredits(uint32_t timeMs) {
  if (mCreditsLastStep == 0) mCreditsLastStep = timeMs;
  if (!mCreditsText || !shown(mCreditsText) || !shown(mCreditsBackdrop)) return;
  if (timeMs - mCreditsLastStep <= kCreditsStepMs) return;
  mCreditsLastStep = timeMs;
  const float top = mCreditsText->mRect.y;
  if (top < -mCreditsText->height()) {
    mCreditsText->setPosition(mCreditsText->mRect.x, screenHeight());
    const cAudioStream* music = kSoundManager.mMusicStream;
    if (!music || !music->isPlaying()) hideCredits();
    return;
  }
  mCreditsText->setPosition(mCreditsText->mRect.x, top - kCreditsStepPixels);
}
