// The start-up's DirectX check: the Direct3D layer can start when an OpenGL 4.5 core context with the
// extensions it needs can be made (headless through EGL when there is no display).
#pragma once

#include <string>

#include "platform/d3d9/d3d9.h"

bool d3d9LayerCanStart();
// The renderer's name ("llvmpipe (LLVM 15.0.6, 256 bits)"), empty when the layer cannot start.
std::string d3d9RendererName();
// The capabilities a device of the GL backend reports, read without making one; false when the layer cannot
// start.
bool d3d9ProbeCaps(D3DCAPS9& caps);
