// An entity: a character, monster or object of the world as the client knows it, with the scene models that
// show it (a root placeholder carrying the skeleton and the held items, a skinned body model into which worn
// item meshes are merged, up to four attached particle nodes), its attributes, movement along way-points,
// animation, floating combat texts and status effects. The scene manager creates, updates and removes
// entities and draws their name tags and floating texts.
#pragma once

#include <cstdint>
#include <deque>
#include <list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/math.h"
#include "graphics/font_manager.h"
#include "scene/actors/entity_flags.h"
#include "scene/world/physics.h"

class cEntity;
class cModel;
class cPlaceholder;
class cItem;
class cWindow;
class cSG_ParticleSystem;
struct cAnimationClip;

// The attribute ids: indices into the two attribute arrays; an attribute's value is base + bonus. The ids
// 0, 18-20, 36, 60 and 63 are stored like the rest and have no name of their own.
enum AttributeId : int {
  ATTR_LEVEL = 1,
  ATTR_EXPERIENCE = 2,
  ATTR_MONEY = 3,
  ATTR_ENERGY = 4,
  ATTR_POWER = 5,
  ATTR_MAX_ENERGY = 6,
  ATTR_MAX_POWER = 7,
  ATTR_STRENGTH = 8,
  ATTR_DEXTERITY = 9,
  ATTR_INTELLIGENCE = 10,
  ATTR_CONSTITUTION = 11,
  ATTR_RESIST_FIRE = 12,
  ATTR_RESIST_ICE = 13,
  ATTR_RESIST_ELECTRIC = 14,
  ATTR_RESIST_POISON = 15,
  ATTR_RESIST_ACID = 16,
  ATTR_ARMOUR = 17,
  ATTR_SKILL_POINTS = 21,
  ATTR_RESIST_POINTS = 22,
  ATTR_CRAFT_POINTS = 23,
  ATTR_FAME = 24,
  ATTR_ENERGY_REGEN = 25,
  ATTR_POWER_REGEN = 26,
  ATTR_ATTACK = 27,
  ATTR_ATTACK_MELEE = 28,
  ATTR_ATTACK_RANGED = 29,
  ATTR_DEFENCE = 30,
  ATTR_SPELL_DAMAGE = 31,
  ATTR_CRIT_ARMOUR = 32,
  ATTR_ATTACK_SPEED = 33,
  ATTR_ATTACK_SPEED_MELEE = 34,
  ATTR_ATTACK_SPEED_RANGED = 35,
  ATTR_SPELL_CRIT_CHANCE = 37,
  ATTR_SPELL_CRIT_MULTIPLIER = 38,
  ATTR_MAX_DAMAGE = 39,
  ATTR_MAX_DAMAGE_MELEE = 40,
  ATTR_MAX_DAMAGE_RANGED = 41,
  ATTR_CRIT_CHANCE = 42,
  ATTR_CRIT_CHANCE_MELEE = 43,
  ATTR_CRIT_CHANCE_RANGED = 44,
  ATTR_CRIT_MULTIPLIER = 45,
  ATTR_CRIT_MULTIPLIER_MELEE = 46,
  ATTR_CRIT_MULTIPLIER_RANGED = 47,
  ATTR_DAMAGE_FIRE = 48,
  ATTR_DAMAGE_ICE = 49,
  ATTR_DAMAGE_ELECTRIC = 50,
  ATTR_DAMAGE_POISON = 51,
  ATTR_DAMAGE_ACID = 52,
  ATTR_SPELL_DAMAGE_FIRE = 53,
  ATTR_SPELL_DAMAGE_ICE = 54,
  ATTR_SPELL_DAMAGE_ELECTRIC = 55,
  ATTR_SPELL_DAMAGE_POISON = 56,
  ATTR_SPELL_DAMAGE_ACID = 57,
  ATTR_SPELL_DAMAGE_PHYSICAL = 58,
  ATTR_ATTACK_RANGE = 59,
  ATTR_MOVE_SPEED = 61,
  ATTR_HEALING_SPELLS = 62,
  ATTR_CLAN_MONEY = 64,
  ATTR_CHARISMA = 65,
  ATTR_AKCE = 66,
  ATTR_LP = 67,
  ATTR_COUNT = 68
};

// The relation of an entity to the local player.
enum RelationCode : int { RELATION_HOSTILE = 1, RELATION_NEUTRAL = 2, RELATION_FRIENDLY = 3 };

// How an attribute's change is shown over its entity; an empty name shows nothing.
struct cAttributeDisplay {
  uint32_t mRise = 0xFFFFFFFF;
  uint32_t mFall = 0xFFFF6600;
  std::string mName;
};

// Indexed by AttributeId; empty until the game loop module fills it (fillAttributeDisplayTable).
extern cAttributeDisplay kAttributeDisplayTable[ATTR_COUNT];
void fillAttributeDisplayTable();

