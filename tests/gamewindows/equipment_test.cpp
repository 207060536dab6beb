// The sample characters dressed from the sample item database: the class models from their packs, worn items
// with models of their own on the bones that hold them, the default bodies, the class pieces for empty body
// slots, the NPCs' textures and the weapon prefixes' effects.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/pack_archive.h"
#include "game/game.h"
#include "gamewindows/game_view.h"
#include "gamewindows/items/equipment.h"
#include "gamewindows/items/item_database.h"
#include "graphics/texture_manager.h"
#include "scene/actors/animation_manager.h"
#include "scene/graph/bone.h"
#include "scene/graph/model.h"
#include "scene/particles/effect_manager.h"
#include "scene/particles/particle_library.h"
#include "scene/particles/particle_node.h"
#include "scene/render/scene_manager.h"
#include "tests/gamewindows/items_fixture.h"

namespace {

constexpr int kSword = 1001, kHelmet = 2002, kPlate = 2103, kShield = 2501, kTowerShield = 2503,
              kStaff = 1302;

class EquipmentTest : public cItemsTest {
 protected:
  void SetUp() override {
    cItemsTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(openSampleModels());
    ASSERT_TRUE(kEffectManager.load("base\\particle_effects\\effects\\effects.xml"));
    loadSampleDatabase();
  }
  void TearDown() override {
    // Each worn item is its entity's, as the wear command makes it, and goes with it.
    for (cEntity* entity : kSceneManager.mEntities)
      for (cItem* item : entity->mWornItems) item->mOwner = entity;
    kSceneManager.clear();
    kAnimationManager.clear();
    kPackArchive.clear();
    cItemsTest::TearDown();
  }

