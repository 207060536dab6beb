// The quickbar: its windows from one table, the saved layout, the number keys, skill and potion use,
// assigning and moving slots, and the slots' tooltips and cooldowns.
#include "gamewindows/character/quickbar.h"

#include "core/little_endian.h"
#include "core/platform.h"
#include "core/timer.h"
#include "gamewindows/character/help_window.h"
#include "gamewindows/character/skill_window.h"
#include "gamewindows/character/status_icons.h"
#include "gamewindows/character/window_links.h"
#include "gamewindows/game_view.h"
#include "net/client_commands.h"
#include "net/network_manager.h"
#include "platform/dinput/dinput.h"
#include "scene/actors/entity.h"
#include "scene/game_view.h"
#include "ui/input_manager.h"
#include "ui/screen_size.h"
#include "ui/skin_pieces.h"
#include "ui/window_table.h"

namespace {

// The object type of a potion: the CRC-32 of its keyword.
uint32_t potionType() {
  // The static makes the checksum run on the first call only; later calls return the kept value.
  static const uint32_t crc = cThisPlatform::stringCrc("potion");
  return crc;
}

// Gives -1 both without a player and for a type code that names no class, so a caller needs just
// one test before using the result as an index.
int playerClass() {
  const cEntity* player = game_view::player();
  return player ? characterClassOf(player->mTypeCode) : -1;
}

// The key of slot i: 1-9, then 0 for the tenth.
int keyOfSlot(int slot) { return slot < 9 ? DIK_1 + slot : DIK_0; }

// The table's callbacks are plain functions without an object, so they reach the bar through this
// global.
cQuickBar& bar() { return kQuickBar; }

void onHelpClick(cWindow*, intptr_t) { kHelpWindow.openBook("Quickbar"); }
// The word passed along is the row's data field, which the icon rows set to their slot index.
void onIconRightClick(cWindow*, intptr_t slot) { bar().useSlot(static_cast<int>(slot)); }
void onIconDrop(cWindow* target, intptr_t slot, cWindow*) { bar().moveSlot(static_cast<int>(slot), target); }

using enum eRowKind;
using enum eRowFont;
using Q = cQuickBar;

// These texts must stay in step with keyOfSlot: index 9 shows 0 because the tenth slot answers to
// that key.
constexpr const wchar_t* kKeyTexts[cQuickBar::kSlotCount] = {L"1", L"2", L"3", L"4", L"5",
                                                             L"6", L"7", L"8", L"9", L"0"};

// The slots stand in a row to the right of the handle, outside its rectangle: they are drawn unclipped.
constexpr auto kHandleRows = std::to_array<cWindowRow>({
    {.keep = keep<&Q::mHandle>,
     .kind = kIconButton,
     .depth = 0,
     .rect = {centred(192), fromEnd(40), 32, 32},
     .piece = skin::kQuickBarHandle,
     .draggable = true},
    {.keep = keep<&Q::mHelpButton>,
     .kind = kIconButton,
     .rect = {-16, -5, 16, 16},
     .piece = skin::kHelpButton,
     .onClick = onHelpClick,
     .noClip = true},
});

// Must equal the number of branches in the generator below, since the row index is split by it
// into slot and part. Row 37, for example, is slot 7 (37 / 5), part 2 (37 % 5), the cooldown
// overlay.
constexpr int kWindowsPerSlot = 5;
constexpr auto kSlotRows = generateRows<cQuickBar::kSlotCount * kWindowsPerSlot>([](auto index) {
  // The index arrives as a type, so the slot stays a compile-time constant and can serve as a
  // template argument of keepIn.
  constexpr size_t i = decltype(index)::value / kWindowsPerSlot;
  constexpr size_t part = decltype(index)::value % kWindowsPerSlot;
  // Slot 0 starts at 32, just past the 32 wide handle, and slot 9 at 320. The five windows of a
  // slot share this rectangle and lie on top of each other.
  constexpr cRowRect rect{static_cast<float>((i + 1) * 32), 0, 32, 32};
  if constexpr (part == 0)
    return cWindowRow{.keep = keepIn<&Q::mSlots, i, &cQuickBarSlot::mFrame>,
                      .rect = rect,
                      .piece = skin::kQuickBarSlot,
                      .acceptsDrop = true,
                      .noClip = true};
  else if constexpr (part == 1)
    return cWindowRow{.keep = keepIn<&Q::mSlots, i, &cQuickBarSlot::mIcon>,
                      .rect = rect,
                      .piece = skin::kEmptySlot,
                      .onRightClick = onIconRightClick,
                      .data = static_cast<intptr_t>(i),
                      .draggable = true,
                      .dragIcon = true,
                      .acceptsDrop = true,
                      .onDrop = onIconDrop,
                      .noClip = true};
  else if constexpr (part == 2)
    return cWindowRow{.keep = keepIn<&Q::mSlots, i, &cQuickBarSlot::mCooldown>,
                      .rect = rect,
                      .visible = false,
                      .font = k12,
                      .textColour = 0xFFFFFFFFu,
                      .piece = skin::kCooldownOverlay,
                      .textOffset = {5, 5},
                      .mouseTransparent = true,
                      .noClip = true};
  else if constexpr (part == 3)
    return cWindowRow{.keep = keepIn<&Q::mSlots, i, &cQuickBarSlot::mSeconds>,
                      .kind = kLabel,
                      .rect = rect,
                      .visible = false,
                      .font = k12,
                      .colour = 0u,
                      .textOffset = {5, 6},
                      .noClip = true};
  else
    return cWindowRow{.keep = keepIn<&Q::mSlots, i, &cQuickBarSlot::mKeyLabel>,
                      .kind = kLabel,
                      .rect = rect,
                      .text = kKeyTexts[i],
                      .colour = 0u,
                      .textOffset = {0, 16},
                      .noClip = true};
});

// The handle's rows must come first: create() takes the first placed rectangle as the handle's
// position.
constexpr auto kRows = joinRows(kHandleRows, kSlotRows);
constexpr cWindowTable kTable{"quickbar", kRows};

// The null tests let this run on a slot whose windows are not built yet.
void hideCooldown(cQuickBarSlot& slot) {
  if (slot.mCooldown) slot.mCooldown->show(false, false);
  if (slot.mSeconds) slot.mSeconds->show(false, false);
}

// Fills the fields in declaration order, four bytes each, so the offsets 0 to 24 have to match
// both the struct and the word order in layoutBytes().
cQuickBarRecord readRecord(const uint8_t* at) {
  return {readI32(at),      readI32(at + 4),  readI32(at + 8), readU32(at + 12),
          readI32(at + 16), readI32(at + 20), readI32(at + 24)};
}

// The server's layout is outside input: a record the bar cannot show is an empty slot.
cQuickBarRecord checkedRecord(cQuickBarRecord record, int slot) {
  // The skill number is tested only for a skill, because other kinds may carry an old number
  // there. Kind 1 with skill 15 fails, while kind 2 with skill 15 passes.
  const bool known = record.mKind == cQuickBar::kEmptyKind || record.mKind == cQuickBar::kItemKind ||
                     (record.mKind == cQuickBar::kSkillKind && record.mSkillNumber >= 0 &&
                      record.mSkillNumber < cSkillWindow::kClassSkills);
  if (!known) {
    cThisPlatform::log(kLogWarning, "Quickbar slot %d: kind %d, skill %d cannot be shown; the slot is empty.",
                       slot, record.mKind, record.mSkillNumber);
    // A default record clears the other fields too, so nothing of the refused record goes back
    // with the next save.
    return {};
  }
  // A potion draws its picture from the saved icon, so that must lie within the atlas; -1 is what
  // an empty slot shows. A skill's icon is not tested because its picture comes from the skill
  // table.
  if (record.mKind == cQuickBar::kItemKind && (record.mIcon < 0 || record.mIcon >= kIconCellCount))
    record.mIcon = -1;
  return record;
}

}  // namespace

