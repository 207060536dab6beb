// The world and entity command handlers: the player's entry into the world and into another zone, entities
// entering and leaving the area of interest, their movement, place, heading, animation, flags and texts,
// the game clock and the treasure boxes on the ground. Every body is read by its pure reader first; a body
// that does not read, a coordinate that is not finite or an index outside its table is logged and skipped.
#include "game/handlers/world_handlers.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/little_endian.h"
#include "core/platform.h"
#include "game/game.h"
#include "game/handlers/character_handlers.h"
#include "game/modules/module_gameloop.h"
#include "game/protocol/commands.h"
#include "gamewindows/character/character_window.h"
#include "gamewindows/items/equipment.h"
#include "gamewindows/items/item_database.h"
#include "gamewindows/items/item_manager.h"
#include "net/network_manager.h"
#include "scene/actors/entity.h"
#include "scene/graph/model.h"
#include "scene/render/scene_manager.h"
#include "zenthara_settings.h"

namespace {

constexpr int kEnterWorldAnimation = 27;
constexpr uint32_t kSkyTransitionMs = 1600;
constexpr float kHoursPerDay = 24.0f;

// ---- reading

bool readGround(cBodyReader& in, cGroundPosition& out) {
  // The wire carries x, z and w but no height, so the ground position takes 12 bytes; onGround
  // finds the height later from the terrain.
  return in.f32(out.x) && in.f32(out.z) && in.f32(out.w);
}

// A counted text of n bytes kept to at most `keep` of them (the rest is read past).
bool readCut(cBodyReader& in, uint32_t count, uint32_t keep, std::string& out) {
  // A count larger than what is left never reaches the copy below: it is handed to skip, whose
  // result is returned, and out keeps its old text.
  if (count > in.remaining()) return in.skip(count);
  const char* text = reinterpret_cast<const char*>(in.current());
  // The length is given explicitly because the text in the body is not expected to end in a zero.
  // With a count of 200 and a keep of 64, 64 bytes are stored while the reader still moves on by
  // 200, so the next field is read from its right place.
  out.assign(text, std::min(count, keep));
  return in.skip(count);
}

bool readByteCountedText(cBodyReader& in, std::string& out) {
  uint8_t length = 0;
  // A one-byte count limits the text to 255 bytes on the wire, before the cut to kEntityTextBytes.
  // A count of 0 gives an empty text.
  return in.u8(length) && readCut(in, length, kEntityTextBytes, out);
}

bool finite(const cGroundPosition& p) {
  return std::isfinite(p.x) && std::isfinite(p.z) && std::isfinite(p.w);
}

// The null test comes first, so a failed lookup is not taken for the player while mPlayer itself
// is still null.
bool isPlayer(const cEntity* entity) { return entity && entity == kGame.mPlayer; }

// ---- movement

cVector4 onGround(const cGroundPosition& p) {
  // The height call has to run before the vector is built, since x, z and w are taken from what
  // the call leaves in them and not from p directly.
  float x = 0, z = 0, w = 0;
  const float y = getTerrainHeight(p, x, z, w);
  return {x, y, z, w};
}

// Returns null for an unknown id, so the caller must test the result. A null `missing` makes the
// lookup silent.
cEntity* findOrLog(uint32_t id, const char* missing) {
  cEntity* entity = kSceneManager.findEntity(id);
  if (!entity && missing) cThisPlatform::log(kLogNetTrace, "%s", missing);
  return entity;
}

// ---- the player's record

float recordF32(size_t offset) { return readF32(kGame.mPlayerRecord + offset); }

void sendEmpty(CommandId command) { sendGameCommand(nullptr, 0, command); }

// The index is unsigned, so the one comparison covers the whole range: a wire value meant as -1
// becomes a huge number and is refused.
bool validZone(uint32_t zone) { return zone < static_cast<uint32_t>(cGame::kZoneCount); }

// Runs later from the task queue, where net_unspawncharacter puts it. The entity is looked up by
// id only now, so one that has gone in the meantime is simply not found.
void unspawnTask(const uint8_t* body, uint32_t size, uint32_t) {
  cBodyReader in(body, size);
  uint32_t id = 0;
  if (!in.u32(id)) return logBadBody("net_unspawncharacter", size);
  cEntity* entity = kSceneManager.findEntity(id);
  if (!entity) return;
  // The local player's entity stays: every frame uses it.
  if (isPlayer(entity)) {
    cThisPlatform::log(kLogWarning, "UNSPAWN: the player's own entity %u stays", id);
    return;
  }
  // The game is told to forget the entity while the pointer is still valid; after the delete
  // below, a pointer left in kGame would dangle.
  kGame.forgetEntity(entity);
  // The entity is deleted only when removeEntity returned true. If the removal throws, the flag is
  // still false and the object is left alone, as the scene may still refer to it.
  bool held = false;
  try {
    held = kSceneManager.removeEntity(entity);
    if (held) delete entity;
  } catch (...) {
    cThisPlatform::log(kLogNetTrace,
                       "Exception at : net_unspawncharacter - > kSceneManager.removeEntity(ent)");
  }
}

void logBadSpawn(const std::string& className) {
  char text[512];
  // A class name too long for the buffer is cut by snprintf, not written past its end.
  std::snprintf(text, sizeof text,
                "%s yüklenemedi. Lütfen %s Destek sayfası üzerinden Oyun Hatası olarak bildirin.",
                className.c_str(), settings::kSupportHost);
  cThisPlatform::log(kLogError, "%s", text);
}

}  // namespace

