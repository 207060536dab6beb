// The device-facing D3DX functions on the recording device: textures from files in memory and on disk, cursor
// surfaces from files, and the back buffer saved to BMP, TGA and JPG.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "platform/d3d9/recording_device.h"
#include "platform/d3dx/d3dx9.h"
#include "platform/files/file_io.h"
#include "platform/utf8.h"
#include "tests/platform/d3dx/image_fixtures.h"

namespace {

using namespace fixtures;
namespace fs = std::filesystem;

class D3dxDevice : public testing::Test {
 protected:
  // The 64 x 32 size is the back buffer that the saving test measures. The log is fetched from the
  // device and never freed by the fixture.
  void SetUp() override {
    mDevice = createRecordingDevice(64, 32);
    ASSERT_NE(mDevice, nullptr);
    mLog = d3d9CallLog(mDevice);
    ASSERT_NE(mLog, nullptr);
    mFolder = fs::temp_directory_path() / ("d3dx_device_" + std::to_string(::getpid()));
    // Creates the fixture's folder and, within it, the UI folder that the cursor test writes into.
    fs::create_directories(mFolder / "UI");
  }
  void TearDown() override {
    // The device is null when SetUp failed to create it, and TearDown still runs then.
    if (mDevice) mDevice->Release();
    fs::remove_all(mFolder);
  }

  // Gives the client's spelling with a backslash. writeFile uses the host path instead, so the
  // tests go through the path mapping when they load.
  std::wstring path(const char* name) const { return (mFolder.wstring() + L"\\") + fs::path(name).wstring(); }
  void writeFile(const char* name, const std::vector<uint8_t>& bytes) const {
    ASSERT_TRUE(writeWholeFile((mFolder / name).string(), bytes));
  }

  // The texture manager's call: default size, the file's levels and format, managed, no filters.
  HRESULT loadLikeTheTextureManager(const std::vector<uint8_t>& file, IDirect3DTexture9** texture,
                                    D3DXIMAGE_INFO* info = nullptr) {
    // D3DX_DEFAULT rounds the size up to a power of two. Because no filter is given, the picture
    // is not stretched: it stays in the top-left corner and the remainder is zero.
    return D3DXCreateTextureFromFileInMemoryEx(
        mDevice, file.data(), UINT(file.size()), D3DX_DEFAULT, D3DX_DEFAULT, D3DX_FROM_FILE, 0,
        D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0, info, nullptr, texture);
  }

