// The client's entry point: from the launcher hand-off to the shutdown, in a fixed order of steps.
#include "app/startup.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <thread>

#include "app/browser_host.h"
#include "app/engine.h"
#include "core/crash_handler.h"
#include "core/platform.h"
#include "core/text.h"
#include "core/timer.h"
#include "core/xml_parser.h"
#include "game/game.h"
#include "game/handlers/command_table.h"
#include "game/protocol/commands.h"
#include "graphics/graphics_hardware.h"
#include "net/network_manager.h"
#include "platform/system/accessibility.h"
#include "platform/system/system_facts.h"
#include "platform/window/message_box.h"
#include "platform/window/window.h"
#include "zenthara_settings.h"

namespace {

constexpr const char* kLauncherEvent = "svcessw";
constexpr const char* kInstanceMutex = "svcmux";

// The module handle the engine start is given: this program's own.
char gModuleInstance;

STICKYKEYS gSavedStickyKeys{sizeof(STICKYKEYS), 0};
TOGGLEKEYS gSavedToggleKeys{sizeof(TOGGLEKEYS), 0};
FILTERKEYS gSavedFilterKeys{sizeof(FILTERKEYS), 0, 0, 0, 0, 0};

template <typename tRecord>
void readAccessibilityRecord(UINT action, tRecord& saved) {
  saved.cbSize = sizeof(tRecord);
  SystemParametersInfoW(action, sizeof(tRecord), &saved, 0);
}

// Writes a saved record back (restore), or a copy without its hot keys. A feature the player has switched
// on keeps its hot keys; for the others the hot keys, which a game's key presses trigger by accident, go off
// while playing.
template <typename tRecord>
void writeAccessibilityRecord(UINT action, const tRecord& saved, DWORD featureOn, bool restore) {
  constexpr DWORD kWithoutHotKeys = 0xFFFFFFF3;
  tRecord keys = saved;
  if (!restore) {
    if (saved.dwFlags & featureOn) return;
    keys.dwFlags &= kWithoutHotKeys;
  }
  SystemParametersInfoW(action, sizeof(tRecord), &keys, 0);
}

// Login loop: one message of the login window, then the (idle) network drain and task run, 1 ms of sleep.
void runLoginLoop() {
  while (gLoginLoopRunning) {
    kThisPlatform.pumpLoginMessages(kThisPlatform.mLoginWindow);
    kNetworkManager.processReceived();
    kTaskQueue.runTasks();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void runMainLoop() {
  if (kEngine.mQuit) return;
  for (;;) {
    if (kEngine.update() != 1) return;
    if (!kGame.mCurrentModule) return;
    if (!kThisPlatform.pumpMessages(kThisPlatform.mMainWindow)) {
      kEngine.mQuit = 1;
      return;
    }
    kEngine.renderScene();
    kEngine.renderFrame();
    if (kEngine.mQuit) return;
  }
}

// The launcher hands over through its named event; without it only the box is shown.
bool handOffFromLauncher() {
  if (systemFacts().postLauncherEvent(kLauncherEvent)) return true;
  MessageBoxW(nullptr, L"Ombravel : Zenthara oyununu çalıştırmak için launcher.exe'yi kullanınız.", L"UYARI",
              MB_ICONINFORMATION);
  return false;
}

// Ends the process when another client runs; the lock is held until the shutdown.
void holdSingleInstance() {
  const cInstanceLockResult instanceLock = systemFacts().acquireInstanceLock(kInstanceMutex);
  if (instanceLock == kInstanceAlreadyRunning) {
    MessageBoxW(
        nullptr,
        L"zenthara.exe açık kalmış!\nLütfen Tamam'a bastıktan sonra Görev yöneticisinden zenthara.exe'yi "
        L"sonlandırınız.",
        L"Uyarı!", MB_ICONWARNING);
    std::exit(-1);
  }
  // Only now may the log file be created: a second start must not truncate the running client's log.
  cThisPlatform::openLogFile();
  // A lock that cannot be taken at all says nothing about another client; the game goes on without it.
  if (instanceLock == kInstanceLockFailed)
    cThisPlatform::log(kLogWarning, "single-instance lock unavailable; a second client would not be noticed");
}

// The log and the system checks, then the clock, the task queue and the XML reader.
bool startLogAndCoreModules(HINSTANCE instance) {
  cThisPlatform::startLog(instance, L"base");
  if (!kTimer.init()) {
    cThisPlatform::log(kLogError, "Hata: zamanlama modülü başlatılamadı");
    return false;
  }
  cThisPlatform::log(kLogInfo, "zamanlama modülü aktif");
  cThisPlatform::log(kLogInfo, "işlem yöneticisi aktif");
  if (!kXmlParser.reset()) {
    cThisPlatform::log(kLogError, "Hata: XML işleyici başlatılamadı");
    return false;
  }
  cThisPlatform::log(kLogInfo, "XML işleyici aktif");
  return true;
}

void readPreferences() {
  kGame.loadPrefs();
  kGame.loadLaunchPrefs();
}

void readServerFromCommandLine(int argc, wchar_t** argv) {
  const cCommandLine commandLine = readCommandLine(argc, argv, gServerPort);
  if (commandLine.hostTooLong)
    cThisPlatform::log(kLogWarning, "server host name of %zu characters is too long; not used",
                       wcslen(argv[1]));
  std::copy(commandLine.host.begin(), commandLine.host.end(), gServerHost);
  gServerHost[commandLine.host.size()] = 0;
  gServerPort = commandLine.port;
  kThisPlatform.mLoginMode = commandLine.mode;
  cThisPlatform::log(kLogInfo, "server: %ls : %d", gServerHost, gServerPort);
}

// Full screen or a window; the login page is needed when no user name is stored. Neither window is shown.
// Both windows and the device take the launch size, so it is first bounded by what can be shown.
void openWindows() {
  uint32_t deviceWidth = 0, deviceHeight = 0;
  cGraphicsHardware::readLargestBackBuffer(deviceWidth, deviceHeight);
  kGame.fitScreenSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), deviceWidth,
                      deviceHeight);
  kThisPlatform.mLoginPageNeeded = kThisPlatform.chooseFullScreen() ? 1 : 0;
  kThisPlatform.createLoginWindow();
  kThisPlatform.createMainWindow();
}

// Shows the login page by the login mode and runs the login loop until it yields a ticket or is closed.
void runLoginPage() {
  const bool loginPageShown = kThisPlatform.mLoginPageNeeded != 0;
  if (loginPageShown) {
    ShowWindow(kThisPlatform.mLoginWindow, SW_SHOW);
    UpdateWindow(kThisPlatform.mLoginWindow);
    setCloseRequestTarget(kThisPlatform.mLoginWindow);
    gLoginLoopRunning = 1;
    gLoginValid = 0;
    createBrowserHost();
    cThisPlatform::log(kLogInfo, "giriş sayfası açılıyor...");
    const std::wstring address = loginPageAddress(kThisPlatform.mLoginMode);
    if (!address.empty() && kBrowserHost) kBrowserHost->navigate(address.c_str());
  } else {
    gLoginLoopRunning = 0;
    gLoginValid = 1;
  }

  runLoginLoop();

  if (loginPageShown) {
    DestroyWindow(kThisPlatform.mLoginWindow);
    if (kBrowserHost) kBrowserHost->release();
  }
  setCloseRequestTarget(kThisPlatform.mMainWindow);
  // The account name, never the ticket: the ticket is a secret.
  cThisPlatform::log(kLogInfo, "loging in with username: %s", kGame.mUserName.c_str());
}

// The network threads with the game's command table, and the compression that needs no set-up.
bool startNetwork() {
  kNetworkManager.setCommandTable(serverCommands());
  if (!kNetworkManager.start()) {
    cThisPlatform::log(kLogError, "Hata: ağ modülü başlatılamadı");
    return false;
  }
  cThisPlatform::log(kLogInfo, "ağ modülü aktif");
  cThisPlatform::log(kLogInfo, "veri sıkıştırma modülü aktif");
  return true;
}

// Without a ticket there is nobody to play as: the box, and the lock goes.
bool checkLogin() {
  if (gLoginValid == 1) {
    cThisPlatform::log(kLogInfo, "Login is valid");
    return true;
  }
  MessageBoxW(nullptr, L"Kullanıcı adınız sorgulanırken bir hata oluştu! Lütfen daha sonra tekrar deneyiniz.",
              L"Login Hatası", MB_ICONWARNING);
  systemFacts().releaseInstanceLock(kInstanceMutex);
  return false;
}

// Connects and sends the version first; offline play skips both.
bool connectToGameServer() {
  if (gOfflineMode) return true;
  if (kNetworkManager.connectToServer() != 1) {
    MessageBoxW(
        nullptr,
        L"Oyun sunucusu ile bağlantı kurulamadı.\n\nLütfen Internet bağlantınızı kontrol edip daha sonra "
        L"tekrar deneyin.\n\nÇıkmak için Tamam'ı tıklayın.",
        L"Hata", MB_ICONWARNING);
    return false;
  }
  const uint8_t version[4] = {8, 0, 0, 0};
  sendGameCommand(version, sizeof version, DI_CCMD_VERSION);
  return true;
}

void showMainWindow() {
  cThisPlatform::log(kLogInfo, "Showing window.");
  ShowWindow(kThisPlatform.mMainWindow, SW_SHOW);
  UpdateWindow(kThisPlatform.mMainWindow);
}

void runGame() {
  kEngine.start();
  if (gOfflineMode == 1) kGame.switchGameModule("offline");
  runMainLoop();
}

// The shutdown, also after a failed engine start.
void shutDown(HINSTANCE instance, bool fullScreen) {
  if (fullScreen) ClipCursor(nullptr);
  kEngine.stop();
  kEngine.shutdown();
  if (fullScreen) setAccessibilityKeys(true);
  kThisPlatform.unregisterWindowClasses(instance);
  systemFacts().releaseInstanceLock(kInstanceMutex);
}

}  // namespace

