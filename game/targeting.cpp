// The game object's selected target with its ground highlight, the player's group with its portraits, the
// portrait frames' clicks, and the interaction menu's rows for a clicked entity.
#include <algorithm>
#include <cmath>

#include "core/platform.h"
#include "core/text.h"
#include "game/game.h"
#include "game/interaction_menu.h"
#include "game/modules/module_gameloop.h"
#include "gamewindows/character/help_window.h"
#include "gamewindows/chat/chat.h"
#include "gamewindows/game_view.h"
#include "gamewindows/items/item_manager.h"
#include "gamewindows/items/shop_window.h"
#include "graphics/font_manager.h"
#include "graphics/texture_manager.h"
#include "scene/actors/entity.h"
#include "scene/actors/entity_flags.h"
#include "scene/graph/model.h"
#include "scene/render/scene_manager.h"
#include "ui/ui_manager.h"
#include "ui/windows/framed_windows.h"
#include "ui/windows/portrait_window.h"

namespace {

// Switching the effect on and off must use the same name, so setTarget and clearTarget share this
// constant.
constexpr const char* kHighlight = "GroundHilite";
constexpr const char* kGuideName = "Agah Efendi";
// The comparison is strict: a player at level 2 no longer counts as new.
constexpr float kGuideLevelBelow = 2.0f;
// Text colour of a group member's frame while that member is the target; kPlainText is the colour
// it returns to.
constexpr uint32_t kMemberText = 0xFFFFFF00;
constexpr uint32_t kPlainText = 0xFFFFFFFF;
constexpr float kPortraitSize = 16.0f;
constexpr float kTextureSize = 1024.0f;

// A relation without a row here keeps the white that setTarget starts from.
struct cRelationColour {
  int relation;
  float r, g, b;
};
constexpr cRelationColour kRelationColours[] = {
    {RELATION_HOSTILE, 1, 0, 0}, {RELATION_NEUTRAL, 1, 1, 0}, {RELATION_FRIENDLY, 0, 1, 0}};

bool isGuideForNewPlayer(const cEntity* entity) {
  const cEntity* player = kGame.mPlayer;
  return entity && player && entity->mName == kGuideName &&
         player->getAttribute(ATTR_LEVEL) < kGuideLevelBelow;
}

void setFrameText(cEntity* entity, uint32_t colour) {
  if (entity && entity->mWindow) entity->mWindow->mTextColor = colour;
}

// Portraits carry an entity id instead of a pointer, so each click looks the entity up afresh and
// the handlers can drop one that is not found.
cEntity* entityOfPortrait(intptr_t id) { return kSceneManager.findEntity(static_cast<uint32_t>(id)); }

}  // namespace

// The selection is stored as a model and the entity derived from it: the owner if there is one,
// otherwise the pick entity. The result can be null even while a model is selected.
cEntity* cGame::targetEntity() const {
  if (!mTargetModel) return nullptr;
  return mTargetModel->mOwnerEntity ? mTargetModel->mOwnerEntity : mTargetModel->mPickEntity;
}

// Does not undo an earlier selection: its highlight and frame stay unless clearTarget runs first,
// as in onPortraitSelect.
void cGame::setTarget(cEntity* entity) {
  if (!entity) return;
  mTargetModel = entity->mBodyModel;
  float r = 1, g = 1, b = 1;
  for (const cRelationColour& c : kRelationColours)
    if (c.relation == entity->getRelation()) r = c.r, g = c.g, b = c.b;
  entity->setHighlightEffect(true, r, g, b, 1.0f, kHighlight);
  if (isGuideForNewPlayer(entity)) kHelpWindow.openBook("Seviye1b");
  // A group member already has a portrait, so only its text changes. Others get a frame for the
  // time they are selected, which clearTarget removes again.
  if (isInGroup(entity))
    setFrameText(entity, kMemberText);
  else
    createPortraitFrame(entity);
}

// Also works for an entity that is not the target: its highlight and frame are reset while the
// selection and an open trade stay. A null entity drops a selected model that has no entity.
void cGame::clearTarget(cEntity* entity) {
  if (mTargetModel && targetEntity() == entity) {
    if (kShopWindow.mWindow && kShopWindow.mWindow->mVisible) kModuleGameLoop.cancelTrade();
    mTargetModel = nullptr;
  }
  if (!entity) return;
  entity->setHighlightEffect(false, 1, 1, 1, 1, kHighlight);
  if (isInGroup(entity)) {
    setFrameText(entity, kPlainText);
  } else if (entity != mPlayer && entity->mWindow) {
    // The player's own frame stays whatever is deselected.
    kUIManager.removeWindow(entity->mWindow);
    // createPortraitFrame reuses a non-null mWindow, so the pointer must go together with the
    // window.
    entity->mWindow = nullptr;
  }
}

