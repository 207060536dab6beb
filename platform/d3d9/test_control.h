// Test support of the Direct3D layer: what Direct3DCreate9 makes, and faults to inject into the devices it
// makes. The defaults describe the real GL device; tests change them before the code under test creates its
// Direct3D object and device, and call resetD3D9TestControl afterwards.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/d3d9/d3d9.h"

enum class eD3D9Backend {
  kGl,         // the OpenGL device
  kRecording,  // the recording device of recording_device.h: no GL, every call logged
};

enum class eD3D9Resource {
  kTexture,
  kVertexBuffer,
  kIndexBuffer,
  kSurface,
  kDeclaration,
  kVertexShader,
  kPixelShader
};

// The ordinal-th creation (1-based, counted per kind on each device) fails with the result.
struct cCreateFailure {
  eD3D9Resource kind;
  unsigned ordinal;
  HRESULT result = D3DERR_OUTOFVIDEOMEMORY;
};

// Faults of one device. A device starts with a copy of cD3D9TestControl::deviceFaults and can be changed
// through d3d9DeviceFaults while it runs.
struct cDeviceFaults {
  // Results of the next Presents, in order. D3DERR_DEVICELOST also loses the device.
  std::deque<HRESULT> presentResults;
  // Answers of TestCooperativeLevel while the device is lost, in order; when none are left the answer is
  // D3DERR_DEVICENOTRESET. An answer of D3D_OK ends the loss without a reset.
  std::deque<HRESULT> cooperativeLevels;
  // Resets that fail with D3DERR_DEVICELOST before one succeeds.
  unsigned resetFailures = 0;
  std::vector<cCreateFailure> createFailures;

  void loseOnNextPresent() { presentResults.push_back(D3DERR_DEVICELOST); }
};

struct cD3D9TestControl {
  eD3D9Backend backend = eD3D9Backend::kGl;
  // Adapter descriptions, in order; empty: the one adapter of the GL renderer.
  std::vector<std::string> adapters;
  // Edits the capabilities devices report (for example shader versions or the texture count).
  std::function<void(D3DCAPS9&)> editCaps;
  // Replaces CheckDeviceFormat's answer: true when the format is supported for the usage.
  std::function<bool(DWORD usage, D3DRESOURCETYPE type, D3DFORMAT format)> formatSupported;
  HRESULT displayModeResult = D3D_OK;
  HRESULT createDeviceResult = D3D_OK;
  cDeviceFaults deviceFaults;
};

// Present parameters of a plain test device: X8R8G8B8 back buffer, D24X8 depth, no vsync.
D3DPRESENT_PARAMETERS d3d9TestPresentParameters(UINT width, UINT height, bool windowed = true);

cD3D9TestControl& d3d9TestControl();
void resetD3D9TestControl();

// The fault plan of a device made by this layer, or null for any other object.
cDeviceFaults* d3d9DeviceFaults(IDirect3DDevice9* device);

// Draw calls a device of this layer has sent to its backend (0 for other objects).
uint64_t d3d9DrawCalls(IDirect3DDevice9* device);

// What the last Present of a device without a window showed, A8R8G8B8 top row first: the back buffer, or
// for a full-screen device with a gamma ramp the picture through the ramp. False for other objects.
bool d3d9ShownPicture(IDirect3DDevice9* device, std::vector<uint32_t>& pixels);

// The cursor a device of this layer was given: image (empty before SetCursorProperties), shown, position.
struct cD3D9CursorState {
  UINT width = 0;
  UINT height = 0;
  UINT hotSpotX = 0;
  UINT hotSpotY = 0;
  std::vector<uint32_t> pixels;
  bool shown = false;
  POINT position;
};
bool d3d9CursorState(IDirect3DDevice9* device, cD3D9CursorState& state);
