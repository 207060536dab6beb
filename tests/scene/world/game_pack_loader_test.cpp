// The game pack loader over packs written by the data generator: what each chunk builds, records that are
// cut, oversized or out of range, the hand-over to the scene, the pump and progress cadence, and loads nested
// in the loading pump.
#include "scene/world/game_pack_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "core/pack_file.h"
#include "core/timer.h"
#include "game/game.h"
#include "graphics/texture_ref.h"
#include "scene/actors/animation_controller.h"
#include "scene/graph/bone.h"
#include "tests/scene/world/pack_fixture.h"
#include "ui/ui_manager.h"
#include "ui/windows/window.h"

namespace world_test {
namespace {

using GamePackLoaderTest = PackTest;

// With its flags at 0 the material names no texture, so tests that only need a defined material do
// not have to write a texture file.
pc::cMaterial plain(int32_t id) {
  pc::cMaterial material;
  material.id = id;
  material.flags = 0;
  return material;
}

// Texture handles have a name only where a file is; what is in it is read later.
const std::vector<uint8_t> kAnyFile = {'D', 'D', 'S', ' '};

// A chunk that builds nothing (colours for a node no pack has).
cPackEntrySource filler() { return pc::colours(999, {0}); }

// The recipe of the smallest drawable zone pack.
std::vector<cPackEntrySource> smallestDrawablePack() {
  pc::cMaterial grass;
  grass.id = 1;
  grass.diffuse = "grass.dds";
  pc::cItem ground;
  ground.id = 1;
  ground.size = 200;
  // Extents are full sizes in tenths: 100 becomes a half extent of 5 and 10 becomes 0.5. The size
  // of 200 becomes a radius of 10 in the same way.
  ground.extents = {100, 10, 100};
  ground.objectName = "ground";
  // The order matters. Vertices and triangles carry no node id and go to the item before them,
  // while keys name their node, here 1.
  return {pc::materials({grass}), pc::item(ground), pc::vertices(groundTriangle()),
          pc::triangles({triangle(0, 1, 2)}), pc::keys(1, {pc::cKey{}})};
}

TEST_F(GamePackLoaderTest, TheSmallestDrawablePackBecomesOneRootInEveryCompression) {
  writeBase("textures\\grass.dds", kAnyFile);
  // The exact byte count pins down the stored format, so a change to any record's size in the
  // generator shows up here first.
  EXPECT_EQ(writeGamePack(smallestDrawablePack(), PackCompression::kStored).size(), 1276u);
  for (PackCompression compression :
       {PackCompression::kStored, PackCompression::kZlib, PackCompression::kArithmetic}) {
    writePack("objects\\maps\\small.adf", smallestDrawablePack(), compression);
    cGamePackLoader::load(L"objects\\maps\\small.adf", false, false, false);
    ASSERT_EQ(kSceneManager.mRoots.size(), 1u);
    cModel* ground = root("ground");
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(typeid(*ground), typeid(cModel));
    EXPECT_EQ(ground->mNodeId, 1);
    EXPECT_EQ(gPackCurrentModel, ground);
    EXPECT_FLOAT_EQ(ground->mBoundingRadius, 10.0f);
    EXPECT_FLOAT_EQ(ground->mBoxHalfExtents.x, 5.0f);
    EXPECT_FLOAT_EQ(ground->mBoxHalfExtents.y, 0.5f);
    EXPECT_FLOAT_EQ(ground->mBoxHalfExtents.z, 5.0f);
    ASSERT_EQ(ground->mVertexBuffer->getCount(), 3u);
    EXPECT_FLOAT_EQ(ground->mVertexBuffer->getPosition(2).x, 1.0f) << "pack units are a tenth";
    // Each triangle's corners are stored in reverse, which turns its winding round: 0, 1, 2
    // becomes 2, 1, 0.
    EXPECT_EQ(ground->mIndexBuffer->mIndices, (std::vector<uint16_t>{2, 1, 0}));
    EXPECT_NE(ground->mVertexBuffer->mBuffer, nullptr);
    EXPECT_NE(ground->mIndexBuffer->mBuffer, nullptr);
    ASSERT_EQ(ground->mBatches.mBatches.size(), 1u);
    EXPECT_EQ(ground->mBatches.mBatches[0].mMaterial.mDiffuseMap.getName(), L"textures\\grass.dds");
    ASSERT_EQ(ground->mTrack->size(), 1u);
    // The scene is emptied after each compression, so the next pass again finds exactly one root.
    kSceneManager.clear();
  }
}

TEST_F(GamePackLoaderTest, ObjectNamesAndKindsChooseTheNode) {
  struct cCase {
    const char* name;
    int kind;
    const char* master;
    // Type information objects live as long as the program, so the table can hold references to
    // them.
    const std::type_info& type;
    const char* nodeName;
  } const cases[] = {
      {"ocean_x", 1, "", typeid(cOcean), "ocean_x"},
      {"Ocean", 1, "", typeid(cModel), "Ocean"},
      {"skydome", 1, "", typeid(cSkyBox), "skydome"},
      {"occ_a", 1, "", typeid(cOccluderModel), "occ_a"},
      {"isik_huzme1", 1, "", typeid(cOcean), "isik_huzme1"},
      {"body", 4, "", typeid(cModel), "body"},
      {"spot", 11, "character0", typeid(cPlaceholder), "c_character0"},
  };
  for (const cCase& c : cases) {
    pc::cItem item;
    item.id = 7;
    item.kind = c.kind;
    item.objectName = c.name;
    item.masterName = c.master;
    item.extents = {100, 20, 60};
    loadPack({pc::item(item)});
    // Some kinds of node are kept in the undrawn list instead of the roots, so the two are added
    // up: one item makes one node, wherever it goes.
    ASSERT_EQ(kSceneManager.mRoots.size() + kSceneManager.mUndrawnModels.size(), 1u) << c.name;
    cModel* node = kPackModels.at(7);
    // Comparing typeid demands the exact class; a dynamic_cast would also let a derived class
    // pass. The test on "Ocean" shows that the name match depends on case.
    EXPECT_EQ(typeid(*node), c.type) << c.name;
    EXPECT_EQ(node->getName(), c.nodeName);
    EXPECT_EQ(node->mNodeId, 7) << c.name;
    // Extents are stored x, z, y.
    EXPECT_FLOAT_EQ(node->mBoxHalfExtents.x, 5.0f) << c.name;
    EXPECT_FLOAT_EQ(node->mBoxHalfExtents.y, 1.0f) << c.name;
    EXPECT_FLOAT_EQ(node->mBoxHalfExtents.z, 3.0f) << c.name;
    EXPECT_EQ(node->mDynamic, c.kind == 4) << c.name;
    // Kind 4 is the skinned sort of model: only it is dynamic and gets the normal-mapped vertex
    // buffer with the flag set.
    EXPECT_EQ(dynamic_cast<cNormalMappedVertexBuffer*>(node->mVertexBuffer) != nullptr, c.kind == 4)
        << c.name;
    EXPECT_EQ(node->mVertexBuffer->mFlag, c.kind == 4 ? 1 : 0) << c.name;
    kSceneManager.clear();
  }
  // Other kinds make nothing; a particle template the library does not hold makes nothing either.
  loadPack({modelItem(3, "thing", 0, 7), modelItem(4, "PARTICLE_fire", 0, 11)});
  // An item of kind 7 and an unknown particle leave no trace, not even an entry in the node table
  // that later chunks could find.
  EXPECT_TRUE(kSceneManager.mRoots.empty());
  EXPECT_TRUE(kPackModels.empty());
}

TEST_F(GamePackLoaderTest, InstancesShareTheBuffersOfTheirMasterByTheCrcOfItsName) {
  pc::cItem instance;
  instance.id = 20;
  instance.hasMaster = 1;
  instance.masterName = "tree01";
  instance.objectName = "tree01_a";
  pc::cItem orphan = instance;
  orphan.id = 21;
  orphan.masterName = "tree99";
  orphan.objectName = "tree99_a";
  // The master's id is the hash of its name, and that is how an instance finds it. The master also
  // stands before the instance in the pack.
  loadPack({pc::materials({plain(1)}), modelItem(pc::idOfName("tree01"), "tree01"),
            pc::vertices(groundTriangle()), pc::triangles({triangle(0, 1, 2)}), pc::item(instance),
            pc::keys(20, {{{50, 0, 0}}}), pc::item(orphan)});
  cModel* master = root("tree01");
  cModel* copy = root("tree01_a");
  ASSERT_NE(master, nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->mMeshSource, master);
  // The copy draws from the master's vertex buffer and has none of its own geometry to fill, but
  // it gets its own batches and its own track, so it can stand elsewhere.
  EXPECT_EQ(copy->meshVertices(), master->mVertexBuffer);
  EXPECT_EQ(copy->mBatches.mBatches.size(), 1u);
  EXPECT_FLOAT_EQ((*copy->mTrack)[0]->mPosition.x, 5.0f);
  EXPECT_TRUE(mLog.contains(kLogWarning, "ABOUT TO CRASH: can not find master object for 'tree99_a'"));
  cModel* lone = root("tree99_a");
  ASSERT_NE(lone, nullptr);
  // An instance without a master still becomes a root and is its own mesh source, so the pointer
  // is never null for it.
  EXPECT_EQ(lone->mMeshSource, lone);
}

TEST_F(GamePackLoaderTest, TrianglesAreBatchedByMaterialLargestFirst) {
  std::vector<pc::cVertex> vertices(6);
  // The fourth argument is the material id. Two triangles share material 2, and one with material
  // 5 stands between them in the file.
  pc::cTriangle first = triangle(0, 1, 2, 2), second = triangle(3, 4, 5, 5), third = triangle(2, 1, 0, 2);
  second.attributes[0].u = 0.25f;
  second.attributes[0].v = 0.75f;
  second.attributes[0].lv = 0.125f;
  second.attributes[0].colour = {1.0f, 0.5f, 0.0f, 1.0f};
  loadPack({modelItem(1, "wall"), pc::vertices(vertices), pc::triangles({first, second, third})});
  cModel* wall = root("wall");
  ASSERT_NE(wall, nullptr);
  const auto& batches = wall->mBatches.mBatches;
  ASSERT_EQ(batches.size(), 2u);
  // Largest means the highest material id, not the most triangles: material 5 leads with one
  // triangle, and both triangles of material 2 follow as one batch starting at triangle 1.
  EXPECT_EQ(batches[0].mFirstTriangle, 0u);
  EXPECT_EQ(batches[0].mTriangleCount, 1u);
  // The lowest vertex and the count describe the range a batch touches: vertices 3 to 5 here, 0 to
  // 2 for the other batch.
  EXPECT_EQ(batches[0].mLowestVertex, 3u);
  EXPECT_EQ(batches[0].mVertexCount, 3u);
  EXPECT_EQ(batches[1].mFirstTriangle, 1u);
  EXPECT_EQ(batches[1].mTriangleCount, 2u);
  EXPECT_EQ(batches[1].mLowestVertex, 0u);
  EXPECT_EQ(batches[1].mVertexCount, 3u);
  // The material-5 triangle leads, its corners third first.
  const std::vector<uint16_t> head(wall->mIndexBuffer->mIndices.begin(),
                                   wall->mIndexBuffer->mIndices.begin() + 3);
  EXPECT_EQ(head, (std::vector<uint16_t>{5, 4, 3}));
  const cModelVertex& v3 = wall->mVertexBuffer->modelVertices()[3];
  EXPECT_FLOAT_EQ(v3.mTexCoord0[0], 0.25f);
  EXPECT_FLOAT_EQ(v3.mTexCoord0[1], 0.25f) << "v is stored as 1 - v";
  EXPECT_FLOAT_EQ(v3.mTexCoord1[1], 0.875f);
  // Half intensity, 0.5 x 255 = 127.5, is rounded up to 80 in hex.
  EXPECT_EQ(v3.mColour, 0xFFFF8000u);

  pc::cTriangle packed = triangle(0, 1, 2, 3);
  packed.attributes[1].colour4444 = 0xF80F;
  loadPack({modelItem(2, "stall"), pc::vertices(groundTriangle()), pc::shortTriangles({packed})});
  cModel* stall = root("stall");
  ASSERT_NE(stall, nullptr);
  // Each four-bit channel moves to the upper half of its byte and the lower half stays zero: F
  // becomes F0 and 8 becomes 80. Full intensity is therefore F0 here, not FF.
  EXPECT_EQ(stall->mVertexBuffer->modelVertices()[1].mColour, 0xF08000F0u);
  EXPECT_EQ(stall->mIndexBuffer->mIndices, (std::vector<uint16_t>{2, 1, 0}));
}

TEST_F(GamePackLoaderTest, MaterialsTakeTheirTexturesByFlagAndTheFirstDefinitionStays) {
  pc::cMaterial all;
  all.id = 9;
  all.flags = pc::kDiffuse | pc::kNormal | pc::kEnvironment | pc::kStage3 | pc::kFade | 2u;
  all.twoSided = 1;
  all.opacity = 0.5f;
  all.diffuse = "d.dds", all.normal = "n.dds", all.environment = "e.dds", all.stage3 = "s.dds",
  all.fade = "f.dds";
  pc::cMaterial again;
  // The second definition of id 9 names another texture, and the file for it is written below. The
  // first texture staying in place is then due to the id being taken, not to a missing file.
  again.id = 9;
  again.diffuse = "other.dds";
  pc::cMaterial opaque;
  opaque.id = 4;
  opaque.diffuse = "o.dds";
  pc::cMaterial bare;
  bare.id = 5;
  bare.flags = 0;
  // An opacity of 1.0 still turns blending on, as the check on material 5 below shows; the
  // material called opaque leaves the field at its default.
  bare.opacity = 1.0f;
  for (const char* name : {"d", "n", "e", "s", "f", "o", "other"})
    writeBase(std::string("textures\\") + name + ".dds", kAnyFile);
  loadPack({pc::materials({all, again}), pc::materials({opaque, bare})});
  // Four definitions in two chunks leave three materials: the table grows from chunk to chunk, and
  // the repeated id adds nothing.
  ASSERT_EQ(kPackMaterials.size(), 3u);
  const cMaterial& m = kPackMaterials.at(9);
  EXPECT_EQ(m.mDiffuseMap.getName(), L"textures\\d.dds");
  EXPECT_EQ(m.mNormalMap.getName(), L"textures\\n.dds");
  EXPECT_EQ(m.mEnvironmentMap.getName(), L"textures\\e.dds");
  EXPECT_EQ(m.mStage3Map.getName(), L"textures\\s.dds");
  EXPECT_EQ(m.mFadeMap.getName(), L"textures\\f.dds");
  EXPECT_EQ(m.mTwoSided, 1);
  EXPECT_EQ(m.mAlphaBlend, 1);
  EXPECT_EQ(m.mAlphaTest, 1);
  EXPECT_EQ(m.mAlphaRef, 79u);
  EXPECT_EQ(kPackMaterials.at(4).mAlphaTest, 0) << "no blending, no alpha test";
  EXPECT_EQ(kPackMaterials.at(5).mAlphaBlend, 1);
  EXPECT_FALSE(kPackMaterials.at(5).mDiffuseMap);
  // Triangles of an undefined material take the scene's default one.
  EXPECT_EQ(cGamePackLoader::findMaterial(77).mDiffuseMap, kSceneManager.mDefaultMaterial.mDiffuseMap);
}

TEST_F(GamePackLoaderTest, BlendedMaterialsMakeTheModelTransparentButNotASky) {
  pc::cMaterial glass = plain(2);
  glass.opacity = 0.3f;
  for (const char* name : {"window", "sky_band"}) {
    loadPack({pc::materials({glass}), modelItem(1, name), pc::vertices(groundTriangle()),
              pc::triangles({triangle(0, 1, 2, 2)})});
    ASSERT_EQ(kPackModels.count(1), 1u);
    // The same blended material is used for both names, so the difference can only come from the
    // name: the window turns transparent, the sky model does not.
    EXPECT_EQ(kPackModels.at(1)->mTransparent, std::string(name) == "window") << name;
    kSceneManager.clear();
  }
}

TEST_F(GamePackLoaderTest, LightMapsComeFromTheZonesGroupAndFallBackToJpeg) {
  // There is no a.dds anywhere, which forces the step to the .jpg of the same name. The two a.jpg
  // files show whether the zone's folder was used, and abc shows that a name without an extension
  // is taken as it is.
  for (const char* file : {"eminonu\\b.dds", "a.jpg", "eminonu\\a.jpg", "eminonu\\abc"})
    writeBase(std::string("lightmaps\\") + file, kAnyFile);
  const std::vector<cPackEntrySource> pack = {
      pc::materials({plain(1)}),          modelItem(1, "house"),    pc::vertices(groundTriangle()),
      pc::triangles({triangle(0, 1, 2)}), pc::lightMap(1, "a.dds"), pc::lightMap(99, "nobody.dds")};
  struct cCase {
    int zone;
    const char* name;
    const wchar_t* expected;
  } const cases[] = {
      {-1, "a.dds", L"lightmaps\\a.jpg"},
      {0, "a.dds", L"lightmaps\\eminonu\\a.jpg"},
      {0, "b.dds", L"lightmaps\\eminonu\\b.dds"},
      {0, "abc", L"lightmaps\\eminonu\\abc"},
  };
  // The zones are registered before one is made current, because the folder name comes from the
  // zone.
  kGame.registerZones();
  for (const cCase& c : cases) {
    kGame.mCurrentZone = c.zone;
    std::vector<cPackEntrySource> entries = pack;
    // Only the fifth entry changes between cases. The sixth is a light map for node 99, which the
    // pack lacks, and it must not disturb the others.
    entries[4] = pc::lightMap(1, c.name);
    loadPack(entries);
    cModel* house = root("house");
    ASSERT_NE(house, nullptr);
    EXPECT_EQ(house->mBatches.mBatches[0].mMaterial.mLightMap.getName(), c.expected) << c.name;
    kSceneManager.clear();
  }
  cPackEntry entry;
  // Tags are read as little-endian numbers, so the lowest byte, 6C, is the first letter.
  entry.tag = 0x64706D6C;  // 'lmpd'
  // The result tells the load loop whether it may pump and move the bar after this chunk. A light
  // map answers no, which is what the cadence test below sees at chunk 15.
  EXPECT_FALSE(cGamePackLoader::dispatchChunk(entry, false));
  entry.tag = 0x6B6E7570;  // unknown
  EXPECT_TRUE(cGamePackLoader::dispatchChunk(entry, false));
}

TEST_F(GamePackLoaderTest, ColoursAndKeysFillTheirNode) {
  loadPack({modelItem(1, "lamp"), pc::vertices(groundTriangle()), pc::colours(1, {0xFF102030, 0x80405060, 7}),
            pc::keys(1, {{{10, 20, 30}, {0, 0, 0.5f, 0.866f}, 0.0f},
                         {{}, {0, 0, 0, 1}, 10.0f},
                         {{}, {0, 0, 0, 1}, 5.0f}})});
  cModel* lamp = kPackModels.at(1);
  ASSERT_EQ(lamp->mColourStream.mCount, 3u);
  EXPECT_EQ(lamp->mColourStream.mStride, 4u);
  uint32_t second = 0;
  // The stream is four bytes per vertex, so the second colour starts at byte 4.
  std::memcpy(&second, lamp->mColourStream.mData.data() + 4, 4);
  EXPECT_EQ(second, 0x80405060u);
  EXPECT_NE(lamp->mColourStream.mBuffer, nullptr);
  const cAnimationTrack& track = *lamp->mTrack;
  ASSERT_EQ(track.size(), 3u);
  EXPECT_FLOAT_EQ(track[0]->mPosition.y, 2.0f);
  EXPECT_FLOAT_EQ(track[0]->mRotation.z, 0.5f);
  EXPECT_FLOAT_EQ(track[1]->mTime, 10.0f);
  EXPECT_FLOAT_EQ(track[2]->mTime, 5.0f) << "file order";
  EXPECT_FLOAT_EQ(track.mStartTime, 0.0f);
  EXPECT_FLOAT_EQ(track.mLoopStartTime, 0.0f);
  // The end is the latest time of all keys, 10, and not the time of the last key in the file, 5.
  // Keys are not sorted, so the two can differ.
  EXPECT_FLOAT_EQ(track.mEndTime, 10.0f);
  EXPECT_FLOAT_EQ(track.mLoopEndTime, 10.0f);
}

TEST_F(GamePackLoaderTest, BonesHangOnTheirOwnerAndParentAndTakeTheirWeights) {
  pc::cWeight weight;
  weight.vertex = 2;
  weight.weight = 0.5f;
  weight.position = {1, 2, 3};
  weight.normal = {0, 1, 0};
  pc::cWeight outside = weight;
  outside.vertex = 3;
  // The bone arguments are id, owner, parent and name; a parent of 0 hangs the bone directly on
  // its owner. The stray bone names owner 55, which does not exist, and the last two weight chunks
  // name a model and an unknown node.
  loadPack({modelItem(1, "body", 0, 4), pc::vertices(groundTriangle()), pc::triangles({triangle(0, 1, 2)}),
            pc::bone(10, 1, 0, "root"), pc::bone(11, 1, 10, "spine"), pc::weights(11, {weight, outside}),
            pc::bone(12, 55, 0, "stray"), pc::weights(1, {weight}), pc::weights(77, {weight})});
  cModel* body = root("body");
  ASSERT_NE(body, nullptr);
  ASSERT_EQ(body->mChildren.size(), 1u);
  auto* rootBone = dynamic_cast<cBone*>(body->mChildren[0]);
  ASSERT_NE(rootBone, nullptr);
  EXPECT_EQ(rootBone->mFirstBone, 1);
  EXPECT_EQ(rootBone->mMeshSource, body);
  ASSERT_EQ(rootBone->mChildren.size(), 1u);
  auto* spine = dynamic_cast<cBone*>(rootBone->mChildren[0]);
  ASSERT_NE(spine, nullptr);
  EXPECT_EQ(spine->mFirstBone, 0);
  EXPECT_EQ(spine->getName(), "spine");
  EXPECT_EQ(kSceneManager.mRoots.size(), 1u) << "bones are reached through the body";
  ASSERT_EQ(spine->mWeights.size(), 1u) << "the weight on vertex 3 of 3 is left out";
  const cBoneWeight& w = spine->mWeights[0];
  EXPECT_EQ(w.mVertex, 2u);
  EXPECT_FLOAT_EQ(w.mWeight, 0.5f);
  // The point (1, 2, 3) is scaled to a tenth, its x is negated, and y and z change places: (-0.1,
  // 0.3, 0.2).
  EXPECT_FLOAT_EQ(w.mPosition[0], -0.1f);
  EXPECT_FLOAT_EQ(w.mPosition[1], 0.3f);
  EXPECT_FLOAT_EQ(w.mPosition[2], 0.2f);
  // Normals change axes the same way but are not scaled. An x of 0 turns into minus zero, and only
  // the sign bit tells that apart from an x that was left alone.
  EXPECT_TRUE(std::signbit(w.mNormal[0]));
  EXPECT_FLOAT_EQ(w.mNormal[1], 0.0f);
  EXPECT_FLOAT_EQ(w.mNormal[2], 1.0f);
  EXPECT_TRUE(mLog.contains(kLogWarning, "'spine' kemiğinin 1 ağırlığı"));
  EXPECT_TRUE(mLog.contains(kLogWarning, "'stray' kemiğinin sahibi olan model bulunamadı"));
  EXPECT_EQ(kPackModels.count(12), 0u);
  // Weights for a model that is no bone, and for no node at all, are refused alike.
  EXPECT_TRUE(mLog.contains(kLogWarning, "UYARI: body nesnesinde bağlı olmayan bir kemik bulundu!"));
  loadPack({pc::weights(5, {weight})});
  EXPECT_TRUE(mLog.contains(kLogWarning, "UYARI: n/a nesnesinde bağlı olmayan bir kemik bulundu!"));
}

TEST_F(GamePackLoaderTest, CutOversizedAndOutOfRangeRecordsAreSkipped) {
  cPackEntrySource shortItem = modelItem(1, "cut");
  // One byte short of the 256 an item needs, so this is the largest record that must be refused.
  shortItem.data.resize(255);
  cPackEntrySource longItem = modelItem(2, "long");
  // Extra bytes at the end are no reason to refuse a record; the model called long is built from
  // the first 256.
  longItem.data.resize(300, 0xEE);
  // Names that fill their fields without a terminator stop at the field's end.
  pc::cItem unterminated;
  unterminated.id = 3;
  unterminated.kind = 11;
  cPackEntrySource full = pc::item(unterminated);
  // The fill runs over the end of the name field, and the expected name stops after 64 letters. A
  // read that ran on to a terminator would give a longer one.
  std::fill(full.data.begin() + 128, full.data.begin() + 256, 'q');
  cPackEntrySource shortBone = pc::bone(8, 2, 0, "b");
  shortBone.data.resize(100);
  writeBase("lightmaps\\xy", kAnyFile);
  cPackEntrySource lightMap = pc::lightMap(2, "x");
  // The generator ends the name with a zero byte, which is overwritten here, so the name must be
  // read by the payload's length.
  lightMap.data.back() = 'y';  // no terminator: the name ends with the payload
  cPackEntrySource cutKeys = pc::keys(2, {pc::cKey{}, pc::cKey{}});
  cutKeys.data.resize(100);
  cPackEntrySource cutMaterial = pc::materials({plain(6)});
  cutMaterial.data.resize(467);
  cPackEntrySource stub;
  stub.tag = packTag("lmpd");
  stub.data = {1, 0};
  // The cut item makes no node, so the vertices and triangles go to the long one. Index 70000 does
  // not fit in 16 bits and index 3 is just past the last of three vertices, so both ways of being
  // out of range are covered.
  loadPack({shortItem, longItem, pc::vertices(groundTriangle()),
            pc::triangles({triangle(0, 1, 70000), triangle(0, 1, 3), triangle(0, 1, 2)}), full, shortBone,
            lightMap, cutKeys, cutMaterial, stub, pc::colours(2, {}), pc::weights(2, {})});
  EXPECT_TRUE(mLog.contains(kLogWarning, "255 baytlık 'item' kaydı 256 bayttan kısa"));
  EXPECT_TRUE(mLog.contains(kLogWarning, "100 baytlık 'bone' kaydı 256 bayttan kısa"));
  EXPECT_EQ(kPackModels.count(1), 0u);
  cModel* model = root("long");
  ASSERT_NE(model, nullptr);
  // Two triangles named vertices outside the three: stored empty, the good one kept.
  EXPECT_TRUE(mLog.contains(kLogWarning, "2 of 3 'tris' triangles name a vertex outside the 3 vertices"));
  // All three triangles keep their place, nine indices in total; the two bad ones are emptied, not
  // removed.
  EXPECT_EQ(model->mIndexBuffer->mCount, 9u);
  ASSERT_EQ(model->mBatches.mBatches.size(), 1u);
  EXPECT_EQ(model->mBatches.mBatches[0].mVertexCount, 3u);
  EXPECT_EQ(model->mTrack->size(), 1u) << "one whole key in 100 bytes";
  EXPECT_EQ(model->mBatches.mBatches[0].mMaterial.mLightMap.getName(), L"lightmaps\\xy");
  EXPECT_EQ(kPackMaterials.count(6), 0u);
  ASSERT_EQ(kPackModels.count(3), 1u);
  EXPECT_EQ(kPackModels.at(3)->getName(), "c_" + std::string(64, 'q'));
}

TEST_F(GamePackLoaderTest, OnlyTopLevelNodesBecomeRoots) {
  loadPack({pc::materials({plain(1)}), modelItem(1, "house"), pc::vertices(groundTriangle()),
            pc::triangles({triangle(0, 1, 2)}), modelItem(2, "door", 1), pc::vertices(groundTriangle()),
            pc::triangles({triangle(0, 1, 2)}), modelItem(3, "handle", 2), modelItem(4, "lost", 42)});
  // Only the house and the model with the unknown parent 42 are roots. The door and the handle are
  // reached through the house, so listing them again would hand the same nodes to the scene twice.
  ASSERT_EQ(kSceneManager.mRoots.size(), 2u);
  cModel* house = root("house");
  ASSERT_NE(house, nullptr);
  ASSERT_NE(root("lost"), nullptr) << "a parent that is not in the pack leaves the model top-level";
  ASSERT_EQ(house->mChildren.size(), 1u);
  cModel* door = house->mChildren[0];
  EXPECT_EQ(door->getName(), "door");
  EXPECT_EQ(door->mParent, house);
  ASSERT_EQ(door->mChildren.size(), 1u);
  EXPECT_TRUE(kSceneManager.containsModel(door->mChildren[0]));
  // Clearing deletes each node once (the sanitizer build would report a second delete).
  kSceneManager.clear();
  EXPECT_TRUE(kSceneManager.mRoots.empty());
}

// Chains 100,000 deep, of models each naming the one before as its parent and of bones under one skinned
// model: what lies below the 256th level is left out with one warning (its weights and vertices with it), and
// the rest is transformed, skinned and deleted like any tree.
TEST_F(GamePackLoaderTest, ChainsDeeperThanTheTreeLimitAreCutWithOneWarning) {
  constexpr int32_t kChain = 100000;
  constexpr size_t kLevels = 256;
  pc::cWeight weight;
  weight.vertex = 1;
  weight.position = {10, 0, 0};
  // The entries come from functions, so each chain of packs is built only when its turn comes.
  const struct {
    const char* kind;
    std::function<std::vector<cPackEntrySource>()> entries;
    const char* cutName;
  } chains[] = {
      {"models",
       [] {
         std::vector<cPackEntrySource> entries;
         // Node 1 gets parent 0, which makes it the top; after that node i sits at level i, so
         // m257 is the first one beyond the limit.
         for (int32_t i = 1; i <= kChain; ++i)
           entries.push_back(modelItem(i, "m" + std::to_string(i), i - 1));
         // The last model was left out, so these vertices have no model to go to.
         entries.push_back(pc::vertices(groundTriangle()));
         return entries;
       },
       "'m257'"},
      {"bones",
       [&weight] {
         std::vector<cPackEntrySource> entries = {modelItem(1, "m1", 0, 4), pc::vertices(groundTriangle()),
                                                  pc::triangles({triangle(0, 1, 2)})};
         for (int32_t i = 2; i <= kChain; ++i) {
           // The model is level 1 and the bones start at b2, so here too the number in the name is
           // the level, and b257 is the first to be cut.
           entries.push_back(pc::bone(i, 1, i == 2 ? 0 : i - 1, "b" + std::to_string(i)));
           entries.push_back(pc::weights(i, {weight}));
         }
         return entries;
       },
       "'b257'"},
  };
  for (const auto& chain : chains) {
    SCOPED_TRACE(chain.kind);
    // The log is emptied so that the count below holds the warnings of this chain only.
    mLog.clear();
    loadPack(chain.entries());
    size_t warnings = 0;
    for (const std::string& text : mLog.texts())
      warnings += text.find("seviyeden derinde") != std::string::npos;
    EXPECT_EQ(warnings, 1u) << mLog.dump();
    EXPECT_TRUE(
        mLog.contains(kLogWarning, std::string("Uyarı: ") + chain.cutName +
                                       " nesnesi 256 seviyeden derinde; altındakilerle birlikte atlandı"));
    // Weights for an unknown node normally bring a warning, as the bone test shows. For bones that
    // were cut on purpose they are dropped quietly, or the log would fill with tens of thousands
    // of lines.
    EXPECT_FALSE(mLog.has("bağlı olmayan")) << "the weights of bones left out go with them";
    // Nodes below the cut do not turn into roots, although their parent is missing from the tree.
    // A parent that never was in the pack is treated differently: its child becomes top-level.
    ASSERT_EQ(kSceneManager.mRoots.size(), 1u);
    cModel* top = root("m1");
    ASSERT_NE(top, nullptr);
    std::vector<cModel*> levels = {top};
    // The tree is walked with a loop, one child at a time, which also shows that no level has a
    // second child.
    while (!levels.back()->mChildren.empty()) {
      ASSERT_EQ(levels.back()->mChildren.size(), 1u);
      levels.push_back(levels.back()->mChildren[0]);
    }
    EXPECT_EQ(levels.size(), kLevels);
    // The vertices after the last, cut model must not slip to the deepest node that was kept, so
    // everything below the top has to be without vertices.
    for (size_t i = 1; i < levels.size(); ++i) EXPECT_EQ(levels[i]->mVertexBuffer->getCount(), 0u);

    // A move of the top reaches the deepest node in one pass; the bones skin the model on the way down.
    kTimer.mFrameCount = 0;
    top->setPosition(1.0f, 2.0f, 3.0f);
    top->updateTransform();
    EXPECT_FLOAT_EQ(levels.back()->mWorld.m[12], 1.0f);
    EXPECT_FLOAT_EQ(levels.back()->mWorld.m[14], 3.0f);
    // The transforms are brought up to date first, because skinning reads the bones' world
    // matrices.
    top->prepareToRender(0);
    if (top->mDynamic) {
      EXPECT_EQ(top->mSkinned, 1);
      // 254 bones each add the weight at (-1, 0, 0) in their space to vertex 1.
      EXPECT_NEAR(top->mVertexBuffer->getPosition(1).x, 254 * 0.0f, 1e-3f);
      // Each bone moves (-1, 0, 0) by (1, 2, 3) to (0, 2, 3). The contributions are added and not
      // averaged, so y reaches 508 while x stays at 0.
      EXPECT_NEAR(top->mVertexBuffer->getPosition(1).y, 254 * 2.0f, 1e-2f);
    }
    kSceneManager.clear();
    EXPECT_TRUE(kSceneManager.mRoots.empty());
  }
}

TEST_F(GamePackLoaderTest, ACacheLoadLeavesTheRootsAlone) {
  loadPack({pc::materials({plain(1)}), modelItem(1, "sword"), pc::vertices(groundTriangle()),
            pc::triangles({triangle(0, 1, 2)}), modelItem(2, "gem", 1), pc::bone(3, 1, 0, "grip"),
            modelItem(5, "blade"), pc::vertices(groundTriangle())},
           true);
  EXPECT_TRUE(kSceneManager.mRoots.empty());
  // A cache load puts its top-level models here instead of in the roots. The gem and the bone are
  // not listed; they are the sword's two children.
  ASSERT_EQ(kSceneManager.mLooseModels.size(), 2u) << "the two top-level models";
  EXPECT_EQ(kSceneManager.mLooseModels[0]->getName(), "sword");
  EXPECT_EQ(kSceneManager.mLooseModels[0]->mChildren.size(), 2u);
  // The current model is the last one made, so a caller that loads a single-model pack can pick up
  // its result from there.
  EXPECT_EQ(gPackCurrentModel->getName(), "blade") << "the result of a single-model load";
}

// The loading bar, and a window that notes the bar's width each time the loading pump lays the windows out.
class cLoadingBarWatch {
 public:
  class cWatcher : public cWindow {
   public:
    // The width is noted before the base class lays the window out, so each entry is the bar as it
    // stood when the pump started.
    void layout(float x, float y) override {
      mWidths.push_back(barWidth());
      cWindow::layout(x, y);
    }
    std::vector<float> mWidths;
  };

