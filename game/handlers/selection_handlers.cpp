// The character selection's handlers: the account's character list, the character created, the name
// refused, and the creation request that only logs.
#include "game/handlers/selection_handlers.h"

#include "core/platform.h"
#include "game/game.h"
#include "game/modules/module_chargen.h"
#include "game/modules/module_charsel.h"
#include "game/modules/module_startup.h"
#include "gamewindows/items/equipment.h"
#include "gamewindows/items/inventory_window.h"
#include "gamewindows/items/item.h"
#include "gamewindows/items/item_containers.h"
#include "gamewindows/items/item_database.h"
#include "gamewindows/items/item_records.h"
#include "scene/actors/entity.h"
#include "scene/graph/model.h"
#include "scene/render/scene_manager.h"

namespace {

constexpr uint32_t kBlack = 0xFF000000;
// Ends an entry's items. Any other slot value, other negative ones included, is read as the start
// of an item.
constexpr int32_t kEndOfItems = -1;

// Reads the nine fields behind the slot, 36 of the item's 40 bytes. The caller reads the slot
// itself, because that decides whether an item follows at all.
bool readListItem(cBodyReader& in, cListedItem& item) {
  return in.i32(item.suid) && in.i32(item.classUid) && in.i32(item.count) && in.i32(item.prefix1) &&
         in.i32(item.prefix2) && in.i32(item.product) && in.i32(item.useable) && in.u32(item.objectType) &&
         in.f32(item.durability);
}

// The entity of a list entry with its items, or null when its class has no character model (the list ends
// there).
cEntity* makeCharacter(const cListedCharacter& entry) {
  // The class table is indexed without a check here, so the caller must have dropped class ids of
  // kClassCount and above. The CRC of the class's base name is the model id the database is
  // searched by.
  const std::string& base = kGame.mClassNames[entry.classId][0];
  const cItem* record = kItemDatabase.findGenerateableWithModelID(cThisPlatform::stringCrc(base.c_str()));
  // The first child of the model is handed to createEntity below, so a model without children
  // counts as none. Testing before the entity is created means a null return leaves nothing to
  // destroy.
  if (!record || !record->mModel || record->mModel->mChildren.empty()) return nullptr;
  cEntity* entity = kSceneManager.createEntity(record->mModel->mChildren[0], record->mModel, {0, 0, 0},
                                               entry.name.c_str(), static_cast<int>(entry.classId));
  applyClassRecord(entity, record);
  // Set after the class record, so that the level sent in the list is the one that stands.
  entity->setBaseAttribute(ATTR_LEVEL, entry.level);
  for (const cListedItem& item : entry.items) {
    cItemRecord wire;
    wire.suid = item.suid;
    wire.classUid = item.classUid;
    wire.slot = item.slot;
    wire.count = item.count;
    wire.prefix1 = item.prefix1;
    wire.prefix2 = item.prefix2;
    wire.product = item.product;
    wire.useable = item.useable;
    wire.objectType = item.objectType;
    wire.durability = item.durability;
    kInventoryWindow.showAddedItem(addItemToCharacter(entity, wire));
  }
  return entity;
}

}  // namespace

// Fills out as it goes, so after a false return it may hold some of the entries and the caller
// must drop it.
bool readCharacterList(cBodyReader& in, cCharacterListMessage& out) {
  if (!in.u32(out.privilege) || !in.u32(out.count)) return false;
  // Every entry takes bytes, so a count beyond the body fails at its end, not in a reservation.
  for (uint32_t i = 0; i < out.count; ++i) {
    cListedCharacter entry;
    if (!in.text(entry.name) || !in.u32(entry.classId) || !in.f32(entry.level) || !in.u32(entry.zone))
      return false;
    for (;;) {
      cListedItem item;
      // The slot is read alone because the end marker has no other fields: two items take 2 * 40
      // bytes plus 4 for the closing -1, 84 in all.
      if (!in.i32(item.slot)) return false;
      if (item.slot == kEndOfItems) break;
      if (!readListItem(in, item)) return false;
      entry.items.push_back(item);
    }
    out.characters.push_back(std::move(entry));
  }
  return true;
}

// Each pair takes 8 bytes, so a count of 3 needs a body of 28 bytes with the count itself. A
// larger count than the body holds fails at the first missing field.
bool readCharacterOk(cBodyReader& in, cCharacterOkMessage& out) {
  uint32_t count = 0;
  if (!in.u32(count)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    int32_t slot = 0, suid = 0;
    if (!in.i32(slot) || !in.i32(suid)) return false;
    out.items.emplace_back(slot, suid);
  }
  return true;
}

