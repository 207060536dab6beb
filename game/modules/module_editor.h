// The editor module ("editor"), a developer tool reached from the developer bar's EDITOR button: a free
// camera over the loaded scene with field-of-view keys, a recorder and player of camera paths in
// "base\camera.path", a logger of clicked ground points and the WALKSET button that rebuilds the current
// zone's walk and height grids from the scene's walk meshes. It sends nothing to the server.
#pragma once

#include <cstdint>
#include <string>

#include "core/math.h"
#include "game/game_module.h"

class cWindow;

// One record of the camera path file: position and orientation, 28 bytes little-endian, no header.
struct cCameraPose {
  float x = 0, y = 0, z = 0;
  float qx = 0, qy = 0, qz = 0, qw = 1;
  bool operator==(const cCameraPose&) const = default;
};
inline constexpr uint32_t kCameraPoseBytes = 28;

// Appends the pose to the file (made when missing); false when it cannot be written.
bool appendCameraPose(const std::string& path, const cCameraPose& pose);
// The record at *readPos: true with the pose and *readPos past it; false at the end of the file (a trailing
// part of a record counts as the end) or when the file cannot be read.
bool readCameraPose(const std::string& path, long& readPos, cCameraPose& pose);

class cModuleEditor : public cGameModule {
 public:
  cModuleEditor() : cGameModule("editor") {}
  // The WALKSET button on the developer bar, the current zone's grids read again, the free camera on.
  int activate(int argument) override;
  int update(uint32_t timeMs) override;
  // The follow camera back.
  int deactivate(cGameModule* next) override;

  static void onWalksetButton(cWindow* window, intptr_t data);

  // The camera path file's POSIX path ("base\camera.path").
  static std::string cameraPathFile();

  cWindow* mWalksetButton = nullptr;
  // The next record of the camera path to play, and whether a left press has been logged.
  long mCameraPathReadPos = 0;
  int mClickLatch = 0;

 private:
  void recordPath();
  void adjustFieldOfView();
  void fly();
  void logClick();
};

extern cModuleEditor kModuleEditor;
