// The interaction menu's rows, shared by the menus of entities, NPC dialogue and the chat's name and contact
// menus: plain windows inside the menu's frame (cGame::mInteractionMenu), clicked rows handled by
// cGame::onInteractionMenuClick.
#pragma once

#include <cstdint>
#include <string>

// Row r (0 at the top) at (13, 13 + 16 r), white text on no background, bold or not; the menu widens to hold
// the text with 32 pixels to spare and becomes 16 (r + 3) high, and its rows keep its inner width.
void addInteractionMenuText(const std::wstring& text, int row, bool bold);
// A row that takes clicks: the id (four characters, or an NPC dialogue option's number) goes to
// cGame::onInteractionMenuClick; the flag word stays with the row. Its text turns yellow under the cursor.
void addInteractionMenuItem(const std::wstring& text, uint32_t id, int row, uint32_t flags);
// The menu's rows deleted, the menu hidden and made size x size pixels.
void clearInteractionMenu(float size);

// While one lives, added rows leave the older rows' widths alone; it gives every row the menu's inner width
// when it ends, so a list of many rows (an NPC's dialogue) costs one pass, not one per row.
class cInteractionMenuRowBatch {
 public:
  cInteractionMenuRowBatch();
  ~cInteractionMenuRowBatch();
  cInteractionMenuRowBatch(const cInteractionMenuRowBatch&) = delete;
  cInteractionMenuRowBatch& operator=(const cInteractionMenuRowBatch&) = delete;
};

class cWindow;

// The confirmations the menu's rows ask for: each OK callback gets the dialog's argument, the id the
// question was asked about (the inviter, the member to kick, the clan's NPC), so a menu opened meanwhile
// cannot change whom it acts on.
void okfunc_kabadayimode(cWindow* window, int targetId);
void okfunc_kickgroupmember(cWindow* window, int targetId);
void okfunc_leaveclan(cWindow* window, int targetId);
void okfunc_acceptguildinvite(cWindow* window, int inviterId);
void okfunc_acceptpartyinvite(cWindow* window, int inviterId);
void okfunc_leavegroup(cWindow* window, int unused);