const cWindowTable& cQuickBar::windowTable() { return kTable; }

// Can be called again: existing windows are kept and only the handle is placed anew for the
// current screen size. Both paths then redraw the slots, since the player's class may differ from
// the last call.
void cQuickBar::create() {
  if (!mHandle) {
    buildWindows(kTable, *this);
  } else {
    const cRect place = placeRows(kTable, screenWidth(), screenHeight())[0];
    mHandle->setPosition(place.x, place.y);
  }
  for (int slot = 0; slot < kSlotCount; ++slot) {
    refreshPicture(slot);
    refreshTooltip(slot);
  }
}

// Writes the slots back to back in the form readRecord() reads. Slot 3 starts at byte 84, and the
// last word of slot 9 ends at byte 280.
std::array<uint8_t, cQuickBar::kLayoutBytes> cQuickBar::layoutBytes() const {
  std::array<uint8_t, kLayoutBytes> bytes{};
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const cQuickBarRecord& r = mSlots[slot].mSaved;
    uint8_t* at = bytes.data() + slot * kRecordBytes;
    // The casts keep the bit pattern, so a negative value such as icon -1 comes back unchanged
    // through readI32.
    const uint32_t words[] = {uint32_t(r.mKind),   uint32_t(r.mSkillNumber), uint32_t(r.mIcon),
                              r.mObjectType,       uint32_t(r.mClassUid),    uint32_t(r.mPrefix1),
                              uint32_t(r.mPrefix2)};
    for (uint32_t word : words) {
      writeU32(at, word);
      at += 4;
    }
  }
  return bytes;
}

