// The game object: the game start's registry, zones and windows, module switching, the per-frame update with
// the developer keys, Tab targeting and the Escape chain, the revive window and the menu and settings clicks.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/platform.h"
#include "game/game_module.h"
#include "game/modules/module_startup.h"
#include "game/protocol/commands.h"
#include "gamewindows/chat/chat.h"
#include "gamewindows/items/inventory_window.h"
#include "gamewindows/items/item.h"
#include "graphics/graphics_hardware.h"
#include "platform/d3d9/recording_device.h"
#include "platform/d3d9/test_control.h"
#include "tests/game/game_fixture.h"
#include "tests/support/ui_files.h"
#include "tests/ui/scripted_mouse.h"
#include "ui/ui_manager.h"
#include "ui/windows/framed_windows.h"
#include "ui/windows/slider_window.h"
#include "ui/windows/text_input_window.h"
#include "ui/windows/text_window.h"

namespace {

// Scan codes used as indices into the input manager's two key snapshots. The enum is unscoped with
// int beneath, so the values pass to keys() and tap() and index the arrays without a cast.
enum : int {
  kEscape = 0x01,
  kTab = 0x0F,
  kLeftCtrl = 0x1D,
  kGrave = 0x29,
  kLeftShift = 0x2A,
  kLeftAlt = 0x38,
  kF2 = 0x3C,
  kF5 = 0x3F,
  kF8 = 0x42,
  kF11 = 0x57,
  kRightCtrl = 0x9D,
};

// Hostile (both carry 0x2000), a character (kind 1) the player can click (0x80).
constexpr int32_t kHostile = 0x2000 | 0x80 | 1;

// A module that counts its hooks.
class cCountingModule : public cGameModule {
 public:
  explicit cCountingModule(const char* name) : cGameModule(name) {}
  // The comma operator counts the call first and then yields 0 as the hook's result; the other two
  // hooks do the same.
  int activate(int) override { return ++mActivations, 0; }
  int update(uint32_t) override { return ++mUpdates, 0; }
  int deactivate(cGameModule*) override { return ++mDeactivations, 0; }
  int mActivations = 0, mUpdates = 0, mDeactivations = 0;
};

// A file that cannot be opened gives an empty string, so a missing file shows up as a failed
// comparison in the test that reads it.
std::string readFile(const char* path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

using M = cGameMenus;

// The game on the recording device with the user interface started, as the engine starts it before the game:
// the manager's standard windows (the dimmer, the log window) exist.
class GameTest : public cGameUiTest {
 protected:
  // A fatal assertion in the base SetUp only returns from that function. The wrapper makes this
  // one return as well, before it goes on to use the user interface manager's windows.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(cGameUiTest::SetUp());
    ASSERT_NE(kUIManager.mDimWindow, nullptr);
    ASSERT_NE(kUIManager.mLogWindow, nullptr);
  }
  // The scripted mouse takes this table together with a member of cGameMenus, which names the
  // window to click, hover or slide.
  static const cWindowTable& menus() { return cGameMenus::windowTable(); }
  // The game start, and its login command dropped.
  void startGame() {
    // init() queues a login command. Draining the queue here means that a later sent() holds only
    // what the test itself caused.
    ASSERT_EQ(kGame.init(), 1);
    sent();
  }
  static cRect rectOf(const cWindow* window) { return window->getScreenRect(); }
};

TEST_F(GameTest, TheStartRegistersSixModulesAndSeventyOneZonesAndMakesStartupCurrent) {
  startGame();
  std::vector<std::string> names;
  for (const cGameModule* module : kGame.mModules) names.push_back(module->mName);
  // The whole vector is compared, so the order of registration counts as well as the names.
  EXPECT_EQ(names,
            std::vector<std::string>({"startup", "chargen", "charsel", "editor", "gameloop", "offline"}));
  ASSERT_NE(kGame.mCurrentModule, nullptr);
  EXPECT_EQ(kGame.mCurrentModule->mName, "startup");
  EXPECT_EQ(kGame.mCurrentZone, -1);

  // Fatal on purpose: the checks below index the zone tables up to 70, which is the last valid
  // index of 71 zones.
  ASSERT_EQ(kGame.mZoneNames.size(), 71u);
  EXPECT_EQ(kGame.mZonePackFiles[0],
            std::vector<std::wstring>({L"objects\\maps\\eminonu.adf", L"objects\\maps\\sky_box.adf",
                                       L"objects\\maps\\eminonu_particles.adf"}));
  EXPECT_EQ(kGame.mZonePackFiles[1].size(), 2u);
  // Twenty arenas share one pair of packs. Their numbering runs five behind the zone index, so
  // zone 25 is savas20. The comparison is case-sensitive, which makes the upper-case ADF of the
  // sky box part of the expected value.
  for (int arena = 6; arena <= 25; ++arena)
    EXPECT_EQ(kGame.mZonePackFiles[arena],
              std::vector<std::wstring>({L"objects\\maps\\savas.adf", L"objects\\maps\\sky_box.ADF"}));
  EXPECT_EQ(kGame.mZoneNames[25], L"savas20");
  EXPECT_EQ(kGame.mZoneDisplayNames[47], L"Çemberlitaş 1");
  EXPECT_EQ(kGame.mZoneNames[70], L"karakoyic");
  EXPECT_EQ(kGame.mZoneTimesOfDay[4], 590.0f);  // meteor
  EXPECT_EQ(kGame.mZoneTimesOfDay[5], 590.0f);  // ada
  EXPECT_EQ(kGame.mZoneTimesOfDay[0], 749.0f);
  // A zone's file number is separate from its index: zone 36 has number 14.
  EXPECT_EQ(kGame.mZoneFileNumbers[36], 14);

  // The definitions were read through the particle library and the effect manager.
  EXPECT_TRUE(mLog.size() > 0);
  // Null has to be ruled out first, because a null pointer would pass the alignment check: 0 % 16
  // is 0.
  ASSERT_NE(kGame.mMusicRegionGrid, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(kGame.mMusicRegionGrid) % 16, 0u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(kGame.mSoundRegionGrid) % 16, 0u);
}

TEST_F(GameTest, FailedDefinitionFilesAreLoggedAndTheStartGoesOn) {
  // The working folder holds neither the particle nor the effect file.
  startGame();
  // The two failures differ in level: the particle file's is a warning, the effect file's an
  // error. Neither stops init(), which startGame() has already checked for its result of 1.
  EXPECT_TRUE(mLog.contains(kLogWarning, "Can't load particle file completely."));
  EXPECT_TRUE(mLog.contains(
      kLogError, "Can't load effect file completely: 'base\\particle_effects\\effects\\effects.xml'"));
  EXPECT_EQ(kGame.mModules.size(), 6u);
}

// A malformed effect file logs why it failed, as the particle file does ("Error while parsing"), before
// the start's own line; the start's line alone would leave the reason unsaid.
TEST_F(GameTest, AMalformedEffectFileLogsItsReasonOnceBeforeTheStartsLine) {
  // The misspelt Efect node is well-formed XML, so the failure comes from reading the effects and
  // not from the XML syntax.
  mDir.write("base/particle_effects/effects/effects.xml",
             "<?xml version=\"1.0\"?><Effects><Efect/></Effects>");
  startGame();
  const std::string file = "base\\particle_effects\\effects\\effects.xml";
  std::vector<cLoggedLine> lines;
  for (const cLoggedLine& line : mLog.lines())
    if (line.text.find("effects.xml") != std::string::npos) lines.push_back(line);
  // Comparing the complete filtered list fixes the order and also rules out a repeated line. The
  // filter keeps the particle file's messages out of it.
  EXPECT_EQ(lines, (std::vector<cLoggedLine>{
                       {kLogError, "Error while parsing '" + file + "' : Cannot parse Efect node"},
                       {kLogError, "Can't load effect file completely: '" + file + "'"}}));
}

TEST_F(GameTest, TheWindowsStandWhereTheFormulasPutThemAt1024x768) {
  startGame();
  struct Case {
    const char* name;
    const cWindow* window;
    float x, y, width, height;
  };
  // The first four windows are centred across the screen: (1024 - 112) / 2 = 456 for the menu and
  // (1024 - 160) / 2 = 432 for the revive frame. The quit dialog is centred vertically too, (768 -
  // 64) / 2 = 352. The interaction menu starts at the origin with no height.
  const Case cases[] = {
      {"menu", kGame.mMenus.mMainMenu, 456, 320, 112, 96},
      {"quit", kGame.mMenus.mQuitDialog, 312, 352, 400, 64},
      {"settings", kGame.mMenus.mSettingsWindow, 440, 330, 144, 328},
      {"revive", kGame.mMenus.mReviveFrame, 432, 100, 160, 48},
      {"interaction menu", kGame.mMenus.mInteractionMenu, 0, 0, 96, 0},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.window, nullptr) << c.name;
    const cRect r = rectOf(c.window);
    EXPECT_EQ(r.x, c.x) << c.name;
    EXPECT_EQ(r.y, c.y) << c.name;
    EXPECT_EQ(c.window->width(), c.width) << c.name;
    EXPECT_EQ(c.window->height(), c.height) << c.name;
    EXPECT_FALSE(c.window->mVisible) << c.name;
  }
  EXPECT_FALSE(kGame.mMenus.mMenuHelpButton->mVisible);
  // With the help button hidden, quit is the third row: 18 + 2 * 24 = 66. Entering the game loop
  // moves it down one row.
  EXPECT_EQ(kGame.mMenus.mMenuQuitButton->mRect.y, 66.0f);
  EXPECT_EQ(kGame.mMenus.mMenuQuitButton->mText, L"Çıkış");
  // Index 6 is the dead body removal time in both the label and the slider array, and the settings
  // test relies on the same index.
  EXPECT_EQ(kGame.mMenus.mSettingsLabels[6]->mText, L"Ölü Yok Olma Süresi");
  EXPECT_EQ(kGame.mMenus.mSettingsSliders[6]->mRect.y, 280.0f);
  EXPECT_EQ(kGame.mMenus.mSettingsOkButton->mRect.x, 96.0f);
}

