// Facts about the texture, render-target and depth formats the layer knows.
#pragma once

#include "platform/d3d9/d3d9.h"

namespace d3d9_layer {

struct cFormatInfo {
  D3DFORMAT format;
  unsigned bytesPerPixel;  // 0 for block-compressed formats
  unsigned blockBytes;     // bytes per 4 x 4 block of the DXT formats, 0 otherwise
  bool renderTarget;       // can be a render target
  bool depth;              // a depth-buffer format
};

// Null for a format the layer does not know.
const cFormatInfo* findFormat(D3DFORMAT format);

// Bytes of one row of pixels (of one row of blocks for DXT) and the number of such rows.
UINT formatPitch(const cFormatInfo& info, UINT width);
UINT formatRows(const cFormatInfo& info, UINT height);
inline UINT formatLevelSize(const cFormatInfo& info, UINT width, UINT height) {
  return formatPitch(info, width) * formatRows(info, height);
}
// Size of a mip level: halved per level, at least 1.
inline UINT mipExtent(UINT extent, UINT level) {
  const UINT value = level < 32 ? extent >> level : 0;
  return value ? value : 1;
}
// Levels of a full chain down to 1 x 1.
UINT fullMipCount(UINT width, UINT height);

}  // namespace d3d9_layer