void cQuickBar::saveLayout() {
  // A quit before the world entry would overwrite the server's copy with an empty bar.
  if (!mLayoutLoaded) return;
  const auto bytes = layoutBytes();
  sendGameCommand(bytes.data(), kLayoutBytes, DI_CCMD_QUICKBAR);
}

// The caller must supply at least kLayoutBytes readable bytes, as no length is passed. A null
// pointer changes nothing and leaves saving disabled.
void cQuickBar::loadLayout(const uint8_t* layout) {
  if (!layout) return;
  // Set before the blank test, so a blank layout also counts as received and the bar as it stands
  // may be saved later.
  mLayoutLoaded = true;
  // A written layout cannot be mistaken for a blank one, because its first byte belongs to a kind
  // of 0, 1 or 2.
  if (layout[0] == 0x20) return;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    mSlots[slot].mSaved = checkedRecord(readRecord(layout + slot * kRecordBytes), slot);
    refreshPicture(slot);
    refreshTooltip(slot);
  }
}

void cQuickBar::update() {
  // Digits typed into the chat or the split dialog must not also trigger slots.
  if (!chatInputActive() && !splitDialogOpen()) {
    for (int slot = 0; slot < kSlotCount; ++slot) {
      if (!kInputManager.wasKeyReleased(keyOfSlot(slot))) continue;
      useSlot(slot);
      // At most one slot is used per frame: with 3 and 7 released together, only slot 2 runs.
      break;
    }
  }
  for (int slot = 0; slot < kSlotCount; ++slot) {
    cQuickBarSlot& s = mSlots[slot];
    if (s.mSaved.mKind == kSkillKind) {
      // The same call also decides whether useSlot() accepts the skill, since that reads the
      // overlay's visibility. Keys are handled before this loop, so they see the state left by the
      // previous frame.
      kSkillWindow.showCooldown(s.mSaved.mSkillNumber, s.mCooldown, s.mSeconds);
      // The first class's skill 8 shows the special skill while the character is new.
      refreshPicture(slot);
    } else if (s.mSaved.mKind == kItemKind) {
      showPotionCooldown(s.mCooldown);
    }
  }
}

// Shared by the number keys and the right click. Potions leave early and are not held back by the
// skill interval or the class test.
void cQuickBar::useSlot(int slot) {
  if (slot < 0 || slot >= kSlotCount) return;
  const cQuickBarSlot& s = mSlots[slot];
  if (s.mSaved.mKind == kItemKind) {
    useFirstPotion({s.mSaved.mObjectType, s.mSaved.mClassUid, s.mSaved.mPrefix1, s.mSaved.mPrefix2});
    return;
  }
  if (s.mSaved.mKind != kSkillKind) return;
  const cEntity* player = game_view::player();
  const int classIndex = playerClass();
  if (!player || classIndex < 0) return;
  if (s.mCooldown && s.mCooldown->mVisible) return;
  const uint32_t now = kTimer.mNow;
  // Zero means no skill was used yet. The unsigned difference stays right when the timer wraps:
  // from 0xFFFFFFF0 to 100 gives 116, which is still under 300.
  if (mLastSkillUse != 0 && now - mLastSkillUse < kSkillUseInterval) return;
  // Stamped only after the refusals above, so pressing too early does not prolong the wait.
  mLastSkillUse = now;
  // Without a target the server is sent 0 (it ignores the word then).
  cCommandBody body;
  // The wire id counts through the classes in blocks of 15: class 2, skill 4 is sent as 34. The
  // skill window's recordOf() turns that back into 4.
  body.i32(classIndex * cSkillWindow::kClassSkills + s.mSaved.mSkillNumber)
      .u32(game_view::targetId())
      .f32(player->mPosition.a)
      .f32(player->mPosition.b)
      .f32(player->mPosition.c)
      .f32(player->mPosition.d);
  sendCommand(DI_CCMD_USESKILL, body);
}

