#include "graphics/graphics_hardware.h"
#include "platform/d3d9/d3d9.h"
#include "ui/ui_manager.h"

void cUIManager::setCursor(IDirect3DSurface9* surface) {
  if (surface == mCurrentCursor) return;
  mCurrentCursor = surface;
  if (surface && kGraphicsHardware.mDevice) kGraphicsHardware.mDevice->SetCursorProperties(0, 0, surface);
}
