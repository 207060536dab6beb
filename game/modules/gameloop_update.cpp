// The game loop module's per-frame update: its steps in order, the keys, the cursor, the camera keys and the
// two mouse buttons' world actions.
#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include "core/platform.h"
#include "core/timer.h"
#include "game/game.h"
#include "game/modules/module_gameloop.h"
#include "game/modules/module_startup.h"
#include "game/protocol/commands.h"
#include "gamewindows/character/character_window.h"
#include "gamewindows/character/quest_window.h"
#include "gamewindows/character/quickbar.h"
#include "gamewindows/character/skill_window.h"
#include "gamewindows/chat/chat.h"
#include "gamewindows/items/inventory_window.h"
#include "gamewindows/items/item.h"
#include "gamewindows/items/item_manager.h"
#include "net/command_dispatcher.h"
#include "net/network_manager.h"
#include "platform/dinput/dinput.h"
#include "scene/actors/entity.h"
#include "scene/actors/entity_flags.h"
#include "scene/graph/model.h"
#include "scene/render/scene_manager.h"
#include "ui/input_manager.h"
#include "ui/screen_size.h"
#include "ui/ui_manager.h"
#include "ui/windows/framed_windows.h"
#include "ui/windows/text_input_window.h"

namespace {

// Runs one frame of the game loop module, with cModuleGameLoop::update calling the steps in a
// fixed order. updateCursor first settles what lies under the mouse, and the menu and button steps
// after it rely on mOverWorld and the hovered entity and model. The two click latches turn a held
// button into one action: a press step sets its latch when it takes a press, and update clears it
// once the button is up. Letter keys act on release, camera keys while held. World clicks end in a
// target change, a server command, an opened menu or a click on the ground.
constexpr int kSittingAnimation = 82;
constexpr float kPi = 3.14159265358979f;
constexpr float kLeastFollowDistance = 10.0f;
constexpr float kGreatestFollowDistance = 45.0f;
constexpr float kLeastPitch = 0.05f;
constexpr float kGreatestPitch = kPi / 2.0f - 0.05f;
constexpr uint32_t kStatisticsMs = 5000;

// DirectInput sets the high bit of a key's state byte while the key is down.
bool held(int key) { return (kInputManager.mKeys[key] & 0x80) != 0; }
bool released(int key) { return kInputManager.wasKeyReleased(key); }
bool altHeld() { return held(DIK_LMENU) || held(DIK_RMENU); }

// The chat's input line or the split dialog's number field has the keyboard.
bool typing() {
  if (kChat.inputFocused()) return true;
  const cWindow* split = kInventoryWindow.mSplitInput;
  // Without the null test, a missing field and no active window would compare equal and count as
  // typing.
  return split && kUIManager.mActiveWindow == split;
}

void sendId(uint32_t id, CommandId command) { sendGameCommand(&id, sizeof id, command); }

void toggleMiniMap() {
  if (cWindow* frame = kModuleGameLoop.mMiniMapFrame) frame->toggle();
}

// The two directions travel differently: standing up is a halt command, sitting down is a chat
// command on the role-play channel. The animation now playing decides which one is sent.
void sitOrStand() {
  const cEntity* player = kGame.mPlayer;
  if (!player) return;
  if (player->mCurrentAnimation == kSittingAnimation) {
    sendGameCommand(nullptr, 0, DI_CCMD_HALT);
    return;
  }
  static const char kSit[] = "/otur";
  // sizeof counts the closing NUL, so 6 bytes are sent for the 5 characters.
  kChat.send(kSit, sizeof kSit, CHAT_ROLEPLAY);
}

// The letter keys, acting on release.
struct cLetterKey {
  int key;
  void (*act)();
};
// The entries are called through plain function pointers, so a lambda added here cannot capture
// anything.
const cLetterKey kLetterKeys[] = {
    {DIK_Z, [] { kGame.clearTarget(kGame.targetEntity()); }},
    {DIK_O, sitOrStand},
    {DIK_C, [] { kInventoryWindow.toggleInventory(); }},
    {DIK_K, [] { kCharacterWindow.toggle(); }},
    {DIK_Y, [] { kSkillWindow.toggle(); }},
    {DIK_U, [] { cModuleGameLoop::onCraftButton(nullptr, 0); }},
    {DIK_G, [] { kQuestWindow.toggle(); }},
    {DIK_H, toggleMiniMap},
};

// The player's bag or worn items hold it.
bool playerHolds(const cItem* item) {
  const cEntity* player = kGame.mPlayer;
  if (!player || !item) return false;
  // Compares pointers, so an equal item that is another object does not count as held.
  return std::find(player->mBagItems.begin(), player->mBagItems.end(), item) != player->mBagItems.end() ||
         std::find(player->mWornItems.begin(), player->mWornItems.end(), item) != player->mWornItems.end();
}

IDirect3DSurface9* cursorOf(eHover hover) {
  switch (hover) {
    case eHover::kHostile: return kUIManager.mCursorAttack;
    case eHover::kUsable: return kUIManager.mCursorInteract;
    case eHover::kTalker: return kUIManager.mCursorTalk;
    case eHover::kFriend: return kUIManager.mCursorFriend;
    default: return kUIManager.mCursorPoint;
  }
}

}  // namespace

