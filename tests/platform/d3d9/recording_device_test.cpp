// The Direct3D rules of the layer, on the recording device: reference counts, states, loss and reset, the
// fault plan and the call log.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/objects.h"
#include "platform/d3d9/recording_device.h"
#include "platform/d3d9/test_control.h"

namespace {

// Drives the recording device through the public Direct3D calls and checks the result codes, the
// state read back through the getters, and the call log. The fixture's SetUp only picks the
// backend, so a test can edit the shared test controls (adapters, caps, fault plan) before it
// calls makeDevice. Those controls are global and are reset after each fixture test. TearDown
// releases the device and expects a count of zero, so a test has to release the objects it
// created. The vertex struct and kScreenDeclaration describe the same 28 bytes and have to change
// together.
struct cScreenVertex {
  float x, y, z, rhw;
  D3DCOLOR colour;
  float u, v;
};

// The offsets follow cScreenVertex: four floats fill bytes 0 to 15, the colour 16 to 19 and the
// two coordinates 20 to 27.
const D3DVERTEXELEMENT9 kScreenDeclaration[] = {
    {0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITIONT, 0},
    {0, 16, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
    {0, 20, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    D3DDECL_END(),
};

// The viewport and read-back tests count on the default of 64 x 64; the reset test passes another
// size to see the change.
D3DPRESENT_PARAMETERS presentParameters(UINT width = 64, UINT height = 64) {
  return d3d9TestPresentParameters(width, height);
}

// One recording device made through Direct3DCreate9, as the client makes its device.
class RecordingDevice : public testing::Test {
 protected:
  void SetUp() override { d3d9TestControl().backend = eD3D9Backend::kRecording; }
  // The device goes before the Direct3D object that made it. A test that releases the device
  // itself sets mDevice to null, so that it is not released twice.
  void TearDown() override {
    if (mDevice) {
      EXPECT_EQ(mDevice->Release(), 0u) << "objects still hold the device";
    }
    if (mDirect3D) mDirect3D->Release();
    resetD3D9TestControl();
  }
  // Called after the controls that shape the device are set. An ASSERT that fails here ends this
  // helper, not the calling test.
  void makeDevice() {
    mDirect3D = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(mDirect3D, nullptr);
    D3DPRESENT_PARAMETERS parameters = presentParameters();
    ASSERT_EQ(mDirect3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0x50, &parameters, &mDevice), D3D_OK);
    mLog = d3d9CallLog(mDevice);
    ASSERT_NE(mLog, nullptr);
  }
  // A 16 x 16 texture with one level. The reference returned is the test's to release; a failed
  // creation is reported by the EXPECT.
  IDirect3DTexture9* texture(D3DPOOL pool = D3DPOOL_MANAGED, DWORD usage = 0,
                             D3DFORMAT format = D3DFMT_A8R8G8B8) {
    IDirect3DTexture9* made = nullptr;
    EXPECT_EQ(mDevice->CreateTexture(16, 16, 1, usage, format, pool, &made, nullptr), D3D_OK);
    return made;
  }
  // length is in bytes, and the reference returned is the test's to release.
  IDirect3DVertexBuffer9* vertexBuffer(UINT length, D3DPOOL pool = D3DPOOL_MANAGED, DWORD usage = 0) {
    IDirect3DVertexBuffer9* made = nullptr;
    EXPECT_EQ(mDevice->CreateVertexBuffer(length, usage, 0, pool, &made, nullptr), D3D_OK);
    return made;
  }
  IDirect3DVertexDeclaration9* screenDeclaration() {
    IDirect3DVertexDeclaration9* made = nullptr;
    EXPECT_EQ(mDevice->CreateVertexDeclaration(kScreenDeclaration, &made), D3D_OK);
    return made;
  }

  IDirect3D9* mDirect3D = nullptr;
  IDirect3DDevice9* mDevice = nullptr;
  // Looked up from the device, not counted: the tests do not release it.
  cD3DCallLog* mLog = nullptr;
};

// Uses no fixture, as no device is needed. The final count of zero shows that the refused call
// left no reference behind.
TEST(Direct3D, RefusesOtherSdkVersions) {
  EXPECT_EQ(Direct3DCreate9(31), nullptr);
  IDirect3D9* direct3d = Direct3DCreate9(D3D_SDK_VERSION);
  ASSERT_NE(direct3d, nullptr);
  EXPECT_EQ(direct3d->Release(), 0u);
}

TEST_F(RecordingDevice, AdapterListCapsAndFormatsFollowTheTestControls) {
  // A reference to the global controls, so the assignments below act at once. The adapters and
  // caps are set before makeDevice, while the format override further down is set with the device
  // already running.
  cD3D9TestControl& control = d3d9TestControl();
  control.adapters = {"Adapter A", "NVIDIA NVPerfHUD", "Adapter C"};
  control.editCaps = [](D3DCAPS9& caps) {
    caps.VertexShaderVersion = D3DVS_VERSION(1, 0);
    caps.MaxSimultaneousTextures = 1;
  };
  makeDevice();
  ASSERT_EQ(mDirect3D->GetAdapterCount(), 3u);
  D3DADAPTER_IDENTIFIER9 identifier;
  ASSERT_EQ(mDirect3D->GetAdapterIdentifier(1, 0, &identifier), D3D_OK);
  EXPECT_STREQ(identifier.Description, "NVIDIA NVPerfHUD");
  // Index 3 is one past the last of the three adapters.
  EXPECT_EQ(mDirect3D->GetAdapterIdentifier(3, 0, &identifier), D3DERR_INVALIDCALL);
  // A device made on the performance-analysis adapter with the reference type says so, and its log opens
  // with the creation.
  D3DPRESENT_PARAMETERS parameters = presentParameters();
  IDirect3DDevice9* reference = nullptr;
  ASSERT_EQ(mDirect3D->CreateDevice(1, D3DDEVTYPE_REF, nullptr, 0x50, &parameters, &reference), D3D_OK);
  D3DCAPS9 referenceCaps;
  reference->GetDeviceCaps(&referenceCaps);
  EXPECT_EQ(referenceCaps.DeviceType, D3DDEVTYPE_REF);
  EXPECT_EQ(referenceCaps.AdapterOrdinal, 1u);
  // The arguments are logged in call order: adapter, device type, the null window as 0, then the
  // behaviour flags.
  EXPECT_EQ(d3d9CallLog(reference)->count("IDirect3D9::CreateDevice", {1, D3DDEVTYPE_REF, 0, 0x50}), 1u);
  EXPECT_EQ(reference->Release(), 0u);

  D3DCAPS9 caps;
  ASSERT_EQ(mDevice->GetDeviceCaps(&caps), D3D_OK);
  // The version macro puts the shader kind in the high word, so the mask leaves major and minor:
  // 1.0 is 0x0100.
  EXPECT_EQ(caps.VertexShaderVersion & 0xFFFF, 0x0100u);
  EXPECT_EQ(caps.MaxSimultaneousTextures, 1u);
  EXPECT_EQ(caps.PixelShaderVersion & 0xFFFF, 0x0200u) << "fields the edit leaves keep the layer's values";
  // The Direct3D object answers the same before any device exists.
  D3DCAPS9 before;
  ASSERT_EQ(mDirect3D->GetDeviceCaps(2, D3DDEVTYPE_HAL, &before), D3D_OK);
  EXPECT_EQ(before.VertexShaderVersion, caps.VertexShaderVersion);
  EXPECT_EQ(before.MaxTextureWidth, caps.MaxTextureWidth);
  // The ordinal is that of the adapter asked about, not of the one the device was made on.
  EXPECT_EQ(before.AdapterOrdinal, 2u);
  EXPECT_EQ(mDirect3D->GetDeviceCaps(3, D3DDEVTYPE_HAL, &before), D3DERR_INVALIDCALL);
  EXPECT_EQ(mDirect3D->GetDeviceCaps(0, D3DDEVTYPE_HAL, nullptr), D3DERR_INVALIDCALL);

  // The default answers, then the override (the glow targets' check).
  EXPECT_EQ(mDirect3D->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_RENDERTARGET,
                                         D3DRTYPE_TEXTURE, D3DFMT_X8R8G8B8),
            D3D_OK);
  // DXT1 is block-compressed and cannot be a render target; the next check shows a compressed
  // format accepted as a plain texture.
  EXPECT_EQ(mDirect3D->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_RENDERTARGET,
                                         D3DRTYPE_TEXTURE, D3DFMT_DXT1),
            D3DERR_NOTAVAILABLE);
  EXPECT_EQ(
      mDirect3D->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_DXT5),
      D3D_OK);
  // The override looks at the usage alone and turns down render targets, so the question answered
  // with D3D_OK above now gets D3DERR_NOTAVAILABLE.
  control.formatSupported = [](DWORD usage, D3DRESOURCETYPE, D3DFORMAT) {
    return !(usage & D3DUSAGE_RENDERTARGET);
  };
  EXPECT_EQ(mDirect3D->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_RENDERTARGET,
                                         D3DRTYPE_TEXTURE, D3DFMT_X8R8G8B8),
            D3DERR_NOTAVAILABLE);
}

