// The start-up module (login command, developer bar, experience request), the message dialog and the
// offline viewer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/browser_host.h"
#include "core/platform.h"
#include "game/modules/module_offline.h"
#include "game/modules/module_startup.h"
#include "game/protocol/commands.h"
#include "graphics/graphics_hardware.h"
#include "net/command_dispatcher.h"
#include "platform/window/test_controls.h"
#include "tests/game/game_fixture.h"
#include "tests/ui/scripted_mouse.h"
#include "ui/ui_manager.h"
#include "ui/windows/framed_windows.h"
#include "ui/windows/text_window.h"

namespace {

// Drives the start-up module, its message dialog and the offline viewer through their global
// objects, then checks what reached the outside: the commands sent, the message boxes recorded,
// the log lines and the state of the windows. The modules are globals, so a test sets the global
// inputs first, calls activate, showMessage or update, and reads the result afterwards. Looking at
// the sent commands also empties them, which is why several tests call sent() and drop its result
// before the part they examine. Byte strings are built by hand from small pieces so that each NUL
// in a command body is visible.
Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }
Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

class ModulesTest : public cGameTest {
 protected:
  void SetUp() override {
    cGameTest::SetUp();
    // The window controls go in after the base fixture is up and come out before it is torn down,
    // so the two set-ups nest.
    windowTestControls().install();
  }
  void TearDown() override {
    windowTestControls().uninstall();
    cGameTest::TearDown();
  }
  // The one command sent since the last look, of that id.
  static Bytes sentOnce(CommandId id) {
    const auto commands = sent();
    EXPECT_EQ(commands.size(), 1u);
    // An ASSERT cannot be used in a function that returns a value, so a wrong count or id yields
    // one odd byte instead. That keeps commands[0] from being read when the list is empty and
    // makes the caller's comparison fail as well.
    if (commands.size() != 1 || commands[0].first != id) return {0xEE};
    return commands[0].second;
  }
  static std::string shownText() {
    // The last line is the newest one; an empty list gives an empty string, so a dialog without
    // text fails a comparison instead of reading past the end.
    const auto& lines = kModuleStartup.mMessageText->mLines;
    return lines.empty() ? std::string() : lines.back().mBlock.mText;
  }
};

TEST_F(ModulesTest, TheLoginBodyIsTheAccountTokenMacAndMode) {
  const Bytes token = text("ABCDEFGHIJK");
  const Bytes mac = text("00-11-22-33-44-55");
  // The layout is account, NUL, token, NUL, MAC, NUL, then the mode as an ASCII digit with its own
  // NUL: 8 + 1 + 11 + 1 + 17 + 1 + 2 = 41 bytes.
  EXPECT_EQ(buildLoginBody("user=abc", "ABCDEFGHIJK", "00-11-22-33-44-55", 2),
            concat({text("user=abc"), {0}, token, {0}, mac, {0}, {0x32, 0x00}}));
  EXPECT_EQ(buildLoginBody("user=abc", "ABCDEFGHIJK", "00-11-22-33-44-55", 2).size(), 41u);
  for (int mode : {0, 1, 2}) {
    const Bytes body = buildLoginBody("oyuncu", "ABCDEFGHIJK", "00-11-22-33-44-55", mode);
    // "oyuncu" and its NUL take 7 bytes. The rest is 32 whatever the account: 11 + 1 for the
    // token, 17 + 1 for the MAC and 2 for the mode.
    ASSERT_EQ(body.size(), 7u + 32u);
    EXPECT_EQ(body[7 + 11], 0) << "the token's NUL at a + 11";
    EXPECT_EQ(body[body.size() - 2], '0' + mode);
    EXPECT_EQ(body.back(), 0);
  }
  // 2048 bytes is the most: an account text of 2015 characters fits, one more does not.
  EXPECT_EQ(buildLoginBody(std::string(2015, 'a'), "ABCDEFGHIJK", "00-11-22-33-44-55", 2).size(), 2048u);
  EXPECT_TRUE(buildLoginBody(std::string(2016, 'a'), "ABCDEFGHIJK", "00-11-22-33-44-55", 2).empty());
}

