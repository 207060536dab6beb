// The interaction menu's rows and what a clicked row does. The rows of the chat's name and contact menus act
// here; the rows of the entity menu and of NPC dialogue join the click with those menus.
#include "game/interaction_menu.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/little_endian.h"
#include "core/platform.h"
#include "core/text.h"
#include "game/game.h"
#include "game/modules/module_gameloop.h"
#include "game/modules/module_startup.h"
#include "game/protocol/commands.h"
#include "gamewindows/character/help_window.h"
#include "gamewindows/chat/chat.h"
#include "gamewindows/game_view.h"
#include "graphics/font_manager.h"
#include "net/network_manager.h"
#include "net/server_agreements.h"
#include "scene/actors/entity.h"
#include "ui/windows/framed_windows.h"

namespace menu_row = game_view::menu_row;

namespace {

// Builds rows as child windows of the shared interaction menu and turns a click on one into a
// server command, a chat action or a confirmation question. Both kinds of row go through addRow,
// which sizes the menu around them; a clickable row also carries its id, and
// cGame::onInteractionMenuClick switches on that id together with the target kept in kGame. Rows
// that ask first pass an id to the dialog as its argument, and the okfunc_ callbacks send the
// command. A global batch counter decides whether each new row refits its siblings at once or the
// outermost batch does so when it ends.
constexpr float kRowLeft = 13.0f;
constexpr float kRowTop = 13.0f;
constexpr float kRowHeight = 16.0f;
constexpr float kTextRoom = 32.0f;
constexpr uint32_t kRowText = 0xFFFFFFFF;
constexpr uint32_t kHoveredRowText = 0xFFFFFF00;

int gRowBatches = 0;

void onRowEnter(cWindow* row, intptr_t) {
  if (row) row->mTextColor = kHoveredRowText;
}

void onRowLeave(cWindow* row, intptr_t) {
  if (row) row->mTextColor = kRowText;
}

// Every row spans the menu's inside, so a click beside the menu never reaches one.
void fitRows(cGridWindow* menu) {
  for (cWindow* child : menu->mChildren) child->setSize(menu->width() - 2 * kRowLeft, kRowHeight);
}

// The row number alone sets the place and the menu's height, the children are not counted: row 2
// sits at y 45 and makes the menu 80 high. Add rows in rising order, since a lower number added
// last would shorten the menu again. Null without a menu.
cWindow* addRow(const std::wstring& text, int row, bool bold) {
  cGridWindow* menu = kGame.mMenus.mInteractionMenu;
  if (!menu) return nullptr;
  auto* window = new cWindow;
  window->mColor = 0x00FFFFFF;
  window->mTextColor = kRowText;
  window->setFont(bold ? kFontManager.mVerdanaBold10 : kFontManager.mVerdana10);
  window->setText(text);
  menu->addChild(window);
  // The width only grows: a text 200 wide in a menu 150 wide makes it 232, and a shorter row
  // afterwards leaves it there.
  const float width = std::max(menu->width(), window->mTextWidth + kTextRoom);
  menu->setSize(width, kRowHeight * static_cast<float>(row + 3));
  // The width given here is 0; the real one comes from fitRows, either just below or, while a
  // batch lives, from the batch's destructor.
  window->setRect(kRowLeft, kRowTop + kRowHeight * static_cast<float>(row), 0, kRowHeight, true);
  if (gRowBatches == 0) fitRows(menu);
  return window;
}

// Id 0 means no target, and nothing is sent for it; sendId below has no such test.
void sendTarget(CommandId command, uint32_t target) {
  if (target == 0) return;
  sendCommand(command, cCommandBody().u32(target));
}

// "|tele name x z zone", the player's place in the server's units, on the say channel without its NUL.
void sendTeleport(const std::string& name) {
  const cEntity* player = kGame.mPlayer;
  if (!player) return;
  char text[512];
  // Scene units times 2/3 give the server's units, so a coordinate of 150 is sent as 100.
  const int length =
      std::snprintf(text, sizeof text, "|tele %s %f %f %d", name.c_str(), player->mPosition.a * 2.0f / 3.0f,
                    player->mPosition.c * 2.0f / 3.0f, kGame.mCurrentZone);
  if (length <= 0) return;
  // snprintf returns the length the full text would have had, so a very long name could report
  // more than the buffer holds; the cap of 511 keeps the send inside it.
  kChat.send(text, static_cast<uint32_t>(std::min<size_t>(static_cast<size_t>(length), sizeof text - 1)),
             CHAT_SAY);
}

void sendId(CommandId command, uint32_t id) { sendCommand(command, cCommandBody().u32(id)); }

// A question with OK alone acting; the id travels as the dialog's argument.
void ask(const wchar_t* text, game_view::MessageCallback onOk, uint32_t id) {
  kModuleStartup.showMessage(false, onOk, static_cast<int>(id), nullptr, 0, L"%ls", text);
}

// The talk command goes out first and does not depend on the help book. The book's test looks at
// the selected entity, not at the id passed in, and needs a player below level 2.
void talkTo(uint32_t target) {
  if (target == 0) return;
  sendId(DI_CCMD_TALK, target);
  const cEntity* selected = kGame.targetEntity();
  const cEntity* player = kGame.mPlayer;
  if (selected && player && selected->mName == "Agah Efendi" && player->getAttribute(ATTR_LEVEL) < 2.0f)
    kHelpWindow.openBook("Seviye1c");
}

// Asking oneself does nothing. When the game loop module has a trade hook set, the hook replaces
// the command.
void requestTrade(uint32_t target) {
  if (target == kGame.mOwnServerId) return;
  if (kModuleGameLoop.mRequestTrade)
    kModuleGameLoop.mRequestTrade(target);
  else
    sendId(DI_CCMD_REQUESTTRADE, target);
}

// The entity menus' rows; false for a row that is none of them.
bool onEntityRow(uint32_t id, uint32_t target) {
  switch (id) {
    case menu_row::kBank:
      // The row is recognised even without a target, so the answer is true although nothing is
      // sent.
      if (target == 0) return true;
      sendId(DI_CCMD_OPENBANK, target);
      kGame.mBankRequested = 1;
      return true;
    case menu_row::kJoinClan: sendTarget(DI_CCMD_JOINCLAN, target); return true;
    case menu_row::kBullyMode:
    case menu_row::kBullyModeConfirm:
      ask(L"Kabadayı moduna geçmek istediğinize emin misiniz?", okfunc_kabadayimode, target);
      return true;
    case menu_row::kLeaveClan:
      if (target != 0)
        ask(L"Klandan ayrılmak size Şan ve Klan parası kaybettirecektir. Emin misiniz?", okfunc_leaveclan,
            target);
      return true;
    case menu_row::kLeaveGroup:
      ask(L"Gruptan ayrılmak istediğinize emin misiniz?", okfunc_leavegroup, target);
      return true;
    case menu_row::kKick:
      if (target != 0)
        ask(L"Bu oyuncuyu gruptan atmak istediğinize emin misiniz?", okfunc_kickgroupmember, target);
      return true;
    case menu_row::kTalk: talkTo(target); return true;
    case menu_row::kTrade: requestTrade(target); return true;
    default: return false;
  }
}

}  // namespace

