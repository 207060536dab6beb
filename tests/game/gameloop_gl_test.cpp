// The game loop's screen as a player sees it on Mesa's software renderer: the sample zone at 1024 x 768 from
// the follow camera, the head-up display over it (minimap, window buttons, corner buttons, chat, quickbar),
// a ground click's "Click" marker, and the help window on F1. The pictures land in build/<dir>/artefacts.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "app/globals.h"
#include "core/pack_archive.h"
#include "core/timer.h"
#include "game/game.h"
#include "game/modules/module_gameloop.h"
#include "graphics/font_manager.h"
#include "graphics/graphics_hardware.h"
#include "graphics/texture_manager.h"
#include "platform/d3d9/test_control.h"
#include "platform/d3dx/d3dx9.h"
#include "scene/actors/entity.h"
#include "scene/particles/particle_library.h"
#include "scene/particles/particle_node.h"
#include "scene/render/scene_manager.h"
#include "scene/world/physics.h"
#include "scene/world/zone_map.h"
#include "tests/support/temp_dir.h"
#include "ui/ui_manager.h"
#include "ui/windows/framed_windows.h"

namespace {

constexpr UINT kWidth = 1024;
constexpr UINT kHeight = 768;

struct cColour {
  int r, g, b;
};

class GameLoopGl : public cTempDirTest {
 protected:
  void SetUp() override {
    resetClientGlobals();
    const std::filesystem::path sample = std::filesystem::path(ZENTHARA_SAMPLE_DIR) / "base";
    ASSERT_TRUE(std::filesystem::exists(sample / "zone00.bin")) << "the build writes the sample data set";
    std::filesystem::create_directories(mDir.path() / "base");
    for (const auto& entry : std::filesystem::directory_iterator(sample))
      std::filesystem::create_symlink(entry.path(), mDir.path() / "base" / entry.path().filename());
    d3d9TestControl().backend = eD3D9Backend::kGl;
    cPreferences& prefs = kGame.mPrefs;
    prefs.mScreenWidth = kWidth;
    prefs.mScreenHeight = kHeight;
    prefs.mFullscreen = 0;
    prefs.mTextureDetail = 0;
    prefs.mLightmapDetail = 0;
    ASSERT_TRUE(kGraphicsHardware.init());
    ASSERT_TRUE(kSceneManager.init());
    ASSERT_TRUE(kFontManager.init());
    ASSERT_TRUE(kUIManager.init());
    ASSERT_TRUE(kPackArchive.openObjects());
    kTextureManager.start();
    kPhysics.init();
    ASSERT_TRUE(kParticleSystemLibrary.load("base\\particle_effects\\systems\\particle_systems.xml"));
    kGame.registerZones();
    kGame.mMenus.build();
    kGame.enterZone(0);
    ASSERT_EQ(kGame.mCurrentZone, 0);
    placePlayer();
    kGame.mCurrentModule = &kModuleGameLoop;
    kModuleGameLoop.activate(0);
    cSkyState day;
    day.mColours[0][0] = 200, day.mColours[0][1] = 157, day.mColours[0][2] = 142;
    day.mColours[1][0] = 126, day.mColours[1][1] = 105, day.mColours[1][2] = 110;
    day.mColours[2][0] = 191, day.mColours[2][1] = 209, day.mColours[2][2] = 232;
    day.mColours[3][0] = day.mColours[3][1] = day.mColours[3][2] = 255;
    day.mLightSetStrength = 77;
    day.mGlowStrength = 150;
    day.mFogStart = 500.0f;
    day.mViewDistance = 600.0f;
    kModuleGameLoop.startSkyTransition(day, 0);
    cCamera& camera = kSceneManager.mCamera;
    camera.mFollowDistance = 30.0f;
    camera.mOrientation = cQuaternion::fromYawPitch(0.6f, 0.45f);
    ASSERT_EQ(kGraphicsHardware.mDevice->CreateOffscreenPlainSurface(kWidth, kHeight, D3DFMT_X8R8G8B8,
                                                                     D3DPOOL_SYSTEMMEM, &mCopy, nullptr),
              D3D_OK);
  }
  void TearDown() override {
    if (mCopy) mCopy->Release();
    kGame.mPlayer = nullptr;
    std::erase(kSceneManager.mEntities, mPlayer);
    delete mPlayer;
    resetClientGlobals();
    kPackArchive.clear();
    resetD3D9TestControl();
  }

  // The player on the walkable cell nearest the grid's middle.
  void placePlayer() {
    const cZoneMap& map = *kSceneManager.mZoneMap;
    int best = -1;
    for (int radius = 0; radius < 600 && best < 0; ++radius)
      for (int dz = -radius; dz <= radius && best < 0; ++dz)
        for (int dx = -radius; dx <= radius && best < 0; ++dx) {
          const int index = (1024 + dz) * cZoneMap::kSize + 1024 + dx;
          if (map.mMask[static_cast<size_t>(index)] == cZoneMap::kWalkable) best = index;
        }
    ASSERT_GE(best, 0);
    const float x = static_cast<float>(best % cZoneMap::kSize - 1024) * 1.5f;
    const float z = static_cast<float>(best / cZoneMap::kSize - 1024) * 1.5f;
    mPlayer = new cEntity;
    mPlayer->mPosition = {x, map.getHeight(x, z), z, 1};
    mPlayer->mBaseAttributes[ATTR_ENERGY] = 100;
    mPlayer->mBaseAttributes[ATTR_LEVEL] = 5;
    kSceneManager.mEntities.push_back(mPlayer);
    kGame.mPlayer = mPlayer;
  }

