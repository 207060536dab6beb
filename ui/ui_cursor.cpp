// The hardware cursors: seven 32 x 32 pictures loaded once into scratch surfaces, one of them given to the
// device as its cursor.
#include <string>

#include "core/client_state.h"
#include "core/file.h"
#include "core/platform.h"
#include "core/text.h"
#include "graphics/graphics_hardware.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3dx/d3dx9tex.h"
#include "ui/ui_manager.h"

namespace {

// One table pairs each cursor's field in the manager with its file, and both loading and releasing
// walk it. loadCursors fills the fields through loadCursor, which returns null on failure.
// setCursor hands a surface to the device and remembers it, so asking for the same one again costs
// no device call; releaseCursors drops the surfaces and that memory.
constexpr UINT kCursorSize = 32;

struct cCursorRow {
  IDirect3DSurface9* cUIManager::*member;
  const wchar_t* file;
};

constexpr cCursorRow kCursors[cUIManager::kCursorCount] = {
    {&cUIManager::mCursorAttack, L"ui\\cursor_attack.dds"},
    {&cUIManager::mCursorPoint, L"ui\\cursor_point.dds"},
    {&cUIManager::mCursorInteract, L"ui\\cursor_interact.dds"},
    {&cUIManager::mCursorGrab, L"ui\\cursor_grab.dds"},
    {&cUIManager::mCursorTalk, L"ui\\cursor_talk.dds"},
    {&cUIManager::mCursorFriend, L"ui\\cursor_friend.dds"},
    {&cUIManager::mCursorUseable, L"ui\\cursor_useable.dds"},
};

// The file must exist under the data folder; it fills the surface without filtering.
IDirect3DSurface9* loadCursor(const wchar_t* file) {
  IDirect3DDevice9* device = kGraphicsHardware.mDevice;
  cFile probe;
  // The device is tested first, so without one the file is not looked up; both cases log the same
  // warning.
  if (!device || !probe.exists(file)) {
    cThisPlatform::log(kLogWarning, "Can't load cursor: %s", toNarrow(file).c_str());
    return nullptr;
  }
  IDirect3DSurface9* surface = nullptr;
  if (FAILED(device->CreateOffscreenPlainSurface(kCursorSize, kCursorSize, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH,
                                                 &surface, nullptr))) {
    return nullptr;
  }
  const std::wstring path = kClientState.mBasePath + file;
  if (FAILED(D3DXLoadSurfaceFromFileW(surface, nullptr, nullptr, path.c_str(), nullptr, D3DX_FILTER_NONE, 0,
                                      nullptr))) {
    cThisPlatform::log(kLogWarning, "Can't load cursor: %s", toNarrow(file).c_str());
    // The caller gets only null from here, so this reference must be dropped now or the surface
    // would leak.
    surface->Release();
    return nullptr;
  }
  return surface;
}

}  // namespace

bool cUIManager::loadCursors() {
  bool all = true;
  for (const cCursorRow& row : kCursors) {
    // Loaded before the result is tested, so one failed picture does not stop the later ones.
    this->*row.member = loadCursor(row.file);
    all = all && this->*row.member;
  }
  return all;
}

void cUIManager::releaseCursors() {
  for (const cCursorRow& row : kCursors) {
    if (this->*row.member) (this->*row.member)->Release();
    this->*row.member = nullptr;
  }
  // Otherwise a later surface at the same address would pass for the current one and setCursor
  // would skip it.
  mCurrentCursor = nullptr;
}

void cUIManager::setCursor(IDirect3DSurface9* surface) {
  if (surface == mCurrentCursor) return;
  mCurrentCursor = surface;
  // Null is remembered as current, but the device is not told and keeps its cursor.
  if (surface && kGraphicsHardware.mDevice) kGraphicsHardware.mDevice->SetCursorProperties(0, 0, surface);
}