TEST_F(ModulesTest, TheActivationSendsTheTicketOrTheStoredNameOnce) {
  std::snprintf(kThisPlatform.mMacAddress, sizeof kThisPlatform.mMacAddress, "0A-0B-0C-0D-0E-0F");
  const Bytes tail = concat({text(kThisPlatform.mClientToken), {0}, text("0A-0B-0C-0D-0E-0F"), {0}});
  // The login page was shown: its ticket.
  kThisPlatform.mLoginPageNeeded = 1;
  kThisPlatform.mLoginMode = 1;
  std::strcpy(gLoginTicket, "user=ali;ticket=1234");
  kModuleStartup.activate(0);
  EXPECT_EQ(sentOnce(DI_CCMD_LOGIN), concat({text("user=ali;ticket=1234"), {0}, tail, {'1', 0}}));
  // Not shown: the stored name; a second activation builds nothing twice.
  const cWindow* bar = kModuleStartup.mDeveloperBar;
  const cWindow* panel = kModuleStartup.mMessagePanel;
  kThisPlatform.mLoginPageNeeded = 0;
  kThisPlatform.mLoginMode = 2;
  kGame.mUserName = "Oyuncu";
  kModuleStartup.activate(0);
  EXPECT_EQ(sentOnce(DI_CCMD_LOGIN), concat({text("Oyuncu"), {0}, tail, {'2', 0}}));
  EXPECT_EQ(kModuleStartup.mDeveloperBar, bar);
  EXPECT_EQ(kModuleStartup.mMessagePanel, panel);
}

TEST_F(ModulesTest, ATicketTooLongForTheLoginIsRefusedWithTheLoginErrorAndNothingIsSent) {
  // switchGameModule looks a module up by its name, so the module has to be in the list before
  // "startup" can be found.
  kGame.mModules.push_back(&kModuleStartup);
  kThisPlatform.mLoginPageNeeded = 1;
  // The ticket is filled up to its last byte, which is left for the terminator. This is longer
  // than the 2015 characters that fit in a login body.
  std::memset(gLoginTicket, 'x', sizeof gLoginTicket - 1);
  kGame.switchGameModule("startup");
  EXPECT_TRUE(sent().empty());
  // The count is asserted first because the next line indexes the list.
  ASSERT_EQ(windowTestControls().boxes().size(), 1u);
  EXPECT_EQ(windowTestControls().boxes()[0].caption, L"Login Hatası");
  EXPECT_EQ(kGame.mCurrentModule, nullptr) << "the client quits";
  EXPECT_EQ(kGame.mSwitching, 1);
}

TEST_F(ModulesTest, AMessageBeforeTheStartBuildsOnlyTheDialogAndSendsNoLogin) {
  // The arguments are OK-only, the OK callback with its argument, the Cancel callback with its
  // argument, then a format and its values. No activate has run yet, so showMessage has to build
  // the panel itself.
  kModuleStartup.showMessage(true, nullptr, 0, nullptr, 0, L"%ls", L"erken");
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(kModuleStartup.mDeveloperBar, nullptr);
  EXPECT_TRUE(kModuleStartup.mMessagePanel->mVisible);
  // The later activation keeps that dialog and still logs in.
  cWindow* panel = kModuleStartup.mMessagePanel;
  kModuleStartup.activate(0);
  EXPECT_EQ(kModuleStartup.mMessagePanel, panel);
  EXPECT_EQ(sent().size(), 1u);
  // Deactivating hides the panel but leaves the object alive, so the pointer taken above may still
  // be read.
  kModuleStartup.deactivate(nullptr);
  EXPECT_FALSE(panel->mVisible);
}