// Drops the game object's references to an entity: member, leader and target. Passing the player
// empties the whole group, because removeGroupMember takes him to mean everyone.
void cGame::forgetEntity(cEntity* entity) {
  if (!entity) return;
  removeGroupMember(entity);
  if (mGroupLeader == entity) mGroupLeader = nullptr;
  // Still needed after the group removal, which deselects members only; this catches a target
  // outside the group.
  if (targetEntity() == entity) clearTarget(entity);
}

// ---- the group

int cGame::getGroupMemberIndex(const cEntity* entity) const {
  const auto found = std::find(mGroupMembers.begin(), mGroupMembers.end(), entity);
  return found == mGroupMembers.end() ? -1 : static_cast<int>(found - mGroupMembers.begin());
}

void cGame::addGroupMember(cEntity* entity) {
  // Keeps null, duplicates and the player himself out of the list, so the player's index is -1
  // even when he has a group.
  if (!entity || entity == mPlayer || getGroupMemberIndex(entity) >= 0) return;
  mGroupMembers.push_back(entity);
  layoutGroupPortraits();
  // Has to follow the layout, which sets the frames' text back to plain.
  if (targetEntity() == entity) setFrameText(entity, kMemberText);
}

void cGame::removeGroupMember(cEntity* entity) {
  if (!entity) return;
  // The player is not stored in the list, so removing him stands for leaving: every member goes.
  const bool everyone = entity == mPlayer;
  for (auto it = mGroupMembers.begin(); it != mGroupMembers.end();) {
    if (!everyone && *it != entity) {
      ++it;
      continue;
    }
    cEntity* member = *it;
    // Erased before clearTarget, whose group test picks the branch: a member still listed would
    // only get its text colour reset and would keep its frame.
    mGroupMembers.erase(it);
    // No longer in the group: deselected, and its frame goes.
    clearTarget(member);
    if (member == mGroupLeader) mGroupLeader = nullptr;
    layoutGroupPortraits();
    // The erase invalidated the iterator, so the search starts over. It ends because each restart
    // follows a removal.
    it = mGroupMembers.begin();
  }
  // Covers a leader who is not in the list, such as the player.
  if (mGroupMembers.empty()) mGroupLeader = nullptr;
}

// Can be called after every change of the group: members without a frame get one, and existing
// frames are set up again, not duplicated.
void cGame::layoutGroupPortraits() {
  for (cEntity* member : mGroupMembers) createPortraitFrame(member);
}

