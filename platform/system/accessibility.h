// The three keyboard accessibility records the client saves, changes in full screen and restores at exit.
// When the client's windows are on X11, the records stand for the X server's AccessX controls (XKB), so
// turning the hot keys off really stops the desktop's sticky-keys shortcut; otherwise, and in tests, they
// are held in memory: reads give what was last written, and nothing outside the process changes.
#pragma once

#include "platform/win32_types.h"

struct STICKYKEYS {
  UINT cbSize;
  DWORD dwFlags;
};

struct TOGGLEKEYS {
  UINT cbSize;
  DWORD dwFlags;
};

struct FILTERKEYS {
  UINT cbSize;
  DWORD dwFlags;
  DWORD iWaitMSec;
  DWORD iDelayMSec;
  DWORD iRepeatMSec;
  DWORD iBounceMSec;
};

static_assert(sizeof(STICKYKEYS) == 8 && sizeof(TOGGLEKEYS) == 8 && sizeof(FILTERKEYS) == 24);

constexpr UINT SPI_GETFILTERKEYS = 0x0032;
constexpr UINT SPI_SETFILTERKEYS = 0x0033;
constexpr UINT SPI_GETTOGGLEKEYS = 0x0034;
constexpr UINT SPI_SETTOGGLEKEYS = 0x0035;
constexpr UINT SPI_GETSTICKYKEYS = 0x003A;
constexpr UINT SPI_SETSTICKYKEYS = 0x003B;

// The "feature on" bit and the hot-key bits of each record.
constexpr DWORD SKF_STICKYKEYSON = 0x00000001;
constexpr DWORD SKF_AVAILABLE = 0x00000002;
constexpr DWORD SKF_HOTKEYACTIVE = 0x00000004;
constexpr DWORD SKF_CONFIRMHOTKEY = 0x00000008;
constexpr DWORD TKF_TOGGLEKEYSON = 0x00000001;
constexpr DWORD TKF_AVAILABLE = 0x00000002;
constexpr DWORD TKF_HOTKEYACTIVE = 0x00000004;
constexpr DWORD TKF_CONFIRMHOTKEY = 0x00000008;
constexpr DWORD FKF_FILTERKEYSON = 0x00000001;
constexpr DWORD FKF_AVAILABLE = 0x00000002;
constexpr DWORD FKF_HOTKEYACTIVE = 0x00000004;
constexpr DWORD FKF_CONFIRMHOTKEY = 0x00000008;

// Reads (SPI_GET*) or writes (SPI_SET*) one record; size is the record's size, record points to it.
// FALSE for another action, a wrong size or a null record.
BOOL SystemParametersInfoW(UINT action, UINT size, void* record, UINT winIni);

// The X server behind the records, chosen at the first read or write: the display of $DISPLAY when the
// client's windows go to X11 ($SDL_VIDEODRIVER unset or "x11") and it has XKB; else memory alone.
// useXkbAccessibility connects to the named display (null: $DISPLAY) instead; false, with memory alone,
// when it has no XKB. resetAccessibilityRecords goes back to memory alone.
bool useXkbAccessibility(const char* displayName);
bool usesXkbAccessibility();

// The held records and how often each was written, for tests. Over XKB they hold the fields that have no X
// counterpart.
struct cAccessibilityRecords {
  STICKYKEYS stickyKeys;
  TOGGLEKEYS toggleKeys;
  FILTERKEYS filterKeys;
  int stickyKeysWrites = 0;
  int toggleKeysWrites = 0;
  int filterKeysWrites = 0;
};
cAccessibilityRecords& accessibilityRecords();
// Back to the values of a fresh desktop (features off, hot keys active), no writes, and memory alone.
void resetAccessibilityRecords();
