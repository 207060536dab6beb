// The items as a player sees them, on Mesa's software renderer with the sample data set: the man and the
// woman dressed from the item database in the scene, and the inventory open beside them with items in its
// cells and the tooltip of the sword under the mouse. The picture lands in build/<dir>/artefacts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/pack_archive.h"
#include "game/game.h"
#include "gamewindows/game_view.h"
#include "gamewindows/items/inventory_window.h"
#include "gamewindows/items/item_containers.h"
#include "gamewindows/items/item_database.h"
#include "gamewindows/items/item_manager.h"
#include "graphics/font_manager.h"
#include "graphics/texture_manager.h"
#include "scene/actors/animation_manager.h"
#include "scene/graph/model.h"
#include "tests/scene/scene_fixture.h"
#include "tests/support/sample_data.h"
#include "ui/ui_manager.h"
#include "ui/window_table.h"
#include "ui/windows/framed_windows.h"
#include "ui/windows/text_window.h"

namespace {

constexpr UINT kWidth = 1024;
constexpr UINT kHeight = 768;

struct cColour {
  int r, g, b;
  int sum() const { return r + g + b; }
};

class ItemsGl : public cSceneTest {
 protected:
  void SetUp() override {
    cSceneTest::SetUp();
    ASSERT_TRUE(linkSampleData(mDir.path()));
    ASSERT_NO_FATAL_FAILURE(startWorldSceneOnGl(kWidth, kHeight));
    ASSERT_TRUE(kFontManager.init());
    ASSERT_TRUE(kUIManager.init());
    kUIManager.mergeNewWindows();
    for (cWindow* window : kUIManager.mWindows) window->show(false, false);
    ASSERT_EQ(kAnimationManager.load(), 1);
    kItemDatabase.loadItemDefinitions();
    kSceneManager.mClearColour = 0xFF1A2030;
    kSceneManager.mVisibilityChecksOff = 1;
  }
  void TearDown() override {
    // The player was never in the scene: it goes first, so the scene's clear does not keep it. Each entity
    // takes its items along.
    if (mPlayer) {
      kGame.mPlayer = nullptr;
      delete mPlayer;
    }
    kSceneManager.clear();
    kItemDatabase.releaseModels();
    kAnimationManager.clear();
    kTextureManager.stop();
    cSceneTest::TearDown();
    kPackArchive.clear();
  }

  // A character of a class dressed in its worn items, as the spawn and the dressing make it.
  cEntity* dressed(int typeCode, const cVector3& at, std::initializer_list<int> uids) {
    const std::string& base = game_view::className(typeCode, 0);
    const cItem* record = kItemDatabase.findGenerateableWithModelID(cThisPlatform::stringCrc(base.c_str()));
    if (!record || !record->mModel) return nullptr;
    cEntity* entity =
        kSceneManager.createEntity(record->mModel->mChildren[0], record->mModel, at, base.c_str(), typeCode);
    entity->mShadowType = "none";
    entity->mAnimModelKey = static_cast<int32_t>(record->mModelVariantId);
    int32_t suid = 100 + 10 * mItemCount;
    for (int uid : uids) {
      const cItem* c = kItemDatabase.findClass(uid);
      cItem* item =
          kItemDatabase.createItem(c, ++suid, c->mSuitableSlot, 1, 0, 0, 0, 0, c->mObjectType, 1000.0f);
      entity->mWornItems.push_back(item);
      ++mItemCount;
    }
    kSceneManager.addModel(entity->mRootModel);
    kItemManager.dressCharacter(entity);
    entity->mBodyModel->requestTextures(kTextureLoadNow, false);
    entity->mRootModel->requestTextures(kTextureLoadNow, false);
    entity->mRootModel->setTrackClip(2, entity->mAnimModelKey);
    entity->mClipDuration = cEntity::kLoopingClipDuration;
    return entity;
  }
  // An item of the player's bag, as the item add command gives it.
  void give(int uid, int32_t suid, int32_t slot, int32_t count = 1, int32_t prefix1 = 0) {
    const cItem* c = kItemDatabase.findClass(uid);
    cItemRecord record;
    record.suid = suid, record.classUid = uid, record.slot = slot, record.count = count,
    record.prefix1 = prefix1;
    record.useable = c->mUseable, record.objectType = c->mObjectType, record.durability = 1000.0f;
    kInventoryWindow.showAddedItem(addItemToCharacter(mPlayer, record));
  }
  void lookAt(const cVector3& eye, const cVector3& target) {
    const float dx = target.x - eye.x, dy = target.y - eye.y, dz = target.z - eye.z;
    kSceneManager.mCamera.mCameraPosition = eye;
    kSceneManager.mCamera.mOrientation =
        cQuaternion::fromYawPitch(std::atan2(-dz, dx), -std::atan2(dy, std::sqrt(dx * dx + dz * dz)));
  }
  // The mouse resting at (x, y) for a few frames of the user interface.
  static void rest(float x, float y) {
    for (int i = 0; i < 3; ++i) {
      kUIManager.mMouseMoved = kUIManager.mMouseX != x || kUIManager.mMouseY != y;
      kUIManager.mMouseX = x, kUIManager.mMouseY = y;
      kUIManager.mergeNewWindows();
      kUIManager.update();
    }
  }
  void frame() {
    mNow += 33;
    kTimer.mNow = mNow;
    ++kTimer.mFrameCount;
    kGraphicsHardware.prepare();
    kSceneManager.update();
    kSceneManager.prepare();
    kSceneManager.render();
    kUIManager.render();
    kGraphicsHardware.endScene();
    readRenderTarget(kWidth, kHeight, mPixels);
  }
  cColour at(float x, float y) const {
    const uint32_t p = mPixels[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)];
    return {int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
  }
  // The brightest pixel of a rectangle.
  int brightest(const cRect& r) const {
    int best = 0;
    for (float y = r.y; y < r.bottom; ++y)
      for (float x = r.x; x < r.right; ++x) best = std::max(best, at(x, y).sum());
    return best;
  }