TEST_F(RecordingDevice, DisplayModeAndDeviceCreationFailuresAreInjected) {
  // Made by hand, since makeDevice asserts success. mDevice stays null, and TearDown releases only
  // the Direct3D object.
  mDirect3D = Direct3DCreate9(D3D_SDK_VERSION);
  D3DDISPLAYMODE mode;
  ASSERT_EQ(mDirect3D->GetAdapterDisplayMode(0, &mode), D3D_OK);
  EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);
  // The injected result works on a Direct3D object that already exists: the same call succeeded
  // just before.
  d3d9TestControl().displayModeResult = D3DERR_NOTAVAILABLE;
  EXPECT_EQ(mDirect3D->GetAdapterDisplayMode(0, &mode), D3DERR_NOTAVAILABLE);
  d3d9TestControl().createDeviceResult = D3DERR_NOTAVAILABLE;
  D3DPRESENT_PARAMETERS parameters = presentParameters();
  IDirect3DDevice9* device = nullptr;
  EXPECT_EQ(mDirect3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0x50, &parameters, &device),
            D3DERR_NOTAVAILABLE);
  EXPECT_EQ(device, nullptr);
}

TEST_F(RecordingDevice, ObjectsHoldTheirDeviceAndSurfacesShareTheirTexturesCount) {
  makeDevice();
  mDevice->AddRef();
  // Release returns the count left, so an AddRef and Release pair reads the count without changing
  // it. The comparisons below are against this base.
  const ULONG alone = mDevice->Release();
  IDirect3DTexture9* made = texture();
  mDevice->AddRef();
  EXPECT_EQ(mDevice->Release(), alone + 1) << "a texture holds its device";

  IDirect3DSurface9* surface = nullptr;
  ASSERT_EQ(made->GetSurfaceLevel(0, &surface), D3D_OK);
  // The texture's own reference is 1, GetSurfaceLevel made it 2 and this AddRef makes it 3. The
  // surface has no count of its own, so its last Release here leaves the 1 that belongs to made.
  EXPECT_EQ(surface->AddRef(), 3u);
  EXPECT_EQ(surface->Release(), 2u);
  EXPECT_EQ(surface->Release(), 1u);

  IDirect3DDevice9* owner = nullptr;
  ASSERT_EQ(made->GetDevice(&owner), D3D_OK);
  EXPECT_EQ(owner, mDevice);
  // GetDevice added a reference, which has to go back or the device's count would not return to
  // its base.
  owner->Release();
  EXPECT_EQ(made->Release(), 0u);
  mDevice->AddRef();
  EXPECT_EQ(mDevice->Release(), alone);
}

