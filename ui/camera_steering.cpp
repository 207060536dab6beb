// The third-person camera steering of the input manager: turning at the screen edges, orbiting with the
// right button held (the cursor hidden and pinned meanwhile) and zooming with the wheel, all scaled to the
// frame rate.
#include <algorithm>

#include "core/timer.h"
#include "graphics/graphics_hardware.h"
#include "platform/window/window.h"
#include "scene/render/scene_manager.h"
#include "ui/input_manager.h"
#include "ui/screen_size.h"
#include "ui/ui_manager.h"
#include "ui/windows/window.h"

namespace {

constexpr float kEdge = 16.0f;
constexpr float kEdgeYawRate = 0.00006f;
constexpr float kEdgePitchRate = 0.00003f;
constexpr float kOrbitYawRate = 0.006f;
constexpr float kOrbitPitchRate = 0.005f;
constexpr float kEdgeDecay = 0.85f;
constexpr float kMaxEdgeSpeed = 3.0f;
constexpr float kMaxPitch = 1.57f;
constexpr float kFixedPitch = 0.5f;
constexpr float kZoomStep = 2.0f;
constexpr float kNearest = 7.5f;
constexpr float kFarthest = 60.0f;

// Steps are tuned for 60 frames a second; before the clock has counted a second the rate is taken as that.
float frameScale() { return kTimer.mFps > 0 ? 60.0f / static_cast<float>(kTimer.mFps) : 1.0f; }

}  // namespace

void cInputManager::steerCamera() {
  cUIManager& ui = kUIManager;
  if (!mCameraControl || !ui.mDimWindow || ui.mDimWindow->mVisible) return;
  const float k = frameScale();
  const float x = ui.mMouseX, y = ui.mMouseY;
  const float width = screenWidth(), height = screenHeight();
  if (x < kEdge) ui.mEdgeYawSpeed += (kEdge - x) * kEdgeYawRate * k;
  if (x > width - 17.0f) ui.mEdgeYawSpeed -= (kEdge - (width - 1.0f - x)) * kEdgeYawRate * k;
  if (y < kEdge) ui.mEdgePitchSpeed -= (kEdge - y) * kEdgePitchRate * k;
  if (y > height - 17.0f) ui.mEdgePitchSpeed += (kEdge - (height - 1.0f - y)) * kEdgePitchRate * k;

  if (!ui.mHoverWindow || ui.mHoverWindow->mMouseTransparent) {
    cCamera& camera = kSceneManager.mCamera;
    const cEulerAngles angles = camera.mOrientation.toEulerAngles();
    float yaw = angles.first, pitch = angles.second;
    if (ui.mRightButton) {
      if (!mCursorHidden) {
        GetCursorPos(&mHiddenCursorPos);
        ShowCursor(FALSE);
        if (kGraphicsHardware.mDevice) kGraphicsHardware.mDevice->ShowCursor(FALSE);
        mCursorHidden = true;
      }
      yaw -= static_cast<float>(mMouseDeltaX) * kOrbitYawRate * k;
      pitch += static_cast<float>(mMouseDeltaY) * kOrbitPitchRate * k;
      SetCursorPos(mHiddenCursorPos.x, mHiddenCursorPos.y);
    } else if (mCursorHidden) {
      restoreCursor();
    } else {
      yaw += ui.mEdgeYawSpeed;
      pitch += ui.mEdgePitchSpeed;
    }
    pitch = mFixedPitch ? kFixedPitch : std::clamp(pitch, -kMaxPitch, kMaxPitch);
    camera.mOrientation = cQuaternion::fromYawPitch(yaw, pitch);
  }

  ui.mEdgeYawSpeed = std::min(ui.mEdgeYawSpeed * kEdgeDecay, kMaxEdgeSpeed);
  ui.mEdgePitchSpeed = std::min(ui.mEdgePitchSpeed * kEdgeDecay, kMaxEdgeSpeed);

  float& distance = kSceneManager.mCamera.mFollowDistance;
  if (ui.mWheelUp) distance -= kZoomStep;
  if (ui.mWheelDown) distance += kZoomStep;
  distance = std::clamp(distance, kNearest, kFarthest);
}
