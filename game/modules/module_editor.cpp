// The editor module: the free camera with its path recorder and player, the field-of-view keys, the click
// logger and the walk-grid tool.
#include "game/modules/module_editor.h"

#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <cmath>

#include "core/little_endian.h"
#include "core/platform.h"
#include "core/timer.h"
#include "game/modules/module_startup.h"
#include "graphics/font_manager.h"
#include "platform/dinput/dinput.h"
#include "platform/files/client_path.h"
#include "platform/files/file_io.h"
#include "scene/render/scene_manager.h"
#include "scene/world/physics.h"
#include "scene/world/zone_map.h"
#include "ui/input_manager.h"
#include "ui/screen_size.h"
#include "ui/ui_manager.h"
#include "ui/windows/window.h"

namespace {

constexpr uint32_t kGreen = 0xFF00FF00;
// mTimeOfDay counts minutes, and update() keeps it from 0 up to but not including this value.
constexpr float kMinutesPerDay = 1440.0f;

// DirectInput sets the high bit of a key's byte while the key is down. This is true on every
// update of a long press, so the actions tied to it repeat each frame.
bool held(int key) { return (kInputManager.mKeys[key] & 0x80) != 0; }

// Closes the descriptor when it goes.
struct cFile {
  // Takes ownership of the descriptor. A negative one from a failed open is accepted, so callers
  // test handle after construction.
  explicit cFile(int fd) : handle(fd) {}
  ~cFile() {
    if (handle >= 0) close(handle);
  }
  // A copy would close the same descriptor twice.
  cFile(const cFile&) = delete;
  cFile& operator=(const cFile&) = delete;
  int handle;
};

// Distance moved per update, not per second, so flying speed follows the frame rate. The first
// match wins: Shift with Space gives 5.6, not 0.5.
float speedOfModifiers() {
  if (kInputManager.shiftHeld()) return 5.6f;
  if (kInputManager.controlHeld()) return 1.6f;
  if (held(DIK_SPACE)) return 0.5f;
  return 0.1f;
}

}  // namespace

// The record is assembled first and goes out in a single write on an O_APPEND descriptor. A short
// write also returns false. The order of the seven values must match readCameraPose.
bool appendCameraPose(const std::string& path, const cCameraPose& pose) {
  uint8_t record[kCameraPoseBytes];
  const float values[7] = {pose.x, pose.y, pose.z, pose.qx, pose.qy, pose.qz, pose.qw};
  for (int i = 0; i < 7; ++i) writeU32(record + 4 * i, std::bit_cast<uint32_t>(values[i]));
  cFile file(openRegularFile(path, O_WRONLY | O_CREAT | O_APPEND));
  if (file.handle < 0) return false;
  return write(file.handle, record, sizeof record) == static_cast<ssize_t>(sizeof record);
}

// On failure both readPos and pose keep their old values. Successive calls from 0 leave readPos at
// 28, then 56. A negative position is refused before the cast to unsigned, which would turn it
// into a huge offset.
bool readCameraPose(const std::string& path, long& readPos, cCameraPose& pose) {
  if (readPos < 0) return false;
  cFile file(openRegularFile(path, O_RDONLY));
  if (file.handle < 0) return false;
  uint8_t record[kCameraPoseBytes];
  if (readFileAt(file.handle, static_cast<uint64_t>(readPos), record, sizeof record) != sizeof record)
    return false;
  float values[7];
  for (int i = 0; i < 7; ++i) values[i] = readF32(record + 4 * i);
  pose = {values[0], values[1], values[2], values[3], values[4], values[5], values[6]};
  readPos += kCameraPoseBytes;
  return true;
}

std::string cModuleEditor::cameraPathFile() { return resolvePath(L"base\\camera.path"); }

int cModuleEditor::activate(int) {
  // One button however often the editor is entered: it stands where the hidden EDITOR button stood.
  if (!mWalksetButton && kModuleStartup.mDeveloperBar) {
    // Without a developer bar no button is made, and the next activation tries again.
    mWalksetButton = new cWindow;
    mWalksetButton->setRect(2, 20, 60, 20, true);
    mWalksetButton->mColor = 0x7FFFEFFF;
    mWalksetButton->mTextColor = 0xFFFF0000;
    mWalksetButton->setFont(kFontManager.mVerdana10);
    mWalksetButton->setText(L"WALKSET");
    mWalksetButton->mOnClick = onWalksetButton;
    kModuleStartup.mDeveloperBar->addChild(mWalksetButton);
  }
  if (mWalksetButton) mWalksetButton->show(true, false);
  if (cZoneMap* map = kSceneManager.mZoneMap.get()) map->load();
  // The camera is the editor's to fly: the follow camera would take it back every frame.
  kSceneManager.mCamera.mFreeCamera = 1;
  return 0;
}

int cModuleEditor::deactivate(cGameModule*) {
  kSceneManager.mCamera.mFreeCamera = 0;
  return 0;
}

