// The character selection and creation scenes on Mesa's software renderer at 1024 x 768 with the sample data
// set: two characters from a character list standing lit on their dais with their info panels, then the
// creation panel with its preview. The pictures land in build/<dir>/artefacts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/timer.h"
#include "game/game.h"
#include "game/handlers/selection_handlers.h"
#include "game/modules/module_chargen.h"
#include "game/modules/module_charsel.h"
#include "game/modules/module_startup.h"
#include "gamewindows/items/item_database.h"
#include "graphics/graphics_hardware.h"
#include "graphics/texture_manager.h"
#include "scene/actors/animation_manager.h"
#include "scene/actors/entity.h"
#include "scene/graph/model.h"
#include "scene/particles/effect_manager.h"
#include "scene/particles/particle_library.h"
#include "scene/particles/particle_node.h"
#include "scene/render/scene_manager.h"
#include "tests/support/gl_picture_fixture.h"
#include "tools/testserver/command_fields.h"
#include "tools/testserver/server_commands.h"
#include "ui/ui_manager.h"
#include "ui/windows/framed_windows.h"

namespace {

class SelectionGl : public cGlPictureTest {
 protected:
  SelectionGl() : cGlPictureTest({.sampleFile = "objects.dat", .world = true}) {}

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(cGlPictureTest::SetUp());
    ASSERT_TRUE(kParticleSystemLibrary.load("base\\particle_effects\\systems\\particle_systems.xml"));
    ASSERT_EQ(kAnimationManager.load(), 1);
    kItemDatabase.loadItemDefinitions();
    kGame.registerZones();
    kGame.mModules = {&kModuleStartup, &kModuleChargen, &kModuleCharsel};
    kModuleStartup.buildMessageDialog();
  }
  void TearDown() override {
    kModuleCharsel.clearCharacters();
    cGlPictureTest::TearDown();
  }

  void frame() {
    kTimer.mNow += 16;
    ++kTimer.mFrameCount;
    kUIManager.mergeNewWindows();
    if (kGame.mCurrentModule) kGame.mCurrentModule->update(kTimer.mNow);
    kSceneManager.update();
    // The braziers' fires and the selection's ground ring step as the engine steps them.
    stepParticleSystems(0.016f);
    kTextureManager.update();
    kSceneManager.prepare();
    kGraphicsHardware.prepare();
    kSceneManager.render();
    kUIManager.update();
    kUIManager.render();
    kGraphicsHardware.endScene();
    readFrame();
  }
  // How many pixels of the rectangle differ from its top-left pixel by more than a little.
  int varied(float x0, float y0, float x1, float y1) {
    const cColour first = at(x0, y0);
    int count = 0;
    for (float y = y0; y < y1; y += 2)
      for (float x = x0; x < x1; x += 2) {
        const cColour c = at(x, y);
        if (std::abs(c.r - first.r) + std::abs(c.g - first.g) + std::abs(c.b - first.b) > 60) ++count;
      }
    return count;
  }
};