int32_t parseCommandLineNumber(const wchar_t* text) {
  if (!text) return 0;
  while (*text == L' ' || (*text >= L'\t' && *text <= L'\r')) ++text;
  bool negative = false;
  if (*text == L'+' || *text == L'-') negative = *text++ == L'-';
  int64_t value = 0;
  for (; *text >= L'0' && *text <= L'9'; ++text) {
    value = value * 10 + (*text - L'0');
    if (value > static_cast<int64_t>(INT32_MAX) + 1) value = static_cast<int64_t>(INT32_MAX) + 1;
  }
  if (negative) value = -value;
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

cCommandLine readCommandLine(int argc, const wchar_t* const* argv, int32_t defaultPort) {
  cCommandLine line;
  line.port = defaultPort;
  if (argc != 4) return line;
  std::wstring host = argv[1];
  if (host.size() < std::size(gServerHost))
    line.host = std::move(host);
  else
    line.hostTooLong = true;
  line.port = parseCommandLineNumber(argv[2]);
  line.mode = parseCommandLineNumber(argv[3]);
  if (line.mode == -1) line.mode = 0;
  return line;
}

void saveAccessibilityKeys() {
  readAccessibilityRecord(SPI_GETSTICKYKEYS, gSavedStickyKeys);
  readAccessibilityRecord(SPI_GETTOGGLEKEYS, gSavedToggleKeys);
  readAccessibilityRecord(SPI_GETFILTERKEYS, gSavedFilterKeys);
}

void setAccessibilityKeys(bool restore) {
  writeAccessibilityRecord(SPI_SETSTICKYKEYS, gSavedStickyKeys, SKF_STICKYKEYSON, restore);
  writeAccessibilityRecord(SPI_SETTOGGLEKEYS, gSavedToggleKeys, TKF_TOGGLEKEYSON, restore);
  writeAccessibilityRecord(SPI_SETFILTERKEYS, gSavedFilterKeys, FKF_FILTERKEYSON, restore);
}

int WinMain(int argc, wchar_t** argv) {
  HINSTANCE instance = &gModuleInstance;

  kCrashHandler.install();
  if (!handOffFromLauncher()) return 0;
  holdSingleInstance();
  if (!startLogAndCoreModules(instance)) return 0;
  readPreferences();
  readServerFromCommandLine(argc, argv);
  kGame.mUserNameCrc = cThisPlatform::stringCrc(kGame.mUserName.c_str());
  openWindows();
  runLoginPage();
  if (!startNetwork()) return 0;
  if (!checkLogin()) return 0;
  if (!connectToGameServer()) return 0;
  showMainWindow();

  // Saved in every case, changed only in full screen, where the desktop's shortcuts would steal keys.
  const bool fullScreen = kGraphicsHardware.isFullScreen();
  saveAccessibilityKeys();
  if (fullScreen) setAccessibilityKeys(false);
  // A failed engine start still takes the whole shutdown.
  if (kEngine.initEngine(instance)) runGame();
  shutDown(instance, fullScreen);
  return 0;
}
