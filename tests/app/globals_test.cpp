// The reset point of the client's globals, which every fixture relies on: what a test changed, started or
// created is back as the program's start made it.
#include "app/globals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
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

// Tests resetClientGlobals from two sides. One test dirties a sample of globals of different
// kinds, resets and looks for the start values, including a running loader thread, a held device
// reference and an installed log callback. The other two read the source tree under
// ZENTHARA_SOURCE_DIR as text and compare what they find with resetGlobalNames and
// keptGlobalNames. They therefore depend on how declarations and marks are written, and each first
// requires a minimum number of matches.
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
  // Static, so that the address put into the global stays valid even if the reset failed to clear
  // it.
  static cModel sPackModel;
  gPackCurrentModel = &sPackModel;
  kSkillWindow.mSkills[1][2].mIcon = 9;
  kTextureManager.start();
  ASSERT_TRUE(kTextureManager.isLoaderRunning());
  IDirect3DDevice9* device = createRecordingDevice();
  ASSERT_NE(device, nullptr);
  // The creation gives one reference and this adds a second: one goes to the graphics object, the
  // other stays with the test. Once the reset has dropped the first, the test's own Release below
  // must return 0.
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
  // Cleared again because lines logged during the reset may still have reached the mirror; only
  // the line that follows counts.
  mirrored = false;
  cThisPlatform::log(kLogInfo, "after the reset");
  EXPECT_FALSE(mirrored) << "the log still has its mirror";
}

// Every global a header of the client declares is either put back by the reset or named as one it keeps, so
// a new global cannot be forgotten there.
TEST(ClientGlobals, TheResetKnowsEveryDeclaredGlobal) {
  std::set<std::string> declared;
  // Matches an extern at the very start of a line whose name begins with k or g and a capital,
  // with an optional array bound before the semicolon. "extern char gName[8];" yields gName.
  // Parentheses are excluded, so function declarations do not match, and a declaration has to
  // stand whole on one line to be found.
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
  // Without this an empty scan, for example from a wrong root, would let the loop over the
  // declared names pass with nothing checked.
  ASSERT_GT(declared.size(), 50u) << "the scan found too few declarations to be looking at the client";
  ASSERT_TRUE(declared.contains("kGame") && declared.contains("kAttributeDisplayTable"));

  const std::vector<std::string> reset = resetGlobalNames();
  const std::vector<std::string> kept = keptGlobalNames();
  std::set<std::string> known(reset.begin(), reset.end());
  // insert reports false for a name that is already there, which is how a global listed as both
  // reset and kept is caught.
  for (const std::string& name : kept) EXPECT_TRUE(known.insert(name).second) << name << " is reset and kept";
  for (const std::string& name : declared)
    EXPECT_TRUE(known.contains(name)) << name << " is not in the reset";
  for (const std::string& name : known)
    EXPECT_TRUE(declared.contains(name)) << name << " is declared nowhere";
}

// The objects are constructed in the order of core/construction_order.h and the reset remakes them in the
// order of its list: the two agree, and each place marks exactly one definition, so no object is made out of
// turn or twice.
TEST(ClientGlobals, TheResetFollowsTheConstructionOrder) {
  const std::filesystem::path root = ZENTHARA_SOURCE_DIR;
  auto text = [](const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  std::vector<std::string> places;
  const std::string order = text(root / "core" / "construction_order.h");
  // Takes the name in front of the Order suffix: a line "  kGameOrder," yields kGame. The
  // two-space indent and the comma are part of the pattern, so an entry written otherwise is not
  // picked up.
  const std::regex place(R"(\n  (\w+)Order,)");
  for (std::sregex_iterator it(order.begin(), order.end(), place), end; it != end; ++it)
    places.push_back((*it)[1]);
  ASSERT_GT(places.size(), 40u);

  std::map<std::string, int> marks;
  // The closing semicolon is part of the pattern, so a mention of the macro without one is not
  // counted as a mark.
  const std::regex mark(R"(CONSTRUCTED_AS\((\w+)\);)");
  for (const char* folder :
       {"app", "core", "net", "graphics", "scene", "ui", "game", "gamewindows", "audio"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
      if (entry.path().extension() != ".cpp") continue;
      const std::string source = text(entry.path());
      for (std::sregex_iterator it(source.begin(), source.end(), mark), end; it != end; ++it)
        ++marks[(*it)[1]];
    }
  }
  // Looking up a place without a mark inserts it with 0, which fails here. After the loop marks
  // holds every place, so the size comparison that follows can only differ through a mark the
  // order does not list or a place listed twice.
  for (const std::string& name : places)
    EXPECT_EQ(marks[name], 1) << name << " marks " << marks[name] << " definitions";
  EXPECT_EQ(marks.size(), places.size()) << "a definition is marked with a place the order does not list";

  const std::vector<std::string> reset = resetGlobalNames();
  std::vector<std::string> placedInReset;
  // Both lists are cut down to the names they share, each keeping its own order. A reset list A,
  // X, B and places A, C, B both become A, B; a swapped pair would make the vectors differ.
  std::copy_if(reset.begin(), reset.end(), std::back_inserter(placedInReset), [&](const std::string& name) {
    return std::find(places.begin(), places.end(), name) != places.end();
  });
  std::vector<std::string> placedGlobals;
  std::copy_if(places.begin(), places.end(), std::back_inserter(placedGlobals), [&](const std::string& name) {
    return std::find(reset.begin(), reset.end(), name) != reset.end();
  });
  EXPECT_EQ(placedInReset, placedGlobals);
  // Besides the hook installer, a place the reset leaves alone is one it keeps on purpose.
  const std::vector<std::string> kept = keptGlobalNames();
  for (const std::string& name : places) {
    if (name == "kInstalledHooks" || std::find(reset.begin(), reset.end(), name) != reset.end()) continue;
    EXPECT_NE(std::find(kept.begin(), kept.end(), name), kept.end()) << name << " is neither reset nor kept";
  }
}
