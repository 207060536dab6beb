// The NPC dialogue in the interaction menu, and the attribute sets of an entity (some or all of its
// attributes with its flag word).
#include "game/handlers/dialog_attribute_handlers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/math.h"
#include "core/platform.h"
#include "core/text.h"
#include "game/game.h"
#include "game/interaction_menu.h"
#include "gamewindows/items/item_manager.h"
#include "scene/actors/entity.h"
#include "scene/render/scene_manager.h"
#include "ui/screen_size.h"
#include "ui/ui_manager.h"
#include "ui/windows/framed_windows.h"

namespace {

// Shows an NPC's dialogue as rows of the interaction menu, and writes attribute sets into an
// entity. Both kinds of command are read into plain structs first; the scene manager then finds
// the entity, and the command has no further effect if it is not there. The two attribute commands
// differ in their id list and in this kind, and share applyAttributes for the rest. Dialogue text
// passes through dialogRows, which decides what becomes an option, a bold line or a plain line.
enum class eAttributeSet { kSome, kAll };

// With ids, value i belongs to attribute ids[i]; with null, i is the id itself. So the fourth pair
// of an ATTRSET (i = 3) sets attribute 6, and that of an ALLATTRSET sets attribute 3. A caller
// that passes ids needs at least as many as there are values.
void applyAttributes(const cAttributeSetBody& set, const int* ids, eAttributeSet kind, const char* missing) {
  cEntity* entity = kSceneManager.findEntity(set.mEntityId);
  if (!entity) {
    cThisPlatform::log(kLogNetTrace, missing, set.mEntityId);
    return;
  }
  const bool player = entity == kGame.mPlayer;
  int dropped = 0;
  for (size_t i = 0; i < set.mValues.size(); ++i) {
    const int id = ids ? ids[i] : static_cast<int>(i);
    const auto [base, bonus] = set.mValues[i];
    // As a single attribute's change does: a value that is no number keeps the one the entity has.
    if (!std::isfinite(base) || !std::isfinite(bonus)) {
      ++dropped;
      continue;
    }
    entity->setBaseAttribute(id, base);
    entity->setBonusAttribute(id, bonus);
    // Only a base value below zero starts the timer, and only for the player; exactly 0 does not.
    if (id == ATTR_ENERGY && base < 0.0f && player) kGame.startReviveTimer();
  }
  if (dropped)
    cThisPlatform::log(kLogWarning, "%s: %d attributes of entity %u are no numbers and stay as they were",
                       kind == eAttributeSet::kSome ? "ATTRSET" : "ALLATTRSET", dropped, set.mEntityId);
  // The flags are set even when some values were dropped.
  entity->setFlags(set.mFlags);
  if (player) kItemManager.refreshMoneyAndCharacter();
  // Asked after the values and flags are in, so the answer reflects this set.
  const bool dead = entity->isDead();
  if (dead) entity->setAnimation(0);
  if (kind == eAttributeSet::kSome) entity->noteTimeOfDeath();
}

}  // namespace

bool readNpcDialog(cBodyReader& in, cNpcDialogBody& out) {
  uint32_t length = 0;
  if (!in.u32(out.mNpcId) || !in.u32(length)) return false;
  // Unlike a chat line, a text longer than the body is refused, not shortened.
  if (length > in.remaining()) return false;
  const char* text = reinterpret_cast<const char*>(in.current());
  out.mText.assign(text, strnlen(text, length));
  return in.skip(length);
}

