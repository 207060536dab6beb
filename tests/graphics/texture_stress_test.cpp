// The loader thread and the main thread together over many frames: 500 textures of one pack bound, evicted,
// unloaded, re-resolved and loaded at once in a random order while the loader reads. Meant to be run under
// ThreadSanitizer as well; it checks that nothing is lost, every texture still loads, and the stop is clean.
#include <gtest/gtest.h>

#include <random>

#include "resource_fixture.h"

namespace {

using namespace graphics_test;

constexpr int kTextures = 500;

class TextureStress : public GraphicsTest {};

std::wstring nameOf(int i) { return L"textures\\t" + std::to_wstring(i) + L".dds"; }

TEST_F(TextureStress, LoaderAndMainThreadShareThePackWithoutLosingATexture) {
  cArchiveDirectory root{"textures", {}, {}};
  for (int i = 0; i < kTextures; ++i)
    root.addFile("t" + std::to_string(i) + ".dds",
                 ddsOf(uint8_t(i), uint8_t(i >> 8), 7, DdsFormat::A8R8G8B8, 4));
  writePack("textures_4.dat", root);
  kTextureManager.start();

  std::vector<cTextureRef> textures;
  for (int i = 0; i < kTextures; ++i)
    textures.push_back(kTextureManager.getTexture(nameOf(i).c_str(), 0, D3DFMT_UNKNOWN));

  std::mt19937 random(20240611);
  auto pick = [&] { return std::uniform_int_distribution<int>(0, kTextures - 1)(random); };
  for (int frame = 0; frame < 4000; ++frame) {
    kTimer.mNow += std::uniform_int_distribution<uint32_t>(1, 40)(random);
    kTextureManager.update();
    for (int n = 0; n < 40; ++n)
      textures[pick()].request(kTextureQueue, std::uniform_int_distribution<int>(50, 3000)(random));
    if (frame % 7 == 0) kTextureManager.unloadTexture(textures[pick()]);
    if (frame % 11 == 0) textures[pick()].request(kTextureLoadNow, kKeepAliveUnchanged);
    if (frame % 13 == 0) {
      // A user lets go of its handle and asks again: the record keeps the entry.
      const int i = pick();
      cTextureEntry* entry = textures[i].entry();
      textures[i].release();
      textures[i] = kTextureManager.getTexture(nameOf(i).c_str(), 0, D3DFMT_UNKNOWN);
      EXPECT_EQ(textures[i].entry(), entry);
    }
    // Frames of a quarter millisecond, so the loader passes many times while the main thread works.
    std::this_thread::sleep_for(std::chrono::microseconds(250));
  }
  EXPECT_EQ(kTextureManager.getTextureCount(), uint32_t(kTextures));

  // Every texture still loads through the loader, with its own picture.
  for (int i = 0; i < kTextures; ++i) {
    textures[i].request(kTextureQueue, kKeepAliveForever);
    ASSERT_TRUE(loadThroughLoader(textures[i])) << i;
    EXPECT_EQ(texel(textures[i].getTexture(), 1, 1),
              0xFF000007u | uint32_t(i & 255) << 16 | uint32_t((i >> 8) & 255) << 8);
  }
  EXPECT_EQ(kTextureManager.getResidentTextureCount(), uint32_t(kTextures));

  cLogCapture log;
  for (int n = 0; n < 60; ++n) textures[pick()].request(kTextureQueue, kKeepAliveUnchanged);
  kTextureManager.stop();
  EXPECT_FALSE(kTextureManager.isLoaderRunning());
  EXPECT_EQ(log.size(), 0u);  // the loader ended within its time-out
  EXPECT_EQ(kTextureManager.getResidentTextureCount(), 0u);
}

}  // namespace