// ---- readers

bool readEnterAoi(cBodyReader& in, cEnterAoiMessage& out) {
  uint32_t nameLength = 0;
  // The reads joined by commas do not stop at a failure; the answer comes from the tested reads
  // further down. Their order is the wire order and must not change.
  in.u32(out.mEntityId), in.u32(out.mClassId), in.u16(out.mTravelTime), in.u32(out.mAnimation);
  readGround(in, out.mStart), readGround(in, out.mTarget), in.skip(4);
  // The name has a four-byte count, unlike the two later texts with their one-byte counts, so it
  // goes through readCut directly.
  if (!in.u32(nameLength) || !readCut(in, nameLength, kEntityNameBytes, out.mName)) return false;
  in.u32(out.mGuildWord), in.u8(out.mGuildByte);
  return readByteCountedText(in, out.mTitle) && readByteCountedText(in, out.mSecondText);
}

bool readMove(cBodyReader& in, cMoveMessage& out) {
  // The id fills bytes 0 to 3, the next 12 are passed over, the target starts at 16 and the
  // duration at 28, which makes a body of 32 bytes.
  in.u32(out.mEntityId), in.skip(12), readGround(in, out.mTarget);
  return in.u32(out.mDuration);
}

bool readPlace(cBodyReader& in, cPlaceMessage& out) {
  return in.u32(out.mEntityId) && readGround(in, out.mPlace);
}

bool readHeading(cBodyReader& in, cHeadingMessage& out) {
  return in.u32(out.mEntityId) && in.skip(4) && in.f32(out.mHeading);
}

bool readEntityWord(cBodyReader& in, uint32_t wordOffset, uint32_t bodySize, cEntityWordMessage& out) {
  // wordOffset counts from the start of the body and must be at least 4, and bodySize at least
  // wordOffset + 4, or the unsigned subtractions wrap to huge skips. For offset 4 in a 12-byte
  // body, nothing is skipped before the word and 4 bytes after it; for offset 8, 4 before and none
  // after.
  if (!in.u32(out.mEntityId) || !in.skip(wordOffset - 4) || !in.u32(out.mWord)) return false;
  return in.skip(bodySize - wordOffset - 4);
}

bool readEntityInfo(cBodyReader& in, cEntityInfoMessage& out) {
  // These are the same five fields, after the id, that end an enter-area body, without the place
  // and the name.
  in.u32(out.mEntityId), in.u32(out.mGuildWord), in.u8(out.mGuildByte);
  return readByteCountedText(in, out.mTitle) && readByteCountedText(in, out.mSecondText);
}

