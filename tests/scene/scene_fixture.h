// A fixture for the scene tests: the graphics fixture's recording device (or the GL device), the scene
// manager started on it with the renderer's shaders, its switches and camera back at their defaults, no
// player and no zone; a builder of textured boxes, and the frame's pixels read back or kept as pictures under
// the build folder's artefacts/.
#pragma once

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/client_state.h"
#include "core/pack_archive.h"
#include "core/text.h"
#include "core/timer.h"
#include "graphics/texture_manager.h"
#include "graphics/vertex_buffer.h"
#include "platform/d3dx/d3dx9tex.h"
#include "scene/actors/entity.h"
#include "scene/graph/model.h"
#include "scene/render/scene_manager.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/support/scene_stand_in.h"

class cSceneTest : public cGraphicsTest {
 protected:
  void SetUp() override {
    cGraphicsTest::SetUp();
    useTestView();
  }
  void TearDown() override {
    for (IDirect3DTexture9* texture : mTextures) texture->Release();
    mTextures.clear();
    cGraphicsTest::TearDown();
  }

  // The globals are as constructed (the graphics fixture resets them); the scene gets the tests' view.
  static void useTestView() {
    kSceneManager.mCamera.setViewport(0, 0, 1024, 768, 50, 3, 3000);
    kSceneManager.mViewport = {0, 0, 1024, 768, 0.0f, 1.0f};
    kSceneManager.mZoneMap = std::make_unique<cZoneMap>();
  }

  // The device, the renderer's shaders under base\shaders of the working folder, and the scene's start.
  void startScene() {
    const std::filesystem::path target = mDir.path() / "base" / "shaders";
    std::filesystem::create_directories(target);
    for (const auto& file :
         std::filesystem::directory_iterator(std::filesystem::path(ZENTHARA_SOURCE_DIR) / "data" / "shaders"))
      std::filesystem::copy_file(file.path(), target / file.path().filename(),
                                 std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(kGraphicsHardware.init());
    kRenderStateCache.reapply();
    ASSERT_TRUE(kSceneManager.init());
    mLog.clear();
    if (d3d9CallLog(device())) calls().clear();
  }

  // The scene on the GL device at width x height, at the lowest texture detail, with the object pack of the
  // working folder open and texture streaming started.
  void startWorldSceneOnGl(UINT width, UINT height) {
    d3d9TestControl().backend = eD3D9Backend::kGl;
    gamePrefs().mScreenWidth = width;
    gamePrefs().mScreenHeight = height;
    gamePrefs().mTextureDetail = 0;
    ASSERT_NO_FATAL_FAILURE(startScene());
    ASSERT_TRUE(kPackArchive.openObjects());
    kTextureManager.start();
  }

  // The render target's pixels (X8R8G8B8, top row first) of a width x height frame.
  void readRenderTarget(UINT width, UINT height, std::vector<uint32_t>& pixels) {
    IDirect3DSurface9* target = nullptr;
    ASSERT_EQ(device()->GetRenderTarget(0, &target), D3D_OK);
    IDirect3DSurface9* copy = nullptr;
    ASSERT_EQ(device()->CreateOffscreenPlainSurface(width, height, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &copy,
                                                    nullptr),
              D3D_OK);
    ASSERT_EQ(device()->GetRenderTargetData(target, copy), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    pixels.resize(size_t{width} * height);
    for (UINT y = 0; y < height; ++y)
      std::memcpy(&pixels[size_t{y} * width], static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch,
                  width * 4);
    copy->UnlockRect();
    copy->Release();
    target->Release();
  }

  // Saves the back buffer under the build folder's artefacts/.
  void saveArtefact(const std::string& name) {
    IDirect3DSurface9* target = nullptr;
    ASSERT_EQ(device()->GetRenderTarget(0, &target), D3D_OK);
    for (const auto& [format, extension] : {std::pair{D3DXIFF_BMP, ".bmp"}, std::pair{D3DXIFF_JPG, ".jpg"}}) {
      const std::string file = name + extension;
      ASSERT_EQ(D3DXSaveSurfaceToFile(toWide(file).c_str(), format, target, nullptr, nullptr), D3D_OK);
      const std::filesystem::path artefacts = std::filesystem::path(ZENTHARA_BINARY_DIR) / "artefacts";
      std::filesystem::create_directories(artefacts);
      std::filesystem::copy_file(mDir.path() / file, artefacts / file,
                                 std::filesystem::copy_options::overwrite_existing);
    }
    target->Release();
  }

  // A resident texture of one colour.
  cTextureRef solidTexture(uint32_t colour) {
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(device()->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
              D3D_OK);
    D3DLOCKED_RECT locked;
    if (SUCCEEDED(texture->LockRect(0, &locked, nullptr, 0))) {
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
          reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch)[x] = colour;
      texture->UnlockRect(0);
    }
    texture->AddRef();
    mTextures.push_back(texture);
    cTextureRef ref;
    ref.createFromTexture(texture, 4, 4, D3DFMT_A8R8G8B8);
    return ref;
  }

  // A box of 24 vertices and 12 triangles, wound as the pack files wind them (clockwise from outside), with
  // one batch of a textured material; its buffers made and filled when the device exists.
  static cModel* box(cModel* model, const std::string& name, const cVector3& position, const cVector3& half,
                     const cTextureRef& texture, uint32_t vertexColour = 0xFFFFFFFF) {
    model->setName(name);
    model->setPosition(position.x, position.y, position.z);
    model->mBoxHalfExtents = half;
    cVertexBuffer& vertices = *model->mVertexBuffer;
    vertices.allocate(24);
    cModelVertex* v = vertices.modelVertices();
    const cVector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    const cVector3 us[6] = {{0, 0, -1}, {0, 0, 1}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {-1, 0, 0}};
    std::vector<uint16_t> indices;
    for (int face = 0; face < 6; ++face) {
      const cVector3 n = normals[face], u = us[face];
      const cVector3 w(n.y * u.z - n.z * u.y, n.z * u.x - n.x * u.z, n.x * u.y - n.y * u.x);
      const float st[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
      for (int c = 0; c < 4; ++c) {
        cModelVertex& out = v[face * 4 + c];
        const float s = st[c][0], t = st[c][1];
        out.mPosition = {(n.x + s * u.x + t * w.x) * half.x, (n.y + s * u.y + t * w.y) * half.y,
                         (n.z + s * u.z + t * w.z) * half.z};
        out.mNormal = n;
        out.mColour = vertexColour;
        out.mTexCoord0[0] = out.mTexCoord1[0] = (s + 1) / 2;
        out.mTexCoord0[1] = out.mTexCoord1[1] = (1 - t) / 2;
        out.mTangent = u;
      }
      const uint16_t b = static_cast<uint16_t>(face * 4);
      for (uint16_t i : {0, 2, 1, 0, 3, 2}) indices.push_back(static_cast<uint16_t>(b + i));
    }
    model->mIndexBuffer->mIndices = indices;
    model->mIndexBuffer->mCount = static_cast<uint32_t>(indices.size());
    cMaterial material;
    material.mDiffuseMap = texture;
    material.chooseShaders();
    model->mBatches.addBatch(0, 12, 0, 24, material);
    if (kGraphicsHardware.mDevice) {
      model->generateHardwareBuffers(false);
      model->uploadBuffers(0);
    }
    return model;
  }

  std::vector<IDirect3DTexture9*> mTextures;
};