  // Moving the bar to the end once gives the full width that the expected values are fractions of.
  // It is set back to empty, so the first recorded width is 0.
  cLoadingBarWatch() {
    kUIManager.mLoadingBar = new cWindow;
    kUIManager.mWindows.push_back(mWatcher);
    kUIManager.setLoadingProgress(0, 1, 1);
    mFullWidth = barWidth();
    kUIManager.setLoadingProgress(0, 1, 0);
  }
  ~cLoadingBarWatch() {
    // The watcher leaves the window list before it is deleted, so the manager keeps no pointer to
    // it.
    std::erase(kUIManager.mWindows, mWatcher);
    delete mWatcher;
    delete kUIManager.mLoadingBar;
    kUIManager.mLoadingBar = nullptr;
  }
  static float barWidth() { return kUIManager.mLoadingBar->mRect.right - kUIManager.mLoadingBar->mRect.x; }

  // Member initializers run before the constructor's body, so the watcher exists when the body
  // puts it in the list.
  cWatcher* mWatcher = new cWatcher;
  float mFullWidth = 0;
};

TEST_F(GamePackLoaderTest, ThePumpAndTheBarFollowTheChunkCadence) {
  for (bool lightMapAt15 : {false, true}) {
    // Entry 14 is the 15th chunk, the first place where the pump would run. The fillers build
    // nothing and only make the pack long enough.
    std::vector<cPackEntrySource> entries(30, filler());
    entries[0] = modelItem(1, "m");
    if (lightMapAt15) entries[14] = pc::lightMap(1, "l.dds");
    writePack("objects\\maps\\long.adf", entries);
    cLoadingBarWatch watch;
    ASSERT_GT(watch.mFullWidth, 0.0f);
    cGamePackLoadJob* job = cGamePackLoader::startLoad(L"objects\\maps\\long.adf", false, true, true);
    // The event is already set when startLoad() returns, so the load has finished by then and the
    // job can be destroyed at once.
    EXPECT_TRUE(job->mEvent.isSet());
    cGamePackLoadJob::destroy(job);
    // The pump runs before the bar moves to 15 (unless a light map is read there), to 29 and to 30 of 30;
    // the bar ends empty.
    std::vector<float> expected = {0.0f};
    for (float at : {15.0f, 29.0f})
      if (!(lightMapAt15 && at == 15.0f)) expected.push_back(watch.mFullWidth * at / 30.0f);
    ASSERT_EQ(watch.mWatcher->mWidths.size(), expected.size())
        << (lightMapAt15 ? "with a light map at 15" : "");
    for (size_t i = 0; i < expected.size(); ++i)
      EXPECT_NEAR(watch.mWatcher->mWidths[i], expected[i], 0.01f) << i;
    EXPECT_EQ(cLoadingBarWatch::barWidth(), 0.0f);
    EXPECT_NE(root("m"), nullptr);
    kSceneManager.clear();
  }
}

TEST_F(GamePackLoaderTest, AMissingPackWarnsResetsTheBarAndStillSignals) {
  cLoadingBarWatch watch;
  // The bar is filled first, so that finding it empty afterwards proves the failed load reset it.
  kUIManager.setLoadingProgress(0, 1, 1);
  cGamePackLoadJob* job = cGamePackLoader::startLoad(L"objects\\maps\\none.adf", false, true, true);
  // The event is set even though nothing was loaded; a caller waiting on it would otherwise never
  // go on.
  EXPECT_TRUE(job->mEvent.isSet());
  cGamePackLoadJob::destroy(job);
  EXPECT_TRUE(mLog.contains(kLogWarning, "Uyarı: 'objects\\maps\\none.adf' dosyası bulunamadı"));
  EXPECT_EQ(cLoadingBarWatch::barWidth(), 0.0f);
  EXPECT_TRUE(kSceneManager.mRoots.empty());
  // While the program quits, nothing is read at all.
  kEngine.mQuit = 1;
  // This pack exists and is complete, so an empty node table can only be due to the quit flag.
  writePack("objects\\maps\\small.adf", smallestDrawablePack());
  job = cGamePackLoader::startLoad(L"objects\\maps\\small.adf", false, true, true);
  EXPECT_TRUE(job->mEvent.isSet());
  cGamePackLoadJob::destroy(job);
  EXPECT_TRUE(kPackModels.empty());
}

TEST_F(GamePackLoaderTest, AQuitInsideThePumpAttachesNothing) {
  // Twenty chunks are more than the 15 after which the pump first runs, so the pack is long enough
  // to have one in the middle.
  std::vector<cPackEntrySource> entries(20, filler());
  entries[0] = modelItem(1, "early");
  writePack("objects\\maps\\quit.adf", entries);
  kEngine.mQuit = 1;
  cGamePackLoader::load(L"objects\\maps\\quit.adf", false, true, true);
  EXPECT_TRUE(kSceneManager.mRoots.empty());
  // Models waiting to be attached are dropped as well, so nothing from the broken-off load can
  // reach the scene later.
  EXPECT_TRUE(kPackDeferredModels.empty());
}

// A command handler that loads an item model while a zone pack is inside its pump.
void loadItemModelTask(const uint8_t*, uint32_t, uint32_t) {
  // Loaded as a cache load, so its result goes to the loose models and can be told apart from the
  // zone's roots.
  cGamePackLoader::load(L"objects\\items\\ring.adf", true, false, false);
}

TEST_F(GamePackLoaderTest, ALoadInsideThePumpLeavesTheOuterLoadWhole) {
  // The ring uses node id 1, the same as the tower in the outer pack. If the two loads shared one
  // node table, the flag would end up under the ring.
  writePack("objects\\items\\ring.adf", {pc::materials({plain(1)}), modelItem(1, "ring"),
                                         pc::vertices(groundTriangle()), pc::triangles({triangle(0, 1, 2)})});
  std::vector<cPackEntrySource> outer(16, filler());
  outer[0] = pc::materials({plain(3)});
  outer[1] = modelItem(1, "tower");
  outer[15] = modelItem(2, "flag", 1);  // after the pump at chunk 15
  // These two chunks go to the current model, so they reach the flag only if the inner load did
  // not leave the ring as the current one.
  outer.push_back(pc::vertices(groundTriangle()));
  outer.push_back(pc::triangles({triangle(0, 1, 2, 3)}));
  writePack("objects\\maps\\outer.adf", outer);
  // The task waits in the queue until the pump inside the outer load runs it, which nests the
  // second load in the first.
  kTaskQueue.addTask(loadItemModelTask, nullptr, 0);
  cGamePackLoader::load(L"objects\\maps\\outer.adf", false, true, false);
  // This is checked first because without an inner load the rest would pass and prove nothing.
  ASSERT_EQ(kSceneManager.mLooseModels.size(), 1u) << "the inner load ran";
  cModel* tower = root("tower");
  ASSERT_NE(tower, nullptr);
  ASSERT_EQ(tower->mChildren.size(), 1u) << "the outer load still knows its own nodes";
  cModel* flag = tower->mChildren[0];
  EXPECT_EQ(gPackCurrentModel, flag);
  EXPECT_EQ(flag->mBatches.mBatches.size(), 1u);
  EXPECT_EQ(kSceneManager.mRoots.size(), 1u);
  EXPECT_EQ(kPackMaterials.count(3), 1u) << "and its own materials";
}

TEST(KeyFramePool, KeysComeFromBlocksThatStayForTheProgramsLife) {
  cKeyFramePool pool;
  cKeyFrame* first = pool.take();
  // Counting starts at 1 because one key is already taken. After the loop the first block is
  // exactly full, and no second one has been made yet.
  for (uint32_t i = 1; i < cKeyFramePool::kBlockCapacity; ++i) pool.take();
  EXPECT_EQ(pool.mBlocks.size(), 1u);
  cKeyFrame* next = pool.take();
  EXPECT_EQ(pool.mBlocks.size(), 2u);
  // The counter belongs to the newest block, so it starts again and is 1 after the first key from
  // it.
  EXPECT_EQ(pool.mUsed, 1u);
  EXPECT_EQ(next, pool.mBlocks[1].get());
  // The oldest pointer is written through after the pool has grown. The value shows up in block 0,
  // so growing moved no keys and pointers held by tracks stay good.
  first->mTime = 3.0f;
  EXPECT_EQ(pool.mBlocks[0][0].mTime, 3.0f);
}

}  // namespace
}  // namespace world_test