bool readGameTime(cBodyReader& in, cGameTimeMessage& out) {
  in.skip(4);
  // Each colour is three bytes, copied in the order in which mColours holds them; the hour comes
  // last, after all the sky values.
  for (auto& colour : out.mSky.mColours) in.bytes(colour, 3);
  in.u8(out.mSky.mLightSetStrength), in.f32(out.mSky.mFogStart), in.f32(out.mSky.mViewDistance);
  in.u8(out.mSky.mGlowStrength);
  return in.f32(out.mHour);
}

bool readChangeZone(cBodyReader& in, cChangeZoneMessage& out) {
  // Five four-byte fields, 20 bytes in all. Unlike the ground positions, this place brings its own
  // height.
  return in.u32(out.mZone) && in.f32(out.mX) && in.f32(out.mY) && in.f32(out.mZ) && in.f32(out.mW);
}

bool readSpawnBox(cBodyReader& in, cSpawnBoxMessage& out) {
  // The height sent for the box is read only to reach z and w behind it; net_spawntb takes the
  // height from the terrain instead.
  float unusedY = 0;
  return in.u32(out.mBoxId) && in.f32(out.mPlace.x) && in.f32(unusedY) && in.f32(out.mPlace.z) &&
         in.f32(out.mPlace.w);
}

// ---- the game clock

float dayNightBlend(float h) {
  // The two tests settle the whole night and the whole day first, so the third line is reached for
  // hours between 3 and 4 and the last for hours between 23 and 24. An hour of 3.5 gives 1 - 0.5 *
  // 0.5 = 0.75, and 23.5 gives 0.25.
  if (h >= 24.0f || h <= 3.0f) return 1.0f;
  if (h >= 4.0f && h <= 23.0f) return 0.0f;
  if (h < 4.0f) return 1.0f - (h - 3.0f) * 0.5f;
  return (h - 23.0f) * 0.5f;
}

// The lower test is written as a negated comparison so that a value that is not a number fails it
// too and becomes 0:00, as a negative hour does.
std::string clockText(float h) {
  // A day has 24 hours; anything else would overflow the whole hour.
  if (!(h >= 0.0f)) h = 0.0f;
  if (h > kHoursPerDay) h = kHoursPerDay;
  const float hour = std::floor(h);
  // The fraction of the hour is scaled to 60 and cut down, not rounded: 13.75 gives "13:45" and
  // 9.0625 gives 3.75, shown as "9:03". The full 24 has no fraction and gives "24:00".
  const int minutes = std::min(59, static_cast<int>(std::fmod(h, 1.0f) * 60.0f));
  char text[32];
  std::snprintf(text, sizeof text, "%d:%.2d", static_cast<int>(hour), std::max(0, minutes));
  return text;
}

// ---- spawning

