// The input manager on the scripted DirectInput devices and the scripted window layer: the mouse records
// into the manager's states (the last record of a kind wins, presses outside the screen do not count), the
// cursor in client coordinates, the keyboard snapshots, losing and regaining the foreground, a mouse that
// stays lost, and the camera steering (orbit with the cursor hidden and pinned, zoom and pitch limits, the
// frame-rate scale).
#include <gtest/gtest.h>

#include <cmath>

#include "core/platform.h"
#include "platform/dinput/dinput.h"
#include "platform/window/window.h"
#include "ui_fixture.h"

namespace {

using namespace ui_test;

LRESULT plainWindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, msg, wParam, lParam);
}

class InputTest : public cUITest {
 protected:
  void SetUp() override {
    cUITest::SetUp();
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = plainWindowProc;
    windowClass.lpszClassName = L"test";
    RegisterClassW(&windowClass);
    // A borderless window at (100, 50): client coordinates are the screen's less that.
    kThisPlatform.mMainWindow =
        CreateWindowExW(0, L"test", L"", WS_POPUP, 100, 50, 1024, 768, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(kThisPlatform.mMainWindow, nullptr);
    ASSERT_TRUE(kInputManager.init());
    kInputManager.acquire();
    kInputManager.update();  // the first reads acquire the devices
    windowTestControls().setCursorPos(600, 400);
    scriptedInput().pushMouse(DIMOFS_X, 1);
    kInputManager.update();
    kUIManager.update();
    calls().clear();
    mCalls.clear();
    dinputTestControl().onCall = [this](const std::string& call) { mCalls.push_back(call); };
  }
  void TearDown() override {
    dinputTestControl().onCall = nullptr;
    DestroyWindow(kThisPlatform.mMainWindow);
    cUITest::TearDown();
  }
  // One frame: the input update, then the user interface's (which clears the one-frame flags at its end).
  static void inputFrame() { kInputManager.update(); }
  static void uiFrame() { kUIManager.update(); }
  static float yaw() { return kSceneManager.mCamera.mOrientation.toEulerAngles().first; }
  static float pitch() { return kSceneManager.mCamera.mOrientation.toEulerAngles().second; }
  // The camera steering's preconditions: switched on, the dimmer hidden, nothing hovered.
  static void steer() {
    kInputManager.mCameraControl = 1;
    kUIManager.mHoverWindow = nullptr;
  }
  size_t called(const std::string& name) const { return std::count(mCalls.begin(), mCalls.end(), name); }
  std::vector<std::string> mCalls;
};

TEST_F(InputTest, TheLastRecordOfEachAxisWinsAndTheWheelSetsItsFlag) {
  scriptedInput().pushMouse(DIMOFS_X, 3);
  scriptedInput().pushMouse(DIMOFS_X, 5);
  scriptedInput().pushMouse(DIMOFS_Y, 4);
  scriptedInput().pushMouse(DIMOFS_X, -2);
  inputFrame();
  EXPECT_EQ(kInputManager.mMouseDeltaX, -2);
  EXPECT_EQ(kInputManager.mMouseDeltaY, 4);
  inputFrame();
  EXPECT_EQ(kInputManager.mMouseDeltaX, 0) << "a frame without records";
  scriptedInput().pushMouse(DIMOFS_Z, 120);
  inputFrame();
  EXPECT_EQ(kInputManager.mWheelDelta, 120);
  EXPECT_EQ(kUIManager.mWheelUp, 1);
  EXPECT_EQ(kUIManager.mWheelDown, 0);
  uiFrame();
  EXPECT_EQ(kUIManager.mWheelUp, 0) << "cleared at the end of the user interface's frame";
  scriptedInput().pushMouse(DIMOFS_Z, -120);
  inputFrame();
  EXPECT_EQ(kUIManager.mWheelDown, 1);
}

TEST_F(InputTest, TheCursorIsInClientCoordinatesAndAMoveIsNoted) {
  windowTestControls().setCursorPos(130, 90);
  scriptedInput().pushMouse(DIMOFS_Y, 1);
  inputFrame();
  EXPECT_EQ(kUIManager.mMouseX, 30.0f);
  EXPECT_EQ(kUIManager.mMouseY, 40.0f);
  EXPECT_EQ(kUIManager.mMouseMoved, 1);
  EXPECT_FLOAT_EQ(kUIManager.mMouseDistance, std::hypot(500.0f - 30.0f, 350.0f - 40.0f));
  uiFrame();
  windowTestControls().setCursorPos(130, 90);
  scriptedInput().pushMouse(DIMOFS_X, 0);
  inputFrame();
  EXPECT_EQ(kUIManager.mMouseMoved, 0) << "a record that leaves the cursor where it was is no move";
}

TEST_F(InputTest, AButtonCountsOnlyWhileTheCursorIsOnTheScreen) {
  windowTestControls().setCursorPos(50, 50);  // left of the client area
  scriptedInput().pushMouse(DIMOFS_X, -1);
  inputFrame();
  ASSERT_LT(kUIManager.mMouseX, 0.0f);
  scriptedInput().pushMouse(DIMOFS_BUTTON0, 1);
  inputFrame();
  EXPECT_EQ(kUIManager.mLeftButton, 0);
  windowTestControls().setCursorPos(150, 150);
  scriptedInput().pushMouse(DIMOFS_X, 1);
  inputFrame();
  scriptedInput().pushMouse(DIMOFS_BUTTON0, 1);
  scriptedInput().pushMouse(DIMOFS_BUTTON2, 1);
  inputFrame();
  EXPECT_EQ(kUIManager.mLeftButton, 1);
  EXPECT_EQ(kUIManager.mMiddleButton, 1);
  EXPECT_EQ(kUIManager.mRightButton, 0);
  scriptedInput().pushMouse(DIMOFS_BUTTON2, 0);
  inputFrame();
  EXPECT_EQ(kUIManager.mMiddleButton, 0);
  EXPECT_EQ(kUIManager.mLeftButton, 1) << "a middle-button record changes only the middle button";
}

TEST_F(InputTest, TheKeyboardSnapshotsGiveKeysReleasedSinceTheLastFrame) {
  scriptedInput().setKey(DIK_F10, true);
  inputFrame();
  EXPECT_EQ(kInputManager.mKeys[DIK_F10], 0x80);
  EXPECT_FALSE(kInputManager.wasKeyReleased(DIK_F10));
  scriptedInput().setKey(DIK_F10, false);
  inputFrame();
  EXPECT_TRUE(kInputManager.wasKeyReleased(DIK_F10));
  inputFrame();
  EXPECT_FALSE(kInputManager.wasKeyReleased(DIK_F10));
  EXPECT_FALSE(kInputManager.wasKeyReleased(-1));
  EXPECT_FALSE(kInputManager.wasKeyReleased(256));
}

TEST_F(InputTest, TheDevicesComeBackWithTheForeground) {
  scriptedInput().setKey(DIK_A, true);
  scriptedInput().setForeground(false);
  inputFrame();
  EXPECT_EQ(kInputManager.mKeys[DIK_A], 0) << "the lost keyboard reads as empty";
  EXPECT_EQ(called("Keyboard::Acquire"), 2u) << "two tries";
  scriptedInput().setForeground(true);
  mCalls.clear();
  inputFrame();
  EXPECT_EQ(kInputManager.mKeys[DIK_A], 0x80);
  EXPECT_EQ(called("Keyboard::Acquire"), 1u);
  scriptedInput().pushMouse(DIMOFS_BUTTON0, 1);
  inputFrame();
  EXPECT_EQ(kUIManager.mLeftButton, 1);
}

TEST_F(InputTest, AMouseThatStaysLostIsAskedTwiceAFrameAndTheFrameGoesOn) {
  dinputTestControl().mouse.readResults.assign(10, DIERR_INPUTLOST);
  dinputTestControl().mouse.acquireResults.assign(100, DIERR_INPUTLOST);
  scriptedInput().pushMouse(DIMOFS_BUTTON0, 1);
  inputFrame();
  EXPECT_EQ(called("Mouse::Acquire"), 2u);
  EXPECT_EQ(kUIManager.mLeftButton, 0);
  inputFrame();
  EXPECT_EQ(called("Mouse::Acquire"), 4u);
}

TEST_F(InputTest, NothingIsReadWhileTheInputIsNotActive) {
  kInputManager.unacquire();
  EXPECT_EQ(kInputManager.mActive, 0);
  scriptedInput().pushMouse(DIMOFS_X, 9);
  inputFrame();
  EXPECT_NE(kInputManager.mMouseDeltaX, 9);
  EXPECT_EQ(called("Keyboard::GetDeviceState"), 0u);
}

TEST_F(InputTest, TheRightButtonOrbitsWithTheCursorHiddenAndPinnedAndShowsItAgainWhereItWas) {
  steer();
  windowTestControls().setCursorPos(600, 400);
  scriptedInput().pushMouse(DIMOFS_X, 1);
  inputFrame();
  const float startYaw = yaw();
  scriptedInput().pushMouse(DIMOFS_BUTTON1, 1);
  scriptedInput().pushMouse(DIMOFS_X, 20);
  inputFrame();
  EXPECT_NEAR(yaw(), startYaw - 20 * 0.006f, 1e-4f);
  cD3D9CursorState cursor;
  ASSERT_TRUE(d3d9CursorState(mDevice, cursor));
  EXPECT_FALSE(cursor.shown);
  EXPECT_FALSE(windowTestControls().cursorVisible());
  POINT where;
  GetCursorPos(&where);
  EXPECT_EQ(where.x, 600);
  EXPECT_EQ(where.y, 400);
  // The mouse moves on; the cursor is put back every frame.
  windowTestControls().setCursorPos(700, 420);
  scriptedInput().pushMouse(DIMOFS_X, 10);
  inputFrame();
  GetCursorPos(&where);
  EXPECT_EQ(where.x, 600);
  scriptedInput().pushMouse(DIMOFS_BUTTON1, 0);
  inputFrame();
  ASSERT_TRUE(d3d9CursorState(mDevice, cursor));
  EXPECT_TRUE(cursor.shown);
  GetCursorPos(&where);
  EXPECT_EQ(where.x, 600);
  EXPECT_EQ(where.y, 400);
}

TEST_F(InputTest, TheOrbitsCursorComesBackAlsoWhenTheSteeringStopsMeanwhile) {
  steer();
  scriptedInput().pushMouse(DIMOFS_BUTTON1, 1);
  inputFrame();
  ASSERT_TRUE(kInputManager.mCursorHidden);
  kInputManager.mCameraControl = 0;  // a module switch, say
  scriptedInput().pushMouse(DIMOFS_BUTTON1, 0);
  inputFrame();
  EXPECT_FALSE(kInputManager.mCursorHidden);
  cD3D9CursorState cursor;
  ASSERT_TRUE(d3d9CursorState(mDevice, cursor));
  EXPECT_TRUE(cursor.shown);
}

TEST_F(InputTest, TheZoomAndThePitchStayWithinTheirLimits) {
  steer();
  for (int i = 0; i < 20; ++i) {
    scriptedInput().pushMouse(DIMOFS_Z, 120);
    inputFrame();
    uiFrame();
  }
  EXPECT_EQ(kSceneManager.mCamera.mFollowDistance, 7.5f);
  for (int i = 0; i < 40; ++i) {
    scriptedInput().pushMouse(DIMOFS_Z, -120);
    inputFrame();
    uiFrame();
  }
  EXPECT_EQ(kSceneManager.mCamera.mFollowDistance, 60.0f);
  steer();
  scriptedInput().pushMouse(DIMOFS_BUTTON1, 1);
  scriptedInput().pushMouse(DIMOFS_Y, 1000);
  inputFrame();
  EXPECT_NEAR(pitch(), 1.57f, 1e-3f);
  scriptedInput().pushMouse(DIMOFS_Y, -3000);
  inputFrame();
  EXPECT_NEAR(pitch(), -1.57f, 1e-3f);
  kInputManager.mFixedPitch = 1;
  inputFrame();
  EXPECT_NEAR(pitch(), 0.5f, 1e-4f);
}

TEST_F(InputTest, AtThirtyFramesASecondTheSteeringStepsAreTwiceThoseAtSixty) {
  auto edgeTurn = [this](uint32_t fps) {
    kTimer.mFps = fps;
    kSceneManager.mCamera.mOrientation = cQuaternion::fromYawPitch(0.0f, 0.0f);
    kUIManager.mEdgeYawSpeed = kUIManager.mEdgePitchSpeed = 0.0f;
    windowTestControls().setCursorPos(100, 450);  // the client's left edge
    scriptedInput().pushMouse(DIMOFS_X, -1);
    steer();
    inputFrame();
    return yaw();
  };
  auto orbit = [this](uint32_t fps) {
    kTimer.mFps = fps;
    kSceneManager.mCamera.mOrientation = cQuaternion::fromYawPitch(0.0f, 0.0f);
    windowTestControls().setCursorPos(600, 400);
    scriptedInput().pushMouse(DIMOFS_BUTTON1, 1);
    scriptedInput().pushMouse(DIMOFS_X, 10);
    steer();
    inputFrame();
    const float turned = yaw();
    scriptedInput().pushMouse(DIMOFS_BUTTON1, 0);
    inputFrame();
    return turned;
  };
  const float edge60 = edgeTurn(60), edge30 = edgeTurn(30);
  EXPECT_NEAR(edge60, 16 * 0.00006f, 1e-6f);
  EXPECT_NEAR(edge30, 2 * edge60, 1e-6f);
  const float orbit60 = orbit(60), orbit30 = orbit(30);
  EXPECT_NEAR(orbit60, -10 * 0.006f, 1e-5f);
  EXPECT_NEAR(orbit30, 2 * orbit60, 1e-5f);
  kTimer.mFps = 0;  // before the clock has counted a second: the 60-frame step
  EXPECT_NEAR(edgeTurn(0), edge60, 1e-6f);
}

// Within 16 pixels of an edge the turning speed grows with the depth into the band (yaw 0.00006 and pitch
// 0.00003 a pixel at 60 frames a second): the left and bottom edges up, the right and top edges down. The
// camera turns by the speed, which then decays to 0.85 of itself and is capped at 3 from above only.
TEST_F(InputTest, EveryScreenEdgeTurnsTheCameraAndTheSpeedDecaysUnderItsCap) {
  constexpr float kYaw = 0.00006f, kPitch = 0.00003f;
  const struct {
    const char* what;
    int x, y;  // client coordinates of the 1024 x 768 screen
    float yawSpeed, pitchSpeed;
  } cases[] = {
      {"the left edge", 0, 400, 16 * kYaw, 0},
      {"five pixels in from the left", 5, 400, 11 * kYaw, 0},
      {"past the left band", 16, 400, 0, 0},
      {"the right edge", 1023, 400, -16 * kYaw, 0},
      {"the right band's first pixel", 1008, 400, -1 * kYaw, 0},
      {"before the right band", 1007, 400, 0, 0},
      {"the top edge", 500, 0, 0, -16 * kPitch},
      {"the bottom edge", 500, 767, 0, 16 * kPitch},
      {"the bottom band's first pixel", 500, 752, 0, 1 * kPitch},
      {"the bottom-left corner", 0, 767, 16 * kYaw, 16 * kPitch},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kSceneManager.mCamera.mOrientation = cQuaternion::fromYawPitch(0.0f, 0.0f);
    kUIManager.mEdgeYawSpeed = kUIManager.mEdgePitchSpeed = 0.0f;
    windowTestControls().setCursorPos(100 + c.x, 50 + c.y);
    scriptedInput().pushMouse(DIMOFS_X, 1);
    steer();
    inputFrame();
    ASSERT_EQ(kUIManager.mMouseX, static_cast<float>(c.x));
    ASSERT_EQ(kUIManager.mMouseY, static_cast<float>(c.y));
    EXPECT_NEAR(yaw(), c.yawSpeed, 1e-7f);
    EXPECT_NEAR(pitch(), c.pitchSpeed, 1e-7f);
    EXPECT_NEAR(kUIManager.mEdgeYawSpeed, c.yawSpeed * 0.85f, 1e-8f);
    EXPECT_NEAR(kUIManager.mEdgePitchSpeed, c.pitchSpeed * 0.85f, 1e-8f);
  }
  // Away from the edges the speeds only decay; the cap bounds them from above.
  windowTestControls().setCursorPos(600, 400);
  scriptedInput().pushMouse(DIMOFS_X, 1);
  kUIManager.mEdgeYawSpeed = 5.0f;
  kUIManager.mEdgePitchSpeed = -5.0f;
  steer();
  inputFrame();
  EXPECT_EQ(kUIManager.mEdgeYawSpeed, 3.0f);
  EXPECT_FLOAT_EQ(kUIManager.mEdgePitchSpeed, -4.25f);
}

TEST_F(InputTest, TheCameraIsLeftAloneOverAWindowOrWhileTheDimmerShows) {
  steer();
  windowTestControls().setCursorPos(600, 400);
  cWindow* window = topWindow(0, 0, 1024, 768);
  kUIManager.mHoverWindow = window;
  scriptedInput().pushMouse(DIMOFS_BUTTON1, 1);
  scriptedInput().pushMouse(DIMOFS_X, 30);
  inputFrame();
  EXPECT_NEAR(yaw(), 0.0f, 1e-6f);
  EXPECT_FALSE(kInputManager.mCursorHidden);
  window->mMouseTransparent = 1;  // a window the mouse goes through does not stop it
  scriptedInput().pushMouse(DIMOFS_X, 30);
  inputFrame();
  EXPECT_LT(yaw(), 0.0f);
  const float turned = yaw();
  kUIManager.mDimWindow->mVisible = 1;
  scriptedInput().pushMouse(DIMOFS_X, 30);
  inputFrame();
  EXPECT_FLOAT_EQ(yaw(), turned);
}

}  // namespace