TEST_F(GameTest, SwitchingFollowsItsRules) {
  startGame();
  cCountingModule a("a");
  kGame.mModules.push_back(&a);

  // An unknown name keeps the current module.
  kGame.switchGameModule("nosuch");
  EXPECT_TRUE(mLog.contains(kLogError, "Can't find gamemodule named as 'nosuch'"));
  EXPECT_EQ(kGame.mCurrentModule->mName, "startup");

  // The same module again goes through deactivate and activate.
  kGame.switchGameModule("a");
  kGame.switchGameModule("a");
  // The first switch leaves startup and activates a; the second deactivates a and activates it
  // again. That makes two activations but a single deactivation.
  EXPECT_EQ(a.mActivations, 2);
  EXPECT_EQ(a.mDeactivations, 1);
  EXPECT_TRUE(mLog.contains(kLogInfo, "----- oyun modülü 'a' aktifleştiriliyor -----"));
  EXPECT_EQ(kGame.mMenus.mMainMenu->height(), 96.0f) << "only the game loop changes the menu";

  // The game loop's menu is 112 x 128 with the help as its second button.
  kGame.switchGameModule("gameloop");
  EXPECT_EQ(kGame.mMenus.mMainMenu->width(), 112.0f);
  EXPECT_EQ(kGame.mMenus.mMainMenu->height(), 128.0f);
  const cWindow* buttons[] = {kGame.mMenus.mMenuResumeButton, kGame.mMenus.mMenuHelpButton,
                              kGame.mMenus.mMenuSettingsButton, kGame.mMenus.mMenuQuitButton};
  // The rows fall at 18, 42, 66 and 90, so the help button takes the second place and pushes
  // settings and quit down by 24 each.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(buttons[i]->mRect.x, 16.0f);
    EXPECT_EQ(buttons[i]->mRect.y, 18.0f + 24.0f * i);
  }
  EXPECT_TRUE(kGame.mMenus.mMenuHelpButton->mVisible);
}