cEntity* spawnClassEntity(uint32_t classId, uint32_t entityId, const std::string& name) {
  // An id outside the name table yields no name, and neither it nor an empty name is looked up at
  // all; both end in the missing-record branch. Every failure here returns null, so callers must
  // test for it.
  const std::string* className =
      classId < static_cast<uint32_t>(cGame::kClassCount) ? &kGame.mClassNames[classId][0] : nullptr;
  const cItem* record = nullptr;
  if (className && !className->empty()) {
    const uint32_t key = cThisPlatform::stringCrc(className->c_str());
    // Ids from 8 up are looked up by class id first and fall back to the checksum of the class
    // name; lower ids go by the checksum alone.
    if (classId >= 8) record = kItemDatabase.findGenerateableClsByClassId(static_cast<int32_t>(classId));
    if (!record) record = kItemDatabase.findGenerateableWithModelID(key);
  }
  if (!record) {
    cThisPlatform::log(kLogWarning, "taban sınıf %d bulunamadı", static_cast<int>(classId));
    return nullptr;
  }
  cModel* model = record->mModel;
  if (!model) {
    cThisPlatform::log(kLogWarning, "sınıf %d(%s)'ye ait grafik nesnesi bulunamadı",
                       static_cast<int>(classId), record->mName.c_str());
    return nullptr;
  }
  // A body without its skeleton template cannot be built; the spawn is skipped with the notice's text.
  if (model->mChildren.empty() || !model->mChildren[0]) {
    logBadSpawn(record->mName);
    return nullptr;
  }
  // An entity sent without a name is shown under its class record's name.
  const std::string& shown = name.empty() ? record->mName : name;
  // The entity is created at the origin and is not placed here: the caller does that, as
  // net_enteraoi does with enterArea.
  cEntity* entity = kSceneManager.createEntity(model->mChildren[0], model, {0.0f, 0.0f, 0.0f}, shown.c_str(),
                                               static_cast<int>(classId));
  applyClassRecord(entity, record);
  entity->enterScene(entityId);
  // A character wears its default body until the scene dresses it; any other body is drawn as its class
  // made it, its buffers built now.
  if (entity->mTypeCode < 8) {
    kItemManager.applyDefaultBody(entity);
  } else if (cModel* body = entity->mBodyModel) {
    body->regenerateHardwareBuffers(false);
    body->uploadBuffers(0);
  }
  kItemManager.applyDiffuseTexture(entity);
  return entity;
}

// ---- task handlers

void net_enteraoi(const uint8_t* body, uint32_t size, uint32_t) {
  cBodyReader in(body, size);
  cEnterAoiMessage m;
  if (!readEnterAoi(in, m)) return logBadBody("net_enteraoi", size);
  if (!finite(m.mStart) || !finite(m.mTarget)) return logBadBody("net_enteraoi", size);
  // A repeated entry does not create a second entity under the same id. It restarts the clocks and
  // renews the texts; the start, target and animation of the message are not applied.
  if (cEntity* known = kSceneManager.findEntity(m.mEntityId)) {
    known->restartClocks(m.mTravelTime);
    cThisPlatform::log(kLogNetTrace, "ENTERAOI: entity %d(%s) already exists", static_cast<int>(m.mEntityId),
                       m.mName.c_str());
    known->setTexts(m.mGuildWord, m.mGuildByte, m.mTitle, m.mSecondText);
    return;
  }
  // The room test comes after the lookup, so a full scene still takes updates for entities it
  // already has. A new one is dropped here before anything is built.
  if (!kSceneManager.hasRoomForEntity()) return;
  cEntity* entity = spawnClassEntity(m.mClassId, m.mEntityId, m.mName);
  if (!entity) {
    cThisPlatform::log(kLogError, "ENTERAOI: can not generate an entity of class %d",
                       static_cast<int>(m.mClassId));
    return;
  }
  entity->enterArea(onGround(m.mStart), onGround(m.mTarget), m.mTravelTime, m.mAnimation);
  entity->setTexts(m.mGuildWord, m.mGuildByte, m.mTitle, m.mSecondText);
}

void net_move(const uint8_t* body, uint32_t size, uint32_t) {
  cBodyReader in(body, size);
  cMoveMessage m;
  if (!readMove(in, m) || !finite(m.mTarget)) return logBadBody("net_move", size);
  if (cEntity* entity = kSceneManager.findEntity(m.mEntityId))
    entity->walkTo(onGround(m.mTarget), m.mDuration);
}

void net_position(const uint8_t* body, uint32_t size, uint32_t) {
  cBodyReader in(body, size);
  cPlaceMessage m;
  if (!readPlace(in, m) || !finite(m.mPlace)) return logBadBody("net_position", size);
  if (cEntity* entity = findOrLog(m.mEntityId, "POSITION: unkown entity"))
    entity->standAt(onGround(m.mPlace));
}

