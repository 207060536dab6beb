// Windows driven through the real user-interface manager, frame by frame: hover confirmation and presses,
// right clicks, the close box, dragging with its threshold and its limits, drops with floating copies, the
// top-down walk, the tooltip, showing and hiding, the cut at the parent's edges, and windows that go away
// while the manager still points at them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/windows/framed_windows.h"
#include "ui/windows/text_window.h"
#include "ui_fixture.h"

namespace {

using namespace ui_test;

// Tallies what the callbacks report. Windows carry its address in their data words, so a record
// has to outlive the last callback of each window listening to it.
struct cEvents {
  int clicks = 0;
  int rightClicks = 0;
  int closes = 0;
  int drops = 0;
  int overs = 0;
  int outs = 0;
  cWindow* dropTarget = nullptr;
  intptr_t dropData = 0;
  cWindow* dropSource = nullptr;
};

// Undoes the cast in listen(): the word handed to a callback is the address of the test's own
// record.
cEvents* eventsOf(intptr_t data) { return reinterpret_cast<cEvents*>(data); }

// The drop callback gets no word of its own; the test keeps one record for drops.
cEvents* gDrops = nullptr;

// Points all five data words at one record, since the captureless callbacks have no other way to
// reach it. mOnClose stays unset although its data is filled in: whether a close callback exists
// changes what the close box does, and the close box test chooses that itself.
void listen(cWindow* window, cEvents& events) {
  const auto data = reinterpret_cast<intptr_t>(&events);
  window->mClickData = window->mRightClickData = window->mCloseData = data;
  window->mMouseOverData = window->mMouseOutData = data;
  window->mOnClick = [](cWindow*, intptr_t d) { ++eventsOf(d)->clicks; };
  window->mOnRightClick = [](cWindow*, intptr_t d) { ++eventsOf(d)->rightClicks; };
  window->mOnMouseOver = [](cWindow*, intptr_t d) { ++eventsOf(d)->overs; };
  window->mOnMouseOut = [](cWindow*, intptr_t d) { ++eventsOf(d)->outs; };
}

// Sends drops to the given record through gDrops, so a later call redirects the drops of windows
// set up earlier too. The callback's data argument is the dragged window's mDragData, not a record
// address as in listen().
void listenForDrops(cWindow* window, cEvents& events) {
  gDrops = &events;
  window->mOnDrop = [](cWindow* target, intptr_t data, cWindow* source) {
    ++gDrops->drops;
    gDrops->dropTarget = target;
    gDrops->dropData = data;
    gDrops->dropSource = source;
  };
}

// The mouse as it stands in one frame. The flags say that a button is held, not that it was just
// pressed: a press is a false entry followed by a true one, a release the reverse.
struct cMouseFrame {
  float x, y;
  bool left = false, right = false;
};

struct cPressCase {
  const char* what;
  std::vector<cMouseFrame> frames;
  int clicks;
  int rightClicks;
};

class WindowTest : public cUITest {
 protected:
  // Runs one manager frame per entry. Nothing is reset between calls, so a button held at the end
  // of one call is still held when the next begins, and a test can look at a drag halfway through.
  void play(const std::vector<cMouseFrame>& frames) {
    for (const cMouseFrame& f : frames) frame(f.x, f.y, f.left, f.right);
  }
};

TEST_F(WindowTest, APressCountsOnlyAsDownAndUpInsideAfterTheHoverIsConfirmed) {
  // The window covers 20 to 120 both ways, so (50, 50) and (60, 60) are inside and (5, 5) is
  // outside. The cases that click rest two frames at (50, 50) before pressing: the first finds the
  // window, the second confirms the hover. With one resting frame the same press counts for
  // nothing.
  const cPressCase cases[] = {
      {"click", {{50, 50}, {50, 50}, {50, 50, true}, {50, 50}}, 1, 0},
      {"right click", {{50, 50}, {50, 50}, {50, 50, false, true}, {50, 50}}, 0, 1},
      {"pressed outside, moved in, released", {{5, 5, true}, {50, 50, true}, {50, 50, true}, {50, 50}}, 0, 0},
      {"pressed before the hover was confirmed", {{50, 50}, {50, 50, true}, {50, 50}}, 0, 0},
      {"released outside", {{50, 50}, {50, 50}, {50, 50, true}, {5, 5}}, 0, 0},
      {"held over several frames",
       {{50, 50}, {50, 50}, {50, 50, true}, {50, 50, true}, {60, 60, true}, {60, 60}},
       1,
       0},
  };
  for (const cPressCase& c : cases) {
    cEvents events;
    cWindow* window = topWindow(20, 20, 100, 100);
    listen(window, events);
    play(c.frames);
    EXPECT_EQ(events.clicks, c.clicks) << c.what;
    EXPECT_EQ(events.rightClicks, c.rightClicks) << c.what;
    kUIManager.removeWindow(window);
    // A frame on empty screen with the buttons up, so that the next case does not start with the
    // hover or the held button of this one.
    frame(500, 500);
  }
}

TEST_F(WindowTest, TheCloseBoxHidesTheWindowOrCallsItsCloseAndGivesNoClick) {
  for (bool withCallback : {false, true}) {
    cEvents events;
    cWindow* window = topWindow(20, 20, 100, 100);
    listen(window, events);
    window->mHasCloseBox = 1;
    if (withCallback) window->mOnClose = [](cWindow*, intptr_t d) { ++eventsOf(d)->closes; };
    // The window's right edge is at 120 and its top at 20, so the corner spans x 88 to 120 and y
    // 20 to 36.
    click(110, 28);  // inside the 32 x 16 corner
    EXPECT_EQ(events.clicks, 0);
    EXPECT_EQ(events.closes, withCallback ? 1 : 0);
    // With a callback the manager leaves hiding to it, and this one only counts, so the window
    // stays visible and can take the ordinary click below.
    EXPECT_EQ(window->mVisible, withCallback ? 1 : 0);
    click(80, 40);  // below the corner: an ordinary click
    EXPECT_EQ(events.clicks, withCallback ? 1 : 0) << "a hidden window takes no click";
    kUIManager.removeWindow(window);
  }
}

TEST_F(WindowTest, ADragStartsBeyondTwoPixelsAndOtherwiseCountsAsOneClick) {
  cEvents events;
  cWindow* window = topWindow(20, 20, 100, 100);
  listen(window, events);
  window->mDraggable = 1;
  // The drag begins on the first held frame after the press, not on the press itself. Distances
  // are measured from that frame's position, 51, and not from 50 where the button went down.
  play({{50, 50}, {50, 50}, {50, 50, true}, {51, 50, true}});  // the drag begins, anchored at 51
  ASSERT_EQ(kUIManager.mDragWindow, window);
  play({{53, 50, true}});  // 2 pixels: still only pressed
  EXPECT_EQ(window->mDragState, cWindow::kDragPressed);
  EXPECT_EQ(window->mRect.x, 20.0f);
  play({{53, 50}});
  EXPECT_EQ(events.clicks, 1) << "a drag that never moved is a click";
  EXPECT_EQ(kUIManager.mDragWindow, nullptr);

  // 54 - 51 = 3 is beyond the threshold, and the window moves by the whole distance, from 20 to
  // 23, not just by the part past the threshold.
  play({{50, 50}, {50, 50}, {50, 50, true}, {51, 50, true}, {54, 50, true}});  // 3 pixels: it moves
  EXPECT_EQ(window->mDragState, cWindow::kDragging);
  EXPECT_EQ(window->mRect.x, 23.0f);
  // Still measured from the anchor (51, 50): 13 across and 10 down from the window's first place
  // at (20, 20) give (33, 30).
  play({{64, 60, true}, {64, 60}});
  EXPECT_EQ(window->mRect.x, 33.0f);
  EXPECT_EQ(window->mRect.y, 30.0f);
  EXPECT_EQ(events.clicks, 1) << "no click after a real drag";
  EXPECT_EQ(kUIManager.mDragWindow, nullptr);
}

TEST_F(WindowTest, ADraggedTopLevelWindowEndsInsideTheScreenWithItsLinkedWindows) {
  cWindow* window = topWindow(20, 20, 100, 100);
  window->mDraggable = 1;
  cWindow* linked = topWindow(200, 20, 50, 50);
  window->mLinkedWindows.push_back(linked);
  // The mouse goes from the anchor 51 to 11, which is 40 to the left: 20 becomes -20 and the
  // linked window's 200 becomes 160. While the button is held, the window may leave the screen.
  play({{50, 50}, {50, 50}, {50, 50, true}, {51, 50, true}, {11, 50, true}});
  EXPECT_EQ(window->mRect.x, -20.0f);
  EXPECT_EQ(linked->mRect.x, 160.0f);
  // The release brings the window back by 20, to the screen's edge.
  play({{11, 50}});
  EXPECT_EQ(window->mRect.x, 0.0f);
  EXPECT_EQ(linked->mRect.x, 180.0f) << "the linked window moves by the clamp as well";
}

TEST_F(WindowTest, ADraggedChildStaysInsideItsParentAndEndsWhenReleasedOutsideIt) {
  cWindow* parent = topWindow(100, 100, 100, 100);
  auto* child = new cWindow;
  child->setRect(10, 10, 20, 20, true);
  child->mDraggable = 1;
  parent->addChild(child);
  // The child is hit with its parent's rectangle as origin: (110..130, 110..130) on the screen.
  play({{115, 115}, {115, 115}, {115, 115, true}, {116, 116, true}, {126, 126, true}});
  EXPECT_EQ(child->mRect.x, 20.0f);
  // From the anchor 116 to 76 is -40, while the last frame stood at 126, so this step is 50 to the
  // left. Each axis is judged alone: the vertical position has not changed and stays at 20.
  play({{76, 126, true}});  // 50 to the left would put it outside: the horizontal move is undone
  EXPECT_EQ(child->mRect.x, 20.0f);
  EXPECT_EQ(child->mRect.y, 20.0f);
  // The mouse is at x = 76, left of the parent's edge at 100, so neither window is under it when
  // the button goes up.
  play({{76, 126}});
  EXPECT_EQ(child->mDragState, cWindow::kDragIdle);
  EXPECT_EQ(kUIManager.mDragWindow, nullptr) << "a drag released outside the window still ends";
}

TEST_F(WindowTest, ADragIconDropsAFloatingCopyOnTheWindowUnderIt) {
  for (bool onTarget : {true, false}) {
    cEvents events;
    cWindow* source = topWindow(20, 20, 40, 40);
    source->mDraggable = 1;
    source->mDragIcon = 1;
    source->mDragData = 7;
    // A picture 32 wide on a window 40 wide tells the two sizes apart: the copy below takes the
    // picture's 32 and is centred on the mouse, 41 - 16 = 25.
    source->setTextureRect(64, 128, 32, 32);
    listenForDrops(source, events);
    cWindow* target = topWindow(300, 300, 50, 50);
    play({{40, 40}, {40, 40}, {40, 40, true}, {41, 40, true}});
    cWindow* copy = kUIManager.mDragWindow;
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, source);
    EXPECT_EQ(copy->mDragSource, source);
    EXPECT_EQ(copy->mDeleteWhenHidden, 1);
    EXPECT_EQ(copy->mRect.x, 41.0f - 16.0f);
    EXPECT_EQ(copy->width(), 32.0f);
    EXPECT_EQ(copy->mTexCoords[cWindow::kBottomRight], source->mTexCoords[cWindow::kBottomRight]);
    EXPECT_EQ(source->mRect.x, 20.0f) << "the source itself stays";
    const float x = onTarget ? 320.0f : 600.0f;
    // The drop is reported to the source's callback in both rounds. At x = 320 the target, 300 to
    // 350, lies under the mouse; at 600 there is no window and the callback gets a null target.
    play({{x, 320, true}, {x, 320}});
    EXPECT_EQ(events.drops, 1);
    EXPECT_EQ(events.dropTarget, onTarget ? target : nullptr);
    EXPECT_EQ(events.dropData, 7);
    EXPECT_EQ(events.dropSource, source);
    EXPECT_EQ(kUIManager.mDragWindow, nullptr) << "the copy is gone";
    kUIManager.removeWindow(source);
    kUIManager.removeWindow(target);
    frame(700, 700);
  }
}

