// The friend and ban lists with their window and the 'ctfr' requests, the clicks on chat lines (whisper to
// the sender, the item popup), and the name and contact menus on the game's interaction menu.
#include <string>

#include "core/little_endian.h"
#include "core/platform.h"
#include "core/text.h"
#include "gamewindows/chat/chat.h"
#include "gamewindows/chat/chat_lines.h"
#include "gamewindows/game_view.h"
#include "net/command_id.h"
#include "net/network_manager.h"
#include "scene/actors/entity.h"
#include "scene/game_view.h"
#include "ui/skin_pieces.h"
#include "ui/ui_manager.h"
#include "ui/windows/text_window.h"

namespace menu_row = game_view::menu_row;

namespace {

// DI_CCMD_ADDCONTACT of the game's command table.

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kOffline = 0xFF999999;

constexpr const char* kAlreadyFriend = "Bu kullanıcı arkadaş listenize önceden eklenmiş!";
constexpr const char* kFriendIsBanned = "Bu kullanıcı yasaklı listenize eklenmiş olduğundan eklenemez!";
constexpr const char* kAlreadyBanned = "Bu kullanıcı yasaklı listenize önceden eklenmiş!";
constexpr const char* kBannedIsFriend = "Bu kullanıcı arkadaş listenize eklenmiş olduğundan eklenemez!";

// Compares ids only, so a contact whose name has changed still counts as held. An empty list holds
// nobody.
bool listHolds(const std::vector<cContact>& list, int32_t id) {
  for (const cContact& contact : list)
    if (contact.mId == id) return true;
  return false;
}

// A line of a column that records the contact it shows.
void addColumnLine(cTextWindow* column, uint32_t colour, const std::wstring& text, int32_t id) {
  // Windows may not be built when a list arrives, so a null column is skipped. The text goes in
  // first and the id is then put on the newest line under the column's lock; that id is what
  // lineAtCursor reads back when the line is clicked.
  if (!column) return;
  column->addText(colour, false, text);
  cScopedLock guard(column->mLock);
  if (!column->mLines.empty()) column->mLines.back().mUserWord = id;
}

// What a clicked line holds, copied while the line is there.
struct cClickedLine {
  std::string mText;
  int32_t mId = 0;
  // Shares ownership of the line's attachment, so an item link stays alive even if its line leaves
  // the pane before the click is dealt with.
  std::shared_ptr<void> mAttachment;
};

// Copies the line's text, id and attachment under the pane's lock and gives back the copy, so
// callers can open menus and popups without holding the lock. A null pane gives an empty record
// with id 0, which the callers take as a line of no character.
cClickedLine lineAtCursor(cTextWindow* pane) {
  cClickedLine clicked;
  if (!pane) return clicked;
  cScopedLock guard(pane->mLock);
  // The reference points into the pane and holds only while the lock does; nothing may keep it
  // past this function.
  const cTextWindowLine& line = pane->getLineAtCursor();
  clicked.mText = line.mBlock.mText;
  clicked.mId = static_cast<int32_t>(line.mUserWord);
  clicked.mAttachment = line.mAttachment;
  return clicked;
}

// Decides whether the guild invitation row appears in the two menus below. False while there is no
// player entity.
bool playerHasGuild() {
  const cEntity* player = game_view::player();
  return player && player->mInfoWord != 0;
}

}  // namespace

// ---- lists

void cChat::onContactList(int32_t kind, std::vector<cContact> contacts) {
  // The new list replaces the old one whole, it is not merged. A pointer got from findContact into
  // that list is no longer valid afterwards.
  if (kind == CONTACTS_FRIENDS) {
    mFriendList = std::move(contacts);
  } else if (kind == CONTACTS_BANNED) {
    mBanList = std::move(contacts);
  } else {
    cThisPlatform::log(kLogNetTrace, "Warning : Unknown Contact list type!!%d", kind);
    return;
  }
  // The list that is not on show is only stored; its lines are built from the stored copy when its
  // tab is chosen.
  if (kind == mShownList) refreshContacts(kind);
}

