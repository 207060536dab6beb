// The world and entity handlers with bodies from the test server's builders: every reader against its
// layout and its truncations, spawns of players and NPCs (new, known, bad classes, cut names and texts),
// walks and halts on the sample zone, headings, animations, flags, texts, the game clock, the treasure boxes,
// the unspawn's order and the player it keeps, the world entry and the zone change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/program_hooks.h"
#include "game/protocol/commands.h"
#include "gamewindows/character/character_window.h"
#include "gamewindows/items/item_containers.h"
#include "gamewindows/items/item_database.h"
#include "scene/actors/animation_controller.h"
#include "tests/game/handlers/world_fixture.h"

namespace world_test {
namespace {

using namespace servercmd;

// ---- readers: a builder's body reads; every shorter cut of it does not.

struct cReaderCase {
  // Only used to say in a failure which reader it came from.
  const char* name;
  Bytes body;
  // Each reader fills a message type of its own. The function hides that type and throws the
  // message away, so one loop can run them all and look only at success.
  std::function<bool(cBodyReader&)> read;
};

// The names and titles are not empty, so some of the cuts fall inside a text and others between
// its length and its characters.
TEST(WorldReaders, BuilderBodiesReadAndEveryCutFails) {
  cEnterAoi aoi;
  aoi.entity = 5, aoi.classId = 301, aoi.name = "Esnaf", aoi.guildName = "Lonca", aoi.title = "Usta";
  cEntityInfo info;
  info.entity = 9, info.guildName = "ab", info.title = "c";
  cGameTime time;
  time.hour = 12.5f;
  const cReaderCase cases[] = {
      {"ewri", bodyOf(aoi), [](cBodyReader& in) { cEnterAoiMessage m; return readEnterAoi(in, m); }},
      {"mooi", bodyOf(cMove{}), [](cBodyReader& in) { cMoveMessage m; return readMove(in, m); }},
      {"plsi", bodyOf(cPosition{}), [](cBodyReader& in) { cPlaceMessage m; return readPlace(in, m); }},
      {"hyad", bodyOf(cHeading{}), [](cBodyReader& in) { cHeadingMessage m; return readHeading(in, m); }},
      {"tghk", bodyOf(cSetFlags{}), [](cBodyReader& in) { cEntityWordMessage m; return readEntityWord(in, 4, 8, m); }},
      {"lfcg", bodyOf(cSetFlagsA{}),
       [](cBodyReader& in) { cEntityWordMessage m; return readEntityWord(in, 4, 12, m); }},
      {"ginf", bodyOf(info), [](cBodyReader& in) { cEntityInfoMessage m; return readEntityInfo(in, m); }},
      {"fght", bodyOf(time), [](cBodyReader& in) { cGameTimeMessage m; return readGameTime(in, m); }},
      {"wdlv", bodyOf(cChangeZone{}), [](cBodyReader& in) { cChangeZoneMessage m; return readChangeZone(in, m); }},
      {"absp", bodyOf(cSpawnTb{}), [](cBodyReader& in) { cSpawnBoxMessage m; return readSpawnBox(in, m); }},
  };
  for (const cReaderCase& c : cases) {
    cBodyReader whole(c.body.data(), static_cast<uint32_t>(c.body.size()));
    EXPECT_TRUE(c.read(whole)) << c.name;
    // A reader that stopped early would still return true, so the bytes left over are checked as
    // well.
    EXPECT_EQ(whole.remaining(), 0u) << c.name << ": the reader takes the whole layout";
    // Starts at 0, so the empty body is tried too, and ends one byte short of the whole.
    for (size_t cut = 0; cut < c.body.size(); ++cut) {
      // The cut is copied into a buffer of exactly its own size. A read past the end then leaves
      // the allocation, where a sanitizer can see it, and does not find the rest of the original
      // body.
      Bytes shorter(c.body.begin(), c.body.begin() + static_cast<std::ptrdiff_t>(cut));
      cBodyReader in(shorter.data(), static_cast<uint32_t>(cut));
      EXPECT_FALSE(c.read(in)) << c.name << " cut at " << cut;
    }
  }
}

// Fills the fields with values at the ends of their ranges and the texts with more than their
// buffers hold. Cutting a text must not disturb the fields that follow it.
TEST(WorldReaders, EnterAreaFieldsAndCutTexts) {
  cEnterAoi aoi;
  aoi.entity = 0xFFFFFFFF, aoi.classId = 2047, aoi.travelTime = 65535, aoi.animation = 7;
  aoi.x = -3, aoi.z = 4, aoi.w = 1.5f, aoi.targetX = 8, aoi.targetZ = -9, aoi.targetW = 0.5f;
  aoi.name = std::string(200, 'n'), aoi.guildWord = 0x80000001u, aoi.guildByte = 255;
  aoi.guildName = std::string(255, 'g'), aoi.title = "";
  const Bytes body = bodyOf(aoi);
  cBodyReader in(body.data(), static_cast<uint32_t>(body.size()));
  cEnterAoiMessage m;
  ASSERT_TRUE(readEnterAoi(in, m));
  EXPECT_EQ(m.mEntityId, 0xFFFFFFFFu);
  EXPECT_EQ(m.mClassId, 2047u);
  EXPECT_EQ(m.mTravelTime, 65535);
  EXPECT_EQ(m.mAnimation, 7u);
  EXPECT_FLOAT_EQ(m.mStart.w, 1.5f);
  EXPECT_FLOAT_EQ(m.mTarget.z, -9.0f);
  EXPECT_EQ(m.mName, std::string(63, 'n')) << "cut to its 63-byte buffer";
  EXPECT_EQ(m.mGuildWord, 0x80000001u);
  EXPECT_EQ(m.mGuildByte, 255);
  // The names cross over here: the builder's guildName arrives in mTitle, cut to 51 characters,
  // and the builder's title in mSecondText.
  EXPECT_EQ(m.mTitle, std::string(51, 'g'));
  EXPECT_EQ(m.mSecondText, "");
  // A name length that would wrap a 32-bit sum runs past the body: no read.
  Bytes huge = body;
  // Offset 42 holds the length of the name, whose text starts at 46. In 32 bits 46 + 0xFFFFFFF0
  // wraps to 30, which looks as if it were inside the body. The length has to be compared with the
  // bytes that remain.
  writeU32(huge.data() + 42, 0xFFFFFFF0u);
  cBodyReader bad(huge.data(), static_cast<uint32_t>(huge.size()));
  EXPECT_FALSE(readEnterAoi(bad, m));
}

// ---- the game clock

TEST(GameClock, BlendAndClockTextByTheHour) {
  // The hours cover both changes of light. Night fades out between 3 and 4 and returns between 23
  // and 24. The blend is not linear: half an hour in gives 0.75 in the morning and 0.25 in the
  // evening.
  struct {
    float hour, blend;
    const char* clock;
  } const cases[] = {{0.0f, 1.0f, "0:00"},   {3.0f, 1.0f, "3:00"},    {3.5f, 0.75f, "3:30"},
                     {4.0f, 0.0f, "4:00"},   {12.5f, 0.0f, "12:30"},  {7.9999f, 0.0f, "7:59"},
                     {23.0f, 0.0f, "23:00"}, {23.5f, 0.25f, "23:30"}, {24.0f, 1.0f, "24:00"}};
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(dayNightBlend(c.hour), c.blend) << c.hour;
    // Minutes are truncated, so 7.9999 shows 7:59 and not 8:00. Hour 24 is not wrapped to 0.
    EXPECT_EQ(clockText(c.hour), c.clock) << c.hour;
  }
}

class WorldHandlersTest : public WorldTest {};

// The sky callback below captures nothing, so what it receives goes into variables at namespace
// scope for the test to read.
cSkyState gSky;
uint32_t gSkyMs = 0;

TEST_F(WorldHandlersTest, GameTimeDrivesTheDayNightBlendTheClockAndTheSky) {
  // The callback stands in for the sky code. The fixture's TearDown resets it.
  kModuleGameLoop.mStartSkyTransition = [](const cSkyState& sky, uint32_t ms) { gSky = sky, gSkyMs = ms; };
  cGameTime time;
  time.hour = 3.5f, time.fog = {10, 20, 30}, time.lightSet = 4, time.glow = 9, time.fogStart = 100;
  time.viewDistance = 900;
  send(time);
  EXPECT_FLOAT_EQ(kSceneManager.mDayNightBlend, 0.75f);
  EXPECT_EQ(gClockText, "3:30");
  // The 1600 ms come from the handler, as the test sends no such number.
  EXPECT_EQ(gSkyMs, 1600u);
  // The fog is the third colour of the sky state, and 20 is the second part of the {10, 20, 30}
  // sent.
  EXPECT_EQ(gSky.mColours[2][1], 20);
  EXPECT_EQ(gSky.mLightSetStrength, 4);
  EXPECT_EQ(gSky.mGlowStrength, 9);
  EXPECT_FLOAT_EQ(gSky.mViewDistance, 900.0f);
  // An hour that is not a number, or outside the day, leaves the clock.
  for (float hour : {std::nanf(""), -1.0f, 24.5f, 1e30f}) {
    // The remaining fields stay valid, so only the hour can be the cause of the refusal. Both
    // results must still be those of 3:30.
    time.hour = hour;
    send(time);
    EXPECT_FLOAT_EQ(kSceneManager.mDayNightBlend, 0.75f) << hour;
    EXPECT_EQ(gClockText, "3:30") << hour;
  }
  EXPECT_TRUE(mLog.has("net_gametime"));
}

// ---- spawns

TEST_F(WorldHandlersTest, NpcAndPlayerSpawnFromTheirClassesOnTheGround) {
  cEnterAoi npc;
  npc.entity = 500, npc.classId = kShopkeeperClass, npc.x = 6, npc.z = 4, npc.w = 0.5f;
  npc.targetX = 6, npc.targetZ = 4, npc.name = "", npc.guildWord = 3, npc.guildByte = 2;
  npc.guildName = "Esnaflar", npc.title = std::string(80, 't');
  cEnterAoi other;
  other.entity = 600, other.classId = 2, other.x = -4, other.z = 2, other.targetX = -4, other.targetZ = 2;
  other.name = "Ayla";
  // Both spawns travel in one message, so the second also shows that the first was read to its
  // exact end.
  send(npc, other);

  cEntity* shopkeeper = kSceneManager.findEntity(500);
  ASSERT_NE(shopkeeper, nullptr);
  EXPECT_EQ(shopkeeper->mName, "Esnaf Hüsnü") << "an empty name takes the class's";
  EXPECT_EQ(shopkeeper->mTypeCode, 301);
  EXPECT_FLOAT_EQ(shopkeeper->mPosition.a, 6.0f);
  // An entering entity gets its height from the terrain at its x and z.
  EXPECT_FLOAT_EQ(shopkeeper->mPosition.b, kSceneManager.mZoneMap->getTerrainHeight(6, 4));
  // The fourth component of the start holds the heading, taken from w.
  EXPECT_FLOAT_EQ(shopkeeper->mMoveStart.d, 0.5f);
  EXPECT_EQ(shopkeeper->mInfoWord, 3);
  // guildName becomes the entity's title and the builder's title becomes its second text, which is
  // cut from 80 characters to 51.
  EXPECT_EQ(shopkeeper->mTitle, "Esnaflar");
  EXPECT_EQ(shopkeeper->mSecondText, std::string(51, 't'));
  ASSERT_NE(shopkeeper->mBodyModel, nullptr);
  EXPECT_TRUE(kSceneManager.mRoots.contains(shopkeeper->mRootModel));
  // The body model points back to its entity, so whoever finds the model in the scene can get from
  // it to the entity.
  EXPECT_EQ(shopkeeper->mBodyModel->mOwnerEntity, shopkeeper);

  cEntity* ayla = kSceneManager.findEntity(600);
  ASSERT_NE(ayla, nullptr);
  EXPECT_EQ(ayla->mName, "Ayla");
  EXPECT_EQ(ayla->mTypeCode, 2);
  ASSERT_NE(ayla->mBodyModel, nullptr);
}

TEST_F(WorldHandlersTest, AKnownIdOnlyRefreshesItsTravelTimeAndTexts) {
  cEntity* wolf = enter(700, kWolfClass, 10, 10, 2, "Kurt");
  ASSERT_NE(wolf, nullptr);
  // A copy, so that a change of the entity's position cannot change the value it is compared with.
  const cVector4 before = wolf->mPosition;
  // Set to something other than 0 so that the restart of the walk can be seen.
  wolf->mMoveElapsed = 400;
  cEnterAoi again;
  // Class and place differ from the wolf's on purpose. A second spawn or a jump to (50, 50) would
  // show in the checks.
  again.entity = 700, again.classId = kShopkeeperClass, again.travelTime = 1234, again.x = 50, again.z = 50;
  again.name = "Kurt", again.guildName = "Sürü";
  send(again);
  EXPECT_EQ(kSceneManager.findEntity(700), wolf);
  EXPECT_EQ(wolf->mTypeCode, 300) << "no second spawn";
  EXPECT_EQ(wolf->mMoveDuration, 1234u);
  EXPECT_EQ(wolf->mMoveElapsed, 0u);
  EXPECT_FLOAT_EQ(wolf->mPosition.a, before.a) << "the place is not changed";
  EXPECT_EQ(wolf->mTitle, "Sürü");
  EXPECT_TRUE(mLog.contains(kLogNetTrace, "ENTERAOI: entity 700(Kurt) already exists"));
}

TEST_F(WorldHandlersTest, BadClassesAndBadPlacesSpawnNothing) {
  const size_t count = kSceneManager.mEntities.size();
  for (uint32_t classId : {1999u, 2048u, 0xFFFFFFFFu}) {
    cEnterAoi aoi;
    // The low four bits give the ids 815, 800 and 815 again. The repeat is harmless only because
    // the first one spawned nothing, since a known id would merely be refreshed.
    aoi.entity = 800 + (classId & 0xF), aoi.classId = classId, aoi.name = "Hayalet";
    send(aoi);
    // The class is expected as a signed number, so 0xFFFFFFFF appears in the message as -1.
    EXPECT_TRUE(mLog.contains(kLogError, "ENTERAOI: can not generate an entity of class " +
                                              std::to_string(static_cast<int>(classId))))
        << classId;
  }
  EXPECT_TRUE(mLog.contains(kLogWarning, "taban sınıf 2048 bulunamadı"));
  cEnterAoi nowhere;
  // A place that is no number must be refused although the class is good.
  nowhere.entity = 900, nowhere.classId = kShopkeeperClass, nowhere.x = std::nanf("");
  send(nowhere);
  EXPECT_EQ(kSceneManager.mEntities.size(), count);
  // A body shorter than its layout never reaches the handler's spawn.
  Bytes body = bodyOf(cEnterAoi{});
  // Passes a length of 40, which ends before the name's length at offset 42, and calls the handler
  // directly.
  net_enteraoi(body.data(), 40, 0);
  EXPECT_EQ(kSceneManager.mEntities.size(), count);
  EXPECT_TRUE(mLog.has("net_enteraoi"));
}

// A flood of distinct entities stops at the scene's bound with one warning: those made stay, a known one is
// still refreshed, and one that leaves makes room for the next.
TEST_F(WorldHandlersTest, EntitiesPastTheBoundAreRefusedWithOneWarningAndTheOthersStay) {
  // The player is already in the scene and counts towards the bound, so the room left is measured
  // and not assumed.
  const size_t before = kSceneManager.mEntities.size();
  const uint32_t room = static_cast<uint32_t>(cSceneManager::kMaxEntities - before);
  // The ids begin far above the player's 1001. An id already in use would only be refreshed and
  // would leave the count short.
  constexpr uint32_t kFirst = 10000, kPast = 500;
  Bytes flood;
  for (uint32_t i = 0; i < room + kPast; ++i) {
    cEnterAoi aoi;
    aoi.entity = kFirst + i, aoi.classId = kWolfClass, aoi.name = "Kurt" + std::to_string(i);
    append(flood, commandOf(aoi));
  }
  dispatch(flood);
  ASSERT_EQ(kSceneManager.mEntities.size(), cSceneManager::kMaxEntities);
  // Missing entities are counted and checked once, so a fault that affects them all gives one
  // failure and not about a thousand.
  int missing = 0;
  for (uint32_t i = 0; i < room; ++i) {
    const cEntity* made = kSceneManager.findEntity(kFirst + i);
    // The name carries the index, which shows that each id leads to its own entity.
    if (!made || made->mName != "Kurt" + std::to_string(i)) ++missing;
  }
  EXPECT_EQ(missing, 0);
  for (uint32_t i = room; i < room + kPast; ++i)
    ASSERT_EQ(kSceneManager.findEntity(kFirst + i), nullptr) << i;
  // Counts afresh in the log at each call, so it can be used again after the second round.
  const auto warnings = [this] {
    return std::count_if(mLog.lines().begin(), mLog.lines().end(), [](const cLoggedLine& l) {
      return l.text.find("no more are generated") != std::string::npos;
    });
  };
  EXPECT_EQ(warnings(), 1);
  EXPECT_TRUE(mLog.contains(kLogWarning, "the scene already holds 1024 entities: no more are generated"));

  cEnterAoi known;
  known.entity = kFirst, known.classId = kWolfClass, known.travelTime = 4321, known.name = "Kurt0";
  cUnspawnCharacter gone;
  gone.entity = kFirst + 1;
  cEnterAoi next;
  next.entity = kFirst + room, next.classId = kWolfClass, next.name = "Yeni";
  cEnterAoi over;
  over.entity = kFirst + room + 1, over.classId = kWolfClass, over.name = "Fazla";
  // The order matters. The refresh arrives while the scene is full, the unspawn frees one place,
  // the next spawn takes it, and the last finds the scene full again.
  send(known, gone, next, over);
  EXPECT_EQ(kSceneManager.findEntity(kFirst)->mMoveDuration, 4321u);
  ASSERT_NE(kSceneManager.findEntity(kFirst + room), nullptr);
  EXPECT_EQ(kSceneManager.findEntity(kFirst + room + 1), nullptr);
  EXPECT_EQ(kSceneManager.mEntities.size(), cSceneManager::kMaxEntities);
  // The second time the bound is reached adds no further warning.
  EXPECT_EQ(warnings(), 1);
}

// ---- movement on the sample zone

TEST_F(WorldHandlersTest, AMoveSamplesTheWalkSoAStraightPathTakesItsDuration) {
  // The sample zone's own mask could block part of the way, so the whole zone is made walkable.
  kSceneManager.mZoneMap->mMask.assign(cZoneMap::kCells, cZoneMap::kWalkable);
  cEntity* wolf = enter(700, kWolfClass, 0, 0, 2, "Kurt");
  ASSERT_NE(wolf, nullptr);
  cMove move;
  move.entity = 700, move.x = 10, move.z = 0, move.w = 1, move.duration = 2000;
  send(move);
  // 10 units in 2000 ms give a speed of 5 units a second, and the sampled way divided by that
  // speed must give the 2000 ms back.
  EXPECT_EQ(wolf->mMoveDuration, 2000u) << "10 units at 5 units a second";
  EXPECT_EQ(wolf->mClipDuration, 2000);
  ASSERT_GE(wolf->mWayPoints.size(), 2u);
  EXPECT_FLOAT_EQ(wolf->mWayPoints.back().x, 10.0f);
  EXPECT_FLOAT_EQ(wolf->mMoveTarget.a, 10.0f);
  // Half-way through, the update has it half-way along.
  kTimer.mNow += 1000;
  // Moves along with the timer, so the distance between the two clocks stays as it was.
  kSceneManager.mLastUpdateTime += 1000;
  // Two updates are needed. The first steps with the old elapsed time and only then advances it,
  // and the second places the wolf by the new time.
  wolf->update();  // the clocks advance after the step
  wolf->update();
  EXPECT_NEAR(wolf->mPosition.a, 5.0f, 0.6f);

  // No way-point on blocked ground: the walk lasts one clip.
  std::fill(kSceneManager.mZoneMap->mMask.begin(), kSceneManager.mZoneMap->mMask.end(), uint8_t{0});
  move.x = 20;
  send(move);
  EXPECT_TRUE(wolf->mWayPoints.empty());
  const cAnimationController* controller = wolf->mRootModel->mAnimController;
  // The clip length is in seconds and the duration in whole milliseconds, with the fraction
  // dropped.
  EXPECT_EQ(wolf->mMoveDuration, static_cast<uint32_t>(controller->getClipLength() * 1000.0f));

  // No duration is a place set, with no division by zero.
  move.x = 3, move.duration = 0;
  send(move);
  EXPECT_EQ(wolf->mMoveDuration, 0u);
  EXPECT_FLOAT_EQ(wolf->mMoveTarget.a, 3.0f);
  // Start and target are the same point, so the entity is placed there at once and has no way left
  // to walk.
  EXPECT_FLOAT_EQ(wolf->mMoveStart.a, 3.0f);
}

TEST_F(WorldHandlersTest, AMoveOfTheLongestDurationWalksAsLongAsTheCounterHolds) {
  kSceneManager.mZoneMap->mMask.assign(cZoneMap::kCells, cZoneMap::kWalkable);
  cEntity* wolf = enter(700, kWolfClass, 0, 0, 2, "Kurt");
  ASSERT_NE(wolf, nullptr);
  cMove move;
  // A float cannot hold 4294967295 and rounds it up to 2 to the 32nd, one more than the counter
  // can take. The result must stop at the highest value, as wrapping would turn the longest walk
  // into an instant one.
  move.entity = 700, move.x = 10, move.z = 0, move.w = 1, move.duration = 0xFFFFFFFFu;
  send(move);
  ASSERT_FALSE(wolf->mWayPoints.empty());
  EXPECT_EQ(wolf->mMoveDuration, 0xFFFFFFFFu) << "the longest time the counter holds";
}

// The sample data's wolf clips: "yurume" (5) loops at 4,5 units a second, "kosma" (6) at 11, "bekleme" (2)
// stands. Entering 12 units from its target with 3000 ms to go, a moving clip walks the way at its own
// speed; a standing clip keeps the server's travel time.
TEST_F(WorldHandlersTest, AnEntityEnteringOnItsWayWalksAtItsClipsSpeed) {
  kSceneManager.mZoneMap->mMask.assign(cZoneMap::kCells, cZoneMap::kWalkable);
  struct {
    uint32_t animation;
    float speed;
    uint32_t moveMs;
    int32_t clipMs;
    // For 12 units at one sample every 2 units, 6 steps and the starting point make 7.
    size_t wayPoints;
  } const cases[] = {
      {5, 4.5f, 2666, 2666, 7},  // 12 / 4.5 s, truncated; one sample every 2 units, both ends included
      {6, 11.0f, 1090, 1090, 7},
      {2, 0.0f, 3000, cEntity::kLoopingClipDuration, 0},
  };
  // Counts up before use, so the cases get 711 to 713 and each one is a new spawn. A repeated id
  // would only refresh the earlier wolf.
  uint32_t id = 710;
  for (const auto& c : cases) {
    cEnterAoi aoi;
    aoi.entity = ++id, aoi.classId = kWolfClass, aoi.travelTime = 3000, aoi.animation = c.animation;
    aoi.x = 0, aoi.z = 0, aoi.targetX = 0, aoi.targetZ = 12, aoi.name = "Kurt";
    send(aoi);
    cEntity* wolf = kSceneManager.findEntity(id);
    ASSERT_NE(wolf, nullptr) << c.animation;
    EXPECT_EQ(wolf->mCurrentAnimation, static_cast<int32_t>(c.animation));
    ASSERT_NE(wolf->mCurrentClip, nullptr) << c.animation << ": a clip of the wolf's list";
    EXPECT_EQ(wolf->mCurrentClip->mClipId, static_cast<int32_t>(c.animation));
    EXPECT_FLOAT_EQ(wolf->mForwardSpeed, c.speed) << c.animation;
    EXPECT_EQ(wolf->mMoveDuration, c.moveMs) << c.animation;
    EXPECT_EQ(wolf->mClipDuration, c.clipMs) << c.animation;
    EXPECT_EQ(wolf->mClipElapsed, 0u) << c.animation;
    ASSERT_EQ(wolf->mWayPoints.size(), c.wayPoints) << c.animation;
    // The standing clip has no way-points, and front() and back() on an empty list are undefined.
    if (c.wayPoints == 0) continue;
    EXPECT_FLOAT_EQ(wolf->mWayPoints.front().z, 0.0f);
    EXPECT_FLOAT_EQ(wolf->mWayPoints.back().z, 12.0f);
    EXPECT_FLOAT_EQ(wolf->mMoveTarget.c, 12.0f);
  }

  // A walking clip over blocked ground has no walk: the travel time becomes the root's clip length.
  std::fill(kSceneManager.mZoneMap->mMask.begin(), kSceneManager.mZoneMap->mMask.end(), uint8_t{0});
  cEnterAoi aoi;
  aoi.entity = 720, aoi.classId = kWolfClass, aoi.travelTime = 3000, aoi.animation = 5;
  aoi.targetZ = 12, aoi.name = "Kurt";
  send(aoi);
  cEntity* wolf = kSceneManager.findEntity(720);
  ASSERT_NE(wolf, nullptr);
  EXPECT_FLOAT_EQ(wolf->mForwardSpeed, 4.5f);
  EXPECT_TRUE(wolf->mWayPoints.empty());
  const cAnimationController* controller = wolf->mRootModel->mAnimController;
  EXPECT_EQ(wolf->mMoveDuration, static_cast<uint32_t>(controller->getClipLength() * 1000.0f));
  // Confirms that the 3000 ms sent were really replaced, which the check above could not show if
  // the clip happened to last as long.
  EXPECT_NE(wolf->mMoveDuration, 3000u);
}

// Takes the small commands one after the other on the same wolf. Those with an unknown id must
// leave only a trace in the log.
TEST_F(WorldHandlersTest, PositionHaltHeadingAnimationFlagsAndFind) {
  cEntity* wolf = enter(700, kWolfClass, 0, 0, 2, "Kurt");
  ASSERT_NE(wolf, nullptr);
  // Gives the wolf a walk under way, so that the position command can be seen to end it.
  wolf->mMoveDuration = 500;
  cPosition place;
  place.entity = 700, place.x = 7, place.z = -5, place.w = 2;
  send(place);
  EXPECT_FLOAT_EQ(wolf->mMoveStart.a, 7.0f);
  EXPECT_FLOAT_EQ(wolf->mMoveTarget.c, -5.0f);
  EXPECT_FLOAT_EQ(wolf->mMoveTarget.b, kSceneManager.mZoneMap->getTerrainHeight(7, -5));
  EXPECT_EQ(wolf->mMoveDuration, 0u);
  place.entity = 4242;
  send(place);
  EXPECT_TRUE(mLog.contains(kLogNetTrace, "POSITION: unkown entity"));

  cHeading heading;
  heading.entity = 700, heading.heading = 1.25f;
  send(heading);
  EXPECT_FLOAT_EQ(wolf->mTargetYaw, 1.25f);
  // The heading goes to two places: the yaw to turn to and the fourth component of the start,
  // which later steps read as the heading.
  EXPECT_FLOAT_EQ(wolf->mMoveStart.d, 1.25f);
  EXPECT_EQ(wolf->mTurning, 1);
  heading.entity = 4242;
  send(heading);
  EXPECT_TRUE(mLog.contains(kLogNetTrace, "HEADING: unkown entity"));

  cAnimation animation;
  animation.entity = 700, animation.animation = 5;
  send(animation);
  EXPECT_EQ(wolf->mCurrentAnimation, 5);

  cSetFlagsA a;
  a.entity = 700, a.flags = 0x1234;
  send(a);
  EXPECT_EQ(wolf->mFlags, 0x1234);
  cSetFlagsB b;
  b.entity = 700, b.flags = 0xFFFFFFFFu;
  send(b);
  // The flags are stored as a signed number, so all 32 bits set read as -1.
  EXPECT_EQ(wolf->mFlags, -1);
  cFindEntity find;
  find.entity = 4242;
  send(find);
  EXPECT_TRUE(sent().empty()) << "none of these answers the server";
}

// Filled by a callback without captures, hence at namespace scope. The test clears it first, as it
// would keep its contents if the test were repeated in one run.
std::vector<std::array<float, 3>> gMoves;

TEST_F(WorldHandlersTest, AHaltOfThePlayerWalksOnToItsNextWayPoint) {
  kModuleGameLoop.mMoveTo = [](float x, float y, float z) { gMoves.push_back({x, y, z}); };
  gMoves.clear();
  // The first point is the one the player halts at, the second the next to walk to. The halt drops
  // the first and moves on to the second.
  mPlayer->mWayPointQueue = {{1, 2}, {30, 40}};
  cHalt halt;
  halt.entity = kPlayerId, halt.x = 1, halt.z = 2;
  send(halt);
  // Fatal on purpose, since the lines below index the list.
  ASSERT_EQ(gMoves.size(), 1u);
  EXPECT_FLOAT_EQ(gMoves[0][0], 30.0f);
  EXPECT_FLOAT_EQ(gMoves[0][1], kSceneManager.mZoneMap->getHeight(30, 40));
  EXPECT_FLOAT_EQ(gMoves[0][2], 40.0f);
  // The point now being walked to stays in the queue until the next halt removes it.
  ASSERT_EQ(mPlayer->mWayPointQueue.size(), 1u);
  send(halt);
  EXPECT_TRUE(mPlayer->mWayPointQueue.empty()) << "fewer than two: the queue empties";
  EXPECT_EQ(gMoves.size(), 1u);
  EXPECT_FLOAT_EQ(mPlayer->mMoveTarget.a, 1.0f);
}

TEST_F(WorldHandlersTest, EntityInfoCutsItsTextsAndShowsThePlayersSheetOnJoiningAGuild) {
  kCharacterWindow.create();
  cEntityInfo info;
  info.entity = kPlayerId, info.guildWord = 0, info.guildName = std::string(200, 'x'), info.title = "Er";
  send(info);
  EXPECT_EQ(mPlayer->mTitle, std::string(51, 'x'));
  EXPECT_FALSE(kCharacterWindow.isVisible());
  // Only the change from 0 to a guild opens the sheet. The first message, with the word still 0,
  // changed the texts and left it hidden.
  info.guildWord = 12;
  send(info);
  EXPECT_EQ(mPlayer->mInfoWord, 12);
  EXPECT_TRUE(kCharacterWindow.isVisible());
}

// ---- leaving

TEST_F(WorldHandlersTest, AnUnspawnInTheSamePassAsItsSpawnLeavesNoEntity) {
  cEnterAoi aoi;
  aoi.entity = 720, aoi.classId = kWolfClass, aoi.name = "Kurt";
  cUnspawnCharacter gone;
  gone.entity = 720;
  // Both commands are in one message and must take effect in their order. An unspawn handled ahead
  // of its turn would find nobody, and the wolf would then stay for good.
  send(aoi, gone);
  EXPECT_EQ(kSceneManager.findEntity(720), nullptr);
}

// Group list, leader and target each hold a pointer connected with the entity. Any one left behind
// would point to freed memory after the unspawn.
TEST_F(WorldHandlersTest, AnUnspawnTakesTheEntityOutOfTheGroupAndTargetButNeverThePlayer) {
  cEntity* ayla = enter(601, 2, 3, 3, 1 | 0x80, "Ayla");
  ASSERT_NE(ayla, nullptr);
  kGame.addGroupMember(ayla);
  kGame.setGroupLeader(ayla);
  kGame.setTarget(ayla);
  cUnspawnCharacter gone;
  gone.entity = 601;
  send(gone);
  EXPECT_EQ(kSceneManager.findEntity(601), nullptr);
  EXPECT_TRUE(kGame.mGroupMembers.empty());
  EXPECT_EQ(kGame.mGroupLeader, nullptr);
  EXPECT_EQ(kGame.mTargetModel, nullptr);

  gone.entity = kPlayerId;
  // The same command with the player's own id is refused with a warning, since the game and the
  // fixture keep using that entity.
  send(gone);
  EXPECT_EQ(kSceneManager.findEntity(kPlayerId), mPlayer);
  EXPECT_TRUE(mLog.contains(kLogWarning, "stays"));
}

// ---- the zone change

TEST_F(WorldHandlersTest, AZoneChangeEmptiesTheGroupPlacesThePlayerAndSaysTheZoneLoaded) {
  cEntity* ayla = enter(601, 2, 3, 3, 1 | 0x80, "Ayla");
  kGame.addGroupMember(ayla);
  // Fetches and discards what was sent so far, so that the count below covers only the answer to
  // the zone change.
  sent();
  cChangeZone change;
  change.zone = 1, change.x = 12, change.y = 3, change.z = -7, change.w = 1;
  send(change);
  EXPECT_TRUE(kGame.mGroupMembers.empty());
  EXPECT_EQ(kGame.mCurrentZone, 1);
  EXPECT_FLOAT_EQ(mPlayer->mPosition.a, 12.0f);
  EXPECT_FLOAT_EQ(mPlayer->mPosition.b, 3.0f) << "the zone change takes y from the body";
  auto commands = sent();
  // Exactly one answer is expected, and it has no body.
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].first, DI_CCMD_ZONELOADED);
  EXPECT_TRUE(commands[0].second.empty());

  // A zone outside the registry keeps the zone and answers nothing.
  change.zone = 71;
  send(change);
  EXPECT_EQ(kGame.mCurrentZone, 1);
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(mLog.contains(kLogWarning, "CHANGEZONE: zone 71"));
}