void net_characterlist(const uint8_t* body, uint32_t size, uint32_t) {
  cBodyReader in(body, size);
  cCharacterListMessage list;
  // Leaves before any state is touched, so a body that ends early keeps the characters already
  // listed.
  if (!readCharacterList(in, list)) return logBadBody("net_characterlist", size);
  cThisPlatform::log(kBlack, "bağlantı kuruldu");
  kGame.mPrivilegeLevel = list.privilege;
  // Cleared for a fresh list; net_characterok sets it to 1 once a new character has joined.
  kModuleCharsel.mReady = 0;
  cThisPlatform::log(kBlack, "karakter listesi alınıyor... (karakter sayisi: %d)",
                     static_cast<int>(list.count));
  // A second list replaces the first: the old characters must not stay listed behind the new ones.
  kModuleCharsel.clearCharacters();
  // Walks by index so the warning can tell how many entries are left: with 12 entries and the stop
  // at k = 8, that is 12 - 8 - 1 = 3.
  for (size_t k = 0; k < list.characters.size(); ++k) {
    const cListedCharacter& entry = list.characters[k];
    // A full list makes no more models: a long list costs a look at each entry, not a model.
    if (kModuleCharsel.mCharacters.size() >= cModuleCharsel::kMaxCharacters) {
      cThisPlatform::log(kLogWarning,
                         "net_characterlist: the list holds %d characters; '%s' is not shown, "
                         "nor the %u after it",
                         static_cast<int>(cModuleCharsel::kMaxCharacters), entry.name.c_str(),
                         static_cast<unsigned>(list.characters.size() - k - 1));
      break;
    }
    // Must come before makeCharacter, which indexes the class table with this id. Only this entry
    // is lost; the next ones are still tried.
    if (entry.classId >= static_cast<uint32_t>(cGame::kClassCount)) {
      cThisPlatform::log(kLogWarning,
                         "net_characterlist: '%s' has class %u, outside the class table; skipped",
                         entry.name.c_str(), entry.classId);
      continue;
    }
    // A bad zone costs the character nothing but its place: it is logged here and replaced by zone
    // 0 below.
    if (entry.zone >= static_cast<uint32_t>(cGame::kZoneCount))
      cThisPlatform::log(kLogWarning, "net_characterlist: '%s' stands in zone %u, outside the registry",
                         entry.name.c_str(), entry.zone);
    cEntity* entity = makeCharacter(entry);
    if (!entity) {
      cThisPlatform::log(kLogWarning, "net_characterlist: class %u of '%s' has no character model",
                         entry.classId, entry.name.c_str());
      return;
    }
    const int zone = entry.zone < static_cast<uint32_t>(cGame::kZoneCount) ? static_cast<int>(entry.zone) : 0;
    // When addCharacter refuses the entity, it still belongs to this function and has to be
    // destroyed here.
    if (!kModuleCharsel.addCharacter(entity, zone)) destroyCharacter(entity);
  }
  kGame.switchGameModule("charsel");
}

// Creation is entered from the selection screen's own button; the server's request is only noted, in the
// client's own words.
void net_gotochargen(const uint8_t*, uint32_t, uint32_t) {
  cThisPlatform::log(kBlack, "TODO: go to module CHARGEN");
}

// Turns the creation preview into a listed character. The entity and its items exist already; the
// body only brings the suid for each slot.
void net_characterok(const uint8_t* body, uint32_t size, uint32_t) {
  cBodyReader in(body, size);
  cCharacterOkMessage ok;
  if (!readCharacterOk(in, ok)) return logBadBody("net_characterok", size);
  // From here on this function holds the preview, so each way out must either list it or destroy
  // it.
  cEntity* created = kModuleChargen.takePreview();
  if (!created) {
    cThisPlatform::log(kLogWarning, "CHARACTEROK: no character is being created");
    return;
  }
  // A new character is listed in zone 0, as the body carries no zone. If the list is full, the
  // module is not switched.
  if (!kModuleCharsel.addCharacter(created, 0)) {
    cThisPlatform::log(kLogWarning, "CHARACTEROK: the list is full; '%s' is not shown",
                       created->mName.c_str());
    destroyCharacter(created);
    return;
  }
  // A slot without an item is only logged, so the remaining pairs still get their suids.
  for (const auto& [slot, suid] : ok.items) {
    if (cItem* item = findItemBySlot(created, slot))
      item->mSuid = suid;
    else
      cThisPlatform::log(kLogNetTrace, "CHARACTEROK: item at slot %d not found (suid=%d)", slot, suid);
  }
  kModuleCharsel.mReady = 1;
  kGame.switchGameModule("charsel");
}

void net_namerefused(const uint8_t* body, uint32_t size, uint32_t) {
  cBodyReader in(body, size);
  uint32_t code = 0;
  if (!in.u32(code)) return logBadBody("net_namerefused", size);
  // Code 0 tells the player that the name cannot be used and to pick another; any other code
  // reports an unauthorised action. The text goes in as an argument to a fixed format.
  kModuleStartup.showMessage(
      true, nullptr, 0, nullptr, 0, L"%ls",
      code != 0 ? L"Yetkisiz işlem !!!" : L"Bu isim kullanılamaz, lütfen farklı bir isim seçin.");
  kModuleChargen.showCreateButtons();
}
