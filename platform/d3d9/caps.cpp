/*
 * Builds one capability record from nothing: the fixed limits come from the layer's own constants
 * in backend.h, and the texture size, anisotropy and stream stride limits are whatever the caller
 * measured.
 */
#include "platform/d3d9/caps.h"

#include "platform/d3d9/backend.h"

namespace d3d9_layer {

void fillLayerCaps(D3DCAPS9& caps, UINT maxTextureSize, UINT maxAnisotropy, UINT maxStreamStride) {
  // Zeroing first makes a capability that is not set below read as absent.
  caps = {};
  caps.DeviceType = D3DDEVTYPE_HAL;
  caps.AdapterOrdinal = 0;
  caps.Caps2 = D3DCAPS2_FULLSCREENGAMMA;
  caps.CursorCaps = D3DCURSORCAPS_COLOR;
  caps.DevCaps = D3DDEVCAPS_PUREDEVICE;
  // Without D3DPTEXTURECAPS_SQUAREONLY, width and height may differ; the POW2 bit still tells the
  // client to keep each a power of two.
  caps.TextureCaps = D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_MIPMAP;
  caps.TextureFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR |
                           D3DPTFILTERCAPS_MINFANISOTROPIC | D3DPTFILTERCAPS_MIPFPOINT |
                           D3DPTFILTERCAPS_MIPFLINEAR | D3DPTFILTERCAPS_MAGFPOINT |
                           D3DPTFILTERCAPS_MAGFLINEAR | D3DPTFILTERCAPS_MAGFANISOTROPIC;
  caps.MaxTextureWidth = maxTextureSize;
  caps.MaxTextureHeight = maxTextureSize;
  caps.MaxAnisotropy = maxAnisotropy;
  caps.ExtentsAdjust = 0.0f;
  caps.MaxTextureBlendStages = kStageCount;
  caps.MaxSimultaneousTextures = kStageCount;
  caps.MaxPrimitiveCount = 0x00FFFFFF;
  caps.MaxVertexIndex = 0x00FFFFFF;
  caps.MaxStreams = kStreamCount;
  caps.MaxStreamStride = maxStreamStride;
  caps.VertexShaderVersion = D3DVS_VERSION(2, 0);
  caps.MaxVertexShaderConst = kVertexConstants;
  caps.PixelShaderVersion = D3DPS_VERSION(2, 0);
}

}  // namespace d3d9_layer
