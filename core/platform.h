// The platform object: the program's two windows and their message pumps, the window-message signal, the
// HTML log, the start-up system checks, and the client facts sent at login (token, MAC address).
#pragma once

#include <boost/signals2.hpp>
#include <cstdarg>
#include <cstdint>
#include <functional>

#include "platform/window/win32.h"

// Log colours (ARGB). The colour is the only log level; nothing is filtered.
inline constexpr uint32_t kLogInfo = 0xFF000000;
inline constexpr uint32_t kLogError = 0xFFFF0000;
inline constexpr uint32_t kLogWarning = 0xFF000090;
inline constexpr uint32_t kLogNetTrace = 0xFF0F1402;
inline constexpr uint32_t kLogNote = 0x00FF00FF;

class cThisPlatform {
 public:
  struct window_message {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
  };
  using WindowMessageSignal = boost::signals2::signal<void(const window_message&)>;

  cThisPlatform();
  ~cThisPlatform();
  cThisPlatform(const cThisPlatform&) = delete;
  cThisPlatform& operator=(const cThisPlatform&) = delete;

  // Receives every log line (raw text, not escaped) with its colour; the user interface sets it once its
  // log window exists. Called under the log lock.
  using LogMirror = std::function<void(uint32_t colour, const wchar_t* line)>;

  // The one logging call, from any thread. A null format does nothing.
  static void log(uint32_t colour, const char* format, ...) __attribute__((format(printf, 2, 3)));
  static void vlog(uint32_t colour, const char* format, va_list args) __attribute__((format(printf, 2, 0)));
  // The crash report's way into the log, safe in a signal handler: it allocates nothing and waits for the log
  // lock at most timeoutMs, then writes anyway, so a thread stuck inside a log call (or the crashed thread
  // itself) cannot hold the report back. The lines go to the log file once it is open (lines still held in
  // memory stay as they are), not to the log window. One report at a time: crashLogLine calls between
  // beginCrashLog and endCrashLog, which is given what beginCrashLog returned (whether it got the lock).
  static bool beginCrashLog(int32_t timeoutMs);
  static void crashLogLine(uint32_t colour, const char* text);
  static void endCrashLog(bool locked);
  // Until this is called, log lines are held in memory; the first call creates the file and writes them.
  // The start-up calls it once the single-instance check has passed, so a second start cannot truncate the
  // running client's log. Later calls do nothing.
  static void openLogFile();
  // Returns the mirror it replaces, so a new receiver can pass lines on to the one before it.
  static LogMirror setLogMirror(LogMirror mirror);
  // Back to the state before the first line: nothing held, file not opened, no mirror. For tests.
  static void resetLog();
  static void startLog(HINSTANCE instance, const wchar_t* folder);
  static void getDateTime(char date[9], char time[9]);
  static uint32_t stringCrc(const char* text);

  HWND createLoginWindow();
  HWND createMainWindow();
  bool chooseFullScreen();
  bool pumpMessages(HWND mainWindow);
  bool pumpLoginMessages(HWND browserWindow);
  void unregisterWindowClasses(HINSTANCE instance);

  static LRESULT mainWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  static LRESULT loginWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  uint32_t mPhysicalMemoryMB = 0;
  int32_t mLoginMode = 2;
  uint8_t mLoginPageNeeded = 0;
  int32_t mOldWindows = 0;
  HWND mMainWindow = nullptr;
  HWND mLoginWindow = nullptr;
  HINSTANCE mInstance = nullptr;
  MSG mMsg{};
  int32_t mCpuCount = 1;
  uint32_t mAffinityMask = 1;
  char mClientToken[12] = {};
  char mMacAddress[18] = {};
  WindowMessageSignal mWindowMessageSignal;
};

extern cThisPlatform kThisPlatform;

// Text of the first six bytes of a hardware address, "%02X-%02X-%02X-%02X-%02X-%02X".
void formatMacAddress(const uint8_t mac[6], char text[18]);