TEST_F(ModulesTest, TheDialogIsSixPixelsACharacterCentredWithItsButtonsAtTheRight) {
  struct Case {
    bool okOnly;
    float okX, cancelX;
    bool cancelShown;
  };
  // Twenty characters at six pixels make a panel 120 wide, and 452 + 120 + 452 = 1024 puts it in
  // the middle of the screen. The rightmost button stands at 88: that is OK when it is alone, and
  // Cancel when both are shown, with OK moved 16 to the left at 72.
  for (const Case& c : {Case{true, 88, 0, false}, Case{false, 72, 88, true}}) {
    kModuleStartup.showMessage(c.okOnly, nullptr, 0, nullptr, 0, L"%ls", std::wstring(20, L'a').c_str());
    const cWindow* panel = kModuleStartup.mMessagePanel;
    EXPECT_EQ(panel->mRect.x, 452.0f);
    EXPECT_EQ(panel->mRect.y, 352.0f);
    EXPECT_EQ(panel->width(), 120.0f);
    EXPECT_EQ(kModuleStartup.mMessageOkButton->mRect.x, c.okX);
    EXPECT_EQ(kModuleStartup.mMessageCancelButton->mVisible, c.cancelShown ? 1 : 0);
    // The Cancel position is compared only when the button is shown; the 0 in the OK-only case is
    // a filler.
    if (c.cancelShown) {
      EXPECT_EQ(kModuleStartup.mMessageCancelButton->mRect.x, c.cancelX);
    }
  }
}

TEST_F(ModulesTest, TheDialogTextIsCutAt511AndShownAsItStands) {
  kModuleStartup.showMessage(true, nullptr, 0, nullptr, 0, L"%ls", std::wstring(600, L'b').c_str());
  // 511 characters at six pixels would be 3066 wide, which is what the width check below is about.
  EXPECT_EQ(shownText(), std::string(511, 'b'));
  // Six pixels a character would be three screens wide: the panel keeps to the screen.
  ASSERT_GT(kGame.mPrefs.mScreenWidth, 0);
  EXPECT_EQ(kModuleStartup.mMessagePanel->width(), static_cast<float>(kGame.mPrefs.mScreenWidth));
  // The text holds conversion marks of its own. It must be formatted once, as a value of %ls; a
  // second pass would treat %d, %s and %n as conversions with no arguments behind them.
  kModuleStartup.showMessage(true, nullptr, 0, nullptr, 0, L"Gelen mesajınız var:\n%ls", L"%d%s %n");
  EXPECT_EQ(shownText(), "Gelen mesajınız var:\n%d%s %n");
  EXPECT_EQ(kModuleStartup.mMessageText->mLines.size(), 1u) << "one line: the previous message went";
}

TEST_F(ModulesTest, OkAndCancelHideTheDialogAndCallTheirCallbackWithANullWindow) {
  // The lambda captures nothing, so the list it fills has to be static. A static list outlives the
  // test body, hence the clear, which matters when the test runs more than once in a process.
  static std::vector<std::pair<const cWindow*, int>> calls;
  calls.clear();
  const MessageCallback record = [](cWindow* window, int arg) { calls.emplace_back(window, arg); };
  cScriptedMouse mouse;
  // A second message replaces the first: the first's callback never runs.
  kModuleStartup.showMessage(false, record, 1, nullptr, 0, L"%ls", L"ilk");
  kModuleStartup.showMessage(false, record, 2, nullptr, 0, L"%ls", L"ikinci");
  mouse.clickWindow(kModuleStartup.mMessageOkButton);
  // A single entry with argument 2 proves both points: the second message's callback ran, and the
  // first one's, with argument 1, did not.
  EXPECT_EQ(calls, (std::vector<std::pair<const cWindow*, int>>{{nullptr, 2}}));
  EXPECT_FALSE(kModuleStartup.mMessagePanel->mVisible);
  // Cancel without a callback only closes.
  kModuleStartup.showMessage(false, record, 3, nullptr, 0, L"%ls", L"soru");
  mouse.clickWindow(kModuleStartup.mMessageCancelButton);
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_FALSE(kModuleStartup.mMessagePanel->mVisible);
  // Here only Cancel has a callback; its argument 9 shows that each button carries its own pair.
  kModuleStartup.showMessage(false, nullptr, 0, record, 9, L"%ls", L"soru");
  mouse.clickWindow(kModuleStartup.mMessageCancelButton);
  EXPECT_EQ(calls.back(), (std::pair<const cWindow*, int>{nullptr, 9}));
}

