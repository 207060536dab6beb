/*
 * Each preparation turns the stored yaw and pitch into an eye position, a view matrix, shader
 * constants, a frustum and world axes. The eye is placed behind the player, passed through the
 * collision correction and lifted off the terrain before the view matrix is made from it. The
 * constants and the frustum need both the projection and the view, so they come after these, and
 * the axes use the final eye position. The orientation carries over between frames: a terrain lift
 * changes the pitch the next preparation starts from.
 */
#include "scene/render/camera.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/graphics_hardware.h"
#include "platform/d3dx/d3dx9math.h"
#include "scene/actors/entity.h"
#include "scene/game_view.h"
#include "scene/graph/model.h"
#include "scene/render/scene_manager.h"
#include "scene/world/physics.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kEyeHeight = 6.0f;
// Compared with a squared distance, so the limit is about 7.07 units.
constexpr float kHideBodyDistanceSq = 50.0f;
constexpr float kTerrainClearance = 3.0f;
// Off the map the lowest camera height is -100 + 3 = -97, so a camera above that is left alone.
constexpr float kOutsideGround = -100.0f;

D3DXMATRIX toD3DX(const cMatrix4& m) {
  D3DXMATRIX out;
  std::memcpy(&out, m.m, sizeof m.m);
  return out;
}

cMatrix4 fromD3DX(const D3DXMATRIX& m) {
  cMatrix4 out;
  std::memcpy(out.m, &m, sizeof out.m);
  return out;
}

// The matrices are made for row vectors; transposing puts one column in each of the four
// registers, so a shader can get each output component from one dot product. Without a device
// nothing is sent.
void setTransposed(UINT start, const D3DXMATRIX& m) {
  IDirect3DDevice9* device = kGraphicsHardware.mDevice;
  if (!device) return;
  D3DXMATRIX transposed;
  D3DXMatrixTranspose(&transposed, &m);
  device->SetVertexShaderConstantF(start, &transposed.m[0][0], 4);
}

// The destructor closes the event, so begin and end stay paired on early returns too.
struct cMarker {
  explicit cMarker(const wchar_t* name) { D3DPERF_BeginEvent(0xFF00FF00, name); }
  ~cMarker() { D3DPERF_EndEvent(); }
};

}  // namespace

void cViewPort::prepareToRender() {
  cMarker marker(L"cViewPort::prepareToRender()");
  // A negative left edge counts as 0 in the width, and its offset goes into the projection
  // instead: x = -100 with right = 400 gives a width of 400 and _41 = -0.5.
  const float width = mRect.right - std::max(mRect.x, 0.0f);
  const float height = mRect.bottom - mRect.y;
  D3DXMATRIX projection;
  D3DXMatrixPerspectiveFovRH(&projection, mFov * kPi / 180.0f, height != 0.0f ? width / height : 1.0f, mNear,
                             mFar);
  projection._41 = mRect.x < 0.0f && mRect.right != 0.0f ? mRect.x / mRect.right * 2.0f : 0.0f;
  projection._42 = mRect.y < 0.0f && mRect.bottom != 0.0f ? mRect.y / mRect.bottom * -2.0f : 0.0f;
  mProjection = fromD3DX(projection);
}

// Only stores the values; the projection changes at the next prepareToRender. The field of view is
// vertical and in degrees.
void cCamera::setViewport(float x, float y, float width, float height, float fov, float nearPlane,
                          float farPlane) {
  mViewport.mRect.set(x, y, width, height);
  mViewport.mFov = fov;
  mViewport.mNear = nearPlane;
  mViewport.mFar = farPlane;
}

// Yaw 0 and pitch 0 look along +x. A positive pitch looks down: 30 degrees gives y = -0.5.
// clearTerrain relies on this sign when it computes a new pitch.
cVector3 cCamera::forwardOf(float yaw, float pitch) {
  const float y = 2.0f * kPi - yaw, p = 2.0f * kPi - pitch;
  return {std::cos(y) * std::cos(p), std::sin(p), std::sin(y) * std::cos(p)};
}