TEST_F(RecordingDevice, ObjectsOutliveTheClientsReleaseOfTheDevice) {
  makeDevice();
  IDirect3DTexture9* atlas = texture();  // the font atlas is released after the device at shutdown
  ASSERT_EQ(mDevice->SetTexture(0, atlas), D3D_OK);
  EXPECT_EQ(mDevice->Release(), 1u) << "the texture still holds the device";
  // The test has given up its reference, so TearDown must not release the device again.
  mDevice = nullptr;
  D3DLOCKED_RECT locked;
  ASSERT_EQ(atlas->LockRect(0, &locked, nullptr, 0), D3D_OK);
  // The texture has one level of 16 rows, so 16 x Pitch covers the whole lock. Writing to it shows
  // that the memory outlives the client's release of the device.
  std::memset(locked.pBits, 0, 16 * locked.Pitch);
  ASSERT_EQ(atlas->UnlockRect(0), D3D_OK);
  EXPECT_EQ(atlas->Release(), 0u);  // the device goes with it, and unbinds and deletes the texture
}

TEST_F(RecordingDevice, ABoundObjectReleasedToZeroLivesUntilUnbound) {
  makeDevice();
  IDirect3DTexture9* made = texture(D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8);
  ASSERT_EQ(mDevice->SetTexture(0, made), D3D_OK);
  EXPECT_EQ(made->AddRef(), 2u) << "binding does not show in the count";
  made->Release();
  // The glow targets are released in a loop until the count reaches zero; that must end.
  int releases = 0;
  while (made->Release() > 0) ++releases;
  EXPECT_EQ(releases, 0);
  IDirect3DBaseTexture9* bound = nullptr;
  // GetTexture hands out a new reference, which takes the count from 0 back to 1. The Release
  // below returns it to 0, and the binding alone keeps the object alive.
  ASSERT_EQ(mDevice->GetTexture(0, &bound), D3D_OK);
  EXPECT_EQ(bound, made) << "still alive while bound";
  EXPECT_EQ(bound->Release(), 0u);
  ASSERT_EQ(mDevice->SetTexture(0, nullptr), D3D_OK);  // deleted here (ASan checks the rest)
}

TEST_F(RecordingDevice, ResetNeedsDefaultPoolObjectsAndBackBufferReferencesGone) {
  makeDevice();
  D3DPRESENT_PARAMETERS parameters = presentParameters(128, 96);
  IDirect3DVertexBuffer9* dynamic = vertexBuffer(64, D3DPOOL_DEFAULT, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY);
  IDirect3DVertexBuffer9* managed = vertexBuffer(64);
  // The dynamic buffer lives in the default pool and blocks the reset. The managed one does not,
  // as the successful reset further down shows with it still alive.
  EXPECT_EQ(mDevice->Reset(&parameters), D3DERR_INVALIDCALL);
  dynamic->Release();
  IDirect3DSurface9* backBuffer = nullptr;
  // A reference to the back buffer blocks the reset in the same way, even with the default-pool
  // buffer gone.
  ASSERT_EQ(mDevice->GetRenderTarget(0, &backBuffer), D3D_OK);
  EXPECT_EQ(mDevice->Reset(&parameters), D3DERR_INVALIDCALL);
  backBuffer->Release();

  // Set away from its default, so that the value read after the reset shows whether the state was
  // returned.
  ASSERT_EQ(mDevice->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS), D3D_OK);
  ASSERT_EQ(mDevice->SetStreamSource(0, managed, 0, 16), D3D_OK);
  ASSERT_EQ(mDevice->Reset(&parameters), D3D_OK) << "managed objects survive a reset";
  DWORD value = 0;
  ASSERT_EQ(mDevice->GetRenderState(D3DRS_ZFUNC, &value), D3D_OK);
  EXPECT_EQ(value, static_cast<DWORD>(D3DCMP_LESSEQUAL)) << "reset returns states to their defaults";
  // The viewport follows the new back buffer, 128 x 96, though no call set it.
  D3DVIEWPORT9 viewport;
  ASSERT_EQ(mDevice->GetViewport(&viewport), D3D_OK);
  EXPECT_EQ(viewport.Width, 128u);
  EXPECT_EQ(viewport.Height, 96u);
  // Fetched again, since the earlier pointer was released before the reset.
  ASSERT_EQ(mDevice->GetRenderTarget(0, &backBuffer), D3D_OK);
  D3DSURFACE_DESC desc;
  ASSERT_EQ(backBuffer->GetDesc(&desc), D3D_OK);
  EXPECT_EQ(desc.Width, 128u);
  backBuffer->Release();
  managed->Release();
}