TEST_F(WindowTest, OnlyTheTopmostOfOverlappingWindowsTakesTheMouse) {
  cEvents lowerEvents, upperEvents;
  cWindow* lower = topWindow(20, 20, 100, 100);
  cWindow* upper = topWindow(60, 60, 100, 100);
  listen(lower, lowerEvents);
  listen(upper, upperEvents);
  // Only the lower window covers (30, 30). The first frame gives one mouse-over, the second a
  // mouse-out and then another mouse-over, which makes two and one.
  play({{30, 30}, {30, 30}});
  EXPECT_EQ(lowerEvents.overs, 2) << "mouse-over every frame while the mouse rests";
  EXPECT_EQ(lowerEvents.outs, 1) << "and mouse-out before it from the second frame on";
  // Onto the upper window: the walk ends there, so the lower one hears nothing this frame.
  frame(80, 80);
  EXPECT_EQ(lowerEvents.outs, 1);
  EXPECT_EQ(upperEvents.overs, 1);
  EXPECT_EQ(kUIManager.mHoverWindow, upper);
  click(80, 80);
  EXPECT_EQ(upperEvents.clicks, 1);
  EXPECT_EQ(lowerEvents.clicks, 0);
}

TEST_F(WindowTest, ANewWindowIsNeitherHitNorDrawnBeforeTheNextFrameStart) {
  cEvents events;
  auto* window = new cWindow;
  window->setRect(20, 20, 100, 100, true);
  listen(window, events);
  kUIManager.addWindow(window);
  kUIManager.addWindow(window);  // twice is once
  // The frames of this click do not merge waiting windows, so the window still waits and the test
  // has to call mergeNewWindows() itself.
  click(50, 50);
  EXPECT_EQ(events.clicks, 0);
  kUIManager.mergeNewWindows();
  EXPECT_EQ(std::count(kUIManager.mWindows.begin(), kUIManager.mWindows.end(), window), 1);
  click(50, 50);
  EXPECT_EQ(events.clicks, 1);
}