float cGame::distanceToPlayer(const cEntity* entity) const {
  // A missing entity counts as very far away, so a test for being within range fails.
  if (!entity || !mPlayer) return 1000000.0f;
  const float dx = entity->mPosition.a - mPlayer->mPosition.a,
              dy = entity->mPosition.b - mPlayer->mPosition.b,
              dz = entity->mPosition.c - mPlayer->mPosition.c;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// ---- portraits

void cGame::createPortraitFrame(cEntity* entity) {
  if (!entity) return;
  // The cast is unchecked: a window hung on an entity must be a cPortraitWindow.
  auto* frame = static_cast<cPortraitWindow*>(entity->mWindow);
  if (!frame) {
    frame = new cPortraitWindow;
    frame->setEntity(entity);
    kUIManager.addWindow(frame);
    entity->mWindow = frame;
  }
  frame->setRect(0, 0, kPortraitSize, kPortraitSize, true);
  frame->mColor = 0xFFFFFFFF;
  frame->mTextColor = 0xFFFFFFFF;
  frame->setFont(kFontManager.mVerdana9);
  frame->setTexture(kTextureManager.getTexture(L"ui\\userinterface2.dds", 0, D3DFMT_UNKNOWN));
  frame->setTextureSize(kTextureSize, kTextureSize);
  frame->mOnClick = onPortraitSelect;
  frame->mClickData = static_cast<intptr_t>(entity->mId);
  frame->mOnRightClick = onPortraitMenu;
  frame->mRightClickData = static_cast<intptr_t>(entity->mId);
  frame->invalidate();
  frame->show(true, false);
}

// Reacts to group portraits only. The old target is cleared before the new one is set, so two
// highlights do not remain.
void cGame::onPortraitSelect(cWindow*, intptr_t entityId) {
  cEntity* entity = entityOfPortrait(entityId);
  if (!entity || !kGame.isInGroup(entity)) return;
  if (cEntity* target = kGame.targetEntity()) kGame.clearTarget(target);
  // A click on the player's own portrait only deselects.
  if (entity != kGame.mPlayer) kGame.setTarget(entity);
}

void cGame::onPortraitMenu(cWindow* frame, intptr_t entityId) {
  cEntity* entity = entityOfPortrait(entityId);
  if (!entity || !frame) return;
  // Opens at the frame's lower right corner: a frame at 100, 50 puts the menu at 116, 66.
  kGame.openInteractionMenu(frame->mRect.x + kPortraitSize, frame->mRect.y + kPortraitSize, entity);
}

// ---- the interaction menu for an entity

namespace {

namespace row = game_view::menu_row;

using namespace entity_flag;

// Numbers the rows in the order they are added, starting at 1. A next still at 1 tells
// openInteractionMenu that there is nothing to offer.
struct cMenuRows {
  int next = 1;
  void add(const wchar_t* text, uint32_t id) { addInteractionMenuItem(text, id, next++, 0); }
};

// Bully mode is offered only outside a group and only while its flag is not set. The bank row has
// no condition, so the player's own menu is not empty.
void selfRows(cMenuRows& rows) {
  if (kGame.hasGroup())
    rows.add(L"Gruptan Çık", row::kLeaveGroup);
  else if ((kGame.mPlayer->mFlags & kBully) == 0)
    rows.add(L"Kabadayı Moduna Geç", row::kBullyMode);
  rows.add(L"Kasamı Göster", row::kBank);
  if (kGame.passesNameCheck()) rows.add(L"İsim Yansıt", row::kEchoName);
}

void playerRows(cMenuRows& rows, const cEntity* other) {
  rows.add(L"Fısılda", row::kWhisper);
  // A leader can remove a member, or invite an outsider while there is room. A player without a
  // group can invite too, but a member who does not lead gets neither row.
  const bool leads = kGame.isGroupLeader(kGame.mPlayer);
  if (kGame.isInGroup(other) && leads)
    rows.add(L"Gruptan Çıkar", row::kKick);
  else if ((kGame.hasGroupRoom() && leads) || !kGame.hasGroup())
    rows.add(L"Gruba Davet Et", row::kPartyInvite);
  if (kGame.mPlayer->mInfoWord != 0) rows.add(L"Loncaya Davet Et", row::kGuildInvite);
  rows.add(L"Alışveriş Başlat", row::kTrade);
  rows.add(L"Arkadaşlara Ekle", row::kAddFriend);
  rows.add(L"Yasaklılara Ekle", row::kAddBanned);
  if (kGame.passesNameCheck()) rows.add(L"İsim Yansıt", row::kEchoName);
  if (kGame.passesTeleportCheck(false)) rows.add(L"Yanına Işınla", row::kTeleport);
}

void npcRows(cMenuRows& rows, const cEntity* npc) {
  const int32_t flags = npc->mFlags, team = flags & kTeamMask, playerTeam = kGame.mPlayer->mFlags & kTeamMask;
  if (flags & kTalkFlags) rows.add(L"Konuş", row::kTalk);
  if (flags & kBank) rows.add(L"Kasamı göster", row::kBank);
  if (flags & kShop) rows.add(L"Alışveriş Başlat", row::kTrade);
  // Leaving needs the player's own non-zero team and joining needs a player without one, so the
  // two clan rows cannot appear together.
  if (team != 0 && team == playerTeam && (flags & kClanKeeper)) rows.add(L"Klandan Ayrıl", row::kLeaveClan);
  if ((team == kFirstTeam || team == kSecondTeam) && playerTeam == 0 && (flags & kClanKeeper))
    rows.add(L"Klana Katıl", row::kJoinClan);
}

}  // namespace

// The refusals come before anything is cleared, so a menu that is already open stays as it was
// when the request is turned down.
void cGame::openInteractionMenu(float x, float y, cEntity* entity) {
  cGridWindow* menu = mMenus.mInteractionMenu;
  if (!entity || !mPlayer || !menu) return;
  if (!kItemManager.noModalWindowOpen()) {
    kChat.addMessage("Alışveriş halindeyken bunu yapamazsınız!", CHAT_ALERT);
    kChat.addMessage("Alışveriş halindeyken bunu yapamazsınız!", CHAT_SYSTEM);
    return;
  }
  // The checks for death apply to others only; a dead player can still open his own menu.
  if (entity != mPlayer) {
    if (mPlayer->isDead()) return kChat.addMessage("Ölüyken bunu yapamazsınız!", CHAT_ALERT);
    if (entity->isDead()) return kChat.addMessage("Hedef ölü! Etkileşime geçemezsiniz!", CHAT_ALERT);
  }
  clearInteractionMenu(16.0f);
  menu->setPosition(x, y);
  // The target is remembered by id and name, not by pointer, as the entity may be gone by the time
  // a row is chosen.
  mMenuTargetId = entity->mId;
  mMenuTargetName = toWide(entity->mName);
  mMenuTargetNarrowName = entity->mName;

  addInteractionMenuText(mMenuTargetName, 0, true);
  cMenuRows rows;
  const int32_t kind = kindOf(entity->mFlags);
  if (entity == mPlayer)
    selfRows(rows);
  else if (kind == kKindPlayer)
    playerRows(rows, entity);
  else if (kind == kKindNpc && entity->getRelation() != RELATION_HOSTILE)
    npcRows(rows, entity);
  // A hostile NPC, for example, gets no rows; the name just added is cleared again and the menu is
  // not brought up.
  if (rows.next == 1) return clearInteractionMenu(16.0f);
  kUIManager.bringToFront(menu);
  menu->show(true, false);
}
