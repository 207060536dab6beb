// The skill effects and the single attribute: the effect table row by row against the sample effect
// definitions and against the rules as written, the effect handler's starts, ends, cooldowns, shakes and
// refusals, and the attribute handler's level-up, damage with item wear, death and the change text.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/client_state.h"
#include "game/handlers/skill_effect_handlers.h"
#include "game/modules/module_gameloop.h"
#include "gamewindows/character/character_window.h"
#include "gamewindows/character/skill_window.h"
#include "tests/game/handlers/world_fixture.h"
#include "ui/ui_manager.h"
#include "ui/windows/framed_windows.h"
#include "ui/windows/text_window.h"

namespace world_test {
namespace {

using namespace servercmd;

// ---- the table

// One cast and what the effect table gives for it, written out row by row from the table of effect names.
struct cEffectCase {
  // Neither number has a default, so each row must give both. The caster is the class id of the
  // one who casts, passed to chooseSkillEffect next to the skill number.
  uint32_t skill, caster;
  // Rows are filled by position, so a row must spell out both conditions before it can reach the
  // effect name, even where they are false.
  bool self = false, targetIsPlayer = false;
  const char* name = "heal";
  // A value of -1 means no sound. 0 is a real skill number, which is why the row for skill 67 and
  // an unlisted class ends in an explicit 0.
  int sound = -1;  // skill number of the second class whose sound plays
  // Zero time and zero amplitude mean no shake. A row that shakes has to write -1 for the sound
  // first to get here, as {59, 30, ...} does for 5000 ms at 3.0.
  uint32_t shakeMs = 0;
  float amplitude = 0.0f;
};

// It must stay apart from every class id the table names, the highest being 740. A row naming this
// value would turn the checks of the "else" branches into checks of that row.
constexpr uint32_t kOther = 99999;  // a caster class no row lists: the row's "else"

// Every row, every class it names and one it does not, the self-cast and target-is-player conditions, and
// skills the table leaves out.
const cEffectCase kEffectCases[] = {
    {0, kOther, false, false, "depar"},
    {1, kOther, false, false, "ofansif_dovus"},
    {4, kOther, false, false, "ofansif_dovus"},
    {2, kOther, false, false, "sert_vurus"},
    {3, kOther, false, false, "defansif_dovus"},
    {5, kOther, false, false, "dikkat_dagitma"},
    {6, kOther, false, false, "durdurma"},
    {7, kOther, false, false, "sakinma"},
    {8, kOther, false, false, "kanatma"},
    {9, kOther, false, false, "savasnarasi"},
    {10, kOther, false, false, "zihin_toplama"},
    {11, kOther, false, false, "sarsilmaz"},
    {12, kOther, false, false, "supurme"},
    {13, kOther, false, false, "hedef_saptirma"},
    {14, kOther, false, false, "kivilcim"},
    {15, 667, false, false, "elbombasi"},
    {15, 678, false, false, "infazci_usta"},
    {15, 672, false, false, "gbz_missile"},
    {15, 458, false, false, "molotof"},
    {15, kOther, false, false, "meteorit"},
    {67, 667, false, false, "elbombasi"},
    {67, 678, false, false, "infazci_usta"},
    {67, 672, false, false, "gbz_missile"},
    {67, 458, false, false, "molotof"},
    {67, kOther, false, false, "meteorit", 0},
    {16, kOther, false, false, "konsantrasyon"},
    {18, 480, false, false, "fundi_meteorit"},
    {18, kOther, false, false, "buz_oku"},
    {60, 480, false, false, "fundi_meteorit"},
    {60, kOther, false, false, "buz_oku", 3},
    {19, 675, false, false, "kivilcim"},
    {19, kOther, false, false, "direncini_kirma"},
    {20, kOther, false, false, "buz_bilgisi"},
    {21, kOther, false, false, "ates_cemberi"},
    {23, kOther, false, false, "ates_bilgisi"},
    {24, 585, false, false, "tesla_kule"},
    {24, 471, false, false, "ground_electric_small"},
    {24, kOther, false, false, "yildirim"},
    {57, 585, false, false, "tesla_kule", 9},
    {57, 471, false, false, "ground_electric_small", 9},
    {57, kOther, false, false, "yildirim", 9},
    {25, kOther, false, false, "buyu_bozma"},
    {28, kOther, false, false, "kutup_ruzgari"},
    {29, 517, false, false, "zihin_lanet", 14},
    {29, 517, true, false, "zihin_lanet", 14},
    {29, kOther, true, false, "ruh_kapani", 14},
    {29, kOther, false, false, "zihinsaldirisi", 14},
    {69, 517, true, false, "zihin_lanet", 14},
    {69, kOther, true, false, "ruh_kapani", 14},
    {69, kOther, false, false, "zihinsaldirisi", 14},
    {30, kOther, false, false, "heal"},
    {42, kOther, false, false, "heal"},
    {45, kOther, false, false, "heal"},
    {31, kOther, false, false, "zehirleme"},
    {49, kOther, false, false, "zehirleme"},
    {33, kOther, false, false, "geri_dondurme"},
    {34, kOther, false, false, "ruh_kalkani"},
    {36, 674, false, false, "asit_buyuk_buyucu"},
    {36, kOther, false, false, "asit"},
    {37, kOther, false, false, "panzehir"},
    {39, kOther, false, false, "fiziksel_direnc"},
    {40, kOther, false, false, "element_direnci"},
    {41, kOther, false, false, "gazap"},
    {48, kOther, false, false, "daze"},
    {53, 279, false, false, "kivilcim"},
    {53, kOther, false, false, "kan"},
    {54, 167, false, false, "asitjazz"},
    {54, kOther, false, false, "heal"},
    {55, 471, false, false, "sarsilmaz"},
    {55, 517, false, false, "stuartcalma"},
    {55, kOther, false, false, "heal"},
    {59, 30, false, false, "stun", -1, 5000, 3.0f},
    {59, 290, false, false, "stun", -1, 5000, 3.0f},
    {59, 457, false, false, "stun", -1, 5000, 3.0f},
    {59, kOther, false, false, "heal"},
    {61, 290, false, false, "curse_body"},
    {61, 459, false, false, "curse_body"},
    {61, 379, false, false, "korteks_bozucu"},
    {61, 471, false, false, "zehirleme"},
    {61, 522, false, false, "zihin_lanet"},
    {61, 524, false, false, "semiha_seduce"},
    {61, kOther, false, false, "stun"},
    {62, 460, false, false, "evocati_zirhi"},
    {62, 463, false, false, "vertex_red_buff"},
    {62, 669, false, false, "hizli_dovus"},
    {62, kOther, false, false, "sakinma"},
    {63, kOther, false, false, "bg_direnc"},
    {64, kOther, false, false, "bg_hasar"},
    {65, kOther, false, false, "bg_kritik"},
    {66, 740, false, false, "zeplin_bomba"},
    {66, kOther, false, false, "ates_cemberi"},
    {68, 0, false, false, "armageddon", -1, 3000, 5.0f},
    {68, 3, false, false, "armageddon", -1, 3000, 5.0f},
    {68, 7, false, false, "armageddon", -1, 3000, 5.0f},
    {68, 290, false, false, "armageddon", -1, 3000, 5.0f},
    {68, 30, false, false, "gbm_stun"},
    {68, 36, false, false, "gbm_stun"},
    {68, 379, false, false, "ates_cemberi", 6},
    {68, 524, false, false, "ates_cemberi", 6},
    {68, 384, false, false, "gaffar_teleport"},
    {68, 457, false, false, "shockwave"},
    {68, 471, false, false, "ground_electric"},
    {68, 507, false, false, "tangris_ates_eff"},
    {68, 672, false, false, "gbz_kick"},
    {68, 8, false, false, "supurme"},
    {68, kOther, false, false, "supurme"},
    {72, kOther, false, false, "asitjazz"},
    {73, 384, false, true, "gaffar_wail"},
    {73, kOther, false, true, "death_wail"},
    {73, 384, false, false, "heal"},
    {73, kOther, false, false, "heal"},
    {74, 383, false, false, "meteor_yagmur", -1, 9000, 3.0f},
    {74, 384, false, false, "meteor_yagmur", -1, 9000, 3.0f},
    {74, 522, false, false, "meteor_yagmur", -1, 9000, 3.0f},
    {74, 675, false, false, "hakir_mortar_patlama", -1, 3000, 3.0f},
    {74, kOther, false, false, "earth_quake", -1, 9000, 3.0f},
    {75, 518, false, false, "gbmx_alev"},
    {75, kOther, false, false, "fire_breath"},
    {76, 279, false, false, "yolsavascisi_hedef"},
    {76, 675, false, false, "yolsavascisi_hedef"},
    {76, 523, false, false, "fire_breath"},
    {76, kOther, false, false, "heal"},
    {79, 517, false, false, "direncini_kirma", 4},
    {79, 518, false, false, "direncini_kirma", 4},
    {79, 522, false, false, "direncini_kirma", 4},
    {79, 523, false, false, "direncini_kirma", 4},
    {79, 524, false, false, "direncini_kirma", 4},
    {79, kOther, false, false, "heal"},
    {80, kOther, false, false, "gbmx_tarama"},
    {81, kOther, false, false, "gbmx_asit"},
    {87, kOther, false, false, "infazci_kudurma"},
    // Skills the table leaves out, and a class of one row's list cast with another skill.
    {17, kOther, false, false, "heal"},
    {22, kOther, false, false, "heal"},
    {58, kOther, false, false, "heal"},
    {70, kOther, false, false, "heal"},
    {88, kOther, false, false, "heal"},
    {999, kOther, false, false, "heal"},
    {0xFFFFFFFFu, kOther, false, false, "heal"},
    {12, 384, false, false, "supurme"},
    {21, 740, false, false, "ates_cemberi"},
};

// The table lookup itself needs no scene, but the effect definitions and the skill list it is
// checked against are loaded by WorldTest's SetUp, hence the fixture.
class SkillEffectTableTest : public WorldTest {};

// Each cast gets its row's effect, sound and shake, and that effect is one the sample definitions know.
TEST_F(SkillEffectTableTest, EveryRowAndClassBranchGivesItsEffectSoundAndShake) {
  // The checks inside are EXPECTs, so one wrong row does not hide the rows after it, and each
  // failure carries the text that names its row.
  for (const cEffectCase& c : kEffectCases) {
    // For the second row of skill 29 this gives "29 cast by class 517 on itself", enough to find
    // the row in the table without a debugger.
    const std::string where = std::to_string(c.skill) + " cast by class " + std::to_string(c.caster) +
                              (c.self ? " on itself" : "") + (c.targetIsPlayer ? " at the player" : "");
    const cSkillEffectChoice choice = chooseSkillEffect(c.skill, c.caster, c.self, c.targetIsPlayer);
    // The name is a C string, so the characters are compared, not the pointers.
    EXPECT_STREQ(choice.mName, c.name) << where;
    EXPECT_EQ(choice.mSoundSkill, c.sound) << where;
    EXPECT_EQ(choice.mShakeMs, c.shakeMs) << where;
    EXPECT_FLOAT_EQ(choice.mShakeAmplitude, c.amplitude) << where;
    // This looks up the name the row expects, not the one chosen. It therefore fails on its own
    // when the sample definitions lack an effect, even if the choice was right.
    EXPECT_NE(kEffectManager.findDefinition(c.name), nullptr) << where << ": the effect is defined";
    // -1 would be no skill to look up, while 0 must pass this test. The 1 in the lookup is the
    // second class of the skill window, the one that the sound numbers refer to.
    if (c.sound >= 0) {
      EXPECT_FALSE(kSkillWindow.getSkill(1, c.sound).mName.empty()) << where << ": its sound's skill";
    }
  }
  // No row of the table gives "level_up". The attribute handler launches it, and also "kan" on
  // damage, so both definitions are asked for by name here.
  EXPECT_NE(kEffectManager.findDefinition("level_up"), nullptr);
  EXPECT_NE(kEffectManager.findDefinition("kan"), nullptr);
}

// These rules are plain functions of their arguments, so the test runs without the world fixture.
// The effect and attribute tests below show the same rules at work through the handlers.
TEST(SkillEffectRules, TheFlagKeepingSkillsAndTheArmourWearFactor) {
  // For these skills the effect keeps the flag the server sent. For others the handler puts 1 in
  // its place.
  for (uint32_t skill : {3u, 16u, 34u}) EXPECT_TRUE(keepsSkillEffectFlag(skill)) << skill;
  // 2, 15, 33 and 35 sit directly beside the three skills that keep the flag, so a range test in
  // place of an exact one would be caught.
  for (uint32_t skill : {0u, 2u, 15u, 33u, 35u}) EXPECT_FALSE(keepsSkillEffectFlag(skill)) << skill;
  // Two conditions together give 0.7: a class of 6 or 7 and a value of at least 15. This row sits
  // exactly on the limit, and 14.9 in the next falls just short and gives 0.6.
  EXPECT_FLOAT_EQ(armourWearFactor(6, 15.0f), 0.7f);
  EXPECT_FLOAT_EQ(armourWearFactor(7, 14.9f), 0.6f);
  EXPECT_FLOAT_EQ(armourWearFactor(7, 20.0f), 0.7f);
  // The value is high enough here, but class 3 does not qualify, so the factor stays at 0.6.
  EXPECT_FLOAT_EQ(armourWearFactor(3, 20.0f), 0.6f);
}

// ---- the effect handler

class SkillEffectTest : public WorldTest {
 protected:
  // The base SetUp comes first because the wolf needs the loaded classes, the zone and the scene
  // it builds. A failed ASSERT here makes gtest skip the test body, so the tests can use mWolf
  // without checking it.
  void SetUp() override {
    WorldTest::SetUp();
    mWolf = enter(700, kWolfClass, 4, 4, 2, "Kurt");
    ASSERT_NE(mWolf, nullptr);
    kSkillWindow.create();
  }
  // Builds the start of a cast that tests then alter field by field. The effect id is 900 plus the
  // skill, so skill 2 is found again as live(902). The player field follows the source, which
  // makes a cast by kPlayerId count as the local player's own and start its cooldowns.
  static cSkillEffect cast(uint32_t skill, uint32_t source, uint32_t target) {
    cSkillEffect e;
    e.kind = 1, e.effect = 900 + skill, e.skill = skill, e.source = source, e.target = target;
    e.time0 = 100, e.time2 = 3100, e.cooldown = 4000, e.casterClass = 1, e.player = source;
    return e;
  }
  // Finds a running effect by the id from the command. The result is null when there is none, and
  // the pointer should not be kept across an update of the effect manager, which may drop the
  // effect.
  static const cEffectSystem* live(int32_t id) {
    for (const cEffectSystem* effect : kEffectManager.mEffects)
      if (effect->mId == id) return effect;
    return nullptr;
  }
  // The scene holds the entity, and this is only a borrowed pointer. Casts name the wolf by its id
  // 700.
  cEntity* mWolf = nullptr;
};

// Sends three starts, of skills 3, 2 and 45, which differ in how they treat the flag and in which
// cooldown they start.
TEST_F(SkillEffectTest, AStartLaunchesTheNamedEffectWithTheForcedFlagAndThePlayersCooldowns) {
  // Skill 3 keeps the server's flag; a cast whose id at 68 is another's starts no cooldown.
  cSkillEffect keep = cast(3, kPlayerId, 700);
  // The source is still the player, so the effect shows. Only the player field is changed to a
  // foreign id, which separates the condition for the cooldown from the one for the effect.
  keep.flag = 7, keep.player = 4242;
  send(keep);
  ASSERT_NE(live(903), nullptr);
  EXPECT_EQ(live(903)->mParams.mUnused, 7u);
  EXPECT_FALSE(kSkillWindow.coolingDown(3));

  cSkillEffect e = cast(2, kPlayerId, 700);
  // A flag of 0 is sent so that the forced 1 can be told from a value that was merely passed on.
  e.flag = 0, e.value = 2.5f;
  send(e);
  const cEffectSystem* effect = live(902);
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->mName, "sert_vurus");
  EXPECT_EQ(effect->mParams.mUnused, 1u) << "the flag is forced to 1";
  EXPECT_FLOAT_EQ(effect->mParams.mValue, 2.5f);
  // The ids 1001 and 700 of the command have been resolved to entities by now, and the effect
  // holds pointers to them.
  EXPECT_EQ(effect->mParams.mSource, mPlayer);
  EXPECT_EQ(effect->mParams.mTarget, mWolf);
  EXPECT_TRUE(kSkillWindow.coolingDown(2));

