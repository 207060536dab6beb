/*
 * Gives each test a fresh Direct3D 9 device whose drawing lands in OpenGL, with helpers to draw,
 * build textures and shaders, and read pixels back. SetUp creates the device, two vertex layouts
 * and a folder for the test; the helpers use these, and TearDown checks for GL errors and leaked
 * references. Helpers report failures through gtest, and the objects they return belong to the
 * test, which must release them before TearDown.
 */
#include "tests/platform/d3d9/gl_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/d3d9/gl_api.h"
#include "platform/d3d9/shader_assembler.h"
#include "platform/d3d9/test_control.h"

namespace {

// Offsets must match cScreenVertex: four position floats take bytes 0 to 15, the colour 16 to 19
// and the texture coordinates 20 to 27. POSITIONT marks positions as already transformed, so they
// are given in pixels.
const D3DVERTEXELEMENT9 kScreenDeclaration[] = {
    {0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITIONT, 0},
    {0, 16, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
    {0, 20, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    D3DDECL_END(),
};

const D3DVERTEXELEMENT9 kModelDeclaration[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
    {0, 16, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    D3DDECL_END(),
};

}  // namespace

// Compares byte by byte, so a carry can't hide a wrong channel: 0x00000100 and 0x000000FF differ
// by 1 as numbers, yet their low bytes differ by 255 and fail. With tolerance 2, 0x80 against 0x82
// passes and 0x83 doesn't.
testing::AssertionResult near(uint32_t actual, uint32_t expected, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = static_cast<int>((actual >> shift) & 0xFF);
    const int b = static_cast<int>((expected >> shift) & 0xFF);
    if (std::abs(a - b) > tolerance) {
      char text[64];
      std::snprintf(text, sizeof text, "0x%08X, expected 0x%08X", actual, expected);
      return testing::AssertionFailure() << text;
    }
  }
  return testing::AssertionSuccess();
}

// EXPECT is used because gtest's ASSERT macros can't return from a function with a result. The
// caller must check for null.
IDirect3DDevice9* GlDevice::makeDevice(UINT width, UINT height, bool windowed) {
  D3DPRESENT_PARAMETERS parameters = d3d9TestPresentParameters(width, height, windowed);
  IDirect3DDevice9* device = nullptr;
  EXPECT_EQ(mDirect3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0x50, &parameters, &device), D3D_OK);
  return device;
}

void GlDevice::SetUp() {
  mDirect3D = Direct3DCreate9(D3D_SDK_VERSION);
  ASSERT_NE(mDirect3D, nullptr);
  mDevice = makeDevice(kSize, kSize, true);
  ASSERT_NE(mDevice, nullptr);
  ASSERT_EQ(mDevice->CreateVertexDeclaration(kScreenDeclaration, &mScreen), D3D_OK);
  ASSERT_EQ(mDevice->CreateVertexDeclaration(kModelDeclaration, &mModel), D3D_OK);
  ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
  // Without culling, a test's triangles are drawn whichever way they wind.
  mDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  // The suite and test names keep tests from overwriting each other's shader files.
  mFolder =
      std::string(ZENTHARA_BINARY_DIR) + "/test_d3d9_gl/" + info->test_suite_name() + "." + info->name();
  std::filesystem::create_directories(mFolder);
}

void GlDevice::TearDown() {
  // Whatever the test did, the layer gave GL nothing it refused. A marker makes the device's context current.
  if (mDevice) {
    D3DPERF_BeginEvent(0, L"check");
    D3DPERF_EndEvent();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
  // SetUp may have stopped at a failed ASSERT, so each pointer is checked before use.
  if (mScreen) mScreen->Release();
  if (mModel) mModel->Release();
  if (mDevice) {
    // Bound objects can hold references, so everything is unbound before the device's count is
    // checked. An object the test forgot to release shows up as a count above 0.
    for (DWORD stage = 0; stage < 8; ++stage) mDevice->SetTexture(stage, nullptr);
    mDevice->SetVertexDeclaration(nullptr);
    mDevice->SetVertexShader(nullptr);
    mDevice->SetPixelShader(nullptr);
    mDevice->SetStreamSource(0, nullptr, 0, 0);
    mDevice->SetIndices(nullptr);
    EXPECT_EQ(mDevice->Release(), 0u) << "objects still hold the device";
  }
  if (mDirect3D) mDirect3D->Release();
  resetD3D9TestControl();
}

// Returns rows top to bottom without padding, so pixel (x, y) is at y * Width + x. The surface
// must have a four-byte format. Null reads render target 0.
std::vector<uint32_t> GlDevice::readBack(IDirect3DSurface9* target) {
  IDirect3DSurface9* source = target;
  if (!source) {
    EXPECT_EQ(mDevice->GetRenderTarget(0, &source), D3D_OK);
  }
  D3DSURFACE_DESC desc;
  EXPECT_EQ(source->GetDesc(&desc), D3D_OK);
  IDirect3DSurface9* copy = nullptr;
  // GetRenderTargetData needs a system memory surface of the same size and format as its source.
  EXPECT_EQ(mDevice->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM,
                                                 &copy, nullptr),
            D3D_OK);
  EXPECT_EQ(mDevice->GetRenderTargetData(source, copy), D3D_OK);
  std::vector<uint32_t> pixels(static_cast<size_t>(desc.Width) * desc.Height);
  D3DLOCKED_RECT locked;
  EXPECT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  // Pitch may be larger than Width * 4, so rows are copied singly.
  for (UINT y = 0; y < desc.Height; ++y) {
    std::memcpy(&pixels[static_cast<size_t>(y) * desc.Width],
                static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, desc.Width * 4);
  }
  copy->UnlockRect();
  copy->Release();
  // GetRenderTarget added a reference, which is dropped here; a surface passed in stays the
  // caller's.
  if (!target) source->Release();
  return pixels;
}

void GlDevice::quad(float left, float top, float right, float bottom, D3DCOLOR colour, float z, float u0,
                    float v0, float u1, float v1) {
  // Strip order: the first three corners form one triangle, the last three the other.
  const cScreenVertex corners[4] = {{left, top, z, 1.0f, colour, u0, v0},
                                    {right, top, z, 1.0f, colour, u1, v0},
                                    {left, bottom, z, 1.0f, colour, u0, v1},
                                    {right, bottom, z, 1.0f, colour, u1, v1}};
  ASSERT_EQ(mDevice->SetVertexDeclaration(mScreen), D3D_OK);
  ASSERT_EQ(mDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, corners, sizeof(cScreenVertex)), D3D_OK);
}