  // An entity of a class as the spawn makes one: the class's body model from its piece list, its skeleton
  // and mesh, both models in the scene.
  cEntity* spawn(int typeCode, const char* name) {
    const std::string& base = game_view::className(typeCode, 0);
    const cItem* record = kItemDatabase.findGenerateableWithModelID(cThisPlatform::stringCrc(base.c_str()));
    EXPECT_NE(record, nullptr) << typeCode;
    if (!record || !record->mModel) return nullptr;
    cEntity* entity =
        kSceneManager.createEntity(record->mModel->mChildren[0], record->mModel, {0, 0, 0}, name, typeCode);
    kSceneManager.addModel(entity->mRootModel);
    kSceneManager.addModel(entity->mBodyModel);
    return entity;
  }
  cItem* wear(cEntity* entity, int uid, int32_t suid, int32_t p1 = 0, int32_t p2 = 0,
              float durability = 1000.0f) {
    const cItem* c = kItemDatabase.findClass(uid);
    cItem* item = kItemDatabase.createItem(c, suid, c->mSuitableSlot, 1, p1, p2, 0, c->mUseable,
                                           c->mObjectType, durability);
    entity->mWornItems.push_back(item);
    return item;
  }
  // What hangs on the bone that holds the slot's items: the meshes the copies draw.
  static std::vector<const cModel*> heldOn(const cEntity* entity, int slot) {
    std::vector<const cModel*> meshes;
    if (const cModel* bone = entity->holdingBone(slot))
      for (const cModel* child : bone->mChildren)
        if (!dynamic_cast<const cBone*>(child)) meshes.push_back(child->mMeshSource);
    return meshes;
  }
  static const cModel* classModel(int uid) { return kItemDatabase.findClass(uid)->mModel; }
};

TEST_F(EquipmentTest, TheManHoldsAndWearsHisItemsOnTheRightBones) {
  cEntity* man = spawn(3, "Ali");
  ASSERT_NE(man, nullptr);
  cItem* sword = wear(man, kSword, 40);
  wear(man, kHelmet, 41);
  wear(man, kPlate, 42);
  wear(man, kShield, 43);
  man->mDressPending = 1;
  kItemManager.dressCharacter(man);
  EXPECT_EQ(man->mDressPending, 0);
  const struct {
    int slot, uid;
    const char* bone;
  } held[] = {{SLOT_MAIN_HAND, kSword, "bip_hand_r"},
              {SLOT_OFF_HAND, kShield, "bip_hand_l"},
              {7, kHelmet, "bip_head"},
              {2, kPlate, "bip_spine1"}};
  for (const auto& h : held) {
    ASSERT_NE(classModel(h.uid), nullptr) << h.uid;
    EXPECT_EQ(man->holdingBone(h.slot)->mName, h.bone);
    EXPECT_EQ(heldOn(man, h.slot), std::vector<const cModel*>{classModel(h.uid)}) << h.bone;
  }
  // Each worn item has a model of its own drawing its class's mesh, its node id twice its suid; the copy
  // on the hand carries that id into the scene, where the weapon's glow finds it.
  ASSERT_NE(sword->mModel, nullptr);
  EXPECT_NE(sword->mModel, classModel(kSword));
  EXPECT_EQ(sword->mModel->mMeshSource, classModel(kSword));
  EXPECT_EQ(sword->mModel->mNodeId, 80);
  EXPECT_EQ(sword->mOwner, man);
  cModel* weapon = kItemManager.getWornWeaponModel(man);
  ASSERT_NE(weapon, nullptr);
  EXPECT_EQ(weapon->mNodeId, 80);
  EXPECT_TRUE(kSceneManager.containsModel(weapon));
  EXPECT_TRUE(kSceneManager.containsModel(man->mBodyModel));
  // Dressing again builds the same body, not a second one.
  const uint32_t vertices = man->mBodyModel->mVertexBuffer->getCount();
  kItemManager.dressCharacter(man);
  EXPECT_EQ(man->mBodyModel->mVertexBuffer->getCount(), vertices);
  EXPECT_EQ(heldOn(man, SLOT_MAIN_HAND).size(), 1u);
}

TEST_F(EquipmentTest, TheWomanAndTheWolf) {
  cEntity* woman = spawn(2, "Ayşe");
  ASSERT_NE(woman, nullptr);
  wear(woman, kStaff, 50);
  wear(woman, kTowerShield, 51);
  kItemManager.dressCharacter(woman);
  EXPECT_EQ(heldOn(woman, SLOT_MAIN_HAND), std::vector<const cModel*>{classModel(kStaff)});
  EXPECT_EQ(heldOn(woman, SLOT_OFF_HAND), std::vector<const cModel*>{classModel(kTowerShield)});
  cEntity* wolf = spawn(300, "Kurt");
  ASSERT_NE(wolf, nullptr);
  kItemManager.dressCharacter(wolf);
  EXPECT_EQ(wolf->mDressPending, 0);
  EXPECT_TRUE(wolf->mRootModel->mChildren.size() == 1u) << "one skeleton again";
}

TEST_F(EquipmentTest, EmptyBodySlotsTakeTheClassPiecesUnlessStarred) {
  cEntity* man = spawn(3, "Ali");
  ASSERT_NE(man, nullptr);
  // Position 3 of the man's piece list names the shield's mesh, which its record holds in the off hand.
  game_view::setClassName(3, 3, "kalkan");
  kItemManager.applyEquipment(man);
  EXPECT_EQ(heldOn(man, SLOT_OFF_HAND), std::vector<const cModel*>{classModel(kShield)});
  kItemManager.applyBodyModel(man);
  game_view::setClassName(3, 3, "*kalkan");
  kItemManager.applyEquipment(man);
  EXPECT_TRUE(heldOn(man, SLOT_OFF_HAND).empty());
  // A worn item of slot 3 fills it.
  kItemManager.applyBodyModel(man);
  game_view::setClassName(3, 3, "kalkan");
  cItem* trousers = wear(man, 2202, 60);
  EXPECT_EQ(trousers->mSlot, 3);
  kItemManager.applyEquipment(man);
  EXPECT_TRUE(heldOn(man, SLOT_OFF_HAND).empty());
}

TEST_F(EquipmentTest, DefaultBodiesBySex) {
  cEntity* man = spawn(3, "Ali");
  cEntity* woman = spawn(2, "Ayşe");
  ASSERT_TRUE(man && woman);
  mLog.clear();
  kItemManager.applyDefaultBody(man);
  kItemManager.applyDefaultBody(woman);
  EXPECT_EQ(man->mDressPending, 1);
  EXPECT_EQ(woman->mDressPending, 1);
  EXPECT_FALSE(mLog.has("cannot find item")) << "every default piece is in the database";
  // Against a database without them, each missing piece is logged by its uid.
  freshItems();
  mLog.clear();
  kItemManager.applyDefaultBody(man);
  kItemManager.applyDefaultBody(woman);
  for (int uid : {4999, 4002, 4000, 5219, 4003, 4100, 3001, 5999, 5002, 5000, 5211, 5003, 5103, 3201})
    EXPECT_TRUE(mLog.has("findGenerateableCls(" + std::to_string(uid) + "): cannot find item")) << uid;
  EXPECT_TRUE(mLog.has("Missing model file while dressing entity 'Ali'"));
}

TEST_F(EquipmentTest, AnNpcWearsItsClassTextureAndOthersKeepTheirs) {
  cEntity* shopkeeper = spawn(301, "Esnaf Hüsnü");
  cEntity* man = spawn(3, "Ali");
  ASSERT_TRUE(shopkeeper && man);
  const std::wstring manTexture = man->mBodyModel->mBatches.mBatches.at(0).mMaterial.mDiffuseMap.getName();
  kItemManager.applyDiffuseTexture(shopkeeper);
  kItemManager.applyDiffuseTexture(man);
  for (const cMeshBatch& batch : shopkeeper->mBodyModel->mBatches.mBatches) {
    EXPECT_EQ(batch.mMaterial.mDiffuseMap.getName(), L"textures\\esnaf.dds");
    EXPECT_TRUE(batch.mMaterial.mDiffuseMap.hasSource()) << "the texture is in the packs";
  }
  EXPECT_EQ(man->mBodyModel->mBatches.mBatches.at(0).mMaterial.mDiffuseMap.getName(), manTexture);
  // The shopkeeper's class plays the man's clips under its own key.
  EXPECT_NE(kAnimationManager.findClip(2, static_cast<int>(kItemDatabase.findClass(301)->mModelVariantId)),
            nullptr);
  // Dressing makes the body again, and the class texture goes on again.
  kItemManager.dressCharacter(shopkeeper);
  EXPECT_EQ(shopkeeper->mBodyModel->mBatches.mBatches.at(0).mMaterial.mDiffuseMap.getName(),
            L"textures\\esnaf.dds");
}

TEST_F(EquipmentTest, AWeaponsPrefixesStartTheirEffectsUnlessItIsWornOut) {
  cEntity* man = spawn(3, "Ali");
  ASSERT_NE(man, nullptr);
  cItem* sword = wear(man, kSword, 40, 1, 2);  // Alevli and Öfkeli
  kItemManager.dressCharacter(man);
  std::vector<std::string> names;
  for (const cEffectSystem* effect : kEffectManager.mEffects) {
    EXPECT_EQ(effect->mId, 99999);
    EXPECT_FLOAT_EQ(effect->mParams.mFactor, 1.0f);
    EXPECT_EQ(effect->mParams.mSource, man);
    EXPECT_EQ(effect->mParams.mTarget, man);
    names.push_back(effect->mName);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"hizli_dovus", "infazci_kudurma"}));
  // The glow hangs on the weapon in the hand.
  const cEffectSystem* glow = kEffectManager.mEffects.front();
  ASSERT_NE(glow->node(eEffectSlot::kMain), nullptr);
  EXPECT_EQ(glow->node(eEffectSlot::kMain)->mWeaponModel, kItemManager.getWornWeaponModel(man));
  kEffectManager.clear();
  sword->mDurability = 0.0f;
  kItemManager.applyWeaponPrefixEffects(man);
  EXPECT_TRUE(kEffectManager.mEffects.empty());
  // A prefix without an effect name starts nothing.
  sword->mDurability = 10.0f;
  sword->mPrefix1 = 7, sword->mPrefix2 = 0;
  kItemManager.applyWeaponPrefixEffects(man);
  EXPECT_TRUE(kEffectManager.mEffects.empty());
}

}  // namespace