// The order of the tests is the precedence: a hostile entity shows as hostile even when it is
// usable or a talker, and usable wins over talker.
eHover hoverKindOf(const cEntity* entity) {
  if (!entity) return eHover::kNothing;
  const int relation = entity->getRelation();
  if (relation == RELATION_HOSTILE) return eHover::kHostile;
  if (entity_flag::kindOf(entity->mFlags) == entity_flag::kKindUsable) return eHover::kUsable;
  if (entity->mFlags & entity_flag::kTalker) return eHover::kTalker;
  if (relation == RELATION_FRIENDLY || relation == RELATION_NEUTRAL) return eHover::kFriend;
  return eHover::kOther;
}

int cModuleGameLoop::update(uint32_t timeMs) {
  shakeCamera(timeMs);
  reportStatistics(timeMs);
  updateDeathView();
  updateSky();
  updateCursor();
  requestNearbyTextures();
  hideMenuOnPress();
  updateHotKeys();
  // The press steps have not run yet in this frame, so a fresh press reaches the chat with its
  // latch still at 0.
  kChat.update(mLeftClickLatch != 0, mRightClickLatch != 0);
  updateLetterKeys();
  kSkillWindow.update();
  kItemManager.update();
  kInventoryWindow.update();
  kQuickBar.update();
  updateCameraKeys();
  onRightPress();
  onLeftPress();
  if (!kUIManager.mLeftButton) mLeftClickLatch = 0;
  if (!kUIManager.mRightButton) mRightClickLatch = 0;
  return 0;
}

void cModuleGameLoop::shakeCamera(uint32_t now) {
  if (now >= mCameraShakeUntil) return;
  // The swing is added to the follow distance, so it rides on the current zoom. The phase moves 2
  // radians a call: from phase 0 with amplitude 1 the first three calls add 0, about 0.45 and
  // about -0.38.
  kSceneManager.mCamera.mFollowDistance += std::sin(mCameraShakePhase) * mCameraShakeAmplitude * 0.5f;
  mCameraShakePhase += 2.0f;
}

void cModuleGameLoop::reportStatistics(uint32_t now) {
  // Unsigned subtraction keeps the elapsed time right when the millisecond clock wraps. The flag
  // is cleared at the end, so one start of the logging gives one report, at the first frame more
  // than 5000 ms later.
  if (!gStatLoggingActive || now - gStatLoggingStart <= kStatisticsMs) return;
  for (const auto& [id, count] : gStatFrequency) {
    const auto size = gStatTotalSize.find(id);
    cThisPlatform::log(kLogNetTrace, "5 sec: %s :______%d______%d",
                       commandName(static_cast<CommandId>(id)).c_str(), count,
                       size != gStatTotalSize.end() ? size->second : 0);
  }
  gStatLoggingActive = 0;
}

void cModuleGameLoop::updateDeathView() {
  const cEntity* player = kGame.mPlayer;
  // Set anew in each frame, so the effect ends by itself once the player is alive again or gone.
  kSceneManager.mScreenEffectShader =
      player && player->isDead() ? kSceneManager.mShaders.pixel(kPsLit) : nullptr;
}

void cModuleGameLoop::updateSky() {
  const uint32_t now = kTimer.mNow;
  // The first step starts the sky's clock, so a change that came with the world entry blends from there.
  const uint32_t last = mLastSkyUpdate.value_or(now);
  if (mSkyStep > 0.0f && mSkyProgress < 1.0f) {
    // mSkyStep is progress per millisecond: at 0.001 a 16 ms frame adds 0.016 and the whole blend
    // takes a second.
    mSkyProgress += static_cast<float>(now - last) * mSkyStep;
    if (mSkyProgress >= 1.0f) {
      mSkyStep = 0.0f;
      mSkyProgress = 1.0f;
    }
    const float p = std::min(mSkyProgress, 1.0f);
    mSkyCurrent = mSkyTo * p + mSkyFrom * (1.0f - p);
    mSkyCurrent.applyToScene();
  } else {
    // With no blend running the target sky is applied in each frame, so a change written straight
    // to mSkyTo shows at once.
    mSkyTo.applyToScene();
  }
  mLastSkyUpdate = now;
}