TEST_F(RecordingDevice, InjectedLossRunsTheCooperativeLevelScriptAndFailingResets) {
  cDeviceFaults& plan = d3d9TestControl().deviceFaults;
  // The loss waits for a Present. Until then the script of cooperative levels is not used up: the
  // first TestCooperativeLevel below answers D3D_OK.
  plan.loseOnNextPresent();
  plan.cooperativeLevels = {D3DERR_DEVICELOST, D3DERR_DEVICELOST};
  plan.resetFailures = 2;
  makeDevice();
  EXPECT_EQ(mDevice->TestCooperativeLevel(), D3D_OK);
  EXPECT_EQ(mDevice->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
  EXPECT_EQ(mDevice->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST) << "stays lost";
  // While lost, other calls succeed without effect.
  EXPECT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK);
  EXPECT_EQ(mDevice->BeginScene(), D3D_OK);
  EXPECT_EQ(mDevice->EndScene(), D3D_OK);

  EXPECT_EQ(mDevice->TestCooperativeLevel(), D3DERR_DEVICELOST);
  EXPECT_EQ(mDevice->TestCooperativeLevel(), D3DERR_DEVICELOST);
  EXPECT_EQ(mDevice->TestCooperativeLevel(), D3DERR_DEVICENOTRESET) << "after the script: can be reset";
  D3DPRESENT_PARAMETERS parameters = presentParameters();
  // The two planned failures are spent one per call. The device stays lost between them, as the
  // Present after them shows, and the third Reset brings it back.
  EXPECT_EQ(mDevice->Reset(&parameters), D3DERR_DEVICELOST);
  EXPECT_EQ(mDevice->Reset(&parameters), D3DERR_DEVICELOST);
  EXPECT_EQ(mDevice->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
  EXPECT_EQ(mDevice->Reset(&parameters), D3D_OK);
  EXPECT_EQ(mDevice->TestCooperativeLevel(), D3D_OK);
  EXPECT_EQ(mDevice->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

TEST_F(RecordingDevice, OtherPresentFailuresAreReturnedOnceWithoutLoss) {
  makeDevice();
  // Set on the running device rather than through the global controls. Each Present takes one
  // result from the front, and the third finds none left and succeeds.
  d3d9DeviceFaults(mDevice)->presentResults = {D3DERR_DRIVERINTERNALERROR, D3DERR_INVALIDCALL};
  EXPECT_EQ(mDevice->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DRIVERINTERNALERROR);
  EXPECT_EQ(mDevice->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
  EXPECT_EQ(mDevice->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  // Neither failure was D3DERR_DEVICELOST, so the device needs no reset.
  EXPECT_EQ(mDevice->TestCooperativeLevel(), D3D_OK);
}

TEST_F(RecordingDevice, CreationFailuresHitTheirOrdinalOnly) {
  // Each entry names a resource kind, the attempt that fails (counted from 1) and the result,
  // which is D3DERR_OUTOFVIDEOMEMORY when left out.
  d3d9TestControl().deviceFaults.createFailures = {{eD3D9Resource::kTexture, 2},
                                                   {eD3D9Resource::kVertexBuffer, 1, E_OUTOFMEMORY},
                                                   {eD3D9Resource::kIndexBuffer, 2},
                                                   {eD3D9Resource::kPixelShader, 1, E_OUTOFMEMORY}};
  makeDevice();
  IDirect3DTexture9* textures[3] = {};
  const HRESULT expected[3] = {D3D_OK, D3DERR_OUTOFVIDEOMEMORY, D3D_OK};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(mDevice->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &textures[i], nullptr),
              expected[i])
        << "texture " << i + 1;
    // Releasing a texture does not take it off the count of attempts: the second creation still
    // fails and the third still succeeds.
    if (textures[i]) textures[i]->Release();
  }
  EXPECT_EQ(textures[1], nullptr);
  IDirect3DVertexBuffer9* buffer = nullptr;
  EXPECT_EQ(mDevice->CreateVertexBuffer(16, 0, 0, D3DPOOL_MANAGED, &buffer, nullptr), E_OUTOFMEMORY);
  EXPECT_EQ(buffer, nullptr);

  // Index buffers and vertex shaders count apart from vertex buffers and pixel shaders.
  IDirect3DIndexBuffer9* indices[2] = {};
  ASSERT_EQ(mDevice->CreateIndexBuffer(16, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices[0], nullptr), D3D_OK);
  EXPECT_EQ(mDevice->CreateIndexBuffer(16, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices[1], nullptr),
            D3DERR_OUTOFVIDEOMEMORY);
  EXPECT_EQ(indices[1], nullptr);
  indices[0]->Release();
  // make builds the code words from a version token and the text, so no shader file or assembler
  // is involved.
  const std::vector<DWORD> vertex = d3d9_layer::cShaderCode::make(D3DVS_VERSION(2, 0), "void main() {}");
  const std::vector<DWORD> pixel = d3d9_layer::cShaderCode::make(D3DPS_VERSION(2, 0), "void main() {}");
  IDirect3DVertexShader9* vertexShader = nullptr;
  IDirect3DPixelShader9* pixelShader = nullptr;
  ASSERT_EQ(mDevice->CreateVertexShader(vertex.data(), &vertexShader), D3D_OK);
  vertexShader->Release();
  EXPECT_EQ(mDevice->CreatePixelShader(pixel.data(), &pixelShader), E_OUTOFMEMORY);
  EXPECT_EQ(pixelShader, nullptr);
}

TEST_F(RecordingDevice, CreationRefusesWhatDirect3DRefuses) {
  makeDevice();
  IDirect3DTexture9* made = nullptr;
  struct cCase {
    UINT width, height, levels;
    DWORD usage;
    D3DFORMAT format;
    D3DPOOL pool;
  };
  // Each row breaks one rule. For the second, the chain of a 16 x 16 texture is 16, 8, 4, 2, 1,
  // which is five levels, so six are refused.
  const cCase refused[] = {
      {0, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED},                       // empty
      {16, 16, 6, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED},                      // more levels than the chain
      {16, 16, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED},       // dynamic and managed
      {16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED},  // render target not in DEFAULT
      {16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_DXT1, D3DPOOL_DEFAULT},      // not a render-target format
      {16, 16, 1, 0, D3DFMT_D24X8, D3DPOOL_DEFAULT},                         // depth format
      {16, 16, 1, 0, static_cast<D3DFORMAT>(99), D3DPOOL_MANAGED},           // unknown format
  };
  for (const cCase& c : refused) {
    EXPECT_EQ(mDevice->CreateTexture(c.width, c.height, c.levels, c.usage, c.format, c.pool, &made, nullptr),
              D3DERR_INVALIDCALL)
        << c.width << "x" << c.height << " levels " << c.levels << " format " << c.format;
  }
  // The chain runs 16 x 8, 8 x 4, 4 x 2, 2 x 1, 1 x 1.
  ASSERT_EQ(mDevice->CreateTexture(16, 8, 0, 0, D3DFMT_DXT5, D3DPOOL_MANAGED, &made, nullptr), D3D_OK);
  EXPECT_EQ(made->GetLevelCount(), 5u) << "0 levels: the whole chain down to 1 x 1";
  made->Release();

  IDirect3DIndexBuffer9* indices = nullptr;
  // A format other than D3DFMT_INDEX16 is refused for an index buffer.
  EXPECT_EQ(
      mDevice->CreateIndexBuffer(16, 0, static_cast<D3DFORMAT>(102), D3DPOOL_MANAGED, &indices, nullptr),
      D3DERR_INVALIDCALL);
  IDirect3DVertexDeclaration9* declaration = nullptr;
  // The two elements do not overlap, at offsets 0 and 12; what is refused is the same usage and
  // usage index given twice.
  const D3DVERTEXELEMENT9 twice[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                     {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                     D3DDECL_END()};
  EXPECT_EQ(mDevice->CreateVertexDeclaration(twice, &declaration), D3DERR_INVALIDCALL);
  const D3DVERTEXELEMENT9 unknownUsage[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, 1 /* BLENDWEIGHT */, 0},
                                            D3DDECL_END()};
  EXPECT_EQ(mDevice->CreateVertexDeclaration(unknownUsage, &declaration), D3DERR_INVALIDCALL);
}

TEST_F(RecordingDevice, LocksPointIntoTheLevelAndRefuseWhatIsNotLockable) {
  makeDevice();
  IDirect3DTexture9* blocks = nullptr;
  ASSERT_EQ(mDevice->CreateTexture(16, 16, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &blocks, nullptr), D3D_OK);
  D3DLOCKED_RECT whole, part;
  ASSERT_EQ(blocks->LockRect(0, &whole, nullptr, 0), D3D_OK);
  EXPECT_EQ(whole.Pitch, 32) << "a row of 4 x 4 blocks of 8 bytes";
  EXPECT_EQ(blocks->LockRect(0, &part, nullptr, 0), D3DERR_INVALIDCALL) << "locked twice";
  ASSERT_EQ(blocks->UnlockRect(0), D3D_OK);
  // Left 4 is block column 1 and top 8 is block row 2, so the pointer lies 2 rows of 32 bytes and
  // one 8-byte block into the level. The comparison uses the address of the earlier lock, so the
  // level's memory must not move between locks.
  const RECT inner{4, 8, 12, 16};
  ASSERT_EQ(blocks->LockRect(0, &part, &inner, 0), D3D_OK);
  EXPECT_EQ(static_cast<uint8_t*>(part.pBits) - static_cast<uint8_t*>(whole.pBits), 2 * 32 + 8);
  blocks->UnlockRect(0);
  // A compressed level can be locked only on block edges, and left 2 is not a multiple of 4.
  const RECT unaligned{2, 0, 6, 4};
  EXPECT_EQ(blocks->LockRect(0, &part, &unaligned, 0), D3DERR_INVALIDCALL);
  // Right 17 is one past the 16 columns.
  const RECT outside{0, 0, 17, 4};
  EXPECT_EQ(blocks->LockRect(0, &part, &outside, 0), D3DERR_INVALIDCALL);
  // The two refused locks did not leave the level locked.
  EXPECT_EQ(blocks->UnlockRect(0), D3DERR_INVALIDCALL) << "not locked";
  blocks->Release();

  IDirect3DTexture9* target = texture(D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8);
  EXPECT_EQ(target->LockRect(0, &whole, nullptr, 0), D3DERR_INVALIDCALL) << "render targets are not lockable";
  target->Release();

  IDirect3DVertexBuffer9* buffer = vertexBuffer(64);
  void* data = nullptr;
  // 60 + 8 = 68 bytes, in a buffer of 64.
  EXPECT_EQ(buffer->Lock(60, 8, &data, 0), D3DERR_INVALIDCALL) << "past the end";
  // From offset 16 to the end of 64 leaves the 48 bytes filled below.
  ASSERT_EQ(buffer->Lock(16, 0, &data, 0), D3D_OK) << "size 0 locks to the end";
  std::memset(data, 0xAB, 48);
  EXPECT_EQ(buffer->Unlock(), D3D_OK);
  EXPECT_EQ(buffer->Unlock(), D3DERR_INVALIDCALL);
  buffer->Release();
}

TEST_F(RecordingDevice, DrawsFromMemoryLeaveStreamZeroAndTheIndicesUnset) {
  makeDevice();
  IDirect3DVertexDeclaration9* declaration = screenDeclaration();
  IDirect3DVertexBuffer9* buffer = vertexBuffer(4 * sizeof(cScreenVertex));
  IDirect3DIndexBuffer9* indices = nullptr;
  ASSERT_EQ(mDevice->CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr), D3D_OK);
  ASSERT_EQ(mDevice->SetVertexDeclaration(declaration), D3D_OK);
  ASSERT_EQ(mDevice->SetStreamSource(0, buffer, 0, sizeof(cScreenVertex)), D3D_OK);
  ASSERT_EQ(mDevice->SetIndices(indices), D3D_OK);
  EXPECT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
  // A strip of two triangles reads four vertices. From vertex 1 that is 1 to 4, and the buffer
  // ends at 3.
  EXPECT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 1, 2), D3DERR_INVALIDCALL) << "past the buffer";
  EXPECT_EQ(mDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
  // The 12-byte buffer holds six 16-bit indices, and two triangles from index 3 would read 3 to 8.
  EXPECT_EQ(mDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 3, 2), D3DERR_INVALIDCALL)
      << "past the indices";

  const cScreenVertex quad[4] = {};
  // The draw from memory takes over stream 0 and leaves it unset, so both kinds of buffer draw
  // fail until SetStreamSource is called again.
  ASSERT_EQ(mDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(cScreenVertex)), D3D_OK);
  EXPECT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3DERR_INVALIDCALL) << "stream 0 is unset";
  EXPECT_EQ(mDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3DERR_INVALIDCALL);
  ASSERT_EQ(mDevice->SetStreamSource(0, buffer, 0, sizeof(cScreenVertex)), D3D_OK);
  EXPECT_EQ(mDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK) << "indices were kept";

  const uint16_t corners[6] = {0, 1, 2, 2, 1, 3};
  // The indexed draw from memory also unsets the index buffer.
  ASSERT_EQ(mDevice->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, corners, D3DFMT_INDEX16, quad,
                                            sizeof(cScreenVertex)),
            D3D_OK);
  // Stream 0 is bound again first, so that the refusal below can only come from the missing
  // indices.
  ASSERT_EQ(mDevice->SetStreamSource(0, buffer, 0, sizeof(cScreenVertex)), D3D_OK);
  EXPECT_EQ(mDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3DERR_INVALIDCALL)
      << "the indices are unset";
  // The last corner is 4, while the four vertices given are 0 to 3.
  const uint16_t outside[6] = {0, 1, 2, 2, 1, 4};
  EXPECT_EQ(mDevice->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, outside, D3DFMT_INDEX16, quad,
                                            sizeof(cScreenVertex)),
            D3DERR_INVALIDCALL)
      << "an index past the vertices given is refused, not read";
  // Unbound before the releases, because a bound object released to zero stays alive until it is
  // unbound.
  mDevice->SetVertexDeclaration(nullptr);
  mDevice->SetStreamSource(0, nullptr, 0, 0);
  declaration->Release();
  buffer->Release();
  indices->Release();
}