  // Works only for formats with four bytes per texel. The value comes back as stored, alpha in the
  // top byte.
  static uint32_t texel(IDirect3DTexture9* texture, UINT level, UINT x, UINT y) {
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    uint32_t value = 0;
    // Pitch is the distance between rows in bytes and may exceed the width times four, so it must
    // be used to step down.
    std::memcpy(&value, static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
    texture->UnlockRect(level);
    return value;
  }

  IDirect3DDevice9* mDevice = nullptr;
  cD3DCallLog* mLog = nullptr;
  fs::path mFolder;
};

TEST_F(D3dxDevice, TextureFromMemoryPadsAndKeepsTheFileLevels) {
  const cRgbaImage source = solid(12, 6, {200, 100, 50, 255});
  // The second level is half the size, 6 x 3, and is padded separately into the 8 x 4 level of the
  // texture.
  const auto file = imagewriters::encodeDds(source, DdsFormat::A8R8G8B8, 2);
  IDirect3DTexture9* texture = nullptr;
  D3DXIMAGE_INFO info{};
  ASSERT_EQ(loadLikeTheTextureManager(file, &texture, &info), D3D_OK);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(info.Width, 12u);
  EXPECT_EQ(info.MipLevels, 2u);
  // The logged arguments are width, height, levels, usage, format and pool: 12 x 6 has grown to 16
  // x 8, and the file's two levels are kept.
  EXPECT_EQ(mLog->count("CreateTexture", {16, 8, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED}), 1u)
      << mLog->dump();
  EXPECT_EQ(texture->GetLevelCount(), 2u);
  // (11, 5) is the picture's last texel. The next two checks step one to the right and one down,
  // into the padding.
  EXPECT_EQ(texel(texture, 0, 11, 5), argb(255, 200, 100, 50));
  EXPECT_EQ(texel(texture, 0, 12, 5), 0u);
  EXPECT_EQ(texel(texture, 0, 11, 6), 0u);
  // The same border on the second level: (5, 2) is the last texel of 6 x 3, and column 6 is
  // padding.
  EXPECT_EQ(texel(texture, 1, 5, 2), argb(255, 200, 100, 50));
  EXPECT_EQ(texel(texture, 1, 6, 2), 0u);
  // A count of zero shows that the loader kept no reference of its own.
  EXPECT_EQ(texture->Release(), 0u);
}

TEST_F(D3dxDevice, ARefusedFormatIsLoadedAsArgbAndOtherFailuresAreReturned) {
  const auto file = imagewriters::encodeDds(solid(4, 4, {90, 90, 90, 255}), DdsFormat::L8);
  // Makes only CreateTexture calls for L8 fail, so a second attempt with another format succeeds.
  // The size test guards the access to the format, the fifth argument.
  mLog->resultHook = [](const cD3DCall& call) {
    return call.name == "CreateTexture" && call.args.size() > 4 && call.args[4] == D3DFMT_L8
               ? D3DERR_INVALIDCALL
               : D3D_OK;
  };
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(loadLikeTheTextureManager(file, &texture), D3D_OK);
  // One refused attempt with L8 and one with the replacement format.
  EXPECT_EQ(mLog->count("CreateTexture"), 2u);
  D3DSURFACE_DESC desc{};
  texture->GetLevelDesc(0, &desc);
  // L8 has no alpha, so the replacement has none either. The grey 90 is spread to all three colour
  // channels.
  EXPECT_EQ(desc.Format, D3DFMT_X8R8G8B8);
  EXPECT_EQ(texel(texture, 0, 3, 3), argb(255, 90, 90, 90));
  texture->Release();

  mLog->clear();
  // Here each CreateTexture fails with an error that is not about the format. Another format would
  // not help, so a single attempt is expected and the error is passed on.
  mLog->resultHook = [](const cD3DCall& call) {
    return call.name == "CreateTexture" ? D3DERR_OUTOFVIDEOMEMORY : D3D_OK;
  };
  // A non-null marker that is never dereferenced: the null check below passes only if the failing
  // call cleared the output.
  texture = reinterpret_cast<IDirect3DTexture9*>(1);
  EXPECT_EQ(loadLikeTheTextureManager(file, &texture), D3DERR_OUTOFVIDEOMEMORY);
  EXPECT_EQ(texture, nullptr);
  EXPECT_EQ(mLog->count("CreateTexture"), 1u);
  mLog->resultHook = nullptr;

  // A bad file never reaches the device.
  mLog->clear();
  // One missing byte is enough to make the last row incomplete, and the loader has to notice that
  // before it creates anything.
  const std::vector<uint8_t> cutFile(file.begin(), file.end() - 1);
  EXPECT_EQ(loadLikeTheTextureManager(cutFile, &texture), D3DXERR_INVALIDDATA);
  EXPECT_EQ(mLog->count("CreateTexture"), 0u);
}

TEST_F(D3dxDevice, LightSetJpegFromFileIsScaledIntoAScratchArgbChain) {
  // 24 is not a power of two, so loading at the default size has to enlarge the picture to 32.
  writeFile("zone01_ls.jpg", imagewriters::encodeJpeg(solid(24, 24, {255, 128, 0, 255}), 95));
  D3DXIMAGE_INFO info{};
  // The file was written in lower case and is looked up in upper case, so the lookup must ignore
  // case even where the file system does not.
  ASSERT_EQ(D3DXGetImageInfoFromFile(path("ZONE01_LS.JPG").c_str(), &info), D3D_OK);
  EXPECT_EQ(info.Width, 24u);
  IDirect3DTexture9* texture = nullptr;
  // Unlike the in-memory helper, this passes D3DX_DEFAULT as filter and level count: the picture
  // is stretched to 32 x 32, and a full chain of 32, 16, 8, 4, 2 and 1 is built, six levels.
  ASSERT_EQ(D3DXCreateTextureFromFileEx(mDevice, path("zone01_ls.jpg").c_str(), D3DX_DEFAULT, D3DX_DEFAULT,
                                        D3DX_DEFAULT, 0, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH, D3DX_DEFAULT,
                                        D3DX_DEFAULT, 0, nullptr, nullptr, &texture),
            D3D_OK);
  EXPECT_EQ(mLog->count("CreateTexture", {32, 32, 6, 0, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH}), 1u)
      << mLog->dump();
  // Checks the two ends of the chain, 32 x 32 and 1 x 1. A solid colour survives scaling, so the
  // tolerance only has to cover the JPEG loss.
  for (UINT level : {0u, 5u}) {
    const uint32_t c = texel(texture, level, 0, 0);
    EXPECT_EQ(channel(c, 24), 255);
    EXPECT_NEAR(channel(c, 16), 255, 4);
    EXPECT_NEAR(channel(c, 8), 128, 4);
    EXPECT_NEAR(channel(c, 0), 0, 4);
  }
  EXPECT_NEAR(channel(texel(texture, 0, 31, 31), 8), 128, 4);  // scaled: no padding
  texture->Release();
  EXPECT_EQ(D3DXCreateTextureFromFileEx(mDevice, path("missing.jpg").c_str(), D3DX_DEFAULT, D3DX_DEFAULT,
                                        D3DX_DEFAULT, 0, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH, D3DX_DEFAULT,
                                        D3DX_DEFAULT, 0, nullptr, nullptr, &texture),
            D3DERR_NOTFOUND);
}

TEST_F(D3dxDevice, CursorSurfaceFromFileWithoutFiltering) {
  // A 16 x 16 picture into the 32 x 32 cursor surface: top-left, the rest transparent.
  writeFile("UI/cursor_point.dds",
            imagewriters::encodeDds(makeImage(16, 16,
                                              [](uint32_t x, uint32_t y) {
                                                // The largest colour value is 15 * 16 = 240, so it
                                                // fits in a byte. The transparent diagonal tells
                                                // whether rows and columns land in the right place.
                                                return cRgba{int(x * 16), int(y * 16), 7, x == y ? 0 : 255};
                                              }),
                                    DdsFormat::DXT3));
  IDirect3DSurface9* surface = nullptr;
  ASSERT_EQ(mDevice->CreateOffscreenPlainSurface(32, 32, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH, &surface, nullptr),
            D3D_OK);
  D3DXIMAGE_INFO info{};
  // The folder and the file name differ in case from what was written, and the separator is a
  // backslash. Null rectangles stand for the whole picture and the whole surface.
  ASSERT_EQ(D3DXLoadSurfaceFromFile(surface, nullptr, nullptr, path("ui\\Cursor_Point.dds").c_str(), nullptr,
                                    D3DX_FILTER_NONE, 0, &info),
            D3D_OK);
  EXPECT_EQ(info.Format, D3DFMT_DXT3);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  // Reads through the locked pointer, so it may be called only until UnlockRect below.
  auto at = [&](int x, int y) {
    uint32_t v;
    std::memcpy(&v, static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
    return v;
  };
  // DXT3 stores alpha for each texel separately, so 0 and 255 survive exactly, even for neighbours
  // in the same block.
  EXPECT_EQ(channel(at(3, 3), 24), 0);
  EXPECT_EQ(channel(at(4, 3), 24), 255);
  // DXT3 colour is lossy, with four colours per 4 x 4 block, so the written value of 240 needs a
  // wide tolerance.
  EXPECT_NEAR(channel(at(15, 1), 16), 240, 24);
  // Column 16 and row 31 lie outside the picture. Zero means that they are transparent as well as
  // black.
  EXPECT_EQ(at(16, 0), 0u);
  EXPECT_EQ(at(0, 31), 0u);
  surface->UnlockRect();
  EXPECT_NE(D3DXLoadSurfaceFromFile(surface, nullptr, nullptr, path("ui\\cursor_gone.dds").c_str(), nullptr,
                                    D3DX_FILTER_NONE, 0, nullptr),
            D3D_OK);
  surface->Release();
}

TEST_F(D3dxDevice, FileNamesFollowTheClientsPathMapping) {
  // The same Turkish spelling that cFile finds: another case of each component, İ for I.
  fs::create_directories(mFolder / "Dokular");
  // The name goes to disk as UTF-8, while the lookups below pass wide strings.
  ASSERT_TRUE(writeWholeFile((mFolder / "Dokular").string() + utf8::fromWide(L"/ŞEKİL.dds"),
                             imagewriters::encodeDds(solid(4, 4, {1, 2, 3, 255}), DdsFormat::A8R8G8B8)));
  D3DXIMAGE_INFO info{};
  EXPECT_EQ(D3DXGetImageInfoFromFile((mFolder.wstring() + L"\\dokular\\şekİl.dds").c_str(), &info), D3D_OK);
  EXPECT_EQ(info.Width, 4u);
  EXPECT_EQ(D3DXGetImageInfoFromFile((mFolder.wstring() + L"\\DOKULAR\\ŞEKIL.DDS").c_str(), &info), D3D_OK);
}

TEST_F(D3dxDevice, BackBufferSavedAsBmpTgaAndJpg) {
  // A single colour with three different channel values makes a swapped channel visible, and any
  // pixel can be checked whatever the row order.
  ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, argb(255, 10, 120, 230), 1.0f, 0), D3D_OK);
  IDirect3DSurface9* backBuffer = nullptr;
  ASSERT_EQ(mDevice->GetRenderTarget(0, &backBuffer), D3D_OK);
  struct {
    const char* name;
    D3DXIMAGE_FILEFORMAT format;
  } cases[] = {{"EKRAN_1.BMP", D3DXIFF_BMP}, {"EKRAN_1.TGA", D3DXIFF_TGA}, {"EKRAN_1.JPG", D3DXIFF_JPG}};
  for (const auto& c : cases) {
    ASSERT_EQ(D3DXSaveSurfaceToFile(path(c.name).c_str(), c.format, backBuffer, nullptr, nullptr), D3D_OK)
        << c.name;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(readWholeFile((mFolder / c.name).string(), bytes)) << c.name;
    // JPEG is lossy, so it is decoded and compared with a tolerance. The other two are checked
    // byte by byte.
    if (c.format == D3DXIFF_JPG) {
      const auto image = readGood(bytes);
      EXPECT_EQ(image.info.Width, 64u);
      EXPECT_EQ(image.info.Height, 32u);
      const uint32_t pixel = decode(D3DFMT_X8R8G8B8, image.levels[0]).at(40, 20);
      EXPECT_NEAR(channel(pixel, 16), 10, 6);
      EXPECT_NEAR(channel(pixel, 8), 120, 6);
      EXPECT_NEAR(channel(pixel, 0), 230, 6);
    } else {
      // Both start their pixels with blue, green, red; the back buffer has no alpha, so TGA is 24-bit too.
      const size_t start = c.format == D3DXIFF_BMP ? 54 : 18;
      // Rows of 64 * 3 = 192 bytes need no BMP padding, so both formats hold 6144 pixel bytes
      // after their header.
      ASSERT_EQ(bytes.size(), start + 64 * 32 * 3) << c.name;
      EXPECT_EQ(bytes[start], 230);
      EXPECT_EQ(bytes[start + 1], 120);
      EXPECT_EQ(bytes[start + 2], 10);
    }
  }
  // Right and bottom are exclusive: the part is 24 - 8 = 16 wide and 12 - 4 = 8 high. Its rows of
  // 48 bytes need no padding.
  const RECT part{8, 4, 24, 12};
  ASSERT_EQ(D3DXSaveSurfaceToFile(path("part.bmp").c_str(), D3DXIFF_BMP, backBuffer, nullptr, &part), D3D_OK);
  EXPECT_EQ(fs::file_size(mFolder / "part.bmp"), 54u + 16 * 8 * 3);
  // The format is refused before the back buffer is read: the count of four below is made up of
  // the three full saves and the part.
  EXPECT_EQ(D3DXSaveSurfaceToFile(path("shot.png").c_str(), D3DXIFF_PNG, backBuffer, nullptr, nullptr),
            D3DERR_INVALIDCALL);
  // The back buffer cannot be locked: it was read through a system-memory copy.
  EXPECT_EQ(mLog->count("GetRenderTargetData"), 4u);