  // The potion skill starts the potion cooldown with the body's value.
  send(cast(45, kPlayerId, kPlayerId));
  // 4000 is the cooldown field that cast() fills in, not the 3100 of its time2.
  EXPECT_EQ(kItemManager.mPotionCooldown.mTotal, 4000u);
}

// The cases differ in how much of a cast can be resolved: neither end known, only the source
// known, the same entity at both ends, and no ends given.
TEST_F(SkillEffectTest, UnknownEndsDoNothingAndASelfCastOfNineteenShowsNoEffect) {
  const int before = kEffectManager.getLiveCount();
  // The player field is 4242 here too, so neither an effect nor a cooldown may follow.
  send(cast(2, 4242, 4343));
  EXPECT_EQ(kEffectManager.getLiveCount(), before);
  EXPECT_FALSE(kSkillWindow.coolingDown(2));
  // The effect needs both ends; an unknown target that is not 0 leaves it out.
  send(cast(2, kPlayerId, 4343));
  EXPECT_EQ(live(902), nullptr);
  send(cast(19, kPlayerId, kPlayerId));
  EXPECT_EQ(live(919), nullptr);
  // The ground effect with no ends at all (both ids 0) shows.
  send(cast(21, 0, 0));
  // An id of 0 means that the cast has no such end, which is different from an id that finds
  // nobody. Skill 21 with two zeros therefore shows, where 4242 and 4343 above did not.
  EXPECT_NE(live(921), nullptr);
}

// The end command differs from the start only in its kind, and the effect is matched by its id,
// 902.
TEST_F(SkillEffectTest, AnEndFinishesTheEffectsOfItsId) {
  send(cast(2, kPlayerId, 700));
  ASSERT_NE(live(902), nullptr);
  cSkillEffect end = cast(2, kPlayerId, 700);
  end.kind = 2;
  send(end);
  // The check waits for an update of the manager, so it asks that the effect be gone after the
  // update and not at the moment the end arrives.
  kEffectManager.update(10.0f);
  EXPECT_EQ(live(902), nullptr);
}

// The shake is chosen by the class written in the body, 30, and not by the class of the casting
// wolf, 300. With the class 1 that cast() fills in, skill 59 would give "heal" and no shake.
TEST_F(SkillEffectTest, ShakesSetTheCameraShakeForTheirTime) {
  cSkillEffect stun = cast(59, 700, kPlayerId);
  stun.casterClass = 30;
  send(stun);
  // The shake is kept as an absolute end time, here the present time plus the 5000 ms of the table
  // row.
  EXPECT_EQ(kModuleGameLoop.mCameraShakeUntil, kTimer.mNow + 5000);
  EXPECT_FLOAT_EQ(kModuleGameLoop.mCameraShakeAmplitude, 3.0f);
  const Bytes body = bodyOf(stun);
  // Calls the handler directly, past the dispatcher, with a stated length of 71 instead of the
  // body's own size. The handler reports this in the log under its own name.
  net_skilleffect(body.data(), 71, 0);
  EXPECT_TRUE(mLog.has("net_skilleffect"));
}

// ---- the attribute handler

class AttributeTest : public WorldTest {
 protected:
  // The windows must exist before a level-up can open them. They start hidden, which the level-up
  // test relies on when it checks that a tenth of a level leaves them so.
  void SetUp() override {
    WorldTest::SetUp();
    fillAttributeDisplayTable();
    kSkillWindow.create();
    kCharacterWindow.create();
  }
  // Sends one attribute through the dispatcher as the server would. The temporary part is 0 unless
  // given, so in these tests the base is the whole value.
  static void setAttribute(uint32_t entity, uint32_t attribute, float base, float temporary = 0.0f) {
    cAttributeSet a;
    a.entity = entity, a.attribute = attribute, a.base = base, a.temporary = temporary;
    send(a);
  }
  // Effects launched by attributes carry no id known to the test, so they are counted by name.
  // Counting also shows whether an effect was launched twice.
  static int liveNamed(const std::string& name) {
    int count = 0;
    for (const cEffectSystem* effect : kEffectManager.mEffects) count += effect->mName == name;
    return count;
  }
};

// The player starts at level 10 from the fixture. 10.1 is still level 10, and only 11.0 reaches
// the next one and launches the effect.
TEST_F(AttributeTest, ALevelUpOfThePlayerLaunchesItsEffectAndOpensItsWindows) {
  setAttribute(kPlayerId, ATTR_LEVEL, 10.1f);
  EXPECT_EQ(liveNamed("level_up"), 0) << "a tenth of a level is no level-up";
  EXPECT_FALSE(kSkillWindow.isVisible());
  setAttribute(kPlayerId, ATTR_LEVEL, 11.0f);
  EXPECT_EQ(liveNamed("level_up"), 1);
  EXPECT_FLOAT_EQ(mPlayer->getAttribute(ATTR_LEVEL), 11.0f);
  EXPECT_TRUE(kSkillWindow.isVisible());
  EXPECT_TRUE(kCharacterWindow.isVisible());
  ASSERT_NE(kUIManager.mChatWindow, nullptr);
  // Fatal on purpose, as back() on an empty list is undefined.
  ASSERT_FALSE(kUIManager.mChatWindow->mLines.empty());
  EXPECT_EQ(kUIManager.mChatWindow->mLines.back().mBlock.mText,
            "Karakteriniz seviye atladı. Yeni yetenek ve özellik puanlarınızı dağıtabilirsiniz.");
}

// Every hit wears the armour by 1 divided by the factor and the weapon by a flat 1. A smaller
// factor therefore means faster wear.
TEST_F(AttributeTest, DamageWearsThePlayersArmourAndWeaponsAndLowersTheWearFactor) {
  cItem* helmet = give(2001, 51, 7);
  cItem* sword = give(1001, 52, 11);
  ASSERT_NE(helmet, nullptr);
  ASSERT_NE(sword, nullptr);
  const float worn = 0.9f;
  // The record is raw bytes, and the factor is the float at offset 20. Copying with memcpy avoids
  // reading or writing a float through a byte pointer.
  std::memcpy(kGame.mPlayerRecord + 20, &worn, 4);
  setAttribute(kPlayerId, ATTR_ENERGY, 80.0f);
  float factor = 0;
  std::memcpy(&factor, kGame.mPlayerRecord + 20, 4);
  // The player is of class 3, for which armourWearFactor gives 0.6.
  EXPECT_FLOAT_EQ(factor, 0.6f) << "0.9 is lowered to 0.6";
  // The new factor is already used for this hit: 1 / 0.6 is 1.667, leaving 998.333. With the old
  // 0.9 the loss would be only 1.111.
  EXPECT_NEAR(helmet->mDurability, 1000.0f - 1.0f / 0.6f, 1e-3);
  EXPECT_FLOAT_EQ(sword->mDurability, 999.0f);
  EXPECT_EQ(liveNamed("kan"), 1);

  // A factor of 0 from the world entry takes f before it divides.
  std::memset(kGame.mPlayerRecord + 20, 0, 4);
  setAttribute(kPlayerId, ATTR_ENERGY, 70.0f);
  // A division by the stored 0 would make the durability infinite, and it could not recover from
  // that.
  EXPECT_TRUE(std::isfinite(helmet->mDurability));
  // The loss adds to that of the first hit: two times 1.667 leaves 996.667.
  EXPECT_NEAR(helmet->mDurability, 1000.0f - 2.0f / 0.6f, 1e-3);
}

// Both conditions for 0.7 are set up: class 6 on the entity and exactly 15.0 in the record at
// offset 44. The damage then lowers the stored 0.9 to 0.7, not to 0.6.
TEST_F(AttributeTest, TheThirdClassWithTheRecordValueWearsAtSevenTenths) {
  mPlayer->mTypeCode = 6;
  cItem* helmet = give(2001, 51, 7);
  ASSERT_NE(helmet, nullptr);
  const float values[2] = {0.9f, 15.0f};
  std::memcpy(kGame.mPlayerRecord + 20, &values[0], 4);
  std::memcpy(kGame.mPlayerRecord + 44, &values[1], 4);
  setAttribute(kPlayerId, ATTR_ENERGY, 50.0f);
  float factor = 0;
  std::memcpy(&factor, kGame.mPlayerRecord + 20, 4);
  EXPECT_FLOAT_EQ(factor, 0.7f);
}

TEST_F(AttributeTest, ThePlayersDeathStartsTheReviveAndWearsHard) {
  kGame.mMenus.build();
  cItem* helmet = give(2001, 51, 7);
  cItem* sword = give(1001, 52, 11);
  const float factor = 0.6f;
  // The factor already has its final value, so the amounts below do not depend on its being
  // lowered first.
  std::memcpy(kGame.mPlayerRecord + 20, &factor, 4);
  setAttribute(kPlayerId, ATTR_ENERGY, -1.0f);
  EXPECT_EQ(kGame.mReviveDeadline, kTimer.mNow + cGame::kReviveDelayMs);
  EXPECT_TRUE(kGame.mMenus.mReviveFrame->mVisible);
  // The killing hit counts twice, once as ordinary damage and once as death: 1.667 plus 500 / 0.6
  // = 833.333 leaves 165. The tolerance allows for float rounding at this size.
  EXPECT_NEAR(helmet->mDurability, 1000.0f - 1.0f / 0.6f - 500.0f / 0.6f, 0.01);
  // The weapon's loss is not divided by the factor: 1 for the hit and 50 for the death leave 949.
  EXPECT_FLOAT_EQ(sword->mDurability, 1000.0f - 1.0f - 50.0f);
  // Rising again hides the revive window.
  setAttribute(kPlayerId, ATTR_ENERGY, 10.0f);
  EXPECT_FALSE(kGame.mMenus.mReviveFrame->mVisible);
}

// The wolf shows how the time of death is set and cleared, and the player shows when a change
// floats up as text.
TEST_F(AttributeTest, AMonstersDeathTimeAndThePlayersFloatingChange) {
  cEntity* wolf = enter(700, kWolfClass, 4, 4, 2, "Kurt");
  ASSERT_NE(wolf, nullptr);
  setAttribute(700, ATTR_ENERGY, 50.0f);
  EXPECT_EQ(wolf->mTimeOfDeath, 0u);
  // Exactly 0 already counts as dead. The time of death also serves as the mark for it, with 0
  // meaning alive.
  setAttribute(700, ATTR_ENERGY, 0.0f);
  EXPECT_EQ(wolf->mTimeOfDeath, kTimer.mNow);
  // Hides the body by hand, as for a corpse that has gone. Energy above 0 must then both clear the
  // time of death and show the body again.
  wolf->mBodyModel->mVisible = 0;
  setAttribute(700, ATTR_ENERGY, 30.0f);
  EXPECT_EQ(wolf->mTimeOfDeath, 0u);
  EXPECT_EQ(wolf->mBodyModel->mVisible, 1);

  setAttribute(kPlayerId, ATTR_POWER, 40.0f);
  // Fatal on purpose, since the next line indexes the list.
  ASSERT_EQ(mPlayer->mFloatingTexts.size(), 1u) << "a change of 1 or more shows";
  EXPECT_EQ(mPlayer->mFloatingTexts[0].mText.substr(0, 3), L"+40");
  // Half a point never shows; F8's switch hides every change.
  setAttribute(kPlayerId, ATTR_POWER, 40.5f);
  EXPECT_EQ(mPlayer->mFloatingTexts.size(), 1u);
  kClientState.mDebugSwitches[static_cast<int>(eDebugSwitch::kF8)] = 1;
  // The fall from 40.5 to 10 is far more than the 1 point that would show, so only the switch can
  // be keeping it back.
  setAttribute(kPlayerId, ATTR_POWER, 10.0f);
  EXPECT_EQ(mPlayer->mFloatingTexts.size(), 1u);
}

// ATTR_COUNT is 68, the first index past the table. 0xFFFFFFFF would be -1 if it were compared as
// a signed number, and would then slip below an upper limit.
TEST_F(AttributeTest, AttributesOutsideTheTableAndAbsentEntitiesAreDropped) {
  setAttribute(kPlayerId, ATTR_COUNT, 5.0f);
  setAttribute(kPlayerId, 0xFFFFFFFFu, 5.0f);
  EXPECT_TRUE(mLog.contains(kLogWarning, "ATTR_SET: attribute 68 of entity 1001 dropped"));
  EXPECT_TRUE(mLog.contains(kLogWarning, "ATTR_SET: attribute 4294967295 of entity 1001 dropped"));
  setAttribute(4242, ATTR_LEVEL, 5.0f);
  EXPECT_TRUE(mLog.has("ATTR_SET: no entity with id 4242"));
  // The level sent to the unknown entity 4242 has not landed on the player, who still has the
  // fixture's 10.
  EXPECT_FLOAT_EQ(mPlayer->getAttribute(ATTR_LEVEL), 10.0f);
}

}  // namespace
}  // namespace world_test