TEST_F(SelectionGl, TwoCharactersStandLitWithTheirPanelsAndCreationShowsItsPreview) {
  servercmd::cCharacterList list;
  list.characters.push_back({.name = "Ali", .classId = 3, .level = 7.0f, .zone = 0});
  list.characters.push_back({.name = "Ayşe", .classId = 2, .level = 12.0f, .zone = 1});
  const std::vector<uint8_t> body = bodyOf(list);
  net_characterlist(body.data(), static_cast<uint32_t>(body.size()), 0);
  ASSERT_EQ(kGame.mCurrentModule, &kModuleCharsel);
  for (int i = 0; i < 200; ++i) frame();
  savePicture("charsel.jpg");
  // Each character's body shows against the scene where it stands, and its panel holds text.
  for (const cCharselEntry& entry : kModuleCharsel.mCharacters) {
    const cVector3 p = entry.mEntity->mRootModel->getWorldPosition();
    const cVector4 s = kSceneManager.worldToScreen({p.x, p.y + 2.9f, p.z});
    const float x = s.a / s.c, y = s.b / s.c;
    ASSERT_GT(x, 40.0f) << entry.mEntity->mName;
    ASSERT_LT(x, kWidth - 40.0f);
    ASSERT_GT(y, 100.0f);
    ASSERT_LT(y, kHeight - 60.0f);
    EXPECT_GT(varied(x - 30, y - 60, x + 30, y + 60), 20) << entry.mEntity->mName << " at " << x << "," << y;
    const cColour lit = at(x, y);
    EXPECT_GT(lit.r + lit.g + lit.b, 45) << "lit, not black";
  }
  for (size_t i = 0; i < 2; ++i) {
    const cRect panel = kModuleCharsel.mInfoPanels[i]->getScreenRect();
    EXPECT_TRUE(kModuleCharsel.mInfoPanels[i]->mVisible);
    EXPECT_GT(varied(panel.x + 12, panel.y + 14, panel.x + 130, panel.y + 80), 40) << "panel " << i;
  }
  // The selected character's ground ring shows whole at every slot: its edge nearest the camera (the ring
  // grows from size 2 to 3.3 over its life and is drawn at 0.72 to 0.84 of it) stays above the screen's
  // bottom, and its sides inside the screen.
  const cVector3 eye = kSceneManager.mCamera.mCameraPosition;
  for (const cModel* slot : kModuleCharsel.mSlots) {
    ASSERT_NE(slot, nullptr);
    const cVector3 feet = slot->getWorldPosition();
    float dx = eye.x - feet.x, dz = eye.z - feet.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    dx /= length, dz /= length;
    constexpr float kRingEdge = 2.8f;
    const cVector4 near =
        kSceneManager.worldToScreen({feet.x + dx * kRingEdge, feet.y, feet.z + dz * kRingEdge});
    EXPECT_LT(near.b / near.c, kHeight - 4.0f) << "slot at " << feet.x << "," << feet.z;
    for (float side : {-1.0f, 1.0f}) {
      const cVector4 s = kSceneManager.worldToScreen(
          {feet.x - dz * side * kRingEdge, feet.y, feet.z + dx * side * kRingEdge});
      EXPECT_GT(s.a / s.c, 0.0f);
      EXPECT_LT(s.a / s.c, kWidth);
    }
  }
  // The ring itself: yellow on the paving before the selected character's feet.
  cEntity* chosen = kModuleCharsel.mCharacters[0].mEntity;
  kModuleCharsel.selectCharacter(chosen);
  for (int i = 0; i < 60; ++i) frame();
  savePicture("charsel_selected.jpg");
  const cVector4 feet = kSceneManager.worldToScreen(chosen->mRootModel->getWorldPosition());
  const float fx = feet.a / feet.c, fy = feet.b / feet.c;
  EXPECT_TRUE(
      holdsColour({.x = fx - 60, .y = fy + 4, .bottom = std::min(fy + 50, kHeight - 1.0f), .right = fx + 60},
                  [](const cColour& c) { return c.r > 170 && c.g > 150 && c.b < c.g - 60; }))
      << "no ring before the feet at " << fx << "," << fy;

  kGame.switchGameModule("chargen");
  for (int i = 0; i < 120; ++i) frame();
  savePicture("chargen.jpg");
  ASSERT_NE(kModuleChargen.mPreview, nullptr);
  const cVector3 p = kModuleChargen.mPreview->mRootModel->getWorldPosition();
  const cVector4 s = kSceneManager.worldToScreen({p.x, p.y + 2.9f, p.z});
  const float x = s.a / s.c, y = s.b / s.c;
  EXPECT_GT(varied(x - 30, y - 60, x + 30, y + 60), 20) << "the preview at " << x << "," << y;
  const cRect panel = kModuleChargen.mPanel->getScreenRect();
  EXPECT_GT(varied(panel.x + 10, panel.y + 20, panel.right - 10, panel.bottom - 20), 200);
}

}  // namespace