TEST_F(RecordingDevice, ScenesDoNotNestAndStateRangesAreChecked) {
  makeDevice();
  EXPECT_EQ(mDevice->EndScene(), D3DERR_INVALIDCALL);
  EXPECT_EQ(mDevice->BeginScene(), D3D_OK);
  EXPECT_EQ(mDevice->BeginScene(), D3DERR_INVALIDCALL);
  EXPECT_EQ(mDevice->EndScene(), D3D_OK);

  const float constants[8] = {};
  // Vertex constants run from 0 to 95: two registers from 94 just fit, and from 95 the second
  // would be 96. Pixel constants end at 31 in the same way.
  EXPECT_EQ(mDevice->SetVertexShaderConstantF(94, constants, 2), D3D_OK);
  EXPECT_EQ(mDevice->SetVertexShaderConstantF(95, constants, 2), D3DERR_INVALIDCALL);
  EXPECT_EQ(mDevice->SetPixelShaderConstantF(30, constants, 2), D3D_OK);
  EXPECT_EQ(mDevice->SetPixelShaderConstantF(31, constants, 2), D3DERR_INVALIDCALL);
  // The stages are 0 to 7.
  EXPECT_EQ(mDevice->SetTextureStageState(8, D3DTSS_COLOROP, D3DTOP_MODULATE), D3DERR_INVALIDCALL);
  // X 32 plus width 64 is 96, past the 64 columns of the target.
  const D3DVIEWPORT9 tooWide{32, 0, 64, 64, 0.0f, 1.0f};
  EXPECT_EQ(mDevice->SetViewport(&tooWide), D3DERR_INVALIDCALL);
  // A clear depth has to lie between 0 and 1.
  EXPECT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.5f, 0), D3DERR_INVALIDCALL);

  IDirect3DTexture9* scratch = texture(D3DPOOL_SCRATCH);
  EXPECT_EQ(mDevice->SetTexture(0, scratch), D3DERR_INVALIDCALL) << "scratch textures cannot be drawn";
  scratch->Release();
}