  // One frame as the main loop runs it, read back.
  void frame() {
    kTimer.mNow += 16;
    ++kTimer.mFrameCount;
    kModuleGameLoop.update(kTimer.mNow);
    kSceneManager.update();
    stepParticleSystems(0.016f);
    kTextureManager.update();
    kUIManager.mergeNewWindows();
    kSceneManager.prepare();
    kGraphicsHardware.prepare();
    kSceneManager.render();
    kUIManager.render();
    kGraphicsHardware.endScene();
    IDirect3DSurface9* target = nullptr;
    kGraphicsHardware.mDevice->GetRenderTarget(0, &target);
    kGraphicsHardware.mDevice->GetRenderTargetData(target, mCopy);
    target->Release();
  }

  cColour mean(UINT left, UINT top, UINT right, UINT bottom) {
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(mCopy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    int64_t r = 0, g = 0, b = 0, n = 0;
    for (UINT y = top; y < bottom; ++y)
      for (UINT x = left; x < right; ++x) {
        const uint32_t pixel = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.pBits) +
                                                                 y * locked.Pitch)[x];
        r += (pixel >> 16) & 0xFF, g += (pixel >> 8) & 0xFF, b += pixel & 0xFF, ++n;
      }
    mCopy->UnlockRect();
    return {int(r / n), int(g / n), int(b / n)};
  }

  void save(const char* name) {
    const std::filesystem::path folder = std::filesystem::path(ZENTHARA_BINARY_DIR) / "artefacts";
    std::filesystem::create_directories(folder);
    D3DXSaveSurfaceToFileW((folder / name).wstring().c_str(), D3DXIFF_JPG, mCopy, nullptr, nullptr);
  }

  cEntity* mPlayer = nullptr;
  IDirect3DSurface9* mCopy = nullptr;
};

TEST_F(GameLoopGl, TheDisplayStandsOverTheZoneAndAGroundClickLeavesItsMarker) {
  for (int i = 0; i < 200; ++i) frame();
  // A click on the ground in front of the player: the marker's rings stand there.
  kUIManager.mMouseX = 512;
  kUIManager.mMouseY = 560;
  const size_t before = kParticleSystems.size();
  kModuleGameLoop.onGroundClick(512, 560, false);
  ASSERT_GT(kParticleSystems.size(), before) << "the Click marker";
  const cSG_ParticleSystem* marker = kParticleSystems.back();
  const cVector4 at =
      kSceneManager.worldToScreen({marker->mPosition.a, marker->mPosition.b, marker->mPosition.c});
  const UINT mx = static_cast<UINT>(at.a / at.c), my = static_cast<UINT>(at.b / at.c);
  frame();
  const cColour bare = mean(mx - 30, my - 20, mx + 30, my + 20);
  for (int i = 0; i < 14; ++i) frame();
  save("gameloop_hud.jpg");
  // Its green rings light the stones round the clicked point.
  const cColour marked = mean(mx - 30, my - 20, mx + 30, my + 20);
  EXPECT_GT(marked.g, bare.g + 10) << "green " << bare.g << " -> " << marked.g;
  EXPECT_GT(marked.g - marked.r, bare.g - bare.r + 10);

  // The minimap's bronze frame at the bottom right, its map inside; the window buttons' slate at the bottom
  // centre; the two corner buttons at the top right.
  const cColour rim = mean(kWidth - 194, kHeight - 202, kWidth - 190, kHeight - 10);
  EXPECT_GT(rim.r, rim.b + 30) << "bronze " << rim.r << " " << rim.g << " " << rim.b;
  const cColour bar = mean(kWidth / 2 - 60, kHeight - 70, kWidth / 2 + 100, kHeight - 44);
  const cColour lock = mean(kWidth - 50, 4, kWidth - 4, 18);
  EXPECT_LT(bar.r + bar.g + bar.b, 3 * 150) << "slate buttons " << bar.r << " " << bar.g << " " << bar.b;
  EXPECT_LT(lock.r + lock.g + lock.b, 3 * 170)
      << "corner buttons " << lock.r << " " << lock.g << " " << lock.b;

  kModuleGameLoop.toggleHelp();
  for (int i = 0; i < 4; ++i) frame();
  save("gameloop_help.jpg");
  // The parchment page fills the middle of the screen.
  const cColour page = mean(300, 200, 700, 400);
  EXPECT_GT(page.r, 150) << "parchment " << page.r << " " << page.g << " " << page.b;
  EXPECT_GT(page.r, page.b + 25);
}

}  // namespace
