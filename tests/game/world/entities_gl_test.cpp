// The entities' scenario (data/scenarios/entities.txt) played through the dispatcher on Mesa's software
// renderer with the sample data set: the player enters the sample zone, another player and the shopkeeper
// enter near it and walk, and the frame shows them with the other player's name tag and guild. The picture
// lands in build/<dir>/artefacts/entities.jpg.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "app/globals.h"
#include "core/pack_archive.h"
#include "core/timer.h"
#include "game/game.h"
#include "game/handlers/world_handlers.h"
#include "gamewindows/items/item_manager.h"
#include "graphics/font_manager.h"
#include "graphics/graphics_hardware.h"
#include "graphics/texture_manager.h"
#include "platform/d3d9/test_control.h"
#include "platform/d3dx/d3dx9.h"
#include "scene/actors/animation_manager.h"
#include "scene/actors/entity.h"
#include "scene/graph/model.h"
#include "scene/particles/effect_manager.h"
#include "scene/particles/particle_library.h"
#include "scene/render/scene_manager.h"
#include "scene/world/physics.h"
#include "tests/gamewindows/scenario_player.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "ui/ui_manager.h"

namespace {

// The back buffer, the system-memory copy and the clamps in brightest() share this size.
// GetRenderTargetData needs a destination of the render target's own size and format, so a change
// here has to reach each of them.
constexpr UINT kWidth = 1024;
constexpr UINT kHeight = 768;

// Each test gets a live device and a scene holding the player. frame() advances the clock, draws
// and refreshes mCopy; brightest() and save() read that copy, so they show the last frame drawn
// and need at least one frame() before them. A failed ASSERT in SetUp skips the test body but
// still runs TearDown, which therefore has to cope with a half-finished setup.
class EntitiesGl : public cTempDirTest {
 protected:
  void SetUp() override {
    resetClientGlobals();
    mLog.start();
    const std::filesystem::path sample = std::filesystem::path(ZENTHARA_SAMPLE_DIR) / "base";
    ASSERT_TRUE(std::filesystem::exists(sample / "zone00.bin")) << "the build writes the sample data set";
    std::filesystem::create_directories(mDir.path() / "base");
    // The iterator doesn't descend, so a subfolder of the sample data becomes one link to the
    // whole folder. Nothing is copied, and files newly created directly in the temporary base
    // folder stay out of the sample data.
    for (const auto& entry : std::filesystem::directory_iterator(sample))
      std::filesystem::create_symlink(entry.path(), mDir.path() / "base" / entry.path().filename());
    // The backend and the screen size are set before kGraphicsHardware.init(), the first of the
    // init calls below.
    d3d9TestControl().backend = eD3D9Backend::kGl;
    cPreferences& prefs = kGame.mPrefs;
    prefs.mScreenWidth = kWidth;
    prefs.mScreenHeight = kHeight;
    prefs.mFullscreen = 0;
    prefs.mTextureDetail = 0;
    prefs.mLightmapDetail = 0;
    ASSERT_TRUE(kGraphicsHardware.init());
    ASSERT_TRUE(kSceneManager.init());
    ASSERT_TRUE(kPackArchive.openObjects());
    kTextureManager.start();
    kPhysics.init();
    ASSERT_TRUE(kFontManager.init());
    ASSERT_TRUE(kUIManager.init());
    kUIManager.mergeNewWindows();
    // The windows are hidden so that they neither cover the scene nor add light pixels of their
    // own to the area where the name tag is looked for.
    for (cWindow* window : kUIManager.mWindows) window->show(false, false);
    ASSERT_TRUE(kParticleSystemLibrary.load("base\\particle_effects\\systems\\particle_systems.xml"));
    ASSERT_TRUE(kEffectManager.load("base\\particle_effects\\effects\\effects.xml"));
    ASSERT_EQ(kAnimationManager.load(), 1);
    kItemManager.loadItemDefinitions();
    kGame.registerZones();
    kGame.mMenus.build();
    kNetworkManager.mConnected.set();
    kTimer.mFrameReady = 1;
    // The player as the character selection leaves it: its class's entity, in the scene.
    mPlayer = spawnClassEntity(3, 1001, "Deniz");
    ASSERT_NE(mPlayer, nullptr);
    kGame.mPlayer = mPlayer;
    // A render target in video memory can't be read directly, so each frame is copied into this
    // lockable system-memory surface.
    ASSERT_EQ(kGraphicsHardware.mDevice->CreateOffscreenPlainSurface(kWidth, kHeight, D3DFMT_X8R8G8B8,
                                                                     D3DPOOL_SYSTEMMEM, &mCopy, nullptr),
              D3D_OK);
  }
  void TearDown() override {
    // The surface is still null when SetUp stopped before creating it.
    if (mCopy) mCopy->Release();
    kTextureManager.stop();
    resetClientGlobals();
    kPackArchive.clear();
    resetD3D9TestControl();
  }
  // Plays and draws one frame, 33 clock units after the last. Updating comes before preparing and
  // rendering, so the picture shows the positions of this step.
  void frame() {
    kTimer.mNow += 33;
    ++kTimer.mFrameCount;
    // Repeated each frame because the scenario can add entities after SetUp, and an entity may
    // lack either model. The textures are asked for before the texture manager's update, so that
    // the picture doesn't depend on how long loading takes.
    for (cEntity* entity : kSceneManager.mEntities)
      for (cModel* model : {entity->mBodyModel, static_cast<cModel*>(entity->mRootModel)})
        if (model) model->requestTextures(kTextureLoadNow, true);
    kSceneManager.update();
    kTextureManager.update();
    kSceneManager.prepare();
    kGraphicsHardware.prepare();
    kSceneManager.render();
    kUIManager.render();
    kGraphicsHardware.endScene();
    IDirect3DSurface9* target = nullptr;
    // GetRenderTarget adds a reference to the surface it returns; the Release below gives it back,
    // or each frame would leave one behind.
    kGraphicsHardware.mDevice->GetRenderTarget(0, &target);
    kGraphicsHardware.mDevice->GetRenderTargetData(target, mCopy);
    target->Release();
  }
  // The brightest pixel's sum of a rectangle: name tags are drawn in light text.
  int brightest(int left, int top, int right, int bottom) {
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(mCopy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    int best = 0;
    // The right and bottom edges are exclusive. Clamping keeps the reads inside the surface when
    // the rectangle hangs over the picture's edge; one wholly outside gives 0.
    for (int y = std::max(0, top); y < std::min<int>(kHeight, bottom); ++y)
      for (int x = std::max(0, left); x < std::min<int>(kWidth, right); ++x) {
        // Pitch counts bytes and may be larger than four times the width, so the row is found
        // through a byte pointer before the pixel is indexed.
        const uint32_t p =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch)[x];
        // The three colour bytes are summed and the unused top byte is left out: black gives 0 and
        // pure white 3 x 255 = 765.
        best = std::max(best, int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF));
      }
    mCopy->UnlockRect();
    return best;
  }
  void save(const char* name) {
    const std::filesystem::path folder = std::filesystem::path(ZENTHARA_BINARY_DIR) / "artefacts";
    std::filesystem::create_directories(folder);
    D3DXSaveSurfaceToFileW((folder / name).wstring().c_str(), D3DXIFF_JPG, mCopy, nullptr, nullptr);
  }