void cChat::refreshContacts(int32_t list) {
  // An unknown list is turned away before mShownList changes, so mShownList keeps naming one of
  // the two lists.
  if (list != CONTACTS_FRIENDS && list != CONTACTS_BANNED) return;
  mShownList = list;
  // All three columns are emptied for either list. The ban list fills only the name column, so the
  // friends' levels and zones would otherwise stay beside the banned names.
  for (cTextWindow* column : {mNameColumn, mLevelColumn, mZoneColumn})
    if (column) column->clear();
  const skin::cPiece tabs = list == CONTACTS_FRIENDS ? skin::kFriendsTabInFront : skin::kBannedTabInFront;
  if (mContactTabs) mContactTabs->setTextureRect(tabs.x, tabs.y, tabs.w, tabs.h);

  if (list == CONTACTS_BANNED) {
    for (const cContact& banned : mBanList)
      addColumnLine(mNameColumn, kWhite, toWide(banned.name()), banned.mId);
    return;
  }
  for (const cContact& friendly : mFriendList) {
    const std::wstring name = toWide(friendly.name());
    // An offline friend still gets a line in each column, a single space for the level. With one
    // line per friend in all three, the rows stay level with each other.
    if (friendly.mTypeCode == 0) {
      addColumnLine(mNameColumn, kOffline, name, friendly.mId);
      addColumnLine(mLevelColumn, kOffline, L" ", friendly.mId);
      addColumnLine(mZoneColumn, kOffline, L"dışarıda", friendly.mId);
      continue;
    }
    // Player characters have type codes 2 to 7; any other shows in white.
    const int32_t type = friendly.mTypeCode;
    // Two neighbouring type codes share a colour: 2 and 3 give index 0, 4 and 5 give 1, 6 and 7
    // give 2. For type 5, (5 - 2) / 2 is 1, so the name shows in 0xFF3333FF. The range test keeps
    // the index inside the three colours.
    const uint32_t colour = type >= 2 && type <= 7 ? mClassColours[(type - 2) / 2] : kWhite;
    addColumnLine(mNameColumn, colour, name, friendly.mId);
    addColumnLine(mLevelColumn, colour, std::to_wstring(friendly.mLevel), friendly.mId);
    addColumnLine(mZoneColumn, colour, game_view::zoneDisplayName(friendly.mZone), friendly.mId);
  }
}

// Searches only the list on show, so a friend is not found while the ban list is up. The pointer
// leads into the list itself and must not be kept across onContactList.
const cContact* cChat::findContact(int32_t id) const {
  const std::vector<cContact>& list = mShownList == CONTACTS_BANNED ? mBanList : mFriendList;
  for (const cContact& contact : list)
    if (contact.mId == id) return &contact;
  return nullptr;
}

void cChat::addContact(int32_t id, int32_t change) {
  const char* refusal = nullptr;
  if (change == CONTACT_ADD_FRIEND) {
    // The list being added to is checked first, so its message wins if an id stands in both. The
    // two removals match neither branch and go out unchecked.
    if (listHolds(mFriendList, id))
      refusal = kAlreadyFriend;
    else if (listHolds(mBanList, id))
      refusal = kFriendIsBanned;
  } else if (change == CONTACT_ADD_BANNED) {
    if (listHolds(mBanList, id))
      refusal = kAlreadyBanned;
    else if (listHolds(mFriendList, id))
      refusal = kBannedIsFriend;
  }
  if (refusal) {
    addMessage(refusal, CHAT_SYSTEM);
    return;
  }
  // The change goes before the id in the body. The local lists are not touched here; they change
  // when onContactList brings a new one.
  sendCommand(DI_CCMD_ADDCONTACT, cCommandBody().i32(change).i32(id));
}

// ---- clicks on lines and the menus

