// The item database and its windows: reading classes.dat and prefixes.dat of 2,000 classes (the sample
// data set's classes repeated under new uids, written by the data generator's writers, scrambled), building
// an item's whole tooltip, and refreshing a full inventory (13 worn and 24 bag cells, each with its icon,
// count and tooltip) with the standard fonts; and one message of many items the server adds ('piok'), each
// shown in its cell, the money lines and the character sheet refreshed after them, which grows linearly
// with the items; and the same for quests the server adds ('adqo') to the quest window's list.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/little_endian.h"
#include "core/timer.h"
#include "font_scene.h"
#include "game/game.h"
#include "game/handlers/character_handlers.h"
#include "game/handlers/item_handlers.h"
#include "gamewindows/character/character_window.h"
#include "gamewindows/character/quest_window.h"
#include "gamewindows/items/crafting_window.h"
#include "gamewindows/items/inventory_window.h"
#include "gamewindows/items/item_containers.h"
#include "gamewindows/items/item_database.h"
#include "gamewindows/items/item_manager.h"
#include "gamewindows/items/shop_window.h"
#include "graphics/font_manager.h"
#include "kinds/item_classes.h"
#include "scene/actors/entity.h"
#include "scrambler.h"
#include "ui/windows/text_window.h"
#include "ui/windows/window.h"
#include "xml_writer.h"