  // One column beyond the 64-pixel width. The rectangle is rejected, not clipped.
  const RECT outside{0, 0, 65, 32};
  EXPECT_EQ(D3DXSaveSurfaceToFile(path("x.bmp").c_str(), D3DXIFF_BMP, backBuffer, nullptr, &outside),
            D3DERR_INVALIDCALL);
  backBuffer->Release();
}

TEST_F(D3dxDevice, LockableSurfaceWithAlphaSavesA32BitTga) {
  IDirect3DSurface9* surface = nullptr;
  ASSERT_EQ(mDevice->CreateOffscreenPlainSurface(4, 2, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH, &surface, nullptr),
            D3D_OK);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(surface->LockRect(&locked, nullptr, 0), D3D_OK);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) {
      // Every channel but blue is either large or varies, so order mistakes show. At (3, 1) this
      // gives alpha 180, red 200, green 100 and blue 7, the bytes expected at the end of the file.
      const uint32_t c = argb(x * 60, 200, y * 100, 7);
      std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, &c, 4);
    }
  surface->UnlockRect();
  mLog->clear();
  ASSERT_EQ(D3DXSaveSurfaceToFile(path("alpha.tga").c_str(), D3DXIFF_TGA, surface, nullptr, nullptr), D3D_OK);
  // A surface that can be locked is read directly, so no system-memory copy is requested.
  EXPECT_EQ(mLog->count("GetRenderTargetData"), 0u);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(readWholeFile((mFolder / "alpha.tga").string(), bytes));
  ASSERT_EQ(bytes.size(), 18u + 4 * 2 * 4);
  // Byte 16 of the header is the pixel depth: the surface has alpha, so the file keeps it with 32
  // bits.
  EXPECT_EQ(bytes[16], 32);
  // Rows top to bottom: the pixel (3, 1) is the last, blue, green, red, alpha.
  EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 4, bytes.end()), (std::vector<uint8_t>{7, 100, 200, 180}));
  surface->Release();
}

}  // namespace
