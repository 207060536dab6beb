// The accessibility hot keys: off while playing in full screen for the features that are off, and the saved
// records written back at the end.
#include <gtest/gtest.h>

#include "app/startup.h"
#include "platform/system/accessibility.h"

namespace {

// Sets flags in the scripted accessibility records, saves them, switches the hot keys off and on
// again, and compares flags and write counts after each step. The save must come first, since the
// restore writes back what was saved. The records are shared, so they are reset on both sides of a
// test.
class AccessibilityTest : public ::testing::Test {
 protected:
  void SetUp() override { resetAccessibilityRecords(); }
  void TearDown() override { resetAccessibilityRecords(); }
};

TEST_F(AccessibilityTest, HotKeysGoOffOnlyForFeaturesThatAreOffAndComeBackOnRestore) {
  constexpr DWORD kHotKeys = SKF_HOTKEYACTIVE | SKF_CONFIRMHOTKEY;
  auto& records = accessibilityRecords();
  // A feature in use keeps its hot keys and is not written when they go off, yet the restore
  // writes all three records, hence the counts 1, 2 and 2 at the end.
  records.stickyKeys.dwFlags = SKF_STICKYKEYSON | SKF_AVAILABLE | kHotKeys | 0x100;  // switched on
  records.toggleKeys.dwFlags = TKF_AVAILABLE | kHotKeys | 0x100;
  records.filterKeys.dwFlags = FKF_AVAILABLE | kHotKeys;
  records.filterKeys.iWaitMSec = 300;
  saveAccessibilityKeys();

  setAccessibilityKeys(false);
  EXPECT_EQ(records.stickyKeysWrites, 0);
  EXPECT_EQ(records.stickyKeys.dwFlags, SKF_STICKYKEYSON | SKF_AVAILABLE | kHotKeys | 0x100);
  EXPECT_EQ(records.toggleKeysWrites, 1);
  EXPECT_EQ(records.toggleKeys.dwFlags, TKF_AVAILABLE | 0x100u);
  EXPECT_EQ(records.filterKeysWrites, 1);
  EXPECT_EQ(records.filterKeys.dwFlags, FKF_AVAILABLE);
  EXPECT_EQ(records.filterKeys.iWaitMSec, 300u);

  setAccessibilityKeys(true);
  EXPECT_EQ(records.stickyKeysWrites, 1);
  EXPECT_EQ(records.toggleKeysWrites, 2);
  EXPECT_EQ(records.filterKeysWrites, 2);
  EXPECT_EQ(records.stickyKeys.dwFlags, SKF_STICKYKEYSON | SKF_AVAILABLE | kHotKeys | 0x100);
  EXPECT_EQ(records.toggleKeys.dwFlags, TKF_AVAILABLE | kHotKeys | 0x100);
  EXPECT_EQ(records.filterKeys.dwFlags, FKF_AVAILABLE | kHotKeys);
}

}  // namespace