// A dragged window comes before a hovered one, and that before the world. Only the world branch
// returns early and keeps the hovered entity; the other two fall through to the clearing at the
// end.
void cModuleGameLoop::updateCursor() {
  mOverWorld = false;
  if (kUIManager.mDragWindow) {
    kUIManager.setCursor(kUIManager.mCursorGrab);
  } else if (const cWindow* window = kUIManager.mHoverWindow) {
    const cItem* item = kInventoryWindow.cellItem(window);
    if (item)
      kUIManager.setCursor(playerHolds(item) && item->mUseable ? kUIManager.mCursorUseable
                                                               : kUIManager.mCursorInteract);
    else
      kUIManager.setCursor(kUIManager.mCursorPoint);
  } else {
    mOverWorld = true;
    pickUnderMouse();
    kUIManager.setCursor(cursorOf(hoverKindOf(kUIManager.mHoverEntity)));
    return;
  }
  // Nothing in the world is under the cursor while it is over a window: the clicks must not act on what
  // was hovered before.
  kUIManager.mHoverEntity = nullptr;
  kUIManager.mHoverModel = nullptr;
}

void cModuleGameLoop::requestNearbyTextures() {
  const cEntity* player = kGame.mPlayer;
  if (!player) return;
  const float fog = kSceneManager.mFogStart;
  // Distances are compared squared, which saves the root. A fog start of 100 gives 9940, a radius
  // of about 99.7; below about 7.7 the limit is negative and no model qualifies.
  const float limit = fog * fog - 60.0f;
  std::vector<cModel*> failed;
  for (cModel* model : kSceneManager.mRoots) {
    const cVector3 at = model->getWorldPosition();
    const float dx = at.x - player->mPosition.a, dy = at.y - player->mPosition.b,
                dz = at.z - player->mPosition.c;
    if (dx * dx + dy * dy + dz * dz >= limit) continue;
    try {
      model->requestTextures(0, true);
    } catch (const std::exception&) {
      cThisPlatform::log(kLogWarning, "Model with exception added to removelist.");
      // Removal waits until the loop is over, because mRoots is still being walked here. Catching
      // per model lets the remaining ones get their textures after one fails.
      failed.push_back(model);
    }
  }
  for (cModel* model : failed) kSceneManager.removeModel(model);
}

// Has to run before the press steps: they set the latches that mark a press as new, and
// onRightPress may show the menu again in the same frame.
void cModuleGameLoop::hideMenuOnPress() {
  const bool newPress =
      (kUIManager.mLeftButton && !mLeftClickLatch) || (kUIManager.mRightButton && !mRightClickLatch);
  cWindow* menu = kGame.mMenus.mInteractionMenu;
  if (!newPress || !menu) return;
  // A press inside the menu leaves it open so that the row under the cursor can still take the
  // click.
  if (!mOverWorld && menu->contains(kUIManager.mHoverWindow)) return;
  menu->show(false, false);
}

void cModuleGameLoop::updateHotKeys() {
  // These keys work while the player types too; the typing test guards only the letter and camera
  // keys.
  if (released(DIK_F1)) toggleHelp();
  if (released(DIK_F4)) toggleCameraLock();
}

void cModuleGameLoop::updateLetterKeys() {
  if (typing() || kInputManager.controlHeld()) return;
  for (const cLetterKey& letter : kLetterKeys)
    if (released(letter.key)) letter.act();
}

void cModuleGameLoop::updateCameraKeys() {
  if (typing()) return;
  cCamera& camera = kSceneManager.mCamera;
  if (held(DIK_ADD) || held(DIK_SUBTRACT)) {
    // With both keys held the plus key wins and the camera moves closer.
    camera.mFollowDistance += held(DIK_ADD) ? -2.0f : 2.0f;
    camera.mFollowDistance =
        std::clamp(camera.mFollowDistance, kLeastFollowDistance, kGreatestFollowDistance);
  }
  // Scales the turn to the frame rate, 3 radians a second: 0.05 at 60 frames, 0.1 at 30. A frame
  // rate of 0 counts as 1, which avoids a division by zero.
  const float step = 0.05f * 60.0f / static_cast<float>(std::max<uint32_t>(kTimer.mFps, 1));
  const bool turnLeft = held(DIK_A) || held(DIK_LEFT), turnRight = held(DIK_D) || held(DIK_RIGHT);
  const bool tiltUp = held(DIK_W) || held(DIK_UP), tiltDown = held(DIK_S) || held(DIK_DOWN);
  // Camera control mode switches off tilting by keys, while turning keeps working.
  const bool tilting = !kInputManager.mCameraControl && (tiltUp || tiltDown);
  if (turnLeft || turnRight || tilting) {
    const cEulerAngles angles = camera.mOrientation.toEulerAngles();
    float yaw = angles.first, pitch = angles.second;
    if (turnLeft || turnRight) yaw += turnLeft ? step : -step;
    // The limits stay 0.05 short of level and of straight down, so the view never reaches either
    // end.
    if (tilting) pitch = std::clamp(pitch + (tiltUp ? step : -step), kLeastPitch, kGreatestPitch);
    camera.mOrientation = cQuaternion::fromYawPitch(yaw, pitch);
  }
  if (released(DIK_SPACE)) {
    const cEntity* target = kGame.targetEntity();
    if (target && target->getRelation() == RELATION_HOSTILE) {
      mActionTarget = target->mId;
      mActionFlag = 1;
      sendId(target->mId, DI_CCMD_TARGETACTION);
    }
  }
}