TEST_F(RecordingDevice, ClearAndStretchRectFillTargetsForReadBack) {
  makeDevice();
  IDirect3DSurface9* target = nullptr;
  IDirect3DSurface9* copy = nullptr;
  // This reference keeps the back buffer at hand, so that it can be bound again after the small
  // target has been cleared.
  ASSERT_EQ(mDevice->GetRenderTarget(0, &target), D3D_OK);
  // A small target cleared green and stretched over the left half of the back buffer.
  IDirect3DTexture9* small = texture(D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8);
  IDirect3DSurface9* smallSurface = nullptr;
  small->GetSurfaceLevel(0, &smallSurface);
  ASSERT_EQ(mDevice->SetRenderTarget(0, smallSurface), D3D_OK);
  ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), D3D_OK);
  ASSERT_EQ(mDevice->SetRenderTarget(0, target), D3D_OK);
  const RECT left{0, 0, 32, 64};
  // The 16 x 16 source is enlarged to 32 x 64. It holds one colour, so the linear filter cannot
  // change any value.
  ASSERT_EQ(mDevice->StretchRect(smallSurface, nullptr, target, &left, D3DTEXF_LINEAR), D3D_OK);
  smallSurface->Release();
  small->Release();
  // The back buffer's right half cleared through the viewport.
  const D3DVIEWPORT9 right{32, 0, 32, 64, 0.0f, 1.0f};
  ASSERT_EQ(mDevice->SetViewport(&right), D3D_OK);
  // Clear stops at the viewport, which keeps the green left half. The colour has alpha 0, so the
  // FF read back does not come from the clear.
  ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00123456, 1.0f, 0), D3D_OK);
  // GetRenderTargetData needs a system-memory surface of the target's size and format.
  ASSERT_EQ(mDevice->CreateOffscreenPlainSurface(64, 64, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr),
            D3D_OK);
  ASSERT_EQ(mDevice->GetRenderTargetData(target, copy), D3D_OK);
  D3DLOCKED_RECT locked;
  ASSERT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  const auto* row = static_cast<const uint32_t*>(locked.pBits);
  // Column 31 is the last of the stretched half and column 32 the first of the cleared one, so
  // both edges are checked exactly.
  EXPECT_EQ(row[31], 0xFF00FF00u);
  EXPECT_EQ(row[32], 0xFF123456u) << "an X8R8G8B8 target keeps no alpha";
  copy->UnlockRect();
  copy->Release();
  target->Release();
}

