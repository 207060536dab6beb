// A fixture for the tests of entities, bones and animation: the graphics fixture (recording device, log,
// temporary working folder), the scene manager and game object without player, zone or
// group, a scene clock the test drives, an empty clip database, and builders of keys, bones, skeletons of
// the humanoid shape and small meshes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/sound_manager.h"
#include "core/random.h"
#include "core/timer.h"
#include "game/game.h"
#include "gamewindows/character/skill_window.h"
#include "graphics/vertex_buffer.h"
#include "platform/dsound/test_control.h"
#include "scene/actors/animation_manager.h"
#include "scene/actors/entity.h"
#include "scene/graph/bone.h"
#include "scene/graph/model.h"
#include "scene/particles/particle_library.h"
#include "scene/particles/particle_node.h"
#include "scene/render/scene_manager.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/scene/particle_templates.h"

// What the triangle rule adds to a dynamic model's normals and tangents from the positions they stand at:
// written out here from the rule, apart from the client's code. Before holds the vertices as the model's
// preparation found them; for every triangle, (p0 - p1) x (p2 - p1) and the tangent of its texture
// coordinates go to its three corners, then each seam copy's normal is added to the vertex whose position it
// shares and copied back. The model's vertices must hold the same within a ten-thousandth of the lengths
// that were added up for each of them.
inline void expectTriangleSums(cModel& model, const std::vector<cModelVertex>& before) {
  const auto sub = [](const cVector3& a, const cVector3& b) {
    return cVector3(a.x - b.x, a.y - b.y, a.z - b.z);
  };
  const auto add = [](cVector3& sum, const cVector3& v) { sum.set(sum.x + v.x, sum.y + v.y, sum.z + v.z); };
  const auto length = [](const cVector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); };
  std::vector<cModelVertex> expected = before;
  const auto count = static_cast<uint32_t>(before.size());
  std::vector<float> normalScale(count), tangentScale(count);
  for (uint32_t i = 0; i < count; ++i) {
    normalScale[i] = length(before[i].mNormal);
    tangentScale[i] = length(before[i].mTangent);
  }
  const std::vector<uint16_t>& index = model.mIndexBuffer->mIndices;
  const size_t indexCount = std::min<size_t>(model.mIndexBuffer->mCount, index.size());
  for (size_t t = 0; t + 3 <= indexCount; t += 3) {
    const uint16_t i0 = index[t], i1 = index[t + 1], i2 = index[t + 2];
    if (i0 >= count || i1 >= count || i2 >= count) continue;
    const cModelVertex &a = before[i0], &b = before[i1], &c = before[i2];
    const cVector3 u = sub(a.mPosition, b.mPosition), w = sub(c.mPosition, b.mPosition);
    const cVector3 normal(u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x);
    const cVector3 e1 = sub(b.mPosition, a.mPosition), e2 = sub(c.mPosition, a.mPosition);
    const float du1 = b.mTexCoord0[0] - a.mTexCoord0[0], dv1 = b.mTexCoord0[1] - a.mTexCoord0[1];
    const float du2 = c.mTexCoord0[0] - a.mTexCoord0[0], dv2 = c.mTexCoord0[1] - a.mTexCoord0[1];
    const float det = du1 * dv2 - du2 * dv1;
    const float r = std::fabs(det) <= 0.0001f ? 1.0f : 1.0f / det;
    const cVector3 tangent(r * (dv2 * e1.x - dv1 * e2.x), r * (dv2 * e1.y - dv1 * e2.y),
                           r * (dv2 * e1.z - dv1 * e2.z));
    for (uint16_t corner : {i0, i1, i2}) {
      add(expected[corner].mNormal, normal);
      add(expected[corner].mTangent, tangent);
      normalScale[corner] += length(normal);
      tangentScale[corner] += length(tangent);
    }
  }
  const uint16_t* positionSources = model.mVertexBuffer->getPositionSourceMap();
  const uint16_t* normalSources = model.mVertexBuffer->getNormalSourceMap();
  const auto seam = [&](uint16_t vertex) {
    return positionSources && normalSources && vertex < count && positionSources[vertex] != vertex &&
           positionSources[vertex] < count && normalSources[vertex] == vertex;
  };
  for (size_t i = 0; i < indexCount; ++i)
    if (seam(index[i])) {
      add(expected[positionSources[index[i]]].mNormal, expected[index[i]].mNormal);
      normalScale[positionSources[index[i]]] += normalScale[index[i]];
    }
  for (size_t i = 0; i < indexCount; ++i)
    if (seam(index[i])) {
      expected[index[i]].mNormal = expected[positionSources[index[i]]].mNormal;
      normalScale[index[i]] = normalScale[positionSources[index[i]]];
    }
  const cModelVertex* actual = model.mVertexBuffer->modelVertices();
  ASSERT_NE(actual, nullptr);
  size_t wrong = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const auto near = [](const cVector3& x, const cVector3& y, float scale) {
      const float tolerance = 1e-4f * scale + 1e-7f;
      return std::fabs(x.x - y.x) <= tolerance && std::fabs(x.y - y.y) <= tolerance &&
             std::fabs(x.z - y.z) <= tolerance;
    };
    if (near(actual[i].mNormal, expected[i].mNormal, normalScale[i]) &&
        near(actual[i].mTangent, expected[i].mTangent, tangentScale[i]))
      continue;
    if (wrong++ == 0)
      ADD_FAILURE() << "vertex " << i << ": normal (" << actual[i].mNormal.x << ", " << actual[i].mNormal.y
                    << ", " << actual[i].mNormal.z << ") where the rule gives (" << expected[i].mNormal.x
                    << ", " << expected[i].mNormal.y << ", " << expected[i].mNormal.z << "); tangent ("
                    << actual[i].mTangent.x << ", " << actual[i].mTangent.y << ", " << actual[i].mTangent.z
                    << ") for (" << expected[i].mTangent.x << ", " << expected[i].mTangent.y << ", "
                    << expected[i].mTangent.z << ")";
  }
  EXPECT_EQ(wrong, 0u) << "of " << count << " vertices";
}

