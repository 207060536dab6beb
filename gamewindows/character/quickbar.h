// The quickbar: ten slots at the bottom of the screen on the keys 1-9 and 0, each empty, a skill of the
// player's class (dragged from the skill window) or a potion (dragged from the bag). A slot's key or a right
// click uses the skill ('czst') or the first matching potion in the bag; slots show their cooldowns. The
// server keeps the layout: it comes with the world entry and goes back ('pbdt') when the game quits.
#pragma once

#include <array>
#include <cstdint>

struct cWindowTable;
class cWindow;

// The saved part of a slot: its 28 bytes on the wire. Fields its kind does not use keep what they held.
struct cQuickBarRecord {
  int32_t mKind = 0;  // 0 empty, 1 skill, 2 item
  int32_t mSkillNumber = 0;
  int32_t mIcon = 0;
  uint32_t mObjectType = 0;
  int32_t mClassUid = 0;
  int32_t mPrefix1 = 0;
  int32_t mPrefix2 = 0;
};

struct cQuickBarSlot {
  cWindow* mFrame = nullptr;
  cWindow* mKeyLabel = nullptr;
  // The window that is dragged and dropped; its drag word is the slot.
  cWindow* mIcon = nullptr;
  cWindow* mCooldown = nullptr;
  cWindow* mSeconds = nullptr;
  cQuickBarRecord mSaved;
};

// An item offered to the bar (the bag's drop): what a potion slot keeps of it.
struct cQuickBarItem {
  uint32_t mObjectType = 0;
  int32_t mIcon = -1;
  int32_t mClassUid = 0;
  int32_t mPrefix1 = 0;
  int32_t mPrefix2 = 0;
};

class cQuickBar {
 public:
  static constexpr int kSlotCount = 10;
  static constexpr uint32_t kRecordBytes = 28;
  static constexpr uint32_t kLayoutBytes = kSlotCount * kRecordBytes;
  enum : int32_t { kEmptyKind = 0, kSkillKind = 1, kItemKind = 2 };
  // Skill uses from the bar closer together than this are refused.
  static constexpr uint32_t kSkillUseInterval = 300;

  static const cWindowTable& windowTable();

  // The game loop's start: the windows built on the first call, placed again on later ones.
  void create();
  // 'pbdt' with the ten records (the switch to no module), once a world entry gave the bar its layout.
  void saveLayout();
  // The world entry's 280 bytes: a layout that starts with a blank keeps the bar as it is. Records of an
  // unknown kind or a skill number outside 0-14 become empty slots; an icon outside the atlas none.
  void loadLayout(const uint8_t* layout);
  std::array<uint8_t, kLayoutBytes> layoutBytes() const;
  // Per frame: the number keys (1-9, 0: the first released in that order) and the cooldown displays.
  void update();
  void useSlot(int slot);
  // A drop onto the bar: only onto a slot's icon, only a skill (kind 1, its number) or a potion (kind 2).
  bool assign(cWindow* target, int kind, int skillNumber, const cQuickBarItem* item = nullptr);
  // A slot's icon dropped: outside the bar the slot empties; onto another slot the two change places.
  void moveSlot(int source, cWindow* target);
  void refreshTooltip(int slot);

  // The slot whose icon window that is, or -1.
  int slotOfIcon(const cWindow* window) const;

  cWindow* mHandle = nullptr;
  cWindow* mHelpButton = nullptr;
  cQuickBarSlot mSlots[kSlotCount];
  uint32_t mLastSkillUse = 0;
  // The world entry gave the layout: before it the bar holds nothing of the player's to send back.
  bool mLayoutLoaded = false;

 private:
  // The slot's picture from its saved part, and its cooldown windows hidden when it is empty.
  void refreshPicture(int slot);
};

extern cQuickBar kQuickBar;
