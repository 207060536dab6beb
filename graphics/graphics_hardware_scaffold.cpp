// Scaffold: the graphics device is not built yet; nothing is drawn, only the frame counters advance.
#include "graphics/graphics_hardware.h"

#include "core/scaffold_trace.h"

bool cGraphicsHardware::init() { return cScaffoldTrace::call("cGraphicsHardware::init"); }
void cGraphicsHardware::prepare() { cScaffoldTrace::call("cGraphicsHardware::prepare"); }

void cGraphicsHardware::endScene() {
  cScaffoldTrace::call("cGraphicsHardware::endScene");
  mFramesThisSecond += 1;
  mFrameCount += 1;
}

void cGraphicsHardware::release() { cScaffoldTrace::call("cGraphicsHardware::release"); }
