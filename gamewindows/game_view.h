// What the game windows read of the game object and ask of its modules, in one place. The program installs
// the answers (app/gamewindows_game_view.cpp); without them there is no game: no dialog, menu, class table,
// zone names, target or partner. The scene's view (scene/game_view.h) gives the player, the target and the
// group.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <boost/signals2/connection.hpp>

#include "net/command_id.h"

class cEntity;
class cWindow;

namespace game_view {

// A button callback of the modal message dialog: (window, user data); the dialog passes a null window.
using MessageCallback = void (*)(cWindow* window, int userData);

// The program-wide modal message dialog: a notice with OK alone or a question with OK and Cancel, each with
// its callback and argument; the text shows as it stands (at most 511 characters). Returns the dialog.
cWindow* showMessage(bool okOnly, MessageCallback onOk, int okArg, MessageCallback onCancel, int cancelArg,
                     const std::wstring& text);

// The item database's reads and writes of the game object.
// The message dialog is up.
bool messageDialogVisible();
// The account's privilege lets it destroy items that ordinary accounts cannot (flag 0x2).
bool mayDestroyBoundItems();
// The player asked a banker for the bank (the interaction menu's BANK row), and its clearing.
bool bankRequested();
void clearBankRequest();
// The class tables of "data\classes.dat": per class id 0-2047 sixteen piece names (column 0 the class's
// body model) and three box extents. Outside the tables a write does nothing and a read gives empty or 0.
void setClassName(int classId, int column, const std::string& name);
const std::string& className(int classId, int column);
void setClassBound(int classId, int axis, float value);
// ---- the chat's calls into the game

// The interaction menu's rows that the chat's name and contact menus offer, by their four-character ids.
namespace menu_row {
inline constexpr uint32_t kWhisper = commandCode("WHIS");
inline constexpr uint32_t kPartyInvite = commandCode("PART");
inline constexpr uint32_t kGuildInvite = commandCode("GULD");
inline constexpr uint32_t kAddFriend = commandCode("FRND");
inline constexpr uint32_t kAddBanned = commandCode("IGNR");
inline constexpr uint32_t kComplain = commandCode("COMP");
inline constexpr uint32_t kRemoveContact = commandCode("RMCT");
inline constexpr uint32_t kEchoName = commandCode("YANS");
inline constexpr uint32_t kTeleport = commandCode("ISIN");
// The rows of the game's own entity menus.
inline constexpr uint32_t kBank = commandCode("BANK");
inline constexpr uint32_t kJoinClan = commandCode("JCLN");
inline constexpr uint32_t kBullyModeConfirm = commandCode("KBDC");
inline constexpr uint32_t kBullyMode = commandCode("KBDM");
inline constexpr uint32_t kLeaveClan = commandCode("LCLN");
inline constexpr uint32_t kLeaveGroup = commandCode("LVPR");
inline constexpr uint32_t kKick = commandCode("REMV");
inline constexpr uint32_t kTalk = commandCode("TALK");
inline constexpr uint32_t kTrade = commandCode("TRAD");
}  // namespace menu_row

// The game's interaction menu, which the chat's name and contact menus fill: emptied and made 32 x 32 for
// the target (its server id and its name, wide and narrow), rows added from row 0 at the top (a clickable
// row carries its four-character id, on which the game acts when it is clicked), then shown with its top
// left at the point, in front and kept on the screen.
void beginInteractionMenu(uint32_t targetId, const std::wstring& name, const std::string& narrowName);
void addInteractionMenuText(const std::wstring& text, int row, bool bold);
void addInteractionMenuItem(const std::wstring& text, uint32_t id, int row, uint32_t flags);
void showInteractionMenu(float x, float y);

// The emote of the speaker's last role-play line: true when the line was one and the speaker plays it.
bool playChatEmote(cEntity* speaker);
// The game loop's camera shake runs until that clock time (milliseconds), at its current strength.
void shakeCameraUntil(uint32_t time);
// Calls the slot whenever the player asks to walk (a ground click, a halt's next way-point): the windows
// that a walk closes listen here.
boost::signals2::connection onPlayerMoves(std::function<void()> slot);

// The account's privilege checks of the name menus' rows: the name copy, and the teleport of each menu.
enum class eTeleportMenu { kChatLine, kContacts };
bool passesNameCheck();
bool passesTeleportCheck(eTeleportMenu menu);

// The zone registry's display name of the zone; "?" for an index outside the registry.
std::wstring zoneDisplayName(int zone);
// The character windows': the world entry's new-character flag (a new character of the first class uses
// the special record for skill 8), and the selected target's server id (0 without one).
bool newCharacter();
uint32_t targetId();
// The item windows': the partner of the trade or shop that is open (the game's mTradePartnerId).
uint32_t tradePartnerId();

}  // namespace game_view

// The program's answers to the calls above.
struct cGameWindowsGameView {
  cWindow* (*showMessage)(bool okOnly, game_view::MessageCallback onOk, int okArg,
                          game_view::MessageCallback onCancel, int cancelArg,
                          const std::wstring& text) = nullptr;
  bool (*messageDialogVisible)() = nullptr;
  bool (*mayDestroyBoundItems)() = nullptr;
  bool (*bankRequested)() = nullptr;
  void (*clearBankRequest)() = nullptr;
  void (*setClassName)(int classId, int column, const std::string& name) = nullptr;
  const std::string& (*className)(int classId, int column) = nullptr;
  void (*setClassBound)(int classId, int axis, float value) = nullptr;
  void (*beginInteractionMenu)(uint32_t targetId, const std::wstring& name,
                               const std::string& narrowName) = nullptr;
  void (*addInteractionMenuText)(const std::wstring& text, int row, bool bold) = nullptr;
  void (*addInteractionMenuItem)(const std::wstring& text, uint32_t id, int row, uint32_t flags) = nullptr;
  void (*showInteractionMenu)(float x, float y) = nullptr;
  bool (*playChatEmote)(cEntity* speaker) = nullptr;
  void (*shakeCameraUntil)(uint32_t time) = nullptr;
  boost::signals2::connection (*onPlayerMoves)(std::function<void()> slot) = nullptr;
  bool (*passesNameCheck)() = nullptr;
  bool (*passesTeleportCheck)(game_view::eTeleportMenu menu) = nullptr;
  std::wstring (*zoneDisplayName)(int zone) = nullptr;
  bool (*newCharacter)() = nullptr;
  uint32_t (*targetId)() = nullptr;
  uint32_t (*tradePartnerId)() = nullptr;
};

extern cGameWindowsGameView kGameWindowsGameView;