TEST_F(GameTest, AQuitWritesThePreferencesAndCannotBeUndoneByALaterSwitch) {
  cCountingModule a("a");
  kGame.mModules.push_back(&a);
  // One value away from its default shows that the file holds the current preferences; the other
  // lines are the defaults.
  kGame.mPrefs.mMusicVolume = 0.5f;
  // Even without a current module.
  kGame.switchGameModule(nullptr);
  EXPECT_TRUE(mLog.contains(kLogNetTrace, "Switching GameModule to NULL"));
  // The text is compared exactly, including the order of the lines and the absence of a newline
  // after the last one.
  EXPECT_EQ(
      readFile("base/pref.prefs"),
      "MusicVolume 0.5\nEffectVolume 1\nDetailDistance 1\nLevelDetailDistance 1\n"
      "EnvironmentParticleVisibility 1\nCharacterParticleVisibility 1\nDeadBodyRemovalTimeMultiplier 0.95");
  // The flag stays set after a quit and acts as a latch: the next switch is ignored although
  // module a is registered.
  EXPECT_EQ(kGame.mSwitching, 1);
  kGame.switchGameModule("a");
  EXPECT_EQ(kGame.mCurrentModule, nullptr);
  EXPECT_EQ(a.mActivations, 0);
}

TEST_F(GameTest, DeveloperKeysFlipTheirSwitchesInTheirOrderWithoutAModuleToo) {
  // These keys act on release, meaning down in the previous snapshot and up in the current one.
  // tap() leaves F8 in that state, and the next line adds F5 and F2 by marking them as down in the
  // previous frame only.
  tap(kF8, {});
  kInputManager.mPrevKeys[kF5] = kInputManager.mPrevKeys[kF2] = 0x80;  // three released in one frame
  kGame.update();
  // The order is the game's own, F5, F2, F8, whatever order the keys were set in. The list is the
  // entire log, as no game start has written to it.
  EXPECT_EQ(mLog.texts(),
            std::vector<std::string>({"F5 Proc 1 disabled", "F2 Proc 6 disabled", "F8 Proc 4 disabled"}));
  // A switch that is on means its procedure is disabled, so the log's "disabled" goes with true
  // and the later "enabled" with false.
  EXPECT_TRUE(debugSwitchOn(eDebugSwitch::kF8));
  mLog.clear();
  tap(kF5);
  kGame.update();
  EXPECT_EQ(mLog.texts(), std::vector<std::string>({"F5 Proc 1 enabled"}));
  EXPECT_FALSE(debugSwitchOn(eDebugSwitch::kF5));
}