void cModuleEditor::onWalksetButton(cWindow* window, intptr_t) {
  if (!window) return;
  // The time spans hiding the button, the rebuild and showing it again. It is logged even when no
  // loaded map was there to rebuild.
  const uint32_t start = kTimer.getTime();
  window->show(false, false);
  if (cZoneMap* map = kSceneManager.mZoneMap.get(); map && map->isLoaded()) map->generate();
  window->show(true, false);
  cThisPlatform::log(kGreen, "harita işlendi, süre:%d ms", static_cast<int>(kTimer.getTime() - start));
}

int cModuleEditor::update(uint32_t) {
  // Playback sets the camera before fly() runs, so movement keys held during playback are added on
  // top of the recorded pose.
  recordPath();
  adjustFieldOfView();
  fly();
  float& minutes = kSceneManager.mTimeOfDay;
  // The clock is reset rather than carried over: 1445 becomes 0 and -5 becomes 1439.
  if (minutes >= kMinutesPerDay) minutes = 0.0f;
  if (minutes < 0.0f) minutes = kMinutesPerDay - 1.0f;
  logClick();
  return 0;
}

void cModuleEditor::recordPath() {
  cCamera& camera = kSceneManager.mCamera;
  const std::string path = cameraPathFile();
  if (held(DIK_F7)) {
    // Opening with O_TRUNC does the emptying, and the descriptor closes at the end of this block,
    // before any pose is appended below.
    cFile emptied(openRegularFile(path, O_WRONLY | O_CREAT | O_TRUNC));
  }
  if (held(DIK_F8)) mCameraPathReadPos = 0;
  // One pose is appended per update while the key is held, so the spacing of the path follows the
  // frame rate.
  if (held(DIK_F5) || held(DIK_RCONTROL)) {
    const cVector3& p = camera.mCameraPosition;
    const cQuaternion& q = camera.mOrientation;
    if (!appendCameraPose(path, {p.x, p.y, p.z, q.x, q.y, q.z, q.w}))
      cThisPlatform::log(kLogWarning, "Can't write the camera path.");
  }
  if (held(DIK_F6)) {
    cCameraPose pose;
    // F6 plays one record per update. At the end the camera stays put for that update and the
    // position returns to 0, so holding the key loops the path.
    if (!readCameraPose(path, mCameraPathReadPos, pose)) {
      mCameraPathReadPos = 0;
    } else {
      camera.mCameraPosition = {pose.x, pose.y, pose.z};
      camera.mOrientation = cQuaternion(pose.qx, pose.qy, pose.qz, pose.qw);
    }
  }
}

void cModuleEditor::adjustFieldOfView() {
  if (!held(DIK_HOME) && !held(DIK_END)) return;
  cCamera& camera = kSceneManager.mCamera;
  const float step = held(DIK_Z) ? 1.0f : 0.5f;
  // Each held key makes its own change, so with both down the viewport is set twice, the wider
  // step first.
  for (const bool wider : {true, false}) {
    if (!held(wider ? DIK_HOME : DIK_END)) continue;
    const float fov = camera.mViewport.mFov + (wider ? step : -step);
    camera.setViewport(0, 0, screenWidth(), screenHeight(), fov, 3.0f, 3000.0f);
    cThisPlatform::log(kLogWarning, "FOV: %f", static_cast<double>(fov));
  }
}

void cModuleEditor::fly() {
  cCamera& camera = kSceneManager.mCamera;
  const float speed = speedOfModifiers();
  cVector3& p = camera.mCameraPosition;
  const cVector3& f = camera.mForward;
  const cVector3& r = camera.mRight;
  // The moves add up without normalising, so forward plus sideways covers more ground than either
  // alone, and opposite keys cancel out.
  if (held(DIK_UP) || held(DIK_W)) p = {p.x + f.x * speed, p.y + f.y * speed, p.z + f.z * speed};
  if (held(DIK_DOWN) || held(DIK_S)) p = {p.x - f.x * speed, p.y - f.y * speed, p.z - f.z * speed};
  // Sideways movement leaves the height unchanged, while forward and backward follow the full view
  // direction.
  if (held(DIK_RIGHT) || held(DIK_D)) p = {p.x + r.x * speed, p.y, p.z + r.z * speed};
  if (held(DIK_LEFT) || held(DIK_A)) p = {p.x - r.x * speed, p.y, p.z - r.z * speed};
}

void cModuleEditor::logClick() {
  if (!kUIManager.mLeftButton) {
    mClickLatch = 0;
    return;
  }
  if (mClickLatch) return;
  // Latched before the hover test, so a press that begins over a window is used up and logs
  // nothing if the mouse then slides off it.
  mClickLatch = 1;
  cVector3 away, origin;
  // The horizontal coordinate is mirrored for the ray: on a screen 1024 wide, a mouse at 100 is
  // passed as 924.
  kSceneManager.screenToWorldRay(screenWidth() - kUIManager.mMouseX, kUIManager.mMouseY, away, origin);
  // castRay takes no ray of its own, so the ray has to be set first.
  kPhysics.setRay(origin, away);
  cVector3 contact, normal;
  if (kUIManager.mHoverWindow || !kPhysics.castRay(contact, normal)) return;
  cThisPlatform::log(kGreen, "Clicked At: (%f, %f, %f)", static_cast<double>(contact.x),
                     static_cast<double>(contact.y), static_cast<double>(contact.z));
}