struct cFloatingText {
  std::wstring mText;
  std::vector<cGlyph> mGlyphs;  // measured in the bold 18-point font
  float mWidth = 0.0f;
  float mHeight = 0.0f;
  uint32_t mColour = 0xFFFFFFFF;
  uint32_t mCreated = 0;  // scene time
  float mOffset = 0.0f;   // pixels above the label point
};

// The worn slots with a role outside the item windows: the hands hold items on their bones.
enum ItemSlot : int32_t { SLOT_MAIN_HAND = 11, SLOT_OFF_HAND = 12, SLOT_NO_ROOM = 101 };

struct cStatusEffect {
  int32_t mSkillId = 0;
  cEntity* mSource = nullptr;
  cWindow* mIconWindow = nullptr;  // owned
  uint32_t mEndTime = 0;           // clock ms
  int32_t mValue = 0;
};

class cEntity {
 public:
  static constexpr int kAttributeCount = ATTR_COUNT;
  static constexpr int kTeamMask = entity_flag::kTeamMask;
  static constexpr int32_t kLoopingClipDuration = 0x70000000;
  static constexpr int kSkillValueCount = 30;
  static constexpr int kCraftLevelCount = 6;
  static constexpr size_t kMaxFloatingTextLength = 1024;
  // Type codes from here on are monsters, NPCs and objects; below are the player characters.
  static constexpr int32_t kFirstNonCharacterType = 8;
  static constexpr float kClipBlendSeconds = 0.25f;

  cEntity();
  // Deletes the particle nodes, the root placeholder (with the skeleton and held items) and the body model,
  // and gives the entity's window back to the user-interface manager. Items in the containers are not
  // deleted: they may be class records of the database (a shop's stock).
  ~cEntity();
  cEntity(const cEntity&) = delete;
  cEntity& operator=(const cEntity&) = delete;

  // Ids outside 0..67 (the server sends any number) are ignored; the getters answer 0.
  void setBaseAttribute(int id, float value);
  void setBonusAttribute(int id, float value);
  float getBaseAttribute(int id) const;
  float getAttribute(int id) const;
  bool isDead() const { return getAttribute(ATTR_ENERGY) <= 0.0f; }
  cVector3 getPosition() const { return {mPosition.a, mPosition.b, mPosition.c}; }
  // 1 000 000 for null.
  float distanceTo(const cEntity* other) const;
  // Null keeps the name and sets the id 0xFFFFFFFF; else the id is the name's CRC.
  void setName(const char* name);
  static bool isOtherTeam(const cEntity* a, const cEntity* b);
  // Seen from the local player (flags 0 without one).
  int getRelation() const;

  void releaseBodyModel();
  // Merges a mesh into the body model (made on first use); the vertex index the mesh starts at.
  int buildBodyModel(cModel* mesh);
  // A skinned model (one with children) merges its mesh into the body; any other is held on the bone of
  // the worn slot.
  void dressModel(cModel* model, int slot);
  // A copy of the held model on the bone of its slot (main hand, off hand, 7 or 2); others hold nothing.
  void holdRigidModel(cModel* held, int slot);
  // The bone that holds items of a worn slot, found by the skeleton's fixed shape; null for a skeleton of
  // another shape or a slot that holds nothing.
  cModel* holdingBone(int slot) const;

  void setAnimation(int id);
  // A chat emote: the entity stops where it stands and cross-fades to the clip; false (and nothing changes)
  // when its model has no such clip.
  bool playEmote(int clipId);
  void createAnimationParticleSystem();
  void createShadow();
  void setHighlightEffect(bool show, float red, float green, float blue, float alpha, const char* name);
  // A particle node of the entity is being deleted (by whoever does it): the entity lets go of it.
  void forgetParticleNode(const cSG_ParticleSystem* node);

  // ---- what the server's commands tell the entity

  // The id the server knows the entity by.
  void setServerId(uint32_t id) { mId = id; }
  // The flag word as the server sends it (see mFlags).
  void setFlags(uint32_t word) { mFlags = static_cast<int32_t>(word); }
  // The guild word (only whether it is 0 counts) and byte, the guild title and the second text.
  void setTexts(uint32_t guildWord, uint8_t guildByte, const std::string& title, const std::string& second);
  void setSkillValues(const float (&values)[kSkillValueCount]);
  void setCraftLevels(const float (&levels)[kCraftLevelCount]);
  // A dead monster or object keeps the time it died; anything else has none.
  void noteTimeOfDeath();
  // A monster or object alive again: no time of death, its body shown. A character is left as it is.
  void revive();