TEST_F(GameTest, TheModuleIsUpdatedOnlyWhileNoSwitchRuns) {
  cCountingModule a("a");
  kGame.mModules.push_back(&a);
  kGame.switchGameModule("a");
  kGame.update();
  EXPECT_EQ(a.mUpdates, 1);
  // Set by hand to stand for a switch in progress. The game's update still runs, but the module's
  // count must stay at 1.
  kGame.mSwitching = 1;
  kGame.update();
  EXPECT_EQ(a.mUpdates, 1);
}

TEST_F(GameTest, TabPicksHostileCandidatesByDistanceAndWrapsAsAnUnsignedIndex) {
  startGame();
  kGame.mPlayer = addEntity(0, 0, 0, 0x2000);
  // The candidates are at distances 1, 3 and 2, added out of order, so cycling through them in
  // scene order would give a different sequence from near, middle, far.
  cEntity* near = addEntity(1, 0, 0, kHostile);
  cEntity* far = addEntity(0, 3, 0, kHostile);
  cEntity* middle = addEntity(0, 0, -2, 0x2000 | 0x80 | 2);  // a monster
  // Not candidates: dead, not clickable, an object, friendly, drawn nowhere.
  addEntity(0.5f, 0, 0, kHostile, 0.0f);
  // The rejected entities stand at 0.5, nearer than the closest candidate at 1. If one of them
  // slipped through the filter, it would become the first pick.
  addEntity(0.5f, 0, 0, 0x2000 | 1);
  addEntity(0.5f, 0, 0, 0x2000 | 0x80 | 3);
  addEntity(0.5f, 0, 0, 0x8000 | 0x80 | 1);
  addEntity(0.5f, 0, 0, kHostile)->mBodyModel->mVisible = 0;

  // One full Tab press: tap() leaves Tab released with the modifiers still down, the update
  // handles it, and the resulting target is returned.
  const auto pick = [](std::initializer_list<int> held) {
    tap(kTab, held);
    kGame.update();
    return kGame.targetEntity();
  };
  EXPECT_EQ(pick({}), near) << "no target: the nearest";
  EXPECT_EQ(pick({}), middle);
  EXPECT_EQ(pick({}), far);
  EXPECT_EQ(pick({}), near) << "wraps";
  // Shift-Tab from index 0: 4294967295 mod 3 is 0.
  EXPECT_EQ(pick({kLeftShift}), near);
  // Shift-Tab left the index at 0, so a plain Tab goes on to index 1. From there Shift-Tab steps
  // back to 0 without any wrapping.
  EXPECT_EQ(pick({}), middle);
  EXPECT_EQ(pick({kLeftShift}), near);
  // Moves off the nearest first; otherwise the Ctrl check could pass without Ctrl having done
  // anything.
  EXPECT_EQ(pick({}), middle);
  EXPECT_EQ(pick({kLeftCtrl}), near) << "Ctrl: the nearest";
  // The grave key held picks the nearest every frame, without Tab.
  pick({});
  keys({kGrave});
  kGame.update();
  EXPECT_EQ(kGame.targetEntity(), near);
}

