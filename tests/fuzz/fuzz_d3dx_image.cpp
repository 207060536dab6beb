// The D3DX image readers on arbitrary bytes: information, decoding, every level to ARGB, and the texture
// levels both ways the client makes them (the texture manager's unfiltered file levels and the light set's
// scaled A8R8G8B8 chain).
#include <cstddef>
#include <cstdint>

#include "platform/d3dx/image_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  D3DXIMAGE_INFO info;
  d3dx::readImageInfo(data, size, &info);
  d3dx::cImageFile image;
  if (FAILED(d3dx::readImage(data, size, &image))) return 0;
  for (const auto& level : image.levels)
    d3dx::decodeLevel(image.info.Format, level.bytes.data(), level.pitch, level.width, level.height);
  if (image.info.Width > 512 || image.info.Height > 512) return 0;  // keeps each run short

  d3dx::cTextureRequest unfiltered;
  unfiltered.mipLevels = D3DX_FROM_FILE;
  unfiltered.filter = D3DX_FILTER_NONE;
  unfiltered.mipFilter = D3DX_FILTER_NONE;
  d3dx::cTextureRequest scaled;
  scaled.format = D3DFMT_A8R8G8B8;
  for (const auto& request : {unfiltered, scaled})
    d3dx::buildLevels(image, request, d3dx::chooseLayout(image, request));
  return 0;
}