TEST_F(ModulesTest, TheDeveloperBarHasItsTenButtonsAndTheirRules) {
  kModuleStartup.activate(0);
  // Drops the login command that the activation has just sent.
  sent();
  cWindow* bar = kModuleStartup.mDeveloperBar;
  EXPECT_FALSE(bar->mVisible);
  EXPECT_EQ(bar->mRect.x, 152.0f);
  EXPECT_EQ(bar->mRect.y, 120.0f);
  // The buttons stand 65 apart from x = 2. The slot at 587 stays empty, so DEBUG follows OCC at a
  // distance of 130.
  const std::pair<float, const wchar_t*> buttons[] = {
      {2, L"EDITOR"}, {67, L"STAT"},        {132, L"Stat5sec"}, {197, L"HDR"}, {262, L"GAMMA 1.0"},
      {327, L"XP!!"}, {392, L"Visibility"}, {457, L"BOXES"},    {522, L"OCC"}, {652, L"DEBUG"}};
  ASSERT_EQ(bar->mChildren.size(), 10u);
  for (size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(bar->mChildren[i]->mRect.x, buttons[i].first);
    EXPECT_EQ(bar->mChildren[i]->mText, buttons[i].second);
    EXPECT_EQ(bar->mChildren[i]->mRect.y, 20.0f);
  }

  // The clicks below reach the bar once F11 has shown it.
  cScriptedMouse mouse;
  // Clicks go through the bar's own table: a row is named by the member that keeps its button, or
  // by its label, as with OCC below.
  const cWindowTable& rows = cModuleStartup::developerBarTable();
  bar->show(true, false);

  // HDR flips only with glow, and says what it now is.
  cWindow* hdr = kModuleStartup.mHdrButton;
  kGraphicsHardware.mGlowAvailable = 0;
  mouse.clickRow(rows, keep<&cModuleStartup::mHdrButton>);
  EXPECT_EQ(hdr->mText, L"HDR");
  EXPECT_EQ(kSceneManager.mHdrEnabled, 0);
  kGraphicsHardware.mGlowAvailable = 1;
  mouse.clickRow(rows, keep<&cModuleStartup::mHdrButton>);
  EXPECT_EQ(hdr->mText, L"HDR OFF");
  mouse.clickRow(rows, keep<&cModuleStartup::mHdrButton>);
  EXPECT_EQ(hdr->mText, L"HDR ON");

  // STAT lists what was received, nothing before that.
  mLog.clear();
  mouse.clickRow(rows, keep<&cModuleStartup::mStatButton>);
  EXPECT_EQ(mLog.size(), 0u);
  // The counters are keyed by the command code as a signed 32-bit number. A command is listed even
  // with a total size of 0, and each number is padded with underscores to seven places.
  gCommandFrequency[int32_t(commandCode("ping"))] = 3;
  gCommandTotalSize[int32_t(commandCode("ping"))] = 0;
  mouse.clickRow(rows, keep<&cModuleStartup::mStatButton>);
  EXPECT_TRUE(mLog.contains(kLogNetTrace, "ping :______3______0"));
  kTimer.mNow = 4242;
  // The interval counters get values first; otherwise finding them empty after the click would
  // prove nothing. The start time is taken from kTimer.mNow.
  gStatFrequency[int32_t(commandCode("ping"))] = 5;
  gStatTotalSize[int32_t(commandCode("ping"))] = 40;
  mLog.clear();
  mouse.clickRow(rows, keep<&cModuleStartup::mStat5secButton>);
  EXPECT_EQ(gStatLoggingActive, 1);
  EXPECT_EQ(gStatLoggingStart, 4242u);
  EXPECT_TRUE(gStatFrequency.empty());
  EXPECT_TRUE(gStatTotalSize.empty());
  ASSERT_EQ(mLog.size(), 1u);
  EXPECT_EQ(mLog.lines()[0], (cLoggedLine{kLogNetTrace, "Started stat logging for 5 secs!"}));

  mouse.clickRow(rows, keep<&cModuleStartup::mVisibilityButton>);
  EXPECT_TRUE(mLog.contains(kLogNetTrace, "Visibility Checks: off"));
  mouse.clickRow(rows, L"OCC");
  EXPECT_TRUE(mLog.contains(kLogNetTrace, "Enabled Occlusion Test"));

  // EDITOR only for a developer.
  kGame.init();
  sent();
  mouse.clickRow(rows, keep<&cModuleStartup::mEditorButton>);
  EXPECT_EQ(kGame.mCurrentModule->mName, "startup");
  kGame.mPrivilegeLevel = 0xFFFFFFFF;
  mouse.clickRow(rows, keep<&cModuleStartup::mEditorButton>);
  EXPECT_EQ(kGame.mCurrentModule->mName, "editor");
  EXPECT_FALSE(kModuleStartup.mEditorButton->mVisible);
}

