// The capabilities both backends report: what the layer does, with the GPU's limits.
#pragma once

#include "platform/d3d9/d3d9.h"

void fillLayerCaps(D3DCAPS9& caps, UINT maxTextureSize, UINT maxAnisotropy, UINT maxStreamStride);