// The dialog's argument is ignored; the command carries the player's own id.
void okfunc_kabadayimode(cWindow*, int) { sendId(DI_CCMD_KABADAYIMODE, kGame.mOwnServerId); }
void okfunc_kickgroupmember(cWindow*, int targetId) {
  sendId(DI_CCMD_GROUPKICK, static_cast<uint32_t>(targetId));
}
void okfunc_leaveclan(cWindow*, int targetId) { sendId(DI_CCMD_LEAVECLAN, static_cast<uint32_t>(targetId)); }
void okfunc_acceptguildinvite(cWindow*, int inviterId) {
  sendId(DI_CCMD_GUILDACCEPT, static_cast<uint32_t>(inviterId));
}
void okfunc_acceptpartyinvite(cWindow*, int inviterId) {
  sendId(DI_CCMD_PARTYACCEPT, static_cast<uint32_t>(inviterId));
}
// The player is taken out of the local group at once, without waiting for a server answer.
void okfunc_leavegroup(cWindow*, int) {
  sendId(DI_CCMD_LEAVEGROUP, kGame.mOwnServerId);
  kGame.removeGroupMember(kGame.mPlayer);
}

cInteractionMenuRowBatch::cInteractionMenuRowBatch() { ++gRowBatches; }

cInteractionMenuRowBatch::~cInteractionMenuRowBatch() {
  // Batches may nest: with two alive the inner one takes the counter from 2 to 1 and returns, and
  // the outer one reaches 0 and fits the rows.
  if (--gRowBatches > 0) return;
  if (cGridWindow* menu = kGame.mMenus.mInteractionMenu) fitRows(menu);
}

