// The recording device: the same Direct3D interfaces as the GL device, with resources in memory and no
// drawing, logging every call of the device and its objects with its arguments (all but AddRef and
// Release, whose counts the objects report themselves). Unit tests of the renderer run on it. It keeps
// Direct3D's rules (reference counts, states, Get calls, locks, lost-device faults); Clear fills its render
// targets, so read-back and screenshots see the clear colour.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/d3d9/d3d9.h"

// One call on the device or on one of its objects.
struct cD3DCall {
  std::string name;  // "SetRenderState"; objects' calls are "Texture::LockRect", "VertexBuffer::Lock"
  std::vector<uint64_t> args;  // arguments in order: integers, enum values, pointers, float bits; an
                               // object's call starts with the object
  std::vector<float> floats;   // float blocks: shader constants, matrices, viewports, clear depth
  std::vector<uint8_t> data;   // memory the call read: vertices and indices of UP draws, gamma ramps
  std::wstring text;           // performance marker names
  HRESULT result = D3D_OK;

  std::string describe() const;  // "SetRenderState(7, 1)"
};

inline uint64_t d3dArg(const void* pointer) { return reinterpret_cast<uintptr_t>(pointer); }
inline uint64_t d3dArg(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

class cD3DCallLog {
 public:
  const std::vector<cD3DCall>& calls() const { return mCalls; }
  void clear() { mCalls.clear(); }
  // Calls of that name whose first arguments equal the given ones.
  std::vector<const cD3DCall*> find(std::string_view name, std::initializer_list<uint64_t> args = {}) const;
  size_t count(std::string_view name, std::initializer_list<uint64_t> args = {}) const {
    return find(name, args).size();
  }
  // Names of all calls, one a line, for failure messages.
  std::string dump() const;

  // Decides the result of each call before it runs; a failure result stops the call. Null: every call runs.
  std::function<HRESULT(const cD3DCall&)> resultHook;

  HRESULT add(cD3DCall call);          // the hook's answer, stored with the call
  void setLastResult(HRESULT result);  // the final result of the newest call

 private:
  std::vector<cD3DCall> mCalls;
};

// The log of a device made with the recording backend, or null.
cD3DCallLog* d3d9CallLog(IDirect3DDevice9* device);

// A recording device on its own Direct3D object, for tests that need no Direct3DCreate9; count 1.
IDirect3DDevice9* createRecordingDevice(UINT width = 1024, UINT height = 768);