// The positions the skinning rule gives the owner: from zero, every bone under the skeleton's root, in the
// walk's order, adds w (x R0 + y R1 + z R2 + R3) for each of its records (R the rows of its world matrix);
// the root bone adds nothing and records of weight 0 or of no vertex are left out.
inline void expectSkinnedPositions(cModel& owner, cModel& skeletonRoot) {
  const cModelVertex* v = owner.mVertexBuffer->modelVertices();
  ASSERT_NE(v, nullptr);
  const uint32_t count = owner.mVertexBuffer->getCount();
  std::vector<cVector3> expected(count, {0.0f, 0.0f, 0.0f});
  std::vector<cModel*> nodes;
  skeletonRoot.collectNodes(nodes);
  for (cModel* node : nodes) {
    const auto* bone = dynamic_cast<const cBone*>(node);
    if (!bone || bone->mFirstBone || bone->mMeshSource != &owner) continue;
    const float* r = bone->mWorld.m;
    for (const cBoneWeight& w : bone->mWeights) {
      if (w.mWeight == 0.0f || w.mVertex >= count) continue;
      const float x = w.mPosition[0], y = w.mPosition[1], z = w.mPosition[2];
      cVector3& p = expected[w.mVertex];
      p.x += w.mWeight * (x * r[0] + y * r[4] + z * r[8] + r[12]);
      p.y += w.mWeight * (x * r[1] + y * r[5] + z * r[9] + r[13]);
      p.z += w.mWeight * (x * r[2] + y * r[6] + z * r[10] + r[14]);
    }
  }
  size_t wrong = 0;
  for (uint32_t i = 0; i < count; ++i) {
    if (v[i].mPosition.x == expected[i].x && v[i].mPosition.y == expected[i].y &&
        v[i].mPosition.z == expected[i].z)
      continue;
    if (wrong++ == 0)
      ADD_FAILURE() << "vertex " << i << " at (" << v[i].mPosition.x << ", " << v[i].mPosition.y << ", "
                    << v[i].mPosition.z << ") where the rule gives (" << expected[i].x << ", "
                    << expected[i].y << ", " << expected[i].z << ")";
  }
  EXPECT_EQ(wrong, 0u) << "of " << count << " vertices";
}

// The model's vertices as they are now.
inline std::vector<cModelVertex> vertexCopy(cModel& model) {
  const cModelVertex* v = model.mVertexBuffer->modelVertices();
  return v ? std::vector<cModelVertex>(v, v + model.mVertexBuffer->getCount()) : std::vector<cModelVertex>();
}

class cActorTest : public cGraphicsTest {
 protected:
  // The graphics fixture's reset point gives the scene, the game object and the tables as at start; the
  // clock runs at 60 frames a second.
  void SetUp() override {
    cGraphicsTest::SetUp();
    kTimer.mFps = 60;
  }
  void TearDown() override {
    cGraphicsTest::TearDown();
    resetDSoundTestControl();
  }