TEST_F(GameTest, EscapeTakesTheFirstCaseThatApplies) {
  startGame();
  kGame.mPlayer = addEntity(0, 0, 0, 0x2000);
  // This target is kept through the trade, message and split steps. Finding it still selected
  // after each one shows that a single Escape handles one case and does not fall through to
  // clearing the target.
  cEntity* target = addEntity(1, 0, 0, kHostile);
  const auto escape = [] {
    tap(kEscape);
    kGame.update();
  };
  // A trade only asks the server to leave it.
  kGame.mIsTrading = 1;
  kGame.mTradePartnerId = 77;
  kGame.setTarget(target);
  escape();
  const auto trades = sent();
  ASSERT_EQ(trades.size(), 1u);
  EXPECT_EQ(trades[0].first, DI_CCMD_CANCELTRADE);
  // The body is the partner's id as four little-endian bytes, so 77 arrives as 77, 0, 0, 0.
  EXPECT_EQ(trades[0].second, Bytes({77, 0, 0, 0}));
  EXPECT_EQ(kGame.targetEntity(), target);
  // Escape only sent the request and left the trade running on the client, so the test ends it by
  // hand to let the next case be reached.
  kGame.mIsTrading = 0;

  // The dialog hides without its callbacks.
  static int okCalls = 0;
  // The callback captures nothing, which is why the counter it raises has to be static.
  kModuleStartup.showMessage(
      true, [](cWindow*, int) { ++okCalls; }, 0, nullptr, 0, L"%ls", L"bir not");
  escape();
  EXPECT_FALSE(kModuleStartup.mMessagePanel->mVisible);
  EXPECT_EQ(okCalls, 0);
  EXPECT_EQ(kGame.targetEntity(), target);

  // The split dialog goes with its dimmer and what was typed, and splits nothing.
  kInventoryWindow.createInventoryWindow();
  cItem stack;
  stack.mSuid = 9;
  stack.mCount = 5;
  kInventoryWindow.openSplitDialog(stack);
  // Three is less than the stack's five, so the empty command list further down is not the result
  // of an amount that was too large.
  kInventoryWindow.mSplitInput->setText(L"3");
  escape();
  EXPECT_FALSE(kInventoryWindow.mSplitDialog->mVisible);
  EXPECT_FALSE(kUIManager.mDimWindow->mVisible);
  EXPECT_EQ(kInventoryWindow.mSplitInput->mInputText, L"");
  EXPECT_EQ(kInventoryWindow.mSplitDialogOpen, 0);
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(kGame.targetEntity(), target);

  escape();
  EXPECT_EQ(kGame.mTargetModel, nullptr) << "then the target";

  // Unlike the earlier cases, this one does not use up the key: the same press hides the
  // interaction menu and goes on to open the main menu.
  kGame.mMenus.mInteractionMenu->show(true, false);
  escape();
  EXPECT_FALSE(kGame.mMenus.mInteractionMenu->mVisible) << "the interaction menu goes every time";
  EXPECT_TRUE(kGame.mMenus.mMainMenu->mVisible) << "then the menu opens";
  EXPECT_TRUE(kUIManager.mDimWindow->mVisible) << "the dimmer comes with the menu";
  escape();
  EXPECT_FALSE(kGame.mMenus.mMainMenu->mVisible) << "and closes";
  EXPECT_FALSE(kUIManager.mDimWindow->mVisible) << "and the dimmer with it";

  kGame.mMenus.mQuitDialog->show(true, false);
  escape();
  // Closing the quit dialog does use up the key, so the main menu must not open on the same press.
  EXPECT_FALSE(kGame.mMenus.mQuitDialog->mVisible);
  EXPECT_FALSE(kGame.mMenus.mMainMenu->mVisible);

  // The settings close with their saved values back.
  cScriptedMouse mouse;
  kGame.mMenus.mMainMenu->show(true, false);
  // The settings are opened by a click and not by show(), because the click is what saves the
  // current values. The 0.25 set afterwards is then replaced by the saved 1.
  mouse.clickRow(menus(), keep<&M::mMenuSettingsButton>);
  ASSERT_TRUE(kGame.mMenus.mSettingsWindow->mVisible);
  kGame.mPrefs.mMusicVolume = 0.25f;
  escape();
  EXPECT_FALSE(kGame.mMenus.mSettingsWindow->mVisible);
  EXPECT_EQ(kGame.mPrefs.mMusicVolume, 1.0f);
}

