// World and entity command handlers: entering the world and zones, entities entering and
// leaving the area of interest, movement, flags, descriptive texts, the game clock, treasure boxes.
// Task handlers run on the main thread from the task queue with a copy of the body.
// The inline ones run inside the dispatcher and return their body length.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/protocol/body_reader.h"
#include "game/sky_state.h"
#include "scene/world/zone_map.h"

class cEntity;
class cModel;

void net_enteraoi(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_move(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_position(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_halt(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_heading(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_animation(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_setentityflags(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_setentityflagsa(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_setentityflagsb(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_entityinfo(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_findentity(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_gametime(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_spawntb(const uint8_t* body, uint32_t size, uint32_t sequence);
void net_unspawntb(const uint8_t* body, uint32_t size, uint32_t sequence);

// 'epch': the player enters the world; 461 bytes.
uint32_t net_enterworld(const uint8_t* body);
// 'usqh': an entity leaves the area of interest; 4 bytes. The removal is queued behind the commands before
// it, so an entity spawned earlier in the same pass is gone afterwards too.
uint32_t net_unspawncharacter(const uint8_t* body);
// 'wdlv': the player moves to another zone; 20 bytes.
uint32_t net_changezone(const uint8_t* body);

// A class of the game's class table made an entity of the scene with that server id: its body from the
// class's model, its class record applied, its root and body in the scene. Null (and a log line) for a
// class id outside the table, a class without a record or without a usable model.
cEntity* spawnClassEntity(uint32_t classId, uint32_t entityId, const std::string& name);

// ---- the bodies, read by pure functions (fields in wire order; false when the body ends early)

inline constexpr uint32_t kEntityNameBytes = 63;
inline constexpr uint32_t kEntityTextBytes = 51;

struct cEnterAoiMessage {
  uint32_t mEntityId = 0;
  uint32_t mClassId = 0;
  uint16_t mTravelTime = 0;
  uint32_t mAnimation = 0;
  cGroundPosition mStart{};
  cGroundPosition mTarget{};
  std::string mName;  // at most kEntityNameBytes
  uint32_t mGuildWord = 0;
  uint8_t mGuildByte = 0;
  std::string mTitle;       // the guild name, at most kEntityTextBytes
  std::string mSecondText;  // at most kEntityTextBytes
};
bool readEnterAoi(cBodyReader& in, cEnterAoiMessage& out);

struct cMoveMessage {
  uint32_t mEntityId = 0;
  cGroundPosition mTarget{};
  uint32_t mDuration = 0;
};
bool readMove(cBodyReader& in, cMoveMessage& out);

// 'plsi' and 'haot'.
struct cPlaceMessage {
  uint32_t mEntityId = 0;
  cGroundPosition mPlace{};
};
bool readPlace(cBodyReader& in, cPlaceMessage& out);

struct cHeadingMessage {
  uint32_t mEntityId = 0;
  float mHeading = 0.0f;
};
bool readHeading(cBodyReader& in, cHeadingMessage& out);

// 'knim', 'tghk', 'lfcg' and 'afln': an entity and one word; the flag commands' words sit at different
// offsets.
struct cEntityWordMessage {
  uint32_t mEntityId = 0;
  uint32_t mWord = 0;
};
bool readEntityWord(cBodyReader& in, uint32_t wordOffset, uint32_t bodySize, cEntityWordMessage& out);

struct cEntityInfoMessage {
  uint32_t mEntityId = 0;
  uint32_t mGuildWord = 0;
  uint8_t mGuildByte = 0;
  std::string mTitle;
  std::string mSecondText;
};
bool readEntityInfo(cBodyReader& in, cEntityInfoMessage& out);

struct cGameTimeMessage {
  cSkyState mSky;
  float mHour = 0.0f;
};
bool readGameTime(cBodyReader& in, cGameTimeMessage& out);

struct cChangeZoneMessage {
  uint32_t mZone = 0;
  float mX = 0.0f, mY = 0.0f, mZ = 0.0f, mW = 0.0f;
};
bool readChangeZone(cBodyReader& in, cChangeZoneMessage& out);

struct cSpawnBoxMessage {
  uint32_t mBoxId = 0;
  cGroundPosition mPlace{};
};
bool readSpawnBox(cBodyReader& in, cSpawnBoxMessage& out);

// ---- the game clock

// The scene's day-night blend at the hour: 1 at night, 0 by day, half-range ramps between 3 and 4 and
// between 23 and 24.
float dayNightBlend(float hour);
// "%d:%.2d": the whole hour and the minutes (at most 59).
std::string clockText(float hour);
// The game time's clock text, which the game loop's HUD shows.
extern std::string gClockText;

// ---- treasure boxes

struct cTreasureBox {
  uint32_t mId = 0;
  cModel* mNode = nullptr;
};
// The boxes lying in the world, in spawn order; their nodes are owned by the scene while listed.
extern std::vector<cTreasureBox> kTreasureBoxes;
// The item class whose model every box shows.
inline constexpr const char* kTreasureBoxMeshId = "ID_ITEM_BOX";