  // The sound manager started and enabled on the recording sound device, with a short mono wave file under
  // base\audio\ for each name.
  void startSound(std::initializer_list<const char*> waveFiles) {
    resetDSoundTestControl();
    dsoundTestControl().backend = eDSoundBackend::kRecording;
    const auto u16 = [](uint16_t v) { return std::string{char(v & 0xFF), char(v >> 8)}; };
    const auto u32 = [&](uint32_t v) { return u16(uint16_t(v)) + u16(uint16_t(v >> 16)); };
    const std::string format = u16(1) + u16(1) + u32(44100) + u32(88200) + u16(2) + u16(16);
    const std::string samples(400, '\x11');
    const std::string chunks = "fmt " + u32(16) + format + "data" + u32(400) + samples;
    const std::string wave = "RIFF" + u32(uint32_t(chunks.size() + 4)) + "WAVE" + chunks;
    for (const char* name : waveFiles) mDir.write(std::string("base/audio/") + name, wave);
    ASSERT_EQ(kSoundManager.init(), 1);
    kSoundManager.mEnabled = 1;
  }

  // The scene time (and the clock) at ms.
  static void at(uint32_t ms) { kSceneManager.mLastUpdateTime = kTimer.mNow = ms; }

  cKeyFrame* key(float time, cVector3 position, cQuaternion rotation = {0.0f, 0.0f, 0.0f, 1.0f}) {
    mKeys.push_back(cKeyFrame{rotation, position, time, 1.0f, 0});
    return &mKeys.back();
  }
  // A track of the keys, its start and end the first and last key's times.
  cAnimationTrack* track(std::vector<cKeyFrame*> keys) {
    mTracks.emplace_back();
    cAnimationTrack& made = mTracks.back();
    for (cKeyFrame* k : keys) made.append(k);
    if (!keys.empty()) {
      made.mStartTime = made.mLoopStartTime = keys.front()->mTime;
      made.mEndTime = made.mLoopEndTime = keys.back()->mTime;
    }
    return &made;
  }

  // A bone under parent (when given) skinning owner (when given).
  static cBone* bone(const std::string& name, cModel* parent, cModel* owner = nullptr) {
    auto* made = new cBone;
    made->setName(name);
    if (owner) made->setMeshSource(owner);
    if (parent) parent->addChild(made);
    return made;
  }

  // The humanoid skeleton shape the held items are found by: root bone, then footsteps and pelvis; pelvis,
  // spine, spine1 (the back), neck with head and the two arms (clavicle, upper arm, forearm, hand), legs.
  static cBone* humanoidTemplate() {
    cBone* root = bone("root", nullptr);
    root->mFirstBone = 1;
    bone("footsteps", root);
    cBone* pelvis = bone("pelvis", root);
    cBone* neck = bone("neck", bone("spine1", bone("spine", pelvis)));
    bone("head", neck);
    for (const char* side : {"l", "r"}) {
      const std::string s = side;
      bone("hand_" + s, bone("forearm_" + s, bone("upperarm_" + s, bone("clavicle_" + s, neck))));
    }
    for (const char* side : {"l", "r"}) {
      const std::string s = side;
      bone("foot_" + s, bone("calf_" + s, bone("thigh_" + s, pelvis)));
    }
    return root;
  }

  // A mesh of vertexCount vertices at (i, 0, 0) and triangleCount triangles (0, 1, 2) in one batch.
  static cModel* mesh(const std::string& name, uint32_t vertexCount, uint32_t triangleCount,
                      bool normalMapped = false) {
    auto* made = new cModel(normalMapped);
    made->setName(name);
    made->mVertexBuffer->allocate(vertexCount);
    cModelVertex* v = made->mVertexBuffer->modelVertices();
    for (uint32_t i = 0; i < vertexCount; ++i) v[i].mPosition = {static_cast<float>(i), 0.0f, 0.0f};
    for (uint32_t t = 0; t < triangleCount; ++t)
      for (uint16_t corner : {0, 1, 2}) made->mIndexBuffer->mIndices.push_back(corner);
    made->mIndexBuffer->mCount = triangleCount * 3;
    made->mBatches.addBatch(0, triangleCount, 0, vertexCount, cMaterial{});
    return made;
  }

  // Index of the first log line ending with the text, or -1.
  int lineEnding(const std::string& text) const {
    for (size_t i = 0; i < mLog.size(); ++i)
      if (mLog.lines()[i].text.ends_with(text)) return static_cast<int>(i);
    return -1;
  }

  std::deque<cKeyFrame> mKeys;
  std::deque<cAnimationTrack> mTracks;
};
