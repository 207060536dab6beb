// The sample data set's zone 0 for the zone benchmarks: the set written once into a temporary working folder
// by the data generator, the OpenGL device, the objects archive and texture packs open, ODE started and the
// zone registry filled, as the engine start leaves them.
#pragma once

#include "bench_folder.h"
#include "core/pack_archive.h"
#include "data_set.h"
#include "game/game.h"
#include "graphics/graphics_hardware.h"
#include "graphics/texture_manager.h"
#include "platform/d3d9/test_control.h"
#include "scene/render/scene_manager.h"
#include "scene/world/physics.h"

class cSampleZone {
 public:
  cSampleZone() {
    buildDataSet(mFolder.path());
    mFolder.enter();
    mDirect3D = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS parameters = d3d9TestPresentParameters(64, 64);
    if (mDirect3D) mDirect3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0x50, &parameters, &mDevice);
    kGraphicsHardware.mDevice = mDevice;
    kGraphicsHardware.mDeviceLost = 0;
    kGame.mPrefs.mTextureDetail = 0;
    kGame.mPrefs.mLightmapDetail = 0;
    kPackArchive.openObjects();
    kTextureManager.start();
    kPhysics.init();
    kGame.registerZones();
  }

  ~cSampleZone() {
    kTextureManager.stop();
    kSceneManager.clear();
    kCameraCollisionWorld.clear();
    kPhysics.shutdown();
    kTextureManager.forgetTextures();
    kPackArchive.clear();
    kGraphicsHardware.mDevice = nullptr;
    if (mDevice) mDevice->Release();
    if (mDirect3D) mDirect3D->Release();
  }

  bool ready() const { return mDevice != nullptr; }

 private:
  cBenchFolder mFolder;
  IDirect3D9* mDirect3D = nullptr;
  IDirect3DDevice9* mDevice = nullptr;
};