  cLogCapture mLog;
  IDirect3DSurface9* mCopy = nullptr;
  cEntity* mPlayer = nullptr;
};

TEST_F(EntitiesGl, AnotherPlayerAndTheShopkeeperEnterNearThePlayerAndWalk) {
  cScenarioPlayer scenario(ZENTHARA_SOURCE_DIR "/data/scenarios/entities.txt");
  // Playing stops at the scenario's first expected answer, which expect() then checks. The null
  // from the second call means that the rest ran to its end with no further answer to wait for.
  const cStep* loaded = scenario.playUntilExpect();
  ASSERT_NE(loaded, nullptr);
  scenario.expect(*loaded);
  EXPECT_EQ(kGame.mCurrentZone, 0);
  EXPECT_EQ(scenario.playUntilExpect(), nullptr);
  // The follow camera behind the player, looking along -z and a little down at the others.
  kSceneManager.mCamera.mOrientation = cQuaternion::fromYawPitch(1.5708f, 0.3f);

  cEntity* ayla = kSceneManager.findEntity(600);
  cEntity* shopkeeper = kSceneManager.findEntity(610);
  ASSERT_NE(ayla, nullptr);
  ASSERT_NE(shopkeeper, nullptr);
  EXPECT_EQ(ayla->mTitle, "Boğaz Kartalları");
  ASSERT_EQ(kTreasureBoxes.size(), 1u);
  // frame() asks for textures of the entities' models only, so the box's node needs its own
  // request.
  kTreasureBoxes[0].mNode->requestTextures(kTextureLoadNow, true);
  const float startZ = ayla->mPosition.c;
  // 45 frames of 33 make 1485 clock units, in which the other player has to cover more than one
  // unit of z.
  for (int i = 0; i < 45; ++i) frame();
  EXPECT_LT(ayla->mPosition.c, startZ - 1.0f) << "she walks toward z -10";
  EXPECT_LT(shopkeeper->mPosition.c, -7.5f);
  save("entities.jpg");

  // Both stand in front of the camera, and a name tag is drawn over the other player.
  for (const cEntity* entity : {ayla, shopkeeper}) {
    // The result is homogeneous: c has to be positive, meaning in front of the camera, before a
    // and b are divided by it to give pixels.
    const cVector4 s = kSceneManager.worldToScreen(entity->getPosition());
    ASSERT_GT(s.c, 0.0f);
    const float x = s.a / s.c, y = s.b / s.c;
    EXPECT_GT(x, 0.0f);
    EXPECT_LT(x, float(kWidth));
    EXPECT_GT(y, 0.0f);
    EXPECT_LT(y, float(kHeight));
  }
  const cVector4 label = ayla->mRootModel->getLabelScreenPosition();
  const int lx = int(label.a / label.c), ly = int(label.b / label.c);
  // Screen y grows downwards, so the box reaches 40 pixels above the label's point and 10 below
  // it. A sum over 600 needs channels averaging more than 200, which light letters reach.
  EXPECT_GT(brightest(lx - 60, ly - 40, lx + 60, ly + 10), 600) << "the name tag's light letters";
}

}  // namespace
