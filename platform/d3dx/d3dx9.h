// The subset of D3DX 9 the client uses: math, image files and textures, and the shader "assemble from file"
// entry, which the Direct3D layer provides.
#pragma once

#include "platform/d3d9/shader_assembler.h"
#include "platform/d3dx/d3dx9math.h"
#include "platform/d3dx/d3dx9tex.h"
