/*
 * Serves the keyboard accessibility records from memory, laid over with an X server's controls
 * when one is connected. SystemParametersInfoW picks the record and transfer copies it either way.
 * One mutex guards the records and the backend, and the first call that needs the backend settles
 * it, so later changes to the environment have no effect.
 */
#include "platform/system/accessibility.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/system/accessibility_xkb.h"

namespace {

std::mutex gRecordsMutex;
// The X server behind the records, or none; chosen once unless a test chooses.
std::unique_ptr<cXkbAccessibility> gXkb;
bool gBackendChosen = false;

void chooseBackend() {
  if (gBackendChosen) return;
  gBackendChosen = true;
  // Offscreen or dummy windows are not on any desktop, so there is nothing of the desktop's to protect.
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  // Unset, empty or "x11" goes on to the display; "dummy" returns here and leaves gXkb null, which
  // means memory alone.
  if (driver != nullptr && *driver != 0 && std::strcmp(driver, "x11") != 0) return;
  gXkb = cXkbAccessibility::open(nullptr);
}

cAccessibilityRecords freshRecords() {
  cAccessibilityRecords records;
  records.stickyKeys = {sizeof(STICKYKEYS), SKF_AVAILABLE | SKF_HOTKEYACTIVE | SKF_CONFIRMHOTKEY};
  records.toggleKeys = {sizeof(TOGGLEKEYS), TKF_AVAILABLE | TKF_HOTKEYACTIVE | TKF_CONFIRMHOTKEY};
  records.filterKeys = {
      sizeof(FILTERKEYS), FKF_AVAILABLE | FKF_HOTKEYACTIVE | FKF_CONFIRMHOTKEY, 1000, 500, 500, 0};
  return records;
}

// Copies between the caller's record and the held one, through the X server when there is one.
template <typename tRecord>
BOOL transfer(tRecord& held, void* record, UINT size, bool write, int& writes) {
  if (record == nullptr || size != sizeof(tRecord)) return 0;
  if (write) {
    // The held record and its count change before the server is asked, so they keep the new values
    // even when it refuses and 0 is returned.
    std::memcpy(&held, record, size);
    writes += 1;
    return gXkb == nullptr || gXkb->write(held) ? 1 : 0;
  }
  // The server's values go into a copy, so a read never alters the held record, and a failed one
  // leaves the caller's untouched.
  tRecord current = held;
  if (gXkb != nullptr && !gXkb->read(current)) return 0;
  std::memcpy(record, &current, size);
  return 1;
}

}  // namespace

// Takes no lock, because callers here already hold the non-recursive mutex. The records are never
// destroyed, so they outlive static destruction.
cAccessibilityRecords& accessibilityRecords() {
  static auto* records = new cAccessibilityRecords(freshRecords());
  return *records;
}

void resetAccessibilityRecords() {
  std::lock_guard<std::mutex> guard(gRecordsMutex);
  accessibilityRecords() = freshRecords();
  gXkb.reset();
  // Counts as chosen, or the next call would connect to the display again.
  gBackendChosen = true;
}

bool useXkbAccessibility(const char* displayName) {
  std::lock_guard<std::mutex> guard(gRecordsMutex);
  gBackendChosen = true;
  gXkb = cXkbAccessibility::open(displayName);
  return gXkb != nullptr;
}

bool usesXkbAccessibility() {
  std::lock_guard<std::mutex> guard(gRecordsMutex);
  chooseBackend();
  return gXkb != nullptr;
}

BOOL SystemParametersInfoW(UINT action, UINT size, void* record, UINT /*winIni*/) {
  std::lock_guard<std::mutex> guard(gRecordsMutex);
  chooseBackend();
  cAccessibilityRecords& held = accessibilityRecords();
  switch (action) {
    case SPI_GETSTICKYKEYS:
    case SPI_SETSTICKYKEYS:
      return transfer(held.stickyKeys, record, size, action == SPI_SETSTICKYKEYS, held.stickyKeysWrites);
    case SPI_GETTOGGLEKEYS:
    case SPI_SETTOGGLEKEYS:
      return transfer(held.toggleKeys, record, size, action == SPI_SETTOGGLEKEYS, held.toggleKeysWrites);
    case SPI_GETFILTERKEYS:
    case SPI_SETFILTERKEYS:
      return transfer(held.filterKeys, record, size, action == SPI_SETFILTERKEYS, held.filterKeysWrites);
    default: return 0;
  }
}
