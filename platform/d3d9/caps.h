// The capabilities both backends report: what the layer does, with the GPU's limits.
#pragma once

#include "platform/d3d9/d3d9.h"

namespace d3d9_layer {

void fillLayerCaps(D3DCAPS9& caps, UINT maxTextureSize, UINT maxAnisotropy, UINT maxStreamStride);

}  // namespace d3d9_layer