// Every item instance a wear makes is the entity's and goes with it, on its unspawn and with the zone it is
// left in (the sanitizer run's leak check sees one left behind); a shop's stock is the database's and stays,
// and the player's own items stay with the player.
TEST_F(WorldHandlersTest, DressedEntitiesTakeTheirItemsAlongWhenTheyLeaveAndAShopItsStockNot) {
  constexpr int32_t kSteelSword = 1002, kShield = 2501;
  // Puts on a sword in slot 11 and a shield in slot 12 with two consecutive suids. Callers must
  // therefore leave a gap, as 8001, 8011 and 9001 do.
  const auto dress = [this](uint32_t id, int32_t suid) {
    cWear wear;
    wear.entity = id;
    wear.items = {{11, kSteelSword, suid, 0, 0, 0, 0, 0, 100}, {12, kShield, suid + 1, 0, 0, 0, 0, 0, 100}};
    send(wear);
  };
  cEntity* ayla = enter(601, 2, 3, 3, 1 | 0x80, "Ayla");
  cEntity* shopkeeper = enter(500, kShopkeeperClass, 6, 4, 0, "");
  ASSERT_NE(ayla, nullptr);
  ASSERT_NE(shopkeeper, nullptr);
  dress(601, 8001);
  dress(500, 8011);
  dress(kPlayerId, 9001);
  ASSERT_EQ(ayla->mWornItems.size(), 2u);
  ASSERT_EQ(shopkeeper->mWornItems.size(), 2u);
  ASSERT_EQ(mPlayer->mWornItems.size(), 2u);
  cTradeState shop;
  shop.partner = 500, shop.state = 1;
  shop.items = {{kSteelSword, 0, 0, 1}};
  send(shop);
  ASSERT_EQ(shopkeeper->mBagItems.size(), 1u);
  const cItem* stock = kItemDatabase.findClass(kSteelSword);
  // The pointers are compared, not the contents. The shop has no copy of its own, so it must not
  // free what is in its bag.
  EXPECT_EQ(shopkeeper->mBagItems[0], stock) << "the shop shows the database's record";

  cUnspawnCharacter gone;
  gone.entity = 601;
  send(gone);
  EXPECT_EQ(kSceneManager.findEntity(601), nullptr);
  cChangeZone change;
  change.zone = 1, change.x = 12, change.z = -7;
  send(change);
  // The shopkeeper is removed by the zone change, not by an unspawn, so both ways of leaving are
  // covered.
  EXPECT_EQ(kSceneManager.findEntity(500), nullptr);

  // Compares the address before the record is read on the next line. Had the shop freed its stock,
  // that read would touch freed memory.
  ASSERT_EQ(kItemDatabase.findClass(kSteelSword), stock);
  EXPECT_EQ(stock->mUid, kSteelSword) << "the stock record outlives the shop";
  ASSERT_EQ(mPlayer->mWornItems.size(), 2u);
  EXPECT_EQ(findItemBySuid(mPlayer, 9001)->mOwner, mPlayer);
  EXPECT_EQ(findItemBySuid(mPlayer, 9002)->mUid, kShield);
}