void net_halt(const uint8_t* body, uint32_t size, uint32_t) {
  cBodyReader in(body, size);
  cPlaceMessage m;
  if (!readPlace(in, m) || !finite(m.mPlace)) return logBadBody("net_halt", size);
  cEntity* entity = kSceneManager.findEntity(m.mEntityId);
  if (!entity) return;
  // The stop is applied first for any entity. Only the local player then goes on to its next
  // queued waypoint, so a halt from the server does not end a path that still has points left.
  entity->standAt(onGround(m.mPlace));
  if (!isPlayer(entity)) return;
  const auto next = entity->nextQueuedWayPoint();
  if (!next) return;
  const auto [x, z] = *next;
  // A waypoint holds only x and z, so the height is asked of the zone map. The callback may be
  // unset, and then the player just stands.
  if (kModuleGameLoop.mMoveTo) kModuleGameLoop.mMoveTo(x, kSceneManager.mZoneMap->getHeight(x, z), z);
}

void net_heading(const uint8_t* body, uint32_t size, uint32_t) {
  cBodyReader in(body, size);
  cHeadingMessage m;
  if (!readHeading(in, m) || !std::isfinite(m.mHeading)) return logBadBody("net_heading", size);
  if (cEntity* entity = findOrLog(m.mEntityId, "HEADING: unkown entity")) entity->turnTo(m.mHeading);
}

void net_animation(const uint8_t* body, uint32_t size, uint32_t) {
  cBodyReader in(body, size);
  cEntityWordMessage m;
  if (!readEntityWord(in, 4, 8, m)) return logBadBody("net_animation", size);
  if (cEntity* entity = kSceneManager.findEntity(m.mEntityId))
    entity->setAnimation(static_cast<int>(m.mWord));
}

namespace {

// Shared body of the three flag commands, which differ in where the flag word lies, how long the
// body is and whether the windows are refreshed. The refresh follows for any entity found, not
// just the player.
void setFlags(const uint8_t* body, uint32_t size, const char* handler, uint32_t wordOffset, uint32_t bodySize,
              bool refresh) {
  cBodyReader in(body, size);
  cEntityWordMessage m;
  if (!readEntityWord(in, wordOffset, bodySize, m)) return logBadBody(handler, size);
  cEntity* entity = kSceneManager.findEntity(m.mEntityId);
  if (!entity) return;
  entity->setFlags(m.mWord);
  if (refresh) kItemManager.refreshMoneyAndCharacter();
}

}  // namespace

void net_setentityflags(const uint8_t* body, uint32_t size, uint32_t) {
  setFlags(body, size, "net_setentityflags", 4, 8, false);
}
void net_setentityflagsa(const uint8_t* body, uint32_t size, uint32_t) {
  // The word follows the id directly, and the last 4 of the 12 bytes are passed over.
  setFlags(body, size, "net_setentityflagsa", 4, 12, true);
}
void net_setentityflagsb(const uint8_t* body, uint32_t size, uint32_t) {
  // Here the 4 bytes after the id are passed over and the flag word is the last field.
  setFlags(body, size, "net_setentityflagsb", 8, 12, true);
}

void net_entityinfo(const uint8_t* body, uint32_t size, uint32_t) {
  cBodyReader in(body, size);
  cEntityInfoMessage m;
  if (!readEntityInfo(in, m)) return logBadBody("net_entityinfo", size);
  cEntity* entity = kSceneManager.findEntity(m.mEntityId);
  if (!entity) return;
  // The word is unsigned on the wire: any word but 0 is a guild.
  const bool joinedGuild = isPlayer(entity) && entity->mInfoWord == 0 && m.mGuildWord != 0;
  // joinedGuild has to be worked out before this call, because it compares the entity's old word
  // with the new one that is handed over here.
  entity->setTexts(m.mGuildWord, m.mGuildByte, m.mTitle, m.mSecondText);
  if (joinedGuild) kCharacterWindow.show(true);
}

void net_findentity(const uint8_t* body, uint32_t size, uint32_t) {
  cBodyReader in(body, size);
  uint32_t id = 0;
  if (!in.u32(id)) return logBadBody("net_findentity", size);
  (void)kSceneManager.findEntity(id);
}