TEST_F(RecordingDevice, LogsEveryCallWithItsArguments) {
  makeDevice();
  // Drops the calls made while creating the device.
  mLog->clear();
  mDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  // The same value a second time on purpose: the log must keep both calls, so a repeated state is
  // not filtered out.
  mDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  const float fog[4] = {0.1f, 240.0f, 480.0f, 1.0f};
  mDevice->SetVertexShaderConstantF(20, fog, 1);
  // Only the first vertex is given; the other three are zero.
  const cScreenVertex quad[4] = {{1, 2, 0, 1, 0xFF00FF00, 0, 0}};
  IDirect3DVertexDeclaration9* declaration = screenDeclaration();
  mDevice->SetVertexDeclaration(declaration);
  mDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(cScreenVertex));
  // BeginEvent returns the level it opens, counted from 0, and EndEvent the level it closes.
  EXPECT_EQ(D3DPERF_BeginEvent(0xFF0000FF, L"cUIManager::flush_render()"), 0);
  EXPECT_EQ(D3DPERF_BeginEvent(0xFF0000FF, L"inner"), 1);
  EXPECT_EQ(D3DPERF_EndEvent(), 1);
  EXPECT_EQ(D3DPERF_EndEvent(), 0);
  EXPECT_EQ(D3DPERF_EndEvent(), -1) << "nothing open";

  EXPECT_EQ(mLog->count("SetRenderState", {D3DRS_ZENABLE, D3DZB_FALSE}), 2u) << mLog->dump();
  const auto constants = mLog->find("SetVertexShaderConstantF", {20, 1});
  ASSERT_EQ(constants.size(), 1u);
  // One register is four floats, and the log holds their values, not the caller's pointer.
  EXPECT_EQ(constants[0]->floats, std::vector<float>(fog, fog + 4));
  const auto draws = mLog->find("DrawPrimitiveUP", {D3DPT_TRIANGLESTRIP, 2});
  ASSERT_EQ(draws.size(), 1u);
  ASSERT_EQ(draws[0]->data.size(), sizeof quad) << "the vertices the draw read";
  EXPECT_EQ(std::memcmp(draws[0]->data.data(), quad, sizeof quad), 0);
  // Asked for by colour alone, so both events match; they come back in call order, the outer one
  // first.
  const auto markers = mLog->find("D3DPERF_BeginEvent", {0xFF0000FF});
  ASSERT_EQ(markers.size(), 2u);
  EXPECT_EQ(markers[0]->text, L"cUIManager::flush_render()");
  mDevice->SetVertexDeclaration(nullptr);
  declaration->Release();
}

TEST_F(RecordingDevice, TheResultHookCanFailACallWhichThenHasNoEffect) {
  makeDevice();
  // The hook sees each call with its arguments. Returning a failure makes the device answer with
  // it and leave its state alone; D3D_OK lets the call through.
  mLog->resultHook = [](const cD3DCall& call) {
    const bool tooMuch =
        call.name == "SetSamplerState" && call.args[1] == D3DSAMP_MAXANISOTROPY && call.args[2] > 8;
    return tooMuch ? D3DERR_INVALIDCALL : D3D_OK;
  };
  DWORD value = 0;
  // Steps down from 16 until a value is accepted: 16 to 9 are refused and 8 goes through, so 8 is
  // the value left in the state.
  for (DWORD wanted = 16; wanted >= 8; --wanted) {
    const HRESULT expected = wanted > 8 ? D3DERR_INVALIDCALL : D3D_OK;
    EXPECT_EQ(mDevice->SetSamplerState(0, D3DSAMP_MAXANISOTROPY, wanted), expected) << wanted;
  }
  ASSERT_EQ(mDevice->GetSamplerState(0, D3DSAMP_MAXANISOTROPY, &value), D3D_OK);
  EXPECT_EQ(value, 8u);
  // A refused call is still in the log, with the result it got.
  EXPECT_EQ(mLog->find("SetSamplerState", {0, D3DSAMP_MAXANISOTROPY, 16})[0]->result, D3DERR_INVALIDCALL);
}