  int32_t mItemCount = 0;
  cEntity* mPlayer = nullptr;
  std::vector<uint32_t> mPixels;
  uint32_t mNow = 1000;
};

TEST_F(ItemsGl, TheInventoryWithItemsAndATooltipBesideTheDressedCharacters) {
  cEntity* man = dressed(3, {-2.2f, 0, 0}, {1001, 2002, 2103, 2501});
  cEntity* woman = dressed(2, {2.2f, 0, 0}, {1302, 2001, 2503});
  ASSERT_TRUE(man && woman);
  lookAt({0, 4.0f, -17}, {0, 3.0f, 0});

  mPlayer = new cEntity;
  mPlayer->mTypeCode = 3;
  mPlayer->setBaseAttribute(ATTR_LEVEL, 12.0f);
  mPlayer->setBaseAttribute(ATTR_ENERGY, 100.0f);
  mPlayer->setBaseAttribute(ATTR_MONEY, 1250300.0f);
  mPlayer->setBaseAttribute(ATTR_CLAN_MONEY, 4200.0f);
  mPlayer->setBaseAttribute(ATTR_AKCE, 75.0f);
  kGame.mPlayer = mPlayer;
  kInventoryWindow.rebuildWindows();
  for (auto [uid, slot, count] : std::vector<std::tuple<int, int, int>>{
           {1001, 11, 1}, {2501, 12, 1}, {2002, 7, 1},   {2103, 2, 1},  {2202, 3, 1},  {2301, 4, 1},
           {2402, 5, 1},  {3102, 8, 1},  {3303, 10, 1},  {6001, 13, 5}, {6012, 14, 3}, {1102, 15, 1},
           {1202, 16, 1}, {1302, 17, 1}, {7001, 18, 12}, {7008, 19, 7}, {8001, 20, 1}, {9001, 21, 1},
           {2004, 22, 1}, {3104, 23, 1}, {7011, 24, 2},  {6023, 25, 1}})
    give(uid, 1000 + slot, slot, count, uid == 1001 ? 1 : 0);
  kInventoryWindow.showInventory();
  rest(600, 700);
  frame();
  frame();
  saveArtefact("items_inventory_cells");
  // A slot's cell where the inventory's table puts it.
  const auto cellAt = [](int slot) {
    const cWindowTable& table = cInventoryWindow::windowTable();
    const cRowCell at = findCell(table, keep<&cInventoryWindow::mCells>, static_cast<size_t>(slot));
    return rowScreenRect(table, static_cast<size_t>(at.row), at.cell);
  };
  const cRect sword = cellAt(11);
  rest((sword.x + sword.right) / 2, (sword.y + sword.bottom) / 2);
  ASSERT_EQ(kUIManager.mTooltipOwner, kInventoryWindow.mCells[11]);
  frame();
  frame();
  saveArtefact("items_inventory");

  const cRect window = kInventoryWindow.mInventoryWindow->getScreenRect();
  // The frame's red title bar beside its text.
  const cColour title = at(window.x + 95, window.y + 18);
  EXPECT_GT(title.r, title.g + 40) << title.r << " " << title.g << " " << title.b;
  // The ore's cell holds its grey rock, an empty cell only the dark recess.
  const cRect ore = cellAt(18);
  const cRect empty = cellAt(30);
  EXPECT_GT(brightest(ore), 3 * 100);
  EXPECT_LT(brightest({empty.x + 2, empty.y + 2, empty.bottom - 2, empty.right - 2}), 3 * 60);
  // The small potion is red: a pixel of its cell is far more red than blue.
  const cRect potion = cellAt(13);
  int reddest = 0;
  for (float y = potion.y; y < potion.bottom; ++y)
    for (float x = potion.x; x < potion.right; ++x) reddest = std::max(reddest, at(x, y).r - at(x, y).b);
  EXPECT_GT(reddest, 100);
  // The tooltip, left of the cursor's right edge, dark with light text.
  const cRect tip = kUIManager.mTooltipWindow->getScreenRect();
  EXPECT_GT(tip.right - tip.x, 100.0f);
  EXPECT_GT(tip.bottom - tip.y, 150.0f) << "a sword's tooltip has more than a dozen lines";
  EXPECT_LE(tip.right, kWidth - 16);
  EXPECT_GT(brightest({tip.x + 8, tip.y + 8, tip.bottom - 8, tip.right - 8}), 3 * 180);
  // The characters stand in the scene: their bodies and held items drawn left and right of the middle.
  EXPECT_GT(brightest({300, 200, 380, 700}), 3 * 60);
}

}  // namespace
