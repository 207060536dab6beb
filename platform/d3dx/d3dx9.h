// The subset of D3DX 9 the client uses: math, image files and textures. The shader "assemble from file" entry
// belongs to the Direct3D layer (platform/d3d9/shader_assembler.h).
#pragma once

#include "platform/d3dx/d3dx9math.h"
#include "platform/d3dx/d3dx9tex.h"
