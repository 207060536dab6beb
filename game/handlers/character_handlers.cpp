// The character handlers that feed the character windows: quest offers, adds and removals, skill values
// and craft levels; and the world entry's part in those windows.
#include "game/handlers/character_handlers.h"

#include <cstring>

#include "core/platform.h"
#include "game/game.h"
#include "gamewindows/character/character_window.h"
#include "gamewindows/character/quest_window.h"
#include "gamewindows/character/quickbar.h"
#include "gamewindows/character/skill_window.h"
#include "gamewindows/character/window_links.h"
#include "scene/actors/entity.h"
#include "scene/render/scene_manager.h"

namespace {

// A text of the quest payload: its byte count, then that many bytes, of which the part before a NUL counts.
bool readCountedText(cBodyReader& in, std::string& out) {
  uint32_t length = 0;
  // The length comes from the message, so it is checked against the bytes left before any text is
  // read. A length equal to the rest is accepted, and 0 gives an empty text.
  if (!in.u32(length) || length > in.remaining()) return false;
  const char* text = reinterpret_cast<const char*>(in.current());
  // Stops at a NUL but never reads past the counted bytes. A count of 8 holding "Wolf" and a NUL
  // yields four letters, while the skip below still passes all 8, so the next field is read from
  // the right place.
  out.assign(text, strnlen(text, length));
  return in.skip(length);
}

// False while there is no player, even if the id matches, so the windows are not refreshed too
// early.
bool isPlayer(uint32_t id) { return kGame.mPlayer && id == kGame.mOwnServerId; }

}  // namespace

// The single reads are not tested; ok() at the end answers for all of them. On failure out may be
// partly filled, and net_ability drops it.
bool readAbility(cBodyReader& in, cAbilityMessage& out) {
  in.u32(out.mEntityId);
  for (float& value : out.mValues) in.f32(value);
  return in.ok();
}

bool readCraftLevels(cBodyReader& in, cCraftLevelsMessage& out) {
  in.u32(out.mEntityId);
  for (float& level : out.mLevels) in.f32(level);
  return in.ok();
}

// The chain is the order of the fields in the message, and it stops at the first that fails.
// Reordering the terms would misread the payload.
bool readQuestPayload(cBodyReader& in, cQuestPayload& out) {
  return in.i32(out.mId) && in.i32(out.mWord) && readCountedText(in, out.mTitle) &&
         readCountedText(in, out.mObjectives) && readCountedText(in, out.mDescription);
}

void net_questoffer(const uint8_t* body, uint32_t size, uint32_t) {
  cBodyReader in(body, size);
  cQuestPayload payload;
  // The payload must be complete before the window sees any of it; a short body is logged with its
  // size and changes nothing.
  if (!readQuestPayload(in, payload)) return logBadBody("net_questoffer", size);
  kQuestWindow.showOffer(payload);
}

void net_questadd(const uint8_t* body, uint32_t size, uint32_t) {
  cBodyReader in(body, size);
  cQuestPayload payload;
  if (!readQuestPayload(in, payload)) return logBadBody("net_questadd", size);
  kQuestWindow.addQuest(payload);
}

void net_questremove(const uint8_t* body, uint32_t size, uint32_t) {
  cBodyReader in(body, size);
  int32_t id = 0;
  if (!in.i32(id)) return logBadBody("net_questremove", size);
  kQuestWindow.removeQuest(id);
}

void net_ability(const uint8_t* body, uint32_t size, uint32_t) {
  cBodyReader in(body, size);
  cAbilityMessage message;
  if (!readAbility(in, message)) return logBadBody("net_ability", size);
  cEntity* entity = kSceneManager.findEntity(message.mEntityId);
  // The id may belong to an entity the scene does not hold. The message is then dropped with a
  // trace line, not treated as a bad body.
  if (!entity) {
    cThisPlatform::log(kLogNetTrace, "ABILITY: unknown target");
    return;
  }
  // Values are stored for whichever entity is named, but the skill window shows only the player's
  // own, so only that case refreshes it.
  entity->setSkillValues(message.mValues);
  if (isPlayer(message.mEntityId)) kSkillWindow.refreshPoints();
}

void net_craftlevels(const uint8_t* body, uint32_t size, uint32_t) {
  cBodyReader in(body, size);
  cCraftLevelsMessage message;
  if (!readCraftLevels(in, message)) return logBadBody("net_craftlevels", size);
  cEntity* entity = kSceneManager.findEntity(message.mEntityId);
  if (!entity) {
    cThisPlatform::log(kLogNetTrace, "ABILITY: unkown target");
    return;
  }
  entity->setCraftLevels(message.mLevels);
  // Craft levels of other entities are stored without touching the character window.
  if (isPlayer(message.mEntityId)) kCharacterWindow.show(true);
}

// Expects kGame.mPlayer to be set already; without it the special skill step is skipped. The skill
// window is created before that step because the step uses one of its slots.
void enterWorldWindows(bool newCharacter, const uint8_t* quickBarLayout) {
  kGame.mNewCharacter = newCharacter ? 1 : 0;
  kQuickBar.loadLayout(quickBarLayout);
  rebuildItemWindows();
  kSkillWindow.create();
  const cEntity* player = kGame.mPlayer;
  if (newCharacter && player && (player->mTypeCode == 2 || player->mTypeCode == 3)) {
    // The skill goes into its slot first, and the description is then attached to that slot's
    // button.
    kSkillWindow.setSkillButton(cSkillWindow::kSpecialSkillSlot, kSkillWindow.specialSkill());
    cSkillWindow::describeSkill(kSkillWindow.specialSkill(),
                                kSkillWindow.mSlots[cSkillWindow::kSpecialSkillSlot].mButton);
  }
}