void cChat::onLineClick(int32_t button) {
  // A click on the pane gives the input line the keyboard, even when it hits no usable line.
  focusInput();
  const cClickedLine line = lineAtCursor(mChatPane);
  if (button == 0) {
    std::string name;
    // Id 0 marks a line without a character to whisper to. For "[Ali]:selam" the name read back is
    // "Ali", and the whisper goes to the id the line carries.
    if (line.mId != 0 && whisperNameOfLine(line.mText, name)) startWhisper(toWide(name), line.mId);
    return;
  }
  if (button != 1) return;
  // An attachment comes before the name menu, so a right click on a line with an item link opens
  // the item popup. The pointer carries no type: whatever is attached to a chat pane line must be
  // a cItemLink.
  if (line.mAttachment) {
    openItemPopup(*static_cast<const cItemLink*>(line.mAttachment.get()));
    return;
  }
  if (line.mId != 0) openNameMenu(line.mId, line.mText);
}

void cChat::openNameMenu(int32_t id, const std::string& text) {
  std::string name;
  // A line without a readable name opens no menu, and the interaction menu is left untouched.
  if (!menuNameOfLine(text, name)) return;
  const std::wstring wide = toWide(name);
  game_view::beginInteractionMenu(static_cast<uint32_t>(id), wide, name);
  int row = 0;
  game_view::addInteractionMenuText(wide, row++, true);
  // Takes the row counter by reference, so rows left out leave no gap. The heading has row 0; the
  // friend row is row 4 with the guild row present and row 3 without it.
  auto item = [&row](const wchar_t* label, uint32_t rowId) {
    game_view::addInteractionMenuItem(label, rowId, row++, 0);
  };
  item(L"Fısılda", menu_row::kWhisper);
  item(L"Gruba Davet Et", menu_row::kPartyInvite);
  if (playerHasGuild()) item(L"Loncaya Davet Et", menu_row::kGuildInvite);
  item(L"Arkadaşlara Ekle", menu_row::kAddFriend);
  item(L"Yasaklılara Ekle", menu_row::kAddBanned);
  item(L"Şikayet Et", menu_row::kComplain);
  if (game_view::passesNameCheck()) item(L"İsim Yansıt", menu_row::kEchoName);
  if (game_view::passesTeleportCheck(game_view::eTeleportMenu::kChatLine))
    item(L"Yanına Işınla", menu_row::kTeleport);
  game_view::showInteractionMenu(kUIManager.mMouseX, kUIManager.mMouseY);
}

void cChat::onContactMenu(cTextWindow* column) {
  const cClickedLine line = lineAtCursor(column);
  // The id is looked up again in the list on show, so a line whose contact is gone opens no menu.
  const cContact* contact = line.mId != 0 ? findContact(line.mId) : nullptr;
  if (!contact) return;
  std::string name = contact->name();
  // Only the part before the first space goes to the menu as the name: "Ali Kaya" gives "Ali".
  // Without a space find gives npos and the whole name stays.
  name = name.substr(0, name.find(' '));
  game_view::beginInteractionMenu(static_cast<uint32_t>(contact->mId), toWide(name), name);
  int row = 0;
  game_view::addInteractionMenuText(toWide(line.mText), row++, true);
  auto item = [&row](const wchar_t* label, uint32_t rowId) {
    game_view::addInteractionMenuItem(label, rowId, row++, 0);
  };
  // Whispering and inviting are offered for friends only. The removal row serves both lists.
  if (mShownList == CONTACTS_FRIENDS) {
    item(L"Fısılda", menu_row::kWhisper);
    item(L"Gruba Davet Et", menu_row::kPartyInvite);
    if (playerHasGuild()) item(L"Loncaya Davet Et", menu_row::kGuildInvite);
  }
  item(L"Listeden sil", menu_row::kRemoveContact);
  if (game_view::passesNameCheck()) item(L"İsim Yansıt", menu_row::kEchoName);
  if (game_view::passesTeleportCheck(game_view::eTeleportMenu::kContacts))
    item(L"Yanına ışınla", menu_row::kTeleport);
  game_view::showInteractionMenu(kUIManager.mMouseX, kUIManager.mMouseY);
}