  // Joins the scene under the server's id: picked through its body, its root and body drawn, standing at the
  // origin with the animation 0 and its clocks counted from the scene's last update.
  void enterScene(uint32_t serverId);
  // Enters the area of interest walking from `from` toward `to` for `travelMs`: the animation (0 keeps a
  // character's playing clip), turned to the heading of `from`; the walk when the clip moves forward.
  void enterArea(const cVector4& from, const cVector4& to, uint32_t travelMs, uint32_t animation);
  // Enters the world standing at the place with the animation from its start (no cross-fade).
  void enterWorldAt(const cVector4& at, int animation);
  // The movement restarts: its time is `moveMs`, both clocks count from the scene's last update.
  void restartClocks(uint32_t moveMs);
  // Stands at the place: the movement starts and ends there, takes no time and has no way-points.
  void standAt(const cVector4& at);
  // Is at the place at once, standing.
  void placeAt(const cVector4& at);
  // Walks from where it is to the place in `durationMs` along the way-points the walk mask gives; a walk of
  // no time is a stand there.
  void walkTo(const cVector4& to, uint32_t durationMs);
  // Turns toward the heading (radians, any number of turns), which the movement keeps.
  void turnTo(float heading);
  // The player's queued walk at a halt: the way-point reached is dropped and the next one given; none (the
  // queue emptied) with fewer than two.
  std::optional<std::pair<float, float>> nextQueuedWayPoint();

  // The wide format's result (at most 1024 characters) over the entity, stacked below a newer text.
  void addFloatingText(uint32_t colour, const wchar_t* format, ...);
  void showAttributeChange(int id, float change);
  void expireFloatingTexts();
  void drawFloatingTexts();

  void addStatusEffect(int typeCode, cEntity* source, int skillId, uint32_t endTime, int32_t value);
  // A copy of the record, all zero when there is none.
  cStatusEffect findStatusEffect(const cEntity* source, int skillId) const;
  void removeStatusEffect(const cEntity* source, int skillId);
  // A status effect's icon window goes back to the user interface.
  static void deleteIcon(cStatusEffect& effect);

  // Per frame-ready pass: status effects, movement, attachments, turning, clocks, clip ends.
  void update();

  std::string mName;
  std::string mDetail;
  int32_t mInfoWord = 0;
  int32_t mInfoByte = 0;
  std::string mTitle;
  std::string mSecondText;
  // Bits 0-3 the kind (1: a character with a name tag), 0xF00 the team, 0x2000-0x10000 relation bits.
  int32_t mFlags = 0;
  int32_t mTurning = 0;
  float mTargetYaw = 0.0f;
  uint8_t mDressPending = 0;
  cWindow* mWindow = nullptr;
  cPlaceholder* mRootModel;
  cModel* mBodyModel = nullptr;
  std::deque<cItem*> mBagItems;
  std::deque<cItem*> mTradeItems;
  std::deque<cItem*> mWornItems;
  std::deque<cItem*> mBankItems;
  std::deque<cItem*> mOtherItems;
  std::vector<cWayPoint> mWayPoints;
  std::deque<std::pair<float, float>> mWayPointQueue;
  uint32_t mMoveDuration = 0;
  uint32_t mMoveElapsed = 0;
  int32_t mClipDuration = 0;
  uint32_t mClipElapsed = 0;
  uint32_t mLastUpdate = 0;
  cVector4 mMoveStart{0.0f, 0.0f, 0.0f, 1.0f};
  cVector4 mMoveTarget{0.0f, 0.0f, 0.0f, 1.0f};
  cVector4 mPosition{0.0f, 0.0f, 0.0f, 1.0f};
  int32_t mBaseVertex = 0;
  int32_t mCurrentAnimation = 2;
  float mForwardSpeed = 0.0f;
  const cAnimationClip* mCurrentClip = nullptr;
  // Below 8 for player characters: class index (t - 2) div 2, sex t mod 2.
  int32_t mTypeCode = -1;
  uint32_t mTimeOfDeath = 0;
  std::string mShadowType = "golge";
  std::string mEffectType;
  int32_t mAnimModelKey = 0;
  std::deque<cFloatingText> mFloatingTexts;
  cSG_ParticleSystem* mShadowSystem = nullptr;
  cSG_ParticleSystem* mHighlightSystem = nullptr;
  cSG_ParticleSystem* mAnimationSystem = nullptr;
  cSG_ParticleSystem* mEffectSystem = nullptr;
  uint32_t mId = 0;
  float mSkillValues[kSkillValueCount] = {};
  float mCraftLevels[kCraftLevelCount] = {};
  std::string mLastRolePlayLine;
  float mBaseAttributes[kAttributeCount] = {};
  float mBonusAttributes[kAttributeCount] = {};
  std::list<cStatusEffect> mStatusEffects;

 private:
  // A node of a particle template, kept (so the particle step never deletes it behind the entity's back),
  // owned by the entity and added to the scene; null when the template makes no system.
  cSG_ParticleSystem* makeParticleNode(const std::string& templateName, bool noDistanceCull);
  void moveAlongWayPoints();
  void placeAttachments();
  void turn();
  // The walk to the movement's target sampled at the speed: its arrival time the move's and the clip's;
  // false, the move as long as the root's clip, without a walk.
  bool walkAtSpeed(float speed);
  void startEntryAnimation(uint32_t animation);
  uint32_t rootClipMs() const;
  void advanceClocks();
  void endClip();
  void updateBodyCorners();
};