void net_gametime(const uint8_t* body, uint32_t size, uint32_t) {
  cBodyReader in(body, size);
  cGameTimeMessage m;
  // An hour outside the day is no time of day.
  if (!readGameTime(in, m) || !(m.mHour >= 0.0f && m.mHour <= kHoursPerDay))
    return logBadBody("net_gametime", size);
  // The range test above is written so that an hour that is not a number fails it as well; the
  // blend and the clock text are therefore made from an hour between 0 and 24.
  kSceneManager.mDayNightBlend = dayNightBlend(m.mHour);
  gClockText = clockText(m.mHour);
  if (kModuleGameLoop.mStartSkyTransition) kModuleGameLoop.mStartSkyTransition(m.mSky, kSkyTransitionMs);
}

void net_spawntb(const uint8_t* body, uint32_t size, uint32_t) {
  cBodyReader in(body, size);
  cSpawnBoxMessage m;
  if (!readSpawnBox(in, m) || !finite(m.mPlace)) return logBadBody("net_spawntb", size);
  // Box ids must stay unique in the list: net_unspawntb removes the first match only, so a second
  // box with the same id would stay behind.
  if (std::any_of(kTreasureBoxes.begin(), kTreasureBoxes.end(),
                  [&m](const cTreasureBox& box) { return box.mId == m.mBoxId; })) {
    cThisPlatform::log(kLogWarning, "SPAWNTB: box %u lies already", m.mBoxId);
    return;
  }
  const cItem* record =
      kItemDatabase.findGenerateableWithModelID(cThisPlatform::stringCrc(kTreasureBoxMeshId));
  if (!record) {
    cThisPlatform::log(kLogNetTrace, "SPAWNTB: can not generate entity!");
    return;
  }
  // A node without a mesh to share would draw nothing and could not be picked.
  if (!record->mModel) {
    cThisPlatform::log(kLogWarning, "cannot find ITEM_BOX scene model");
    return;
  }
  // The node is created only after every early return, so none of them has to free it. The scene
  // and kTreasureBoxes then hold the same pointer, and net_unspawntb deletes it.
  auto* node = new cModel;
  node->setMeshSource(record->mModel);
  const cVector4 at = onGround(m.mPlace);
  node->setPosition(at.a, at.b, at.c, at.d);
  // The node carries the box id, which ties it to its entry in kTreasureBoxes.
  node->mNodeId = static_cast<int>(m.mBoxId);
  node->mDynamic = 0;
  node->mOcclusionCandidate = 1;
  node->mHilite = 0;
  node->mTreasureBox = 1;
  kSceneManager.addModel(node);
  kTreasureBoxes.push_back({m.mBoxId, node});
}

void net_unspawntb(const uint8_t* body, uint32_t size, uint32_t) {
  cBodyReader in(body, size);
  uint32_t id = 0;
  if (!in.u32(id)) return logBadBody("net_unspawntb", size);
  auto found = std::find_if(kTreasureBoxes.begin(), kTreasureBoxes.end(),
                            [id](const cTreasureBox& box) { return box.mId == id; });
  if (found == kTreasureBoxes.end()) return;
  // The pointer is copied out before the erase, which makes the iterator invalid.
  cModel* node = found->mNode;
  kTreasureBoxes.erase(found);
  try {
    kSceneManager.removeModel(node);
  } catch (...) {
    cThisPlatform::log(kLogNetTrace, "Exception: Treasure box unspawn.");
  }
  // The callback gets the id, not the node, and runs when the box has already left the list but
  // before its node is deleted.
  if (kModuleGameLoop.mTreasureBoxRemoved) kModuleGameLoop.mTreasureBoxRemoved(id);
  delete node;
}

// ---- inline handlers

