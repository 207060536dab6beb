// A small headless GL device for pixel tests: a 64 x 64 back buffer, drawing helpers and read-back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/d3d9/d3d9.h"

// The UI's pre-transformed vertex (28 bytes).
struct cScreenVertex {
  float x, y, z, rhw;
  D3DCOLOR colour;
  float u, v;
};

// An untransformed vertex with a colour and one coordinate set.
struct cModelVertex {
  float x, y, z;
  D3DCOLOR colour;
  float u, v;
};

class GlDevice : public testing::Test {
 protected:
  static constexpr UINT kSize = 64;

  void SetUp() override;
  void TearDown() override;
  // A device on the same terms, for tests that need another size or mode.
  IDirect3DDevice9* makeDevice(UINT width, UINT height, bool windowed);

  // Pixels of a render-target surface (the back buffer when null), A8R8G8B8, top row first.
  std::vector<uint32_t> readBack(IDirect3DSurface9* target = nullptr);
  static uint32_t at(const std::vector<uint32_t>& pixels, UINT x, UINT y, UINT width = kSize) {
    return pixels[static_cast<size_t>(y) * width + x];
  }
  // A pre-transformed quad (two triangles, clockwise on screen) from memory.
  void quad(float left, float top, float right, float bottom, D3DCOLOR colour, float z = 0.0f,
            float u0 = 0.0f, float v0 = 0.0f, float u1 = 1.0f, float v1 = 1.0f);
  // Texture whose level 0 gets the given bytes (rows of the format's pitch, top row first).
  IDirect3DTexture9* texture(D3DFORMAT format, UINT width, UINT height, const void* bytes, size_t size);
  void drawWithModelDeclaration(const cModelVertex* vertices, UINT triangles);
  // Writes a shader file into the test's folder and returns its client path.
  std::wstring shaderFile(const std::string& name, const std::string& text);
  IDirect3DVertexShader9* vertexShader(const std::string& text);
  IDirect3DPixelShader9* pixelShader(const std::string& text);

  IDirect3D9* mDirect3D = nullptr;
  IDirect3DDevice9* mDevice = nullptr;
  IDirect3DVertexDeclaration9* mScreen = nullptr;
  IDirect3DVertexDeclaration9* mModel = nullptr;
  std::string mFolder;
};

// Channels of an A8R8G8B8 pixel within a tolerance.
testing::AssertionResult near(uint32_t actual, uint32_t expected, int tolerance);