// "Hello|&Note|*Yes" gives a plain "Hello", a bold "Note" and an option "Yes". Empty pieces count
// as rows, so "a||b" gives three and "a|" two, but an empty text gives none. Only the first
// character is a marker: "**x" is an option reading "*x".
std::vector<cDialogRow> dialogRows(const std::string& text) {
  std::vector<cDialogRow> rows;
  if (text.empty()) return rows;
  for (size_t at = 0;;) {
    const size_t bar = text.find('|', at);
    const std::string piece = text.substr(at, bar == std::string::npos ? std::string::npos : bar - at);
    cDialogRow row;
    row.mText = piece;
    if (!piece.empty() && (piece[0] == '*' || piece[0] == '&')) {
      row.mKind = piece[0] == '*' ? cDialogRow::eKind::kOption : cDialogRow::eKind::kBold;
      row.mText = piece.substr(1);
    }
    rows.push_back(std::move(row));
    if (bar == std::string::npos) break;
    at = bar + 1;
  }
  return rows;
}

// The reads run on without checks, and ok() answers for them all at the end. The output may be
// partly filled when this returns false.
bool readAttributeSet(cBodyReader& in, size_t count, cAttributeSetBody& out) {
  in.u32(out.mEntityId);
  out.mValues.resize(count);
  for (auto& pair : out.mValues) in.f32(pair[0]), in.f32(pair[1]);
  in.u32(out.mFlags);
  return in.ok();
}

void net_npcdialog(const uint8_t* body, uint32_t size, uint32_t) {
  cBodyReader in(body, size);
  cNpcDialogBody dialog;
  if (!readNpcDialog(in, dialog)) return logBadBody("net_npcdialog", size);
  const cEntity* npc = kSceneManager.findEntity(dialog.mNpcId);
  cGridWindow* menu = kGame.mMenus.mInteractionMenu;
  if (!npc || !menu) return;
  clearInteractionMenu(16);
  menu->setPosition(screenWidth() * 0.5f - 144.0f, screenHeight() * 0.5f);
  kGame.mMenuTargetId = npc->mId;
  kGame.mMenuTargetName = toWide(npc->mName);
  kGame.mMenuTargetNarrowName = npc->mName;
  {
    cInteractionMenuRowBatch batch;
    uint32_t options = 0;
    int row = 0;
    for (const cDialogRow& line : dialogRows(dialog.mText)) {
      const std::wstring text = toWide(line.mText);
      // Options are numbered apart from rows: in text, option, text, option, the options are 0 and
      // 1 but stand in rows 1 and 3.
      if (line.mKind == cDialogRow::eKind::kOption)
        addInteractionMenuItem(text, options++, row, 0);
      else
        addInteractionMenuText(text, row, line.mKind == cDialogRow::eKind::kBold);
      ++row;
    }
  }
  // Tested after the block has closed, so the row batch is already gone when the children are
  // counted.
  if (menu->getChildCount() == 0) return;
  kUIManager.bringToFront(menu);
  // Scatters the menu around the centre. With an update time of 1500 the middle term is 500 *
  // 0.0005 = 0.25, so f lies between 0.8 and 1.2; over all times it stays within about 0.55 and
  // 1.45.
  const float f =
      randomRange(-0.2f, 0.2f) + static_cast<float>(kSceneManager.mLastUpdateTime % 1000) * 0.0005f + 0.75f;
  const cRect at = menu->getScreenRect();
  menu->setPosition(std::max(150.0f, at.x * f), std::max(100.0f, at.y * f));
  menu->show(true, false);
}

void net_attrset(const uint8_t* body, uint32_t size, uint32_t) {
  cBodyReader in(body, size);
  cAttributeSetBody set;
  if (!readAttributeSet(in, std::size(kAttrSetIds), set)) return logBadBody("net_attrset", size);
  applyAttributes(set, kAttrSetIds, eAttributeSet::kSome, "ATTRSET: can not find entity with id = %d");
}

void net_allattrset(const uint8_t* body, uint32_t size, uint32_t) {
  cBodyReader in(body, size);
  cAttributeSetBody set;
  if (!readAttributeSet(in, ATTR_COUNT, set)) return logBadBody("net_allattrset", size);
  applyAttributes(set, nullptr, eAttributeSet::kAll, "ALLATTRSET: can not find entity with id = %d");
}
