// The scene of the scene benchmarks: the GL device at 1024 x 768 with the renderer's shaders, the scene
// started on it, and 2,000 textured boxes, 500 of them in view of a camera at the origin looking down -z.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "game/game.h"
#include "graphics/graphics_hardware.h"
#include "graphics/render_state_cache.h"
#include "graphics/texture_ref.h"
#include "graphics/vertex_buffer.h"
#include "platform/d3d9/test_control.h"
#include "scene/graph/model.h"
#include "scene/render/scene_manager.h"

namespace boxscene {

constexpr int kModels = 2000;
constexpr int kInView = 500;
constexpr UINT kWidth = 1024;
constexpr UINT kHeight = 768;

inline void makeBox(cModel& model, const cVector3& position, float half, const cTextureRef& texture) {
  model.setName("house");
  model.setPosition(position.x, position.y, position.z);
  model.mBoxHalfExtents = {half, half, half};
  cVertexBuffer& vertices = *model.mVertexBuffer;
  vertices.allocate(24);
  cModelVertex* v = vertices.modelVertices();
  const cVector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  const cVector3 us[6] = {{0, 0, -1}, {0, 0, 1}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {-1, 0, 0}};
  for (int face = 0; face < 6; ++face) {
    const cVector3 n = normals[face], u = us[face];
    const cVector3 w(n.y * u.z - n.z * u.y, n.z * u.x - n.x * u.z, n.x * u.y - n.y * u.x);
    const float st[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int c = 0; c < 4; ++c) {
      cModelVertex& out = v[face * 4 + c];
      out.mPosition = {(n.x + st[c][0] * u.x + st[c][1] * w.x) * half,
                       (n.y + st[c][0] * u.y + st[c][1] * w.y) * half,
                       (n.z + st[c][0] * u.z + st[c][1] * w.z) * half};
      out.mNormal = n;
      out.mColour = 0xFFFFFFFF;
      out.mTexCoord0[0] = (st[c][0] + 1) / 2;
      out.mTexCoord0[1] = (1 - st[c][1]) / 2;
    }
    for (uint16_t i : {0, 2, 1, 0, 3, 2})
      model.mIndexBuffer->mIndices.push_back(static_cast<uint16_t>(face * 4 + i));
  }
  model.mIndexBuffer->mCount = 36;
  cMaterial material;
  material.mDiffuseMap = texture;
  material.chooseShaders();
  model.mBatches.addBatch(0, 12, 0, 24, material);
  model.generateHardwareBuffers(false);
  model.uploadBuffers(0);
}

// A fresh working folder holding the renderer's shaders, the GL device and the scene started on it, the
// camera at the origin looking down -z; false without a GL device.
inline bool start(const char* folderName) {
  std::string pattern = std::string("/tmp/") + folderName + "-XXXXXX";
  const std::filesystem::path folder = mkdtemp(pattern.data());
  std::filesystem::create_directories(folder / "base" / "shaders");
  for (const auto& file :
       std::filesystem::directory_iterator(std::filesystem::path(ZENTHARA_SOURCE_DIR) / "data" / "shaders"))
    std::filesystem::copy_file(file.path(), folder / "base" / "shaders" / file.path().filename());
  std::filesystem::current_path(folder);
  d3d9TestControl().backend = eD3D9Backend::kGl;
  kGame.mPrefs.mScreenWidth = kWidth;
  kGame.mPrefs.mScreenHeight = kHeight;
  kGame.mPrefs.mFullscreen = 0;
  if (!kGraphicsHardware.init() || !kSceneManager.init()) return false;
  kSceneManager.setViewDistance(1000.0f);
  kSceneManager.setFogStart(300.0f);
  kSceneManager.mCamera.mCameraPosition = {0, 0, 0};
  kSceneManager.mCamera.mOrientation = cQuaternion::fromYawPitch(3.14159265f / 2, 0);
  return true;
}

// A 64 x 64 checker of two browns on the device.
inline cTextureRef checkerTexture() {
  IDirect3DTexture9* texture = nullptr;
  kGraphicsHardware.mDevice->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
  D3DLOCKED_RECT locked;
  texture->LockRect(0, &locked, nullptr, 0);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch)[x] =
          ((x / 8 + y / 8) & 1) ? 0xFFB08050 : 0xFF906040;
  texture->UnlockRect(0);
  cTextureRef ref;
  ref.createFromTexture(texture, 64, 64, D3DFMT_A8R8G8B8);
  return ref;
}

// The 2,000 boxes: 500 inside the view, the rest behind the camera.
inline void addBoxes(const cTextureRef& texture) {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> depth(30.0f, 600.0f), across(-0.45f, 0.45f), up(-0.35f, 0.35f);
  for (int i = 0; i < kModels; ++i) {
    const float d = depth(random);
    const bool inView = i < kInView;
    auto* model = new cModel;
    makeBox(*model, {across(random) * d, up(random) * d, inView ? -d : d}, 2.0f, texture);
    kSceneManager.addModel(model);
  }
}

// Waits for the GPU by reading the back buffer back into a system-memory surface of its size.
inline void finish(IDirect3DSurface9* copy) {
  IDirect3DSurface9* target = nullptr;
  kGraphicsHardware.mDevice->GetRenderTarget(0, &target);
  kGraphicsHardware.mDevice->GetRenderTargetData(target, copy);
  target->Release();
}

// The GL device, the scene started on it with the renderer's shaders, and the 2,000 boxes; made once.
class cBenchScene {
 public:
  cBenchScene() {
    mReady = start("zenthara-bench-scene");
    if (!mReady) return;
    mTexture = checkerTexture();
    addBoxes(mTexture);
    kGraphicsHardware.mDevice->CreateOffscreenPlainSurface(kWidth, kHeight, D3DFMT_X8R8G8B8,
                                                           D3DPOOL_SYSTEMMEM, &mCopy, nullptr);
  }

  // Waits for the GPU by reading the back buffer back.
  void finish() { boxscene::finish(mCopy); }

  // One whole frame as the main loop runs it, the GPU's work waited for.
  void frame() {
    kSceneManager.update();
    kSceneManager.prepare();
    kGraphicsHardware.prepare();
    kSceneManager.render();
    kGraphicsHardware.endScene();
    finish();
  }

  // The visible models' batches of the current tables.
  static size_t visibleBatches() {
    size_t batches = 0;
    for (const auto* table : {&kSceneManager.mOpaqueTable, &kSceneManager.mTransparentTable})
      for (const cModel* model : *table)
        if (model->mVisible) batches += model->mBatches.mBatches.size();
    return batches;
  }

  bool mReady = false;
  cTextureRef mTexture;
  IDirect3DSurface9* mCopy = nullptr;
};

inline cBenchScene& scene() {
  static cBenchScene made;
  return made;
}

}  // namespace boxscene
