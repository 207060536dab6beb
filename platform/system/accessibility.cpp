#include "platform/system/accessibility.h"

#include <cstring>
#include <mutex>

namespace {

std::mutex gRecordsMutex;

cAccessibilityRecords freshRecords() {
  cAccessibilityRecords records;
  records.stickyKeys = {sizeof(STICKYKEYS), SKF_AVAILABLE | SKF_HOTKEYACTIVE | SKF_CONFIRMHOTKEY};
  records.toggleKeys = {sizeof(TOGGLEKEYS), TKF_AVAILABLE | TKF_HOTKEYACTIVE | TKF_CONFIRMHOTKEY};
  records.filterKeys = {
      sizeof(FILTERKEYS), FKF_AVAILABLE | FKF_HOTKEYACTIVE | FKF_CONFIRMHOTKEY, 1000, 500, 500, 0};
  return records;
}

// Copies between the caller's record and the held one.
BOOL transfer(void* held, void* record, UINT size, UINT expected, bool write, int& writes) {
  if (record == nullptr || size != expected) return 0;
  if (write) {
    std::memcpy(held, record, size);
    writes += 1;
  } else {
    std::memcpy(record, held, size);
  }
  return 1;
}

}  // namespace

cAccessibilityRecords& accessibilityRecords() {
  static auto* records = new cAccessibilityRecords(freshRecords());
  return *records;
}

void resetAccessibilityRecords() {
  std::lock_guard<std::mutex> guard(gRecordsMutex);
  accessibilityRecords() = freshRecords();
}

BOOL SystemParametersInfoW(UINT action, UINT size, void* record, UINT /*winIni*/) {
  std::lock_guard<std::mutex> guard(gRecordsMutex);
  cAccessibilityRecords& held = accessibilityRecords();
  switch (action) {
    case SPI_GETSTICKYKEYS:
    case SPI_SETSTICKYKEYS:
      return transfer(&held.stickyKeys, record, size, sizeof(STICKYKEYS), action == SPI_SETSTICKYKEYS,
                      held.stickyKeysWrites);
    case SPI_GETTOGGLEKEYS:
    case SPI_SETTOGGLEKEYS:
      return transfer(&held.toggleKeys, record, size, sizeof(TOGGLEKEYS), action == SPI_SETTOGGLEKEYS,
                      held.toggleKeysWrites);
    case SPI_GETFILTERKEYS:
    case SPI_SETFILTERKEYS:
      return transfer(&held.filterKeys, record, size, sizeof(FILTERKEYS), action == SPI_SETFILTERKEYS,
                      held.filterKeysWrites);
    default: return 0;
  }
}