cVector3 keepCameraInFront(const cVector3& answer, const cVector3& camera, const cVector3& target) {
  // An uncorrected position is returned as it is, even when it lies closer than half a unit.
  if (answer.x == camera.x && answer.y == camera.y && answer.z == camera.z) return camera;
  cVector3 direction(camera.x - target.x, camera.y - target.y, camera.z - target.z);
  direction.normalize();
  // Signed distance of the answer from the target along the ray to the camera. With the target at
  // the origin, the camera at (10, 0, 0) and an answer of (0.2, 0, 0) it is 0.2, so the result is
  // (0.5, 0, 0).
  const float along = (answer.x - target.x) * direction.x + (answer.y - target.y) * direction.y +
                      (answer.z - target.z) * direction.z;
  if (along >= 0.5f) return answer;
  return {target.x + direction.x * 0.5f, target.y + direction.y * 0.5f, target.z + direction.z * 0.5f};
}

void cCamera::follow(const cVector3& forward) {
  const cEntity* player = game_view::player();
  if (!player) return;
  const cVector3 target = player->getPosition();
  const float d = mFollowDistance;
  // A free camera keeps its own position but still gets the collision correction and the body
  // hiding below.
  if (!mFreeCamera)
    mCameraPosition = {target.x - forward.x * d, target.y - (forward.y * d - kEyeHeight),
                       target.z - forward.z * d};
  if (!game_view::inGameLoop()) return;
  cMarker marker(L"doing camera correction");
  const cVector3 eye(target.x, target.y + kEyeHeight, target.z);
  const cVector3 wanted = mCameraPosition;
  mCameraPosition = keepCameraInFront(kPhysics.resolveCameraCollision(wanted, eye), wanted, eye);
  cModel* body = player->mBodyModel;
  if (!body) return;
  // Measured from the player's position, not from the eye point 6 units above it. A camera level
  // with that eye point already uses 36 of the 50, so the body disappears within about 3.7 units
  // horizontally.
  const float dx = mCameraPosition.x - target.x, dy = mCameraPosition.y - target.y,
              dz = mCameraPosition.z - target.z;
  const uint8_t hidden = dx * dx + dy * dy + dz * dz < kHideBodyDistanceSq ? 1 : 0;
  // Written on every pass, so the body shows again once the camera moves away. Only direct
  // children follow the flag.
  body->mHidden = hidden;
  for (cModel* child : body->mChildren) child->mHidden = hidden;
}

void cCamera::clearTerrain(const cVector3& lookAt) {
  const cZoneMap* map = kSceneManager.mZoneMap.get();
  if (!game_view::inGameLoop() || !map || !map->isLoaded()) return;
  int column = 0, row = 0;
  float ground = kOutsideGround;
  if (cZoneMap::cellOf(mCameraPosition.x, mCameraPosition.z, column, row)) {
    const size_t cell = static_cast<size_t>(row) * cZoneMap::kSize + column;
    const cEntity* player = game_view::player();
    // A cell that is not walkable does not use its stored height; the player's height stands in
    // for the ground, or the camera's own height when there is no player.
    if (map->mMask[cell] == cZoneMap::kWalkable)
      ground = map->mHeights[cell];
    else
      ground = player ? player->getPosition().y : mCameraPosition.y;
  }
  const float lowest = ground + kTerrainClearance;
  if (mCameraPosition.y >= lowest) return;
  mCameraPosition.y = lowest;
  const float dx = lookAt.x - mCameraPosition.x, dz = lookAt.z - mCameraPosition.z;
  // Takes effect through the orientation in the next frame.
  const cEulerAngles angles = mOrientation.toEulerAngles();
  // The pitch that looks from the lifted position at the old look-at point. Lifted to 13 with the
  // point at height 10 and 3 units away horizontally, it is atan2(3, 3), 45 degrees down.
  mOrientation =
      cQuaternion::fromYawPitch(angles.first, std::atan2(lowest - lookAt.y, std::sqrt(dx * dx + dz * dz)));
}

