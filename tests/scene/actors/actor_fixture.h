// A fixture for the tests of entities, bones and animation: the graphics fixture (recording device, log,
// scaffold trace, temporary working folder), the scene manager and game object without player, zone or
// group, a scene clock the test drives, an empty clip database, and builders of keys, bones, skeletons of
// the humanoid shape and small meshes.
#pragma once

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
