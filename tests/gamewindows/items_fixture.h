// A fixture for the item database and the item windows: the user-interface test bed (recording device, the
// DejaVu faces as the standard fonts, scripted window and input backends), the log captured, the commands
// the windows send collected (the connection counts as made), data files written by the data generator's
// writers (scrambled, with their check values) or taken from the sample data set, and a player whose
// items are made from the database as the server's item records make them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/pack_archive.h"
#include "core/text.h"
#include "core/timer.h"
#include "game/game.h"
#include "gamewindows/items/inventory_window.h"
#include "gamewindows/items/item_containers.h"
#include "gamewindows/items/item_database.h"
#include "gamewindows/items/item_manager.h"
#include "gamewindows/items/shop_window.h"
#include "gamewindows/items/trade_window.h"
#include "graphics/texture_manager.h"
#include "kinds/item_classes.h"
#include "net/network_manager.h"
#include "scene/actors/animation_manager.h"
#include "scene/actors/entity.h"
#include "scene/particles/particle_library.h"
#include "scrambler.h"
#include "tests/support/log_capture.h"
#include "tests/support/sent_commands.h"
#include "tests/ui/ui_fixture.h"
#include "ui/windows/text_window.h"
#include "xml_writer.h"

using Bytes = std::vector<uint8_t>;

// A class element for a test's own classes.dat: uid, name, object type and further attributes.
inline cXmlElement classOf(const char* kind, int uid, const std::string& name, const char* type,
                           std::vector<std::pair<std::string, std::string>> attributes = {}) {
  cXmlElement element{kind, {{"uid", std::to_string(uid)}, {"name", name}}, {}, {}};
  if (type) element.attribute("objecttype", type);
  for (auto& [key, value] : attributes) element.attribute(key, value);
  return element;
}

class cItemsTest : public ui_test::cUITest {
 public:  // the case tables reach the helpers
  void SetUp() override {
    cUITest::SetUp();
    mLog.start();
    kNetworkManager.mConnected.set();
    kTimer.mNow = 1000000;
    freshItems();
  }
  void TearDown() override {
    // The player takes its items along.
    if (mPlayer) {
      kGame.mPlayer = nullptr;
      delete mPlayer;
    }
    for (cItem* item : mLoose) delete item;
    kItemDatabase.releaseModels();
    cUITest::TearDown();
  }

  // The item database and the item windows as static construction leaves them, the check's exit recorded.
  static void freshItems() {
    std::destroy_at(&kTradeWindow);
    std::destroy_at(&kShopWindow);
    std::destroy_at(&kInventoryWindow);
    std::destroy_at(&kItemManager);
    std::destroy_at(&kItemDatabase);
    std::construct_at(&kItemDatabase);
    std::construct_at(&kItemManager);
    std::construct_at(&kInventoryWindow);
    std::construct_at(&kShopWindow);
    std::construct_at(&kTradeWindow);
    kItemDatabase.mFatalExit = [](int code) { fatalCodes().push_back(code); };
    fatalCodes().clear();
  }
  static std::vector<int>& fatalCodes() {
    static std::vector<int> codes;
    return codes;
  }

  // A data file of the client written by the generator's own writer, scrambled.
  void writeData(const std::string& name, const cXmlElement& root) {
    const std::string text = ownXmlDocument(root);
    ByteVector bytes(text.begin(), text.end());
    scrambleBytes(bytes);
    mDir.write("base/data/" + name, std::string(bytes.begin(), bytes.end()));
  }
  void writeClasses(std::vector<cXmlElement> records) {
    writeData("classes.dat", {"classes", {}, {}, records});
  }
  void writePrefixes(std::vector<cXmlElement> records) {
    writeData("prefixes.dat", {"prefixes", {}, {}, records});
  }
  // The sample data set's two files, read as the engine start reads them.
  void loadSampleDatabase() {
    const std::filesystem::path sample = std::filesystem::path(ZENTHARA_SAMPLE_DIR) / "base" / "data";
    ASSERT_TRUE(std::filesystem::exists(sample / "classes.dat")) << "the build writes the sample data set";
    std::filesystem::create_directories(mDir.path() / "base/data");
    for (const char* name : {"classes.dat", "prefixes.dat"})
      std::filesystem::copy_file(sample / name, mDir.path() / "base/data" / name,
                                 std::filesystem::copy_options::overwrite_existing);
    kItemDatabase.loadItemDefinitions();
  }