TEST_F(WindowTest, TheTooltipShowsTheLinesNearTheCursorAndStaysInsideTheScreen) {
  cWindow* window = topWindow(0, 0, 1024, 768);
  window->addTooltipLine(L"Kılıç", 0xFFFFFFFF, nullptr);
  window->addTooltipLine(L"Hasar: 12", 0xFFFF0000, kFontManager.mVerdanaBold10);
  frame(100, 100);
  ASSERT_EQ(kUIManager.mTooltipOwner, window);
  EXPECT_TRUE(kUIManager.mTooltipWindow->mVisible);
  EXPECT_EQ(kUIManager.mTooltipText->getLineCount(), 2);
  const float width = kUIManager.mTooltipWidth, height = kUIManager.mTooltipHeight;
  EXPECT_GT(width, 20.0f);
  kUIManager.render();
  // The tooltip stands 6 right of the cursor and 20 below it.
  EXPECT_EQ(kUIManager.mTooltipWindow->mRect.x, 106.0f);
  EXPECT_EQ(kUIManager.mTooltipWindow->mRect.y, 120.0f);
  frame(1020, 760);
  kUIManager.render();
  // Beside (1020, 760) there is no room, so the tooltip is held 16 pixels off the right and bottom
  // edges instead of following the cursor.
  EXPECT_EQ(kUIManager.mTooltipWindow->mRect.x, 1024.0f - width - 16.0f);
  EXPECT_EQ(kUIManager.mTooltipWindow->mRect.y, 768.0f - height - 16.0f);
  // Leaving for a window without lines takes the tooltip away.
  topWindow(0, 0, 50, 50);
  frame(10, 10);
  EXPECT_EQ(kUIManager.mTooltipOwner, nullptr);
  EXPECT_FALSE(kUIManager.mTooltipWindow->mVisible);
}