int cQuickBar::slotOfIcon(const cWindow* window) const {
  // Before the windows are built the icons are null, so without the test on window a null argument
  // would match slot 0.
  for (int slot = 0; slot < kSlotCount; ++slot)
    if (window && mSlots[slot].mIcon == window) return slot;
  return -1;
}

// Both branches test their input before they write, so a false result leaves the slot as it was.
// An accepted drop replaces whatever the slot held.
bool cQuickBar::assign(cWindow* target, int kind, int skillNumber, const cQuickBarItem* item) {
  const int slot = slotOfIcon(target);
  if (slot < 0) return false;
  cQuickBarRecord& saved = mSlots[slot].mSaved;
  if (kind == kSkillKind && skillNumber >= 0 && skillNumber < cSkillWindow::kClassSkills) {
    saved.mKind = kSkillKind;
    saved.mSkillNumber = skillNumber;
  } else if (kind == kItemKind && item && item->mObjectType == potionType()) {
    saved.mKind = kItemKind;
    saved.mIcon = item->mIcon >= 0 && item->mIcon < kIconCellCount ? item->mIcon : -1;
    saved.mObjectType = item->mObjectType;
    saved.mClassUid = item->mClassUid;
    saved.mPrefix1 = item->mPrefix1;
    saved.mPrefix2 = item->mPrefix2;
  } else {
    return false;
  }
  refreshPicture(slot);
  refreshTooltip(slot);
  return true;
}

// Reached from an icon's drop, where target may be null because it landed on no window.
void cQuickBar::moveSlot(int source, cWindow* target) {
  if (source < 0 || source >= kSlotCount || mSlots[source].mSaved.mKind == kEmptyKind) return;
  // The handle itself is no child of its own: a slot dropped on it empties like one dropped off the bar.
  const bool onBar = target && mHandle && mHandle->hasChild(target);
  if (!onBar) {
    // Only the kind changes; an empty kind is enough for the other methods to ignore the remaining
    // fields.
    mSlots[source].mSaved.mKind = kEmptyKind;
    refreshPicture(source);
    refreshTooltip(source);
    return;
  }
  const int other = slotOfIcon(target);
  // A drop on another part of the bar, such as the help button or a frame, or back on the same
  // icon changes nothing.
  if (other < 0 || other == source) return;
  // Only the saved parts trade places, as the windows belong to their positions. Swapping with an
  // empty slot therefore works as a plain move.
  std::swap(mSlots[source].mSaved, mSlots[other].mSaved);
  for (int slot : {source, other}) {
    refreshPicture(slot);
    refreshTooltip(slot);
  }
}

void cQuickBar::refreshTooltip(int slot) {
  if (slot < 0 || slot >= kSlotCount) return;
  cQuickBarSlot& s = mSlots[slot];
  if (!s.mIcon) return;
  // Cleared before the kind is looked at, so an emptied slot does not keep the text of its former
  // content.
  s.mIcon->mTooltipLines.clear();
  const cEntity* player = game_view::player();
  if (s.mSaved.mKind == kSkillKind && player && player->mTypeCode < 8) {
    cSkillWindow::describeSkill(
        kSkillWindow.playerSkill(playerClass(), s.mSaved.mSkillNumber, game_view::newCharacter()), s.mIcon);
  } else if (s.mSaved.mKind == kItemKind) {
    describePotion(s.mIcon, s.mSaved.mPrefix1, s.mSaved.mPrefix2);
  }
}

// Does no range check of its own, so callers must pass a slot from 0 to 9.
void cQuickBar::refreshPicture(int slot) {
  cQuickBarSlot& s = mSlots[slot];
  if (!s.mIcon) return;
  switch (s.mSaved.mKind) {
    case kSkillKind:
      setIconPicture(
          s.mIcon,
          kSkillWindow.playerSkill(playerClass(), s.mSaved.mSkillNumber, game_view::newCharacter()).mIcon);
      break;
    case kItemKind: setIconPicture(s.mIcon, s.mSaved.mIcon); break;
    default:
      setIconPicture(s.mIcon, -1);
      // update() skips empty slots, so an overlay still visible when the slot was emptied would
      // otherwise stay on screen.
      hideCooldown(s);
      break;
  }
}