void cCamera::setConstants() {
  const D3DXMATRIX view = toD3DX(mView);
  const D3DXMATRIX projection = toD3DX(mViewport.mProjection);
  const D3DXMATRIX viewProjection = view * projection;
  setTransposed(0, viewProjection);
  setTransposed(21, projection);
  setTransposed(25, view);
  if (IDirect3DDevice9* device = kGraphicsHardware.mDevice) {
    D3DXMATRIX transposed;
    D3DXMatrixTranspose(&transposed, &viewProjection);
    device->SetTransform(D3DTS_VIEW, &transposed);
    const float eye[4] = {mCameraPosition.x, mCameraPosition.y, mCameraPosition.z, 1.0f};
    device->SetVertexShaderConstantF(14, eye, 1);
  }
  // Takes the untransposed product, because the frustum reads its planes from the columns.
  mFrustum.setFromMatrix(fromD3DX(viewProjection), true);
}

void cCamera::setAxes(const cVector3& forward) {
  mForward = forward;
  mForward.normalize();
  float d = forward.x, f = forward.z;
  const float length = std::sqrt(d * d + f * f);
  if (length > 0.0f) {
    d /= length;
    f /= length;
  }
  // Right is horizontal and up is right x forward: forward (1, 0, 0) gives right (0, 0, 1) and up
  // (0, 1, 0). A forward with no horizontal part leaves both at zero.
  mRight = {-f, 0.0f, d};
  mUp = {mRight.y * mForward.z - mRight.z * mForward.y, mRight.z * mForward.x - mRight.x * mForward.z,
         mRight.x * mForward.y - mRight.y * mForward.x};
  // Evaluating the plane at a point gives its depth in front of the camera: at (10, 0, 0) looking
  // along +x, d is -10 and a point at x = 15 gives 5.
  mViewPlane = {
      mForward.x, mForward.y, mForward.z,
      -(mForward.x * mCameraPosition.x + mForward.y * mCameraPosition.y + mForward.z * mCameraPosition.z)};
}

void (*gCameraMinimapFollow)(float x, float z, float heading) = nullptr;

void cCamera::followOnMiniMap() {
  const cEntity* player = game_view::player();
  if (!gCameraMinimapFollow || !player) return;
  const cModel* root = player->mRootModel;
  const float heading = root ? root->mRotation.toEulerAngles().first : 0.0f;
  gCameraMinimapFollow(player->mPosition.a, player->mPosition.c, heading);
}

void cCamera::prepareToRender(int) {
  cMarker marker(L"cCamera::prepareToRender()");
  const cEulerAngles angles = mOrientation.toEulerAngles();
  mViewport.prepareToRender();
  // Rebuilt from yaw and pitch alone, before clearTerrain may replace it for the next frame.
  mOrientation = cQuaternion::fromYawPitch(angles.first, angles.second);
  const cVector3 forward = forwardOf(angles.first, angles.second);
  follow(forward);
  followOnMiniMap();
  const float d = mFollowDistance;
  const cVector3 lookAt(mCameraPosition.x + forward.x * d, mCameraPosition.y + forward.y * d,
                        mCameraPosition.z + forward.z * d);
  // Must run before the view matrix is built, since it can raise the eye. The look-at point stays
  // put, so a raised eye already tilts this frame's view.
  clearTerrain(lookAt);
  const D3DXVECTOR3 eye(mCameraPosition.x, mCameraPosition.y, mCameraPosition.z);
  const D3DXVECTOR3 at(lookAt.x, lookAt.y, lookAt.z);
  const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
  D3DXMATRIX view;
  D3DXMatrixLookAtRH(&view, &eye, &at, &up);
  mView = fromD3DX(view);
  setConstants();
  setAxes(forward);
}