TEST_F(RecordingDevice, CursorTakesThePixelsOfAnA8R8G8B8Surface) {
  makeDevice();
  IDirect3DSurface9* cursor = nullptr;
  ASSERT_EQ(mDevice->CreateOffscreenPlainSurface(32, 32, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH, &cursor, nullptr),
            D3D_OK);
  D3DLOCKED_RECT locked;
  ASSERT_EQ(cursor->LockRect(&locked, nullptr, 0), D3D_OK);
  for (int y = 0; y < 32; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch);
    // Each pixel carries its own position, the row in bits 8 to 15 and the column in the low byte,
    // so a swapped or shifted copy would show. Row 5, column 7 is 0xFF000507.
    for (int x = 0; x < 32; ++x) row[x] = 0xFF000000u | static_cast<uint32_t>(y << 8 | x);
  }
  cursor->UnlockRect();
  // The hot spot has to be a pixel of the cursor, 0 to 31.
  EXPECT_EQ(mDevice->SetCursorProperties(32, 0, cursor), D3DERR_INVALIDCALL) << "hot spot outside";
  ASSERT_EQ(mDevice->SetCursorProperties(3, 4, cursor), D3D_OK);
  // ShowCursor returns the state before the call, so only the second call answers TRUE.
  EXPECT_EQ(mDevice->ShowCursor(TRUE), FALSE);
  EXPECT_EQ(mDevice->ShowCursor(TRUE), TRUE);
  mDevice->SetCursorPosition(32, 24, D3DCURSOR_IMMEDIATE_UPDATE);
  cD3D9CursorState state;
  ASSERT_TRUE(d3d9CursorState(mDevice, state));
  EXPECT_EQ(state.width, 32u);
  EXPECT_EQ(state.hotSpotX, 3u);
  EXPECT_EQ(state.hotSpotY, 4u);
  ASSERT_EQ(state.pixels.size(), 32u * 32u);
  EXPECT_EQ(state.pixels[5 * 32 + 7], 0xFF000507u);
  EXPECT_TRUE(state.shown);
  EXPECT_EQ(state.position.x, 32);
  cursor->Release();

  IDirect3DSurface9* wrongFormat = nullptr;
  ASSERT_EQ(
      mDevice->CreateOffscreenPlainSurface(32, 32, D3DFMT_X8R8G8B8, D3DPOOL_SCRATCH, &wrongFormat, nullptr),
      D3D_OK);
  // Same size and pool as the surface accepted above; only the format differs, and it has no
  // alpha.
  EXPECT_EQ(mDevice->SetCursorProperties(0, 0, wrongFormat), D3DERR_INVALIDCALL);
  wrongFormat->Release();
}

TEST_F(RecordingDevice, ShadersNeedTheirKindAndAModelTheCapsAllow) {
  // Has to be set before makeDevice, so that the device is made with the lower pixel-shader
  // version.
  d3d9TestControl().editCaps = [](D3DCAPS9& caps) { caps.PixelShaderVersion = D3DPS_VERSION(1, 4); };
  makeDevice();
  const std::vector<DWORD> vertex = d3d9_layer::cShaderCode::make(D3DVS_VERSION(2, 0), "void main() {}");
  const std::vector<DWORD> pixel14 = d3d9_layer::cShaderCode::make(D3DPS_VERSION(1, 4), "void main() {}");
  const std::vector<DWORD> pixel20 = d3d9_layer::cShaderCode::make(D3DPS_VERSION(2, 0), "void main() {}");
  IDirect3DVertexShader9* vertexShader = nullptr;
  IDirect3DPixelShader9* pixelShader = nullptr;
  // The version token at the start of the code names the kind, and each create call takes only its
  // own.
  EXPECT_EQ(mDevice->CreateVertexShader(pixel14.data(), &vertexShader), D3DERR_INVALIDCALL);
  EXPECT_EQ(mDevice->CreatePixelShader(vertex.data(), &pixelShader), D3DERR_INVALIDCALL);
  EXPECT_EQ(mDevice->CreatePixelShader(pixel20.data(), &pixelShader), D3DERR_INVALIDCALL) << "above the caps";
  // Version 1.4 equals the limit in the caps and is accepted, where 2.0 was refused.
  ASSERT_EQ(mDevice->CreatePixelShader(pixel14.data(), &pixelShader), D3D_OK);
  ASSERT_EQ(mDevice->CreateVertexShader(vertex.data(), &vertexShader), D3D_OK);
  pixelShader->Release();
  vertexShader->Release();
}

TEST(RecordingDeviceOfItsOwn, IsMadeWithoutTheTestControls) {
  // Without the fixture nothing else cleans up: the test holds the one reference, and the Release
  // at the end has to return zero.
  IDirect3DDevice9* device = createRecordingDevice(320, 200);
  ASSERT_NE(device, nullptr);
  ASSERT_NE(d3d9CallLog(device), nullptr);
  D3DVIEWPORT9 viewport;
  ASSERT_EQ(device->GetViewport(&viewport), D3D_OK);
  EXPECT_EQ(viewport.Width, 320u);
  EXPECT_EQ(device->Release(), 0u);
}

}  // namespace