uint32_t net_enterworld(const uint8_t* body) {
  // No size is passed in, so the caller must have the whole body at hand before calling: the fixed
  // offsets below are read without a check.
  kGame.mOwnServerId = readU32(body);
  // The record is copied before anything else uses it, since the server id at 0, the place from 4
  // on and the zone at 24 are all read from the copy.
  std::memcpy(kGame.mPlayerRecord, body + 4, cGame::kCharacterRecordBytes);
  cEntity* player = kGame.mPlayer;
  if (player) {
    player->setServerId(readU32(kGame.mPlayerRecord));
    player->setFlags(readU32(body + 177));
  }
  // The character windows' part: the new-character flag at 176, the quickbar layout at 181.
  enterWorldWindows(body[176] != 0, body + 181);

  // The zone is entered before the height is asked of mZoneMap further down; in the other order
  // the height could come from a map that does not belong to this zone. An invalid index is logged
  // and the entry goes on without a zone change.
  const uint32_t zone = readU32(kGame.mPlayerRecord + 24);
  if (validZone(zone))
    kGame.enterZone(static_cast<int>(zone));
  else
    cThisPlatform::log(kLogWarning, "ENTERWORLD: zone index %u is outside the zone table", zone);

  float x = recordF32(4), z = recordF32(12), w = recordF32(16);
  // One bad value discards the whole place, not just that coordinate, so the player does not end
  // up at a mix of sent and default values.
  if (!std::isfinite(x) || !std::isfinite(z) || !std::isfinite(w)) {
    cThisPlatform::log(kLogWarning, "ENTERWORLD: the player's place is not a number; the origin is taken");
    x = z = 0.0f;
    w = 1.0f;
  }
  const float y = kSceneManager.mZoneMap->getHeight(x, z);
  // The height from the map replaces the one in the record, between x at 4 and z at 12. The cast
  // keeps the float's bits, because writeU32 stores an integer.
  writeU32(kGame.mPlayerRecord + 8, std::bit_cast<uint32_t>(y));
  if (player) player->enterWorldAt({x, y, z, w}, kEnterWorldAnimation);
  kSceneManager.mCamera.prepareToRender(1);
  // The server is told only now, with the zone entered, the player placed and the camera prepared.
  sendEmpty(DI_CCMD_WORLDLOADED);
  if (player) kGame.createPortraitFrame(player);
  return 461;
}

uint32_t net_unspawncharacter(const uint8_t* body) {
  // Only the removal is deferred. The queue gets the 4 bytes of the id, which is all that
  // unspawnTask reads.
  kTaskQueue.addTask(unspawnTask, body, 4);
  return 4;
}

uint32_t net_changezone(const uint8_t* body) {
  // The reader is given exactly the 20 bytes that the five fields need, so the result of
  // readChangeZone is not tested; only the values are.
  cBodyReader in(body, 20);
  cChangeZoneMessage m;
  readChangeZone(in, m);
  // All checks come before the first change, so a refused message leaves the trade, the group and
  // the player's place as they were. Both paths return 20.
  if (!validZone(m.mZone) || !std::isfinite(m.mX) || !std::isfinite(m.mY) || !std::isfinite(m.mZ) ||
      !std::isfinite(m.mW)) {
    cThisPlatform::log(kLogWarning, "CHANGEZONE: zone %u or its place is not valid; the zone stays", m.mZone);
    return 20;
  }
  kModuleGameLoop.cancelTrade();
  kGame.removeGroupMember(kGame.mPlayer);
  if (cEntity* player = kGame.mPlayer) {
    // The player can be placed before the new zone is entered because the message brings the
    // height itself; net_enterworld has to enter the zone first to ask the map for it. The camera
    // is prepared after the update, from the new place.
    player->placeAt({m.mX, m.mY, m.mZ, m.mW});
    player->update();
    kSceneManager.mCamera.prepareToRender(1);
  }
  kGame.enterZone(static_cast<int>(m.mZone));
  // Sent after enterZone has returned, so the server does not hear of a loaded zone while the old
  // one is still in use.
  sendEmpty(DI_CCMD_ZONELOADED);
  return 20;
}