// ---- the world entry

TEST_F(WorldHandlersTest, TheWorldEntryPlacesThePlayerEntersItsZoneAndSaysTheWorldLoaded) {
  // What the old scene held goes with it: no member, target or box is left pointing into it.
  cEntity* ayla = enter(601, 2, 3, 3, 1 | 0x80, "Ayla");
  kGame.addGroupMember(ayla);
  kGame.setGroupLeader(ayla);
  kGame.setTarget(ayla);
  cSpawnTb box;
  box.box = 66;
  send(box);
  ASSERT_EQ(kTreasureBoxes.size(), 1u);
  cEnterWorld world;
  world.player = kPlayerId;
  // The record's id differs from kPlayerId on purpose. The first becomes the id of the entity in
  // the scene, the second stays as the game's own server id.
  world.record.id = 4711, world.record.x = 9, world.record.z = -6, world.record.w = 1, world.record.zone = 1;
  world.flags = 0x81;
  send(world);
  EXPECT_EQ(kGame.mOwnServerId, kPlayerId);
  EXPECT_EQ(mPlayer->mId, 4711u) << "later commands find the player by the record's id";
  EXPECT_EQ(mPlayer->mFlags, 0x81);
  EXPECT_EQ(kGame.mCurrentZone, 1);
  EXPECT_FLOAT_EQ(mPlayer->mPosition.a, 9.0f);
  // The entry takes the height from the zone, whereas the zone change above takes it from the
  // body.
  EXPECT_FLOAT_EQ(mPlayer->mPosition.b, kSceneManager.mZoneMap->getHeight(9, -6));
  EXPECT_EQ(mPlayer->mCurrentAnimation, 27);
  EXPECT_NE(mPlayer->mWindow, nullptr) << "the player's own portrait";
  EXPECT_EQ(kSceneManager.findEntity(601), nullptr);
  EXPECT_TRUE(kGame.mGroupMembers.empty());
  EXPECT_EQ(kGame.mGroupLeader, nullptr);
  EXPECT_EQ(kGame.mTargetModel, nullptr);
  EXPECT_TRUE(kTreasureBoxes.empty());
  const auto commands = sent();
  ASSERT_FALSE(commands.empty());
  // Only the first command is fixed, and the entry may send others after it.
  EXPECT_EQ(commands[0].first, DI_CCMD_WORLDLOADED);

  // A zone index outside the registry keeps the zone; the entry still answers.
  world.record.zone = 500;
  send(world);
  EXPECT_EQ(kGame.mCurrentZone, 1);
  EXPECT_TRUE(mLog.contains(kLogWarning, "zone index 500"));
}

