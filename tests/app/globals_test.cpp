// The reset point of the client's globals, which every fixture relies on: what a test changed, started or
// created is back as the program's start made it.
#include "app/globals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "app/browser_host.h"
#include "app/engine.h"
#include "app/startup.h"
#include "core/platform.h"
#include "game/game.h"
#include "gamewindows/character/skill_window.h"
#include "graphics/graphics_hardware.h"
#include "graphics/texture_manager.h"
#include "net/command_dispatcher.h"
#include "platform/d3d9/recording_device.h"
#include "scene/actors/entity.h"
#include "scene/graph/model.h"
#include "scene/world/game_pack_loader.h"
#include "zenthara_settings.h"

TEST(ClientGlobals, TheResetStopsReleasesAndRestoresEverything) {
  resetClientGlobals();
  gServerPort = 1;
  gLoginTicket[0] = 'x';
  gStatLoggingActive = 1;
  gCommandFrequency[7] = 3;
  kGame.mPrefs.mScreenWidth = 1;
  kGame.debugSwitch(eDebugSwitch::kF9) = 1;
  kEngine.mQuit = 1;
  kThisPlatform.mLoginMode = 0;
  kAttributeDisplayTable[3].mName = "changed";
  kPackModels[7] = nullptr;
  static cModel sPackModel;
  gPackCurrentModel = &sPackModel;
  kSkillWindow.mSkills[1][2].mIcon = 9;
  kTextureManager.start();
  ASSERT_TRUE(kTextureManager.isLoaderRunning());
  IDirect3DDevice9* device = createRecordingDevice();
  ASSERT_NE(device, nullptr);
  device->AddRef();
  kGraphicsHardware.mDevice = device;
  bool mirrored = false;
  cThisPlatform::setLogMirror([&](uint32_t, const wchar_t*) { mirrored = true; });

  resetClientGlobals();

  EXPECT_EQ(gServerPort, settings::kDefaultServerPort);
  EXPECT_EQ(gLoginTicket[0], 0);
  EXPECT_EQ(gStatLoggingActive, 0);
  EXPECT_TRUE(gCommandFrequency.empty());
  EXPECT_EQ(kGame.mPrefs.mScreenWidth, 1024);
  EXPECT_FALSE(debugSwitchOn(eDebugSwitch::kF9));
  EXPECT_EQ(kEngine.mQuit, 0);
  EXPECT_EQ(kThisPlatform.mLoginMode, 2);
  EXPECT_TRUE(kAttributeDisplayTable[3].mName.empty());
  EXPECT_TRUE(kPackModels.empty());
  EXPECT_EQ(gPackCurrentModel, nullptr);
  EXPECT_EQ(kSkillWindow.mSkills[1][2].mIcon, 0);
  EXPECT_FALSE(kTextureManager.isLoaderRunning());
  EXPECT_EQ(kGraphicsHardware.mDevice, nullptr);
  EXPECT_EQ(device->Release(), 0u) << "the graphics object's reference was not released";
  mirrored = false;
  cThisPlatform::log(kLogInfo, "after the reset");
  EXPECT_FALSE(mirrored) << "the log still has its mirror";
}

// Every global a header of the client declares is either put back by the reset or named as one it keeps, so
// a new global cannot be forgotten there.
TEST(ClientGlobals, TheResetKnowsEveryDeclaredGlobal) {
  std::set<std::string> declared;
  const std::regex externDeclaration(R"(^extern\s+[^;(]*?\b([kg][A-Z]\w*)\s*(\[[^\]]*\])?\s*;)");
  const std::filesystem::path root = ZENTHARA_SOURCE_DIR;
  for (const char* folder :
       {"app", "core", "net", "graphics", "scene", "ui", "game", "gamewindows", "audio"}) {
    if (!std::filesystem::exists(root / folder)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
      if (entry.path().extension() != ".h") continue;
      std::ifstream in(entry.path());
      for (std::string line; std::getline(in, line);) {
        std::smatch match;
        if (std::regex_search(line, match, externDeclaration)) declared.insert(match[1]);
      }
    }
  }
  ASSERT_GT(declared.size(), 50u) << "the scan found too few declarations to be looking at the client";
  ASSERT_TRUE(declared.contains("kGame") && declared.contains("kAttributeDisplayTable"));

  const std::vector<std::string> reset = resetGlobalNames();
  const std::vector<std::string> kept = keptGlobalNames();
  std::set<std::string> known(reset.begin(), reset.end());
  for (const std::string& name : kept) EXPECT_TRUE(known.insert(name).second) << name << " is reset and kept";
  for (const std::string& name : declared)
    EXPECT_TRUE(known.contains(name)) << name << " is not in the reset";
  for (const std::string& name : known)
    EXPECT_TRUE(declared.contains(name)) << name << " is declared nowhere";
}