// The bytes go in with one copy, so they must already follow the locked level's row pitch and
// block layout, and size must fit that level.
IDirect3DTexture9* GlDevice::texture(D3DFORMAT format, UINT width, UINT height, const void* bytes,
                                     size_t size) {
  IDirect3DTexture9* made = nullptr;
  EXPECT_EQ(mDevice->CreateTexture(width, height, 1, 0, format, D3DPOOL_MANAGED, &made, nullptr), D3D_OK);
  if (!made) return nullptr;
  D3DLOCKED_RECT locked;
  EXPECT_EQ(made->LockRect(0, &locked, nullptr, 0), D3D_OK);
  std::memcpy(locked.pBits, bytes, size);
  EXPECT_EQ(made->UnlockRect(0), D3D_OK);
  return made;
}

// Reads triangles * 3 vertices, so 2 triangles need 6. Shaders and other state stay as the test
// set them.
void GlDevice::drawWithModelDeclaration(const cModelVertex* vertices, UINT triangles) {
  ASSERT_EQ(mDevice->SetVertexDeclaration(mModel), D3D_OK);
  ASSERT_EQ(mDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, triangles, vertices, sizeof(cModelVertex)), D3D_OK);
}

std::wstring GlDevice::shaderFile(const std::string& name, const std::string& text) {
  const std::string path = mFolder + "/" + name;
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // assembler opens the file.
  std::ofstream(path) << text;
  return std::wstring(path.begin(), path.end());
}

// Goes through a real file to exercise the file-based assembler call. A later call reuses the same
// name, which is fine as the code is already assembled. Returns null if there is no code.
IDirect3DVertexShader9* GlDevice::vertexShader(const std::string& text) {
  ID3DXBuffer* code = nullptr;
  ID3DXBuffer* errors = nullptr;
  const HRESULT hr =
      D3DXAssembleShaderFromFileW(shaderFile("test.vsh", text).c_str(), nullptr, nullptr, 0, &code, &errors);
  EXPECT_EQ(hr, D3D_OK) << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "");
  if (errors) errors->Release();
  if (!code) return nullptr;
  IDirect3DVertexShader9* shader = nullptr;
  EXPECT_EQ(mDevice->CreateVertexShader(static_cast<const DWORD*>(code->GetBufferPointer()), &shader),
            D3D_OK);
  code->Release();
  return shader;
}

IDirect3DPixelShader9* GlDevice::pixelShader(const std::string& text) {
  ID3DXBuffer* code = nullptr;
  ID3DXBuffer* errors = nullptr;
  const HRESULT hr =
      D3DXAssembleShaderFromFileW(shaderFile("test.psh", text).c_str(), nullptr, nullptr, 0, &code, &errors);
  // The assembler's message is added to the test failure, so the buffer is released only
  // afterwards.
  EXPECT_EQ(hr, D3D_OK) << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "");
  if (errors) errors->Release();
  if (!code) return nullptr;
  IDirect3DPixelShader9* shader = nullptr;
  EXPECT_EQ(mDevice->CreatePixelShader(static_cast<const DWORD*>(code->GetBufferPointer()), &shader), D3D_OK);
  code->Release();
  return shader;
}