TEST_F(GameTest, TheReviveButtonCountsDownAndItsClickWaitsForTheDeadline) {
  startGame();
  kGame.startReviveTimer();
  EXPECT_TRUE(kGame.mMenus.mReviveFrame->mVisible);
  const uint32_t deadline = kGame.mReviveDeadline;
  // The label shows whole seconds with the remainder cut off: 1001 ms gives 1 and 1 ms gives 0.
  // The countdown ends exactly at the deadline, not one millisecond after it.
  const std::pair<uint32_t, const wchar_t*> cases[] = {{deadline - 15000, L"Canlanma Süresi (15)"},
                                                       {deadline - 1001, L"Canlanma Süresi (1)"},
                                                       {deadline - 1, L"Canlanma Süresi (0)"},
                                                       {deadline, L"   Yeniden Canlan   "},
                                                       {deadline + 1, L"   Yeniden Canlan   "}};
  for (const auto& [now, text] : cases) {
    kTimer.mNow = now;
    kGame.update();
    EXPECT_EQ(kGame.mMenus.mReviveButton->mText, text) << now;
  }

  cScriptedMouse mouse;
  // The refusal is written to the chat's alert pane, so the chat windows must exist before the
  // early click.
  kChat.createWindows();
  // With 4500 ms left the message says 4 seconds, cut off in the same way as the label.
  kTimer.mNow = deadline - 4500;
  mouse.clickRow(menus(), keep<&M::mReviveFrame>);
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(kGame.mMenus.mReviveFrame->mVisible);
  // Before the deadline the chat's alert line says how long only healers can revive.
  ASSERT_NE(kChat.mAlertPane, nullptr);
  ASSERT_FALSE(kChat.mAlertPane->mLines.empty());
  EXPECT_EQ(kChat.mAlertPane->mLines.back().mBlock.mText,
            "4 saniye geçmeden sadece şifacılar sizi canlandırabilir.");
  // A click at the deadline itself already counts. It sends the command without a body and hides
  // the frame at once, with no answer from the server needed.
  kTimer.mNow = deadline;
  mouse.clickRow(menus(), keep<&M::mReviveFrame>);
  const auto revive = sent();
  ASSERT_EQ(revive.size(), 1u);
  EXPECT_EQ(revive[0].first, DI_CCMD_REVIVE);
  EXPECT_TRUE(revive[0].second.empty());
  EXPECT_FALSE(kGame.mMenus.mReviveFrame->mVisible);
}