TEST_F(WindowTest, HidingAWindowHidesTheTooltipOfItsChildrenAndShowingFollowsTheLinkedWindows) {
  cWindow* parent = topWindow(100, 100, 200, 200);
  auto* child = new cWindow;
  child->setRect(10, 10, 50, 50, true);
  child->addTooltipLine(L"ipucu", 0xFFFFFFFF, nullptr);
  parent->addChild(child);
  frame(120, 120);
  ASSERT_EQ(kUIManager.mTooltipOwner, child);
  // The tooltip belongs to the child, not to the window being hidden, so hiding has to look
  // through the children as well.
  parent->show(false, false);
  EXPECT_EQ(kUIManager.mTooltipOwner, nullptr);
  EXPECT_FALSE(kUIManager.mTooltipWindow->mVisible);

  cWindow* linked = topWindow(400, 100, 50, 50);
  linked->mVisible = 0;
  parent->mLinkedWindows.push_back(linked);
  parent->show(true, false);
  EXPECT_TRUE(linked->mVisible);
  EXPECT_EQ(kUIManager.mActiveWindow, linked) << "the last top-level window shown is the active one";
  // One chat line in all, after a hide, a show and the linked window that followed.
  ASSERT_EQ(kUIManager.mChatWindow->getLineCount(), 1);
  EXPECT_EQ(kUIManager.mChatWindow->mLines.back().mBlock.mText, "cWindow::show");
}

TEST_F(WindowTest, AChildOutsideItsParentIsDrawnCutWithItsPictureCut) {
  cWindow* parent = topWindow(100, 100, 100, 100);
  // No colour on the parent and no font on the child leave the child's picture as the single quad
  // to be drawn.
  parent->mColor = 0;
  auto* child = new cWindow;
  child->setRect(-20, 10, 40, 20, true);  // half of it left of the parent
  child->setTexture(skin());
  child->setTextureRect(0, 0, 40, 20);
  child->mFont = nullptr;
  parent->addChild(child);
  kScreenBatch.flush();
  parent->render(0, 0);
  const std::vector<cBatchCommand> quads = batchQuads();
  ASSERT_EQ(quads.size(), 1u);
  const cUIVertex& topLeft = quads[0].vertices[0];
  const cUIVertex& bottomRight = quads[0].vertices[2];
  // The child spans 80 to 120 on the screen and the parent starts at 100. The 20 pixels cut from
  // the left also come off the picture, so u starts at 20 instead of 0, while the right edge keeps
  // its 40.
  EXPECT_EQ(topLeft.mX, 100.0f);
  EXPECT_EQ(bottomRight.mX, 120.0f);
  EXPECT_EQ(topLeft.mY, 110.0f);
  EXPECT_FLOAT_EQ(topLeft.mU, 20.0f / 1024.5f);
  EXPECT_FLOAT_EQ(bottomRight.mU, 40.0f / 1024.5f);
}