  // The sample data set's object and texture packs, particle systems and animations: what the class models
  // need to be spawned and dressed.
  void openSampleModels() {
    const std::filesystem::path sample = std::filesystem::path(ZENTHARA_SAMPLE_DIR) / "base";
    for (const char* name :
         {"objects.dat", "textures_4.dat", "textures_2.dat", "textures_1.dat", "particle_effects"})
      std::filesystem::create_symlink(sample / name, mDir.path() / "base" / name);
    std::filesystem::create_directories(mDir.path() / "base/data");
    std::filesystem::copy_file(sample / "data/animation.dat", mDir.path() / "base/data/animation.dat");
    ASSERT_TRUE(kPackArchive.openObjects());
    kTextureManager.openPacks();
    ASSERT_TRUE(kParticleSystemLibrary.load("base\\particle_effects\\systems\\particle_systems.xml"));
    ASSERT_EQ(kAnimationManager.load(), 1);
  }

  // The local player: a character of that type code (3 a male warrior) and level, alive.
  cEntity* makePlayer(int typeCode = 3, float level = 10.0f) {
    mPlayer = new cEntity;
    mPlayer->setName("oyuncu");
    mPlayer->mId = 77;
    mPlayer->mTypeCode = typeCode;
    mPlayer->setBaseAttribute(ATTR_LEVEL, level);
    mPlayer->setBaseAttribute(ATTR_ENERGY, 100.0f);
    kGame.mPlayer = mPlayer;
    return mPlayer;
  }
  // An item of the player, as the item add command gives it.
  cItem* give(int32_t uid, int32_t suid, int32_t slot, int32_t count = 1, int32_t prefix1 = 0,
              int32_t prefix2 = 0, int32_t product = 0) {
    const cItem* classRecord = kItemDatabase.findClass(uid);
    EXPECT_NE(classRecord, nullptr) << uid;
    cItemRecord record;
    record.suid = suid;
    record.classUid = uid;
    record.slot = slot;
    record.count = count;
    record.prefix1 = prefix1;
    record.prefix2 = prefix2;
    record.product = product;
    record.useable = classRecord ? classRecord->mUseable : 0;
    record.objectType = classRecord ? classRecord->mObjectType : 0;
    record.durability = 1000.0f;
    kInventoryWindow.showAddedItem(addItemToCharacter(mPlayer, record));
    return findItemBySuid(mPlayer, suid);
  }
  // An instance the test owns.
  cItem* instance(int32_t uid, int32_t prefix1 = 0, int32_t prefix2 = 0, int32_t product = 0) {
    const cItem* c = kItemDatabase.findClass(uid);
    EXPECT_NE(c, nullptr) << uid;
    cItem* item =
        kItemDatabase.createItem(c, 500 + static_cast<int32_t>(mLoose.size()), 13, 1, prefix1, prefix2,
                                 product, c ? c->mUseable : 0, c ? c->mObjectType : 0, 1000.0f);
    if (item) mLoose.push_back(item);
    return item;
  }

  // The commands queued since the last call, each as its id and body.
  static std::vector<std::pair<CommandId, Bytes>> sent() { return takeSentCommands(); }
  static Bytes words(std::initializer_list<int32_t> values) {
    Bytes out;
    for (int32_t v : values)
      for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> shift));
    return out;
  }

  // The lines of the user interface's chat pane (refusals in the log colour), Windows-1254.
  static std::vector<std::pair<uint32_t, std::string>> paneLines() {
    std::vector<std::pair<uint32_t, std::string>> out;
    if (cTextWindow* pane = kUIManager.mChatWindow)
      for (const cTextWindowLine& line : pane->mLines)
        out.emplace_back(line.mBlock.mColour, line.mBlock.mText);
    return out;
  }

  cLogCapture mLog;
  cEntity* mPlayer = nullptr;
  std::vector<cItem*> mLoose;
};