// ---- the dispatch guard

TEST_F(WorldHandlersTest, MessagesArrivingDuringAZoneLoadWaitForTheWalkUnderWay) {
  // A later message is in the queue while the zone change's loading pump runs.
  kProgramHooks.pumpLoading = [] {
    // Runs in the middle of the zone load and does what the main loop does. Receiving and running
    // tasks are thus entered a second time while the outer walk through the tasks is unfinished.
    kNetworkManager.processReceived();
    kTaskQueue.runTasks();
    return true;
  };
  cChangeZone change;
  change.zone = 0;
  cEnterAoi aoi;
  aoi.entity = 730, aoi.classId = kWolfClass, aoi.name = "Kurt";
  cUnspawnCharacter gone;
  gone.entity = 730;
  Bytes first = commandOf(change);
  append(first, commandOf(aoi));
  const Bytes second = commandOf(gone);
  // The messages are put in the queue by hand. send() would finish the first, zone load and all,
  // before the second existed.
  for (const Bytes* bytes : std::initializer_list<const Bytes*>{&first, &second}) {
    auto message = std::make_unique<cNetMessage>(static_cast<uint32_t>(bytes->size()), 0);
    std::memcpy(message->mData, bytes->data(), bytes->size());
    kNetworkManager.mReceiveQueue.push_back(std::move(message));
  }
  kTimer.mFrameReady = 1;
  kNetworkManager.processReceived();
  kTaskQueue.runTasks();
  kProgramHooks.pumpLoading = nullptr;
  // If the inner walk had run the unspawn at once, it would have found no entity 730, and the
  // spawn still waiting behind the zone change would then have left the wolf in the scene.
  EXPECT_EQ(kSceneManager.findEntity(730), nullptr) << "the unspawn came after the spawn";
  EXPECT_TRUE(kNetworkManager.mReceiveQueue.empty());
}