// ---- windows that go while the manager points at them

TEST_F(WindowTest, AWindowRemovedWhileItIsDraggedHoveredAndActiveLeavesNothingBehind) {
  cWindow* window = topWindow(20, 20, 100, 100);
  window->mDraggable = 1;
  window->addTooltipLine(L"ipucu", 0xFFFFFFFF, nullptr);
  // After these frames the manager holds the window as dragged, hovered and tooltip owner; the
  // next line makes it the active one too. A single removal has to clear all four.
  play({{50, 50}, {50, 50}, {50, 50, true}, {51, 50, true}, {60, 50, true}});
  kUIManager.setActiveWindow(window);
  ASSERT_EQ(kUIManager.mDragWindow, window);
  ASSERT_EQ(kUIManager.mTooltipOwner, window);
  kUIManager.removeWindow(window);
  EXPECT_EQ(kUIManager.mDragWindow, nullptr);
  EXPECT_EQ(kUIManager.mHoverWindow, nullptr);
  EXPECT_EQ(kUIManager.mActiveWindow, nullptr);
  EXPECT_EQ(kUIManager.mTooltipOwner, nullptr);
  play({{70, 50, true}, {70, 50}});  // frames after it touch nothing of it (ASan)
  kUIManager.render();
}

TEST_F(WindowTest, ASourceRemovedWhileItsCopyIsDraggedEndsTheDragWithoutADrop) {
  cEvents events;
  cWindow* source = topWindow(20, 20, 40, 40);
  source->mDraggable = source->mDragIcon = 1;
  listenForDrops(source, events);
  play({{40, 40}, {40, 40}, {40, 40, true}, {41, 40, true}, {80, 80, true}});
  ASSERT_NE(kUIManager.mDragWindow, nullptr);
  // The manager is dragging the copy, not the source, so the removal has to find the copy through
  // its link to the source. Otherwise the release below would report a drop from a deleted window.
  kUIManager.removeWindow(source);
  EXPECT_EQ(kUIManager.mDragWindow, nullptr);
  play({{80, 80}});
  kUIManager.render();
  EXPECT_EQ(events.drops, 0);
}

TEST_F(WindowTest, AWindowRemovedByItsOwnClickIsDeletedAfterTheFrame) {
  cWindow* window = topWindow(20, 20, 100, 100);
  // The window is removed while the manager is still inside its click, so it must stay in memory
  // until the frame is done with it.
  window->mOnClick = [](cWindow* self, intptr_t) { kUIManager.removeWindow(self); };
  cWindow* below = topWindow(0, 0, 300, 300);
  // The window below was made later and covers the same spot, so without this it would take the
  // click.
  kUIManager.bringToFront(window);
  click(50, 50);
  EXPECT_EQ(std::count(kUIManager.mWindows.begin(), kUIManager.mWindows.end(), window), 0);
  click(50, 50);  // the window below takes the mouse now
  EXPECT_EQ(kUIManager.mHoverWindow, below);
}

TEST_F(WindowTest, AWindowDeletedByItsOwnerOrFoundInNoListIsForgotten) {
  cWindow* window = topWindow(20, 20, 100, 100);
  frame(50, 50);
  ASSERT_EQ(kUIManager.mHoverWindow, window);
  // Deleted without removeWindow(), so the destructor itself has to take the window out of the
  // manager's list and pointers.
  delete window;
  EXPECT_EQ(kUIManager.mHoverWindow, nullptr);
  EXPECT_EQ(std::count(kUIManager.mWindows.begin(), kUIManager.mWindows.end(), window), 0);
  frame(60, 60);

  auto* stray = new cWindow;
  const size_t listed = kUIManager.mWindows.size();
  // The stray window was never added. removeWindow() must leave it alive, because the test deletes
  // it itself two lines on.
  kUIManager.removeWindow(stray);
  EXPECT_EQ(kUIManager.mWindows.size(), listed);
  delete stray;
}

}  // namespace