TEST_F(GameTest, TheSettingsWindowAppliesClampsAndRestoresItsValues) {
  startGame();
  cScriptedMouse mouse;
  cSliderWindow* const* sliders = kGame.mMenus.mSettingsSliders;
  // A value other than the default of 1, so that a restore to 0.8 can be told from a reset to the
  // defaults.
  kGame.mPrefs.mLevelDetailDistance = 0.8f;
  // Closed, a slider changes nothing (sliders report their knob every frame, shown or not).
  mouse.slideRow(menus(), keep<&M::mSettingsSliders, 3>, 0.3f);
  EXPECT_EQ(kGame.mPrefs.mLevelDetailDistance, 0.8f);

  kGame.mMenus.mMainMenu->show(true, false);
  mouse.clickRow(menus(), keep<&M::mMenuSettingsButton>);
  EXPECT_TRUE(kGame.mMenus.mSettingsWindow->mVisible);
  EXPECT_EQ(kGame.mPrefs.mSavedLevelDetailDistance, 0.8f);
  // The knob runs on a scale of 100, so a preference of 0.8 puts it at 80.
  EXPECT_FLOAT_EQ(sliders[3]->mKnob, 80.0f);
  mouse.slideRow(menus(), keep<&M::mSettingsSliders, 3>, 0.0f);
  EXPECT_FLOAT_EQ(kGame.mPrefs.mLevelDetailDistance, 0.1f) << "at least 0.1";
  // The lower limit of 0.1 belongs to the detail distance; the music volume may go down to 0.
  mouse.slideRow(menus(), keep<&M::mSettingsSliders, 0>, 0.0f);
  EXPECT_EQ(kGame.mPrefs.mMusicVolume, 0.0f);
  mouse.slideRow(menus(), keep<&M::mSettingsSliders, 6>, 0.4f);
  EXPECT_FLOAT_EQ(kGame.mPrefs.mDeadBodyRemovalTimeMultiplier, 0.4f);

  // Cancel has to bring back all three changed values, not just the last one, and move the knob
  // back with them.
  mouse.clickRow(menus(), keep<&M::mSettingsCancelButton>);
  EXPECT_FALSE(kGame.mMenus.mSettingsWindow->mVisible);
  EXPECT_FLOAT_EQ(kGame.mPrefs.mLevelDetailDistance, 0.8f);
  EXPECT_EQ(kGame.mPrefs.mMusicVolume, 1.0f);
  EXPECT_FLOAT_EQ(kGame.mPrefs.mDeadBodyRemovalTimeMultiplier, 0.95f);
  EXPECT_FLOAT_EQ(sliders[3]->mKnob, 80.0f);

  // Escape in the middle of a drag: the drag stops and the knob shows the saved value.
  kGame.mMenus.mMainMenu->show(true, false);
  mouse.clickRow(menus(), keep<&M::mMenuSettingsButton>);
  mouse.hoverRow(menus(), keep<&M::mSettingsSliders, 3>);
  // Pressed without a release, so the slider is still being dragged when Escape arrives.
  mouse.press();
  ASSERT_EQ(sliders[3]->mDragging, 1);
  tap(kEscape);
  kGame.update();
  EXPECT_FALSE(kGame.mMenus.mSettingsWindow->mVisible);
  // Sliders report their knob every frame, so a drag left running could write its own value over
  // the one just restored.
  EXPECT_EQ(sliders[3]->mDragging, 0);
  EXPECT_FLOAT_EQ(sliders[3]->mKnob, 80.0f);
  EXPECT_FLOAT_EQ(kGame.mPrefs.mLevelDetailDistance, 0.8f);
  // Lets go of the button so that the clicks below start from a mouse that is up.
  mouse.release();

  // OK keeps what the sliders set.
  kGame.mMenus.mMainMenu->show(true, false);
  mouse.clickRow(menus(), keep<&M::mMenuSettingsButton>);
  mouse.slideRow(menus(), keep<&M::mSettingsSliders, 1>, 0.5f);
  mouse.clickRow(menus(), keep<&M::mSettingsOkButton>);
  EXPECT_FALSE(kGame.mMenus.mSettingsWindow->mVisible);
  EXPECT_FLOAT_EQ(kGame.mPrefs.mEffectVolume, 0.5f);
}