// ---- treasure boxes

TEST_F(WorldHandlersTest, TreasureBoxesLieOnTheGroundAndGoWithTheirLootWindow) {
  // Static, because the callback captures nothing and can reach only variables with static
  // storage.
  static uint32_t removed = 0;
  kModuleGameLoop.mTreasureBoxRemoved = [](uint32_t id) { removed = id; };
  cSpawnTb box;
  // A y of 1000 is far from any ground, so a box that used it would fail the height check below.
  box.box = 66, box.x = 4, box.y = 1000, box.z = 5, box.w = 1;
  send(box);
  const cItem* record =
      kItemDatabase.findGenerateableWithModelID(cThisPlatform::stringCrc(kTreasureBoxMeshId));
  // The box class is found through its model, by the checksum of the mesh name.
  ASSERT_NE(record, nullptr) << "the sample database has the box class";
  ASSERT_EQ(kTreasureBoxes.size(), 1u);
  // Kept past the removal of the box, when it may no longer be read. The last check uses it only
  // as a key to look up.
  cModel* node = kTreasureBoxes[0].mNode;
  EXPECT_EQ(kTreasureBoxes[0].mId, 66u);
  EXPECT_EQ(node->mNodeId, 66);
  EXPECT_EQ(node->mTreasureBox, 1);
  EXPECT_EQ(node->mMeshSource, record->mModel);
  EXPECT_FLOAT_EQ(node->mPosition.b, kSceneManager.mZoneMap->getTerrainHeight(4, 5)) << "y is not used";
  EXPECT_TRUE(kSceneManager.mRoots.contains(node));
  send(box);
  EXPECT_EQ(kTreasureBoxes.size(), 1u) << "a box lies once";

  cUnspawnTb gone;
  // An unspawn for an id that is not there must leave box 66 alone.
  gone.box = 67;
  send(gone);
  EXPECT_EQ(kTreasureBoxes.size(), 1u);
  gone.box = 66;
  send(gone);
  EXPECT_TRUE(kTreasureBoxes.empty());
  EXPECT_FALSE(kSceneManager.mRoots.contains(node));
  // The callback gets the id of the box, which lets the loot window that belongs to it close.
  EXPECT_EQ(removed, 66u);
}

}  // namespace
}  // namespace world_test