void cModuleGameLoop::onRightPress() {
  const cEntity* player = kGame.mPlayer;
  if (mRightClickLatch || !kUIManager.mRightButton || !player || player->isDead()) return;
  // The latch is set before the hover tests, so a press that began over a window stays used up
  // when the cursor is then dragged into the world.
  mRightClickLatch = 1;
  cEntity* entity = kUIManager.mHoverEntity;
  // A press over a window is the window's.
  if (!mOverWorld || !entity || !(entity->mFlags & entity_flag::kClickable)) return;
  if (!kItemManager.noModalWindowOpen()) {
    for (int channel : {CHAT_ALERT, CHAT_SYSTEM})
      kChat.addMessage("Alışveriş halindeyken bunu yapamazsınız!", channel);
    return;
  }
  // A usable entity gets only the use command; the current target and the menu stay as they are.
  if (entity_flag::kindOf(entity->mFlags) == entity_flag::kKindUsable) {
    sendId(entity->mId, DI_CCMD_USEENTITY);
    return;
  }
  // An entity without a body model never counts as the current target, so two null models are not
  // taken for a match.
  if (!entity->mBodyModel || entity->mBodyModel != kGame.mTargetModel) {
    kGame.clearTarget(kGame.targetEntity());
    kGame.setTarget(entity);
  }
  if (entity->getRelation() != RELATION_HOSTILE && !(entity->mFlags & entity_flag::kNoMenu)) {
    // Opens 56 pixels left of the screen's centre: on a 1024 by 768 screen at (456, 384).
    const float x = screenWidth() * 0.5f - 56.0f, y = screenHeight() * 0.5f;
    if (mOpenInteractionMenu) {
      mOpenInteractionMenu(x, y, entity);
    } else if (cGridWindow* menu = kGame.mMenus.mInteractionMenu) {
      menu->setPosition(x, y);
      menu->show(true, false);
      kUIManager.bringToFront(menu);
    }
  }
  // Reached for hostile and friendly entities alike, whether or not a menu was opened.
  mActionTarget = entity->mId;
  mActionFlag = 1;
  sendId(entity->mId, DI_CCMD_TARGETACTION);
}

void cModuleGameLoop::onLeftPress() {
  const cEntity* player = kGame.mPlayer;
  if (mLeftClickLatch || !kUIManager.mLeftButton || !mOverWorld || !player || player->isDead()) return;
  mLeftClickLatch = 1;
  cEntity* entity = kUIManager.mHoverEntity;
  cModel* model = kUIManager.mHoverModel;
  const bool clickable =
      (entity && (entity->mFlags & entity_flag::kClickable)) || (model && model->mTreasureBox);
  // The comparison asks for all bits of kUnclickable. An entity refused here is treated like bare
  // ground below.
  if (clickable && !(entity && (entity->mFlags & entity_flag::kUnclickable) == entity_flag::kUnclickable)) {
    if (entity) {
      // A click on the entity already selected deselects it.
      if (entity->mBodyModel && entity->mBodyModel == kGame.mTargetModel) {
        kGame.clearTarget(entity);
      } else {
        kGame.clearTarget(kGame.targetEntity());
        kGame.setTarget(entity);
      }
    } else {
      kGame.clearTarget(kGame.targetEntity());
      // Without an entity, only a treasure box model can have made the spot clickable, so model is
      // not null here; its node id is the box id sent.
      sendId(static_cast<uint32_t>(model->mNodeId), DI_CCMD_OPENBOX);
    }
    return;
  }
  // Holding Alt suppresses the ground click, but not the selecting and box opening above.
  if (!altHeld()) onGroundClick(kUIManager.mMouseX, kUIManager.mMouseY, true);
}