TEST_F(GameTest, MenuClicksOpenCloseAndQuit) {
  startGame();
  cScriptedMouse mouse;
  cWindow* quit = kGame.mMenus.mMenuQuitButton;
  kGame.mMenus.mMainMenu->show(true, false);
  mouse.hoverRow(menus(), keep<&M::mMenuQuitButton>);
  // Colours are alpha, red, green, blue: the hovered text is opaque yellow, and it returns to
  // white once the mouse has left.
  EXPECT_EQ(quit->mTextColor, 0xFFFFFF00u);
  mouse.moveTo(0, 0);  // off every shown window
  EXPECT_EQ(quit->mTextColor, 0xFFFFFFFFu);

  mouse.clickRow(menus(), keep<&M::mMenuQuitButton>);
  EXPECT_FALSE(kGame.mMenus.mMainMenu->mVisible);
  EXPECT_TRUE(kGame.mMenus.mQuitDialog->mVisible);
  mouse.clickRow(menus(), keep<&M::mQuitCancelButton>);
  EXPECT_FALSE(kGame.mMenus.mQuitDialog->mVisible);
  // Cancelling must leave the game running; a confirmed quit is what clears the current module.
  EXPECT_NE(kGame.mCurrentModule, nullptr);

  // "Oyuna Dön" only closes the menu.
  kGame.mMenus.mMainMenu->show(true, false);
  mouse.clickRow(menus(), keep<&M::mMenuResumeButton>);
  EXPECT_FALSE(kGame.mMenus.mMainMenu->mVisible);
  EXPECT_FALSE(kGame.mMenus.mQuitDialog->mVisible);

  kGame.mMenus.mMainMenu->show(true, false);
  mouse.clickRow(menus(), keep<&M::mMenuQuitButton>);
  // Confirming takes the same path as switching to no module, so the current module ends up null.
  mouse.clickRow(menus(), keep<&M::mQuitOkButton>);
  EXPECT_TRUE(mLog.contains(kLogInfo, "Closing because of normal user exit."));
  EXPECT_EQ(kGame.mCurrentModule, nullptr);
}

TEST_F(GameTest, TheDeveloperBarNeedsLeftAltRightCtrlF11AndTheDeveloperCheck) {
  startGame();
  cWindow* bar = kModuleStartup.mDeveloperBar;
  cWindow* log = kUIManager.mLogWindow;
  ASSERT_NE(bar, nullptr);
  ASSERT_FALSE(log->mVisible);
  // The full key combination comes first without the privilege, so the missing developer check is
  // the one thing that can keep the windows hidden.
  tap(kF11, {kLeftAlt, kRightCtrl});
  kGame.update();
  EXPECT_FALSE(bar->mVisible) << "privilege 0";
  EXPECT_FALSE(log->mVisible) << "privilege 0";
  kGame.mPrivilegeLevel = 0xFFFFFFFF;
  // Confirms that the privilege now suffices, which leaves the missing right Ctrl as the reason
  // the next attempt fails.
  ASSERT_TRUE(kGame.isDeveloper());
  tap(kF11, {kLeftAlt});
  kGame.update();
  EXPECT_FALSE(bar->mVisible) << "no right Ctrl";
  EXPECT_FALSE(log->mVisible) << "no right Ctrl";
  tap(kF11, {kLeftAlt, kRightCtrl});
  kGame.update();
  EXPECT_TRUE(bar->mVisible);
  EXPECT_TRUE(log->mVisible) << "the log window comes with the bar";
  // The same combination toggles: a second press hides both windows again.
  tap(kF11, {kLeftAlt, kRightCtrl});
  kGame.update();
  EXPECT_FALSE(bar->mVisible);
  EXPECT_FALSE(log->mVisible) << "and goes with it";
}

}  // namespace
