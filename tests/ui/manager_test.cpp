// The user-interface manager's start: its standard windows where the start puts them, at the preferences'
// screen size, listed, waiting to join or kept aside, and the tooltip's frame with its text inside.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/platform.h"
#include "ui/windows/framed_windows.h"
#include "ui/windows/text_window.h"
#include "ui_fixture.h"

namespace {

using namespace ui_test;

// A window set aside is in neither of the manager's two lists, so both membership checks must come
// out false for it.
enum class eList { kListed, kJoining, kAside };

struct cPlacement {
  const char* what;
  // A getter without captures; its return type brings the manager's different window members to
  // cWindow*.
  cWindow* (*window)();
  float x, y, width, height;
  bool visible;
  eList list;
};

class ManagerTest : public cUITest {};

TEST_F(ManagerTest, TheStandardWindowsStandWhereTheStartPutsThemOnAnyScreen) {
  // The size has to be set before init, which lays the windows out from it. The reset lets the
  // start run again at this size.
  gamePrefs().mScreenWidth = 1280;
  gamePrefs().mScreenHeight = 1024;
  kUIManager.reset();
  ASSERT_TRUE(kUIManager.init());
  // Many numbers follow from the screen size. The bar frame is centred at (1280 - 320) / 2 = 480,
  // the animation fills the corner at 1280 - 128 = 1152 and 1024 - 128 = 896, and the chat is 1280
  // - 20 = 1260 wide.
  const cPlacement placements[] = {
      {"offline icon", []() -> cWindow* { return kUIManager.mIncomingOfflineIcon; }, 1004, 24, 16, 16, false,
       eList::kListed},
      {"backdrop", []() -> cWindow* { return kUIManager.mLoadingBackdrop; }, 0, 0, 1280, 1024, false,
       eList::kListed},
      {"logo", []() -> cWindow* { return kUIManager.mLoadingLogo; }, -32, 16, 256, 64, false, eList::kListed},
      {"bar frame", []() -> cWindow* { return kUIManager.mLoadingBarFrame; }, 480, 940, 320, 34, true,
       eList::kListed},
      {"bar", []() -> cWindow* { return kUIManager.mLoadingBar; }, 503, 945, 274, 17, true, eList::kListed},
      {"label", []() -> cWindow* { return kUIManager.mLoadingLabel; }, 590, 914, 100, 16, true,
       eList::kListed},
      {"animation", []() -> cWindow* { return kUIManager.mLoadingAnimation; }, 1152, 896, 128, 128, false,
       eList::kListed},
      {"gamma", []() -> cWindow* { return kUIManager.mGammaWindow; }, 512, 384, 256, 256, false,
       eList::kListed},
      {"log", []() -> cWindow* { return kUIManager.mLogWindow; }, 0, 32, 1024, 100, false, eList::kListed},
      {"chat", []() -> cWindow* { return kUIManager.mChatWindow; }, 10, 50, 1260, 90, true, eList::kAside},
      {"dimmer", []() -> cWindow* { return kUIManager.mDimWindow; }, 0, 0, 1280, 1024, false,
       eList::kJoining},
  };
  std::vector<cWindow*> listed;
  for (const cPlacement& p : placements) {
    cWindow* window = p.window();
    // Stops the test here, because the next checks go through the pointer.
    ASSERT_NE(window, nullptr) << p.what;
    EXPECT_EQ(window->mRect.x, p.x) << p.what;
    EXPECT_EQ(window->mRect.y, p.y) << p.what;
    EXPECT_EQ(window->width(), p.width) << p.what;
    EXPECT_EQ(window->height(), p.height) << p.what;
    EXPECT_EQ(window->mVisible != 0, p.visible) << p.what;
    // Exactly one entry counts, so a window entered twice fails as well.
    const bool inList = std::count(kUIManager.mWindows.begin(), kUIManager.mWindows.end(), window) == 1;
    const bool joining =
        std::count(kUIManager.mNewWindows.begin(), kUIManager.mNewWindows.end(), window) == 1;
    EXPECT_EQ(inList, p.list == eList::kListed) << p.what;
    EXPECT_EQ(joining, p.list == eList::kJoining) << p.what;
    if (inList) listed.push_back(window);
  }
  // Compares the whole list, so the kListed rows above must stay in the manager's order, and a
  // listed window without a row fails the test. Rows of the other two kinds may stand anywhere.
  EXPECT_EQ(kUIManager.mWindows, listed) << "listed in this order";
  // The ids are checksums of these names, so a changed letter in a name gives another id.
  EXPECT_EQ(kUIManager.mIncomingOfflineIcon->mId,
            static_cast<int>(cThisPlatform::stringCrc("INCOMINGOFFLINE")));
  EXPECT_EQ(kUIManager.mGammaWindow->mId, static_cast<int>(cThisPlatform::stringCrc("GAMMAWINDOW")));
  EXPECT_EQ(kUIManager.mChatWindow->mMouseTransparent, 1);
  EXPECT_EQ(kUIManager.mChatWindow->mMaxLines, 100);
  EXPECT_EQ(kUIManager.mLogWindow->mMaxLines, 50);
  // The tooltip: its own frame, drawn by the render, with the text window inside.
  EXPECT_FALSE(kUIManager.mTooltipWindow->mVisible);
  // Has to stop the test on failure, since the next line reads the first child.
  ASSERT_EQ(kUIManager.mTooltipWindow->mChildren.size(), 1u);
  EXPECT_EQ(kUIManager.mTooltipWindow->mChildren[0], kUIManager.mTooltipText);
  EXPECT_EQ(kUIManager.mTooltipText->mMaxLines, 55);
  EXPECT_EQ(kUIManager.mTooltipWidth, 150.0f);
  // The loading backdrop shows the whole 1024 x 768 picture of its 1024-wide texture.
  EXPECT_FLOAT_EQ(kUIManager.mLoadingBackdrop->mTexCoords[cWindow::kBottomRight], 1024 / 1024.5f);
  // kBottomRight is the index of the corner's u and the next element is its v. Here v is about
  // 0.75, so the lowest quarter of the texture stays out of the picture.
  EXPECT_FLOAT_EQ(kUIManager.mLoadingBackdrop->mTexCoords[cWindow::kBottomRight + 1], 768 / 1023.5f);
  // The dimmer's pattern repeats over the screen.
  EXPECT_FLOAT_EQ(kUIManager.mDimWindow->mTexCoords[cWindow::kBottomRight], 1280 / 64.5f);
}

}  // namespace