namespace {

constexpr int kClassCount = 2000;

void writeScrambled(const std::filesystem::path& file, const cXmlElement& root) {
  const std::string text = ownXmlDocument(root);
  ByteVector bytes(text.begin(), text.end());
  scrambleBytes(bytes);
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The font scene with the two data files.
class cItemScene : public cFontScene {
 public:
  explicit cItemScene(int classes) {
    // The sample's classes again and again under new uids, in the file's kind order.
    cXmlElement root{"classes", {}, {}, {}};
    const std::vector<itemdata::cClassRow>& rows = itemdata::classRows();
    for (int i = 0; i < classes; ++i) {
      itemdata::cClassRow row = rows[static_cast<size_t>(i) % rows.size()];
      if (i >= static_cast<int>(rows.size())) row.uid = 200000 + i;
      root.children.push_back(itemdata::classElement(row));
    }
    writeScrambled(folder() / "base/data/classes.dat", root);
    cXmlElement prefixes{"prefixes", {}, {}, {}};
    for (const itemdata::cPrefixRow& row : itemdata::prefixRows())
      prefixes.child("prefix")
          .attribute("uniqueid", std::to_string(row.id))
          .attribute("name", row.name)
          .attribute("level", row.level)
          .attribute("itemflag", std::to_string(row.itemFlag))
          .attribute("effect_name", row.effect)
          .attribute("attreffects", row.attrEffects)
          .attribute("components", row.components)
          .attribute("amounts", row.amounts);
    writeScrambled(folder() / "base/data/prefixes.dat", prefixes);
  }
  ~cItemScene() {
    if (mPlayer) {
      kGame.mPlayer = nullptr;
      mPlayer.reset();
    }
  }

  // A player with an item in every worn and bag cell.
  void fillInventory() {
    makePlayer();
    const int worn[13] = {4999, 4000, 2103, 2202, 2302, 2403, 5219, 2002, 3102, 3103, 3302, 1001, 2501};
    const int bag[8] = {6001, 6012, 7001, 8001, 9001, 1202, 1302, 7008};
    int32_t suid = 1;
    for (int32_t slot = 0; slot <= 36; ++slot) {
      cItemRecord record;
      record.suid = suid++;
      record.classUid = slot <= 12 ? worn[slot] : bag[slot % 8];
      record.slot = slot;
      record.count = slot > 12 ? slot % 5 + 1 : 1;
      record.prefix1 = slot == 11 ? 1 : 0;
      record.prefix2 = slot == 11 ? 2 : 0;
      const cItem* c = kItemDatabase.findClass(record.classUid);
      record.objectType = c ? c->mObjectType : 0;
      record.durability = 1000.0f;
      kInventoryWindow.showAddedItem(addItemToCharacter(mPlayer.get(), record));
    }
  }
  void makePlayer() {
    mPlayer = std::make_unique<cEntity>();
    mPlayer->mTypeCode = 3;
    mPlayer->setBaseAttribute(ATTR_LEVEL, 20.0f);
    kGame.mPlayer = mPlayer.get();
  }
  void emptyBag() {
    for (cItem* item : mPlayer->mBagItems) delete item;
    mPlayer->mBagItems.clear();
  }

 private:
  std::unique_ptr<cEntity> mPlayer;
};

void BM_LoadItemDatabase(benchmark::State& state) {
  cItemScene scene(kClassCount);
  for (auto _ : state) {
    std::destroy_at(&kItemDatabase);
    std::construct_at(&kItemDatabase);
    kItemDatabase.loadItemDefinitions();
    benchmark::DoNotOptimize(kItemDatabase.mClasses.data());
  }
  state.counters["classes"] = static_cast<double>(kItemDatabase.mClasses.size());
}
BENCHMARK(BM_LoadItemDatabase)->Unit(benchmark::kMillisecond);

// The most a tooltip holds: a sword with two prefixes' effects, and a recipe with its materials and its
// product's whole tooltip.
void BM_BuildTooltip(benchmark::State& state) {
  cItemScene scene(kClassCount);
  kItemDatabase.loadItemDefinitions();
  const int uid = static_cast<int>(state.range(0));
  const cItem* c = kItemDatabase.findClass(uid);
  std::unique_ptr<cItem> item(
      kItemDatabase.createItem(c, 1, 13, 1, 1, 2, c->mProduct, c->mUseable, c->mObjectType, 1000.0f));
  cWindow cell;
  for (auto _ : state) {
    kItemManager.buildTooltip(&cell, item.get(), true, nullptr);
    benchmark::DoNotOptimize(cell.mTooltipLines.data());
  }
  state.counters["lines"] = static_cast<double>(cell.mTooltipLines.size());
}
BENCHMARK(BM_BuildTooltip)->Arg(1001)->Arg(8001)->Unit(benchmark::kMicrosecond);

void BM_RefreshInventory(benchmark::State& state) {
  cItemScene scene(kClassCount);
  kFontManager.init();
  kItemDatabase.loadItemDefinitions();
  kInventoryWindow.createInventoryWindow();
  scene.fillInventory();
  for (auto _ : state) kInventoryWindow.refreshInventory();
}
BENCHMARK(BM_RefreshInventory)->Unit(benchmark::kMicrosecond);

// The crafting window's list written again for 200 recipes of one kind (prefixes and products of the
// sample classes), each checked against the materials of a filled bag, and the selection described.
void BM_RefreshRecipeList(benchmark::State& state) {
  cItemScene scene(kClassCount);
  kFontManager.init();
  kItemDatabase.loadItemDefinitions();
  kInventoryWindow.createInventoryWindow();
  scene.fillInventory();
  const int products[] = {1001, 1002, 2002, 3102, 6002, 7003, 6031, 1003};
  const int prefixes[] = {0, 1, 2, 7, 8, 9, 10, 12};
  std::vector<cRecipe> recipes;
  for (int i = 0; i < 200; ++i)
    recipes.push_back({0, prefixes[i % 8], prefixes[(i / 8) % 8], products[(i / 3) % 8]});
  kCraftingWindow.setRecipes(recipes);
  for (auto _ : state) kCraftingWindow.refreshRecipeList();
  state.counters["lines"] = static_cast<double>(kCraftingWindow.mRecipeList->mLines.size());
}
BENCHMARK(BM_RefreshRecipeList)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// Opening the shop of an NPC with 180 stock items, 60 in each tab (weapons, armour, everything else), each
// cell with its icon, tint, count and tooltip; the window is built at the first opening and refilled after.
void BM_OpenShop(benchmark::State& state) {
  cItemScene scene(kClassCount);
  kFontManager.init();
  kItemDatabase.loadItemDefinitions();
  kInventoryWindow.createInventoryWindow();
  scene.fillInventory();
  cEntity npc;
  npc.mTypeCode = 10;
  const int weapons[] = {1001, 1002, 1003, 1004, 1101, 1102, 1201, 1301, 1006, 1105};
  const int armour[] = {2001, 2002, 2101, 2103, 2201, 2301, 2401, 2501, 2004, 2503};
  const int others[] = {6001, 6012, 6023, 7001, 7011, 8001, 3101, 3104, 3303, 9001};
  for (const int* list : {weapons, armour, others})
    for (int i = 0; i < cShopWindow::kTabCells; ++i)
      if (const cItem* stock = kItemDatabase.findClass(list[i % 10]))
        npc.mBagItems.push_back(const_cast<cItem*>(stock));
  kShopWindow.createShopWindow(&npc);
  for (auto _ : state) kShopWindow.createShopWindow(&npc);
  state.counters["stock"] = static_cast<double>(npc.mBagItems.size());
  npc.mBagItems.clear();
}
BENCHMARK(BM_OpenShop)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// One message's worth of items added to the bag's 24 cells, through their handler from the task queue, with
// the inventory and the character sheet built.
void BM_AddedItemsInOneMessage(benchmark::State& state) {
  cItemScene scene(kClassCount);
  kFontManager.init();
  kItemDatabase.loadItemDefinitions();
  kInventoryWindow.createInventoryWindow();
  kCharacterWindow.create();
  scene.makePlayer();
  const auto items = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    for (int32_t i = 0; i < items; ++i) {
      uint8_t body[40] = {};
      const int32_t fields[4] = {i + 1, 1001, SLOT_BAG_FIRST + i % 24, 1};  // suid, class, slot, count
      for (int k = 0; k < 4; ++k) writeU32(body + 4 * k, static_cast<uint32_t>(fields[k]));
      kTaskQueue.addTask(net_itemadd, body, sizeof body);
    }
    kTaskQueue.runTasks();
    state.PauseTiming();
    scene.emptyBag();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * items);
}
BENCHMARK(BM_AddedItemsInOneMessage)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// One message's worth of quests the server adds to the quest window's list.
void BM_AddedQuestsInOneMessage(benchmark::State& state) {
  cItemScene scene(kClassCount);
  kFontManager.init();
  kQuestWindow.create();
  const auto quests = static_cast<int32_t>(state.range(0));
  std::vector<uint8_t> body;
  const auto u32 = [&body](uint32_t v) {
    for (int s = 0; s < 32; s += 8) body.push_back(static_cast<uint8_t>(v >> s));
  };
  const auto text = [&](const std::string& t) {
    u32(static_cast<uint32_t>(t.size()));
    body.insert(body.end(), t.begin(), t.end());
  };
  u32(1), u32(0), text("Kayıp Kedi"), text("Kediyi bul.|Ayşe Hanım'a götür."),
      text("Pazar yerinde kayboldu.");
  for (auto _ : state) {
    for (int32_t i = 0; i < quests; ++i)
      kTaskQueue.addTask(net_questadd, body.data(), static_cast<uint32_t>(body.size()));
    kTaskQueue.runTasks();
    state.PauseTiming();
    kQuestWindow.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * quests);
}
BENCHMARK(BM_AddedQuestsInOneMessage)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