void addInteractionMenuText(const std::wstring& text, int row, bool bold) { addRow(text, row, bold); }

void addInteractionMenuItem(const std::wstring& text, uint32_t id, int row, uint32_t flags) {
  cWindow* window = addRow(text, row, false);
  if (!window) return;
  window->mOnClick = cGame::onInteractionMenuClick;
  // The id widens to intptr_t here and is cut back to 32 bits in onInteractionMenuClick, which
  // gives the same value.
  window->mClickData = static_cast<intptr_t>(id);
  window->mUserData[1] = static_cast<intptr_t>(flags);
  window->mOnMouseOver = onRowEnter;
  window->mOnMouseOut = onRowLeave;
}

void clearInteractionMenu(float size) {
  cGridWindow* menu = kGame.mMenus.mInteractionMenu;
  if (!menu) return;
  menu->show(false, false);
  menu->deleteAllChildren();
  // addRow never narrows the menu, so without this reset a new list would keep the width of the
  // previous one.
  menu->setSize(size, size);
}

// The menu is only hidden, not cleared, so the clicked row still exists while its handler runs.
// Chat rows are tried first, then the entity rows, and an id neither knows is taken as a dialogue
// option.
void cGame::onInteractionMenuClick(cWindow*, intptr_t data) {
  if (cGridWindow* menu = kGame.mMenus.mInteractionMenu) menu->show(false, false);
  const auto id = static_cast<uint32_t>(data);
  const uint32_t target = kGame.mMenuTargetId;
  switch (id) {
    case menu_row::kWhisper: kChat.startWhisper(kGame.mMenuTargetName, static_cast<int32_t>(target)); return;
    case menu_row::kPartyInvite: sendTarget(DI_CCMD_PARTYINVITE, target); return;
    case menu_row::kGuildInvite: sendTarget(DI_CCMD_GUILDINVITE, target); return;
    case menu_row::kComplain: sendCommand(DI_CCMD_COMPLAIN, cCommandBody().u32(target)); return;
    case menu_row::kAddFriend: kChat.addContact(static_cast<int32_t>(target), CONTACT_ADD_FRIEND); return;
    case menu_row::kAddBanned: kChat.addContact(static_cast<int32_t>(target), CONTACT_ADD_BANNED); return;
    case menu_row::kRemoveContact:
      // One row serves both contact lists; the list on display decides which removal is sent.
      kChat.addContact(static_cast<int32_t>(target),
                       kChat.mShownList == CONTACTS_BANNED ? CONTACT_REMOVE_BANNED : CONTACT_REMOVE_FRIEND);
      return;
    case menu_row::kEchoName: kChat.setInputText(kGame.mMenuTargetName); return;
    case menu_row::kTeleport: sendTeleport(kGame.mMenuTargetNarrowName); return;
    default: break;
  }
  if (onEntityRow(id, target)) return;
  // Any other id is an NPC dialogue option's number.
  if (target == 0) return;
  sendCommand(DI_CCMD_DIALOGOPTION, cCommandBody().u32(target).u32(id));
}

bool cGame::passesNameCheck() const { return mPrivilegeLevel >= agreement::kNameEchoPrivilege; }

bool cGame::passesTeleportCheck(bool contactMenu) const {
  return mPrivilegeLevel >=
         (contactMenu ? agreement::kContactTeleportPrivilege : agreement::kChatTeleportPrivilege);
}