TEST_F(ModulesTest, WithHdrOnAtActivationTheHdrButtonSaysNoHdr) {
  // Set before activate, because the activation chooses the button's label from it; with HDR off
  // the label is "HDR", as in the bar test.
  kSceneManager.mHdrEnabled = 1;
  kModuleStartup.activate(0);
  sent();
  EXPECT_EQ(kModuleStartup.mHdrButton->mText, L"NO HDR");
}

TEST_F(ModulesTest, TheExperienceRequestIsTwiceTheWidthOfTheLevel) {
  kModuleStartup.requestExperience();
  EXPECT_TRUE(sent().empty()) << "no player";
  cEntity* player = addEntity(0, 0, 0, 1);
  kGame.mPlayer = player;
  // The value sent is double the experience between a level and the next: level 0 spans 1500, so
  // 3000 is sent. 2.9 covers a fractional level, and 98 is the last level that still has a next
  // one.
  const std::pair<float, float> cases[] = {
      {0.0f, 3000.0f}, {1.0f, 3366.0f}, {2.9f, 3760.0f}, {98.0f, 376000.0f}};
  for (const auto& [level, experience] : cases) {
    player->mBaseAttributes[ATTR_LEVEL] = level;
    kModuleStartup.requestExperience();
    const Bytes body = sentOnce(DI_CCMD_DEBUGXP);
    ASSERT_EQ(body.size(), 4u);
    float value = 0;
    // The body is the raw four bytes of a float; memcpy reads them without assuming anything about
    // the alignment of the buffer.
    std::memcpy(&value, body.data(), 4);
    EXPECT_EQ(value, experience) << level;
  }
  // The last level has no next one, and a level from outside the table none either.
  for (float level : {99.0f, 250.0f, -1.0f}) {
    player->mBaseAttributes[ATTR_LEVEL] = level;
    kModuleStartup.requestExperience();
    EXPECT_TRUE(sent().empty()) << level;
  }
}

TEST_F(ModulesTest, MapIdKeepsTheDefaultsFromTheFirstUnreadableValue) {
  struct Case {
    const char* file;  // null: no file
    int zone, fog, view;
  };
  // The values are zone, fog start and view distance, separated by any white space. In "3 abc 700"
  // reading stops at "abc", so the readable 700 is not used and the view distance stays 600.
  const Case cases[] = {{nullptr, 0, 500, 600},         {"12", 12, 500, 600},
                        {"3 abc 700", 3, 500, 600},     {"5 100 200", 5, 100, 200},
                        {"7\n250\t900\n", 7, 250, 900}, {"", 0, 500, 600}};
  for (const Case& c : cases) {
    // Removes the previous case's file, or the "no file" case would read that one.
    std::remove("map_id.txt");
    if (c.file) mDir.write("map_id.txt", c.file);
    const cMapId id = readMapId("map_id.txt");
    EXPECT_EQ(id.zone, c.zone) << (c.file ? c.file : "no file");
    EXPECT_EQ(id.fogStart, c.fog) << (c.file ? c.file : "no file");
    EXPECT_EQ(id.viewDistance, c.view) << (c.file ? c.file : "no file");
  }
}

TEST_F(ModulesTest, TheOfflineViewerEntersZeroForAZoneOutsideTheRegistry) {
  // The viewer checks the zone number against the registry, so the zones have to be registered
  // before it is activated.
  kGame.registerZones();
  for (const char* file : {"99", "-1"}) {
    mDir.write("map_id.txt", file);
    mLog.clear();
    kModuleOffline.activate(0);
    EXPECT_EQ(kGame.mCurrentZone, 0) << file;
    EXPECT_TRUE(mLog.contains(kLogWarning, std::string("map_id.txt: no zone ") + file)) << file;
  }
  mDir.write("map_id.txt", "1 100 200");
  kModuleOffline.activate(0);
  EXPECT_EQ(kGame.mCurrentZone, 1);
  // The second number of the file reaches the scene as its fog start.
  EXPECT_FLOAT_EQ(kSceneManager.mFogStart, 100.0f);
}

TEST_F(ModulesTest, TheOfflineKeysFlyTheCameraAndMoveTheDayNightBlend) {
  cCamera& camera = kSceneManager.mCamera;
  camera.mCameraPosition = {0, 50, 0};
  camera.mForward = {1, 0, 0};
  camera.mRight = {0, 0.5f, 1};  // only x and z of the right vector count
  struct Case {
    std::initializer_list<int> keys;
    cVector3 moved;
  };
  // 0xC8 and 0xD0 move along the forward vector, 0xCD and 0xCB along the right one, by 1.15 a
  // frame. Holding 0x2A or 0x36 as well adds 3, giving 4.15. The right vector's y of 0.5 must not
  // lift the camera.
  const Case cases[] = {{{0xC8}, {1.15f, 0, 0}},       {{0xD0}, {-1.15f, 0, 0}},
                        {{0xC8, 0x2A}, {4.15f, 0, 0}}, {{0xD0, 0x36}, {-4.15f, 0, 0}},
                        {{0xCD}, {0, 0, 1.15f}},       {{0xCB, 0x2A}, {0, 0, -4.15f}}};
  for (const Case& c : cases) {
    // The camera is not put back between cases, so each one measures the difference. Each call of
    // keys also replaces the held keys: with 0xC8 still down, 0xD0 would not give a plain -1.15.
    const cVector3 before = camera.mCameraPosition;
    keys(c.keys);
    kModuleOffline.update(0);
    EXPECT_FLOAT_EQ(camera.mCameraPosition.x - before.x, c.moved.x);
    EXPECT_FLOAT_EQ(camera.mCameraPosition.y - before.y, c.moved.y);
    EXPECT_FLOAT_EQ(camera.mCameraPosition.z - before.z, c.moved.z);
  }
  // K for 60 frames reaches 1 and stays; J brings it back to 0 and no lower.
  kSceneManager.mDayNightBlend = 0.0f;
  keys({0x25});
  for (int frame = 0; frame < 60; ++frame) kModuleOffline.update(0);
  // The exact comparison with 1 works because the blend is held at its limit; a sum of small float
  // steps alone could end slightly beside it.
  EXPECT_EQ(kSceneManager.mDayNightBlend, 1.0f);
  keys({0x24});
  for (int frame = 0; frame < 60; ++frame) kModuleOffline.update(0);
  EXPECT_EQ(kSceneManager.mDayNightBlend, 0.0f);
}

}  // namespace
