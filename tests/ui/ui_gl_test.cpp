// The user interface drawn by its own flush on the OpenGL device (Mesa's software renderer, headless), with
// the sample data set's skin atlas: a filled rectangle's exact pixels, a framed panel, a slider, a text
// window's shadow and an edit field's caret, the loading screen at half its progress, and the statistics
// overlay, each checked at the pixels that show its layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "core/timer.h"
#include "data_kinds.h"
#include "data_set.h"
#include "graphics/font_manager.h"
#include "graphics/graphics_hardware.h"
#include "graphics/render_state_cache.h"
#include "graphics/texture_manager.h"
#include "platform/d3d9/test_control.h"
#include "platform/dinput/test_control.h"
#include "platform/window/test_controls.h"
#include "scene/render/scene_manager.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tested_globals.h"
#include "ui/ui_manager.h"
#include "ui/windows/framed_windows.h"
#include "ui/windows/slider_window.h"
#include "ui/windows/text_input_window.h"
#include "ui/windows/text_window.h"

namespace {

constexpr UINT kWidth = 1024, kHeight = 768;
constexpr uint32_t kBackground = 0xFF808080;

int red(uint32_t argb) { return int((argb >> 16) & 0xFF); }
int green(uint32_t argb) { return int((argb >> 8) & 0xFF); }
int blue(uint32_t argb) { return int(argb & 0xFF); }

testing::AssertionResult grey(uint32_t argb, int level, int tolerance = 1) {
  if (std::abs(red(argb) - level) <= tolerance && std::abs(green(argb) - level) <= tolerance &&
      std::abs(blue(argb) - level) <= tolerance)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << std::hex << argb << " is not grey " << std::dec << level;
}

class UserInterfaceGl : public cTempDirTest {
 protected:
  void SetUp() override {
    resetTestedGlobals();
    windowTestControls().install();
    resetD3D9TestControl();
    resetDInputTestControl();
    mDirect3D = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(mDirect3D, nullptr);
    D3DPRESENT_PARAMETERS parameters = d3d9TestPresentParameters(kWidth, kHeight);
    ASSERT_EQ(mDirect3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0x50, &parameters, &mDevice), D3D_OK);
    // The graphics object holds a reference of its own, which the reset releases.
    mDevice->AddRef();
    kGraphicsHardware.mDevice = mDevice;
    kRenderStateCache.setDefaults(mDevice);
    kRenderStateCache.reapply();
    kTimer.mNow = 1000;
    kTimer.mFps = 60;
    kTextureManager.forgetTextures();  // what static construction asked for

    // The sample data set's interface pictures, and its fonts.
    cDataSet data(mDir.path());
    addInterfaceSkin(data);
    addInterfacePictures(data);
    addFontData(data);
    ASSERT_TRUE(kFontManager.init());
    const std::pair<int, const wchar_t*> standard[] = {{kStandardInterface, L"ui\\userinterface.dds"},
                                                       {kStandardLoading, L"ui\\loading1.jpg"},
                                                       {kStandardLogo, L"ui\\xqtlogo.dds"}};
    for (const auto& [slot, name] : standard)
      kSceneManager.mStandardTextures[slot] = kTextureManager.getTexture(name, 0, D3DFMT_UNKNOWN);
    const D3DVERTEXELEMENT9 screen[] = {
        {0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITIONT, 0},
        {0, 16, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
        {0, 20, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
        D3DDECL_END(),
    };
    ASSERT_EQ(mDevice->CreateVertexDeclaration(screen, &kSceneManager.mDeclarations[kDeclScreen]), D3D_OK);
    ASSERT_TRUE(kUIManager.init());
    // Each test draws what it looks at; the standard windows wait aside until the end.
    mParked = kUIManager.mWindows;
    mParked.insert(mParked.end(), kUIManager.mNewWindows.begin(), kUIManager.mNewWindows.end());
    kUIManager.mWindows.clear();
    kUIManager.mNewWindows.clear();
  }
  void unparkWindows() {
    for (cWindow* window : mParked)
      if (std::find(kUIManager.mWindows.begin(), kUIManager.mWindows.end(), window) ==
          kUIManager.mWindows.end())
        kUIManager.mWindows.push_back(window);
  }

  void TearDown() override {
    unparkWindows();
    resetTestedGlobals();
    if (mDevice) {
      mDevice->SetTexture(0, nullptr);
      mDevice->SetVertexDeclaration(nullptr);
      mDevice->SetStreamSource(0, nullptr, 0, 0);
      EXPECT_EQ(mDevice->Release(), 0u) << "objects still hold the device";
    }
    if (mDirect3D) mDirect3D->Release();
    resetD3D9TestControl();
    windowTestControls().uninstall();
  }

  // Clears to grey, lets draw() fill the batch, flushes it and reads the target back.
  template <typename Draw>
  void drawFrame(Draw draw) {
    mDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
    mDevice->BeginScene();
    draw();
    kScreenBatch.flush();
    mDevice->EndScene();
    IDirect3DSurface9* target = nullptr;
    ASSERT_EQ(mDevice->GetRenderTarget(0, &target), D3D_OK);
    IDirect3DSurface9* copy = nullptr;
    ASSERT_EQ(mDevice->CreateOffscreenPlainSurface(kWidth, kHeight, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &copy,
                                                   nullptr),
              D3D_OK);
    ASSERT_EQ(mDevice->GetRenderTargetData(target, copy), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    mPixels.resize(kWidth * kHeight);
    for (UINT y = 0; y < kHeight; ++y)
      std::memcpy(&mPixels[y * kWidth], static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, kWidth * 4);
    copy->UnlockRect();
    copy->Release();
    target->Release();
  }
  uint32_t at(int x, int y) const { return mPixels[size_t(y) * kWidth + size_t(x)] | 0xFF000000; }

  IDirect3D9* mDirect3D = nullptr;
  IDirect3DDevice9* mDevice = nullptr;
  std::vector<uint32_t> mPixels;
  std::vector<cWindow*> mParked;
};

TEST_F(UserInterfaceGl, AFilledRectangleCoversExactlyItsPixels) {
  drawFrame([] { kScreenBatch.fillRect(10, 10, 4, 4, 0xFFFFFFFF); });
  for (int y = 8; y < 16; ++y)
    for (int x = 8; x < 16; ++x) {
      const bool inside = x >= 10 && x <= 13 && y >= 10 && y <= 13;
      EXPECT_EQ(at(x, y), inside ? 0xFFFFFFFFu : kBackground) << x << ", " << y;
    }
}

// The panel's 3 x 3 tiles cover 48 pixels: a dark outer line, the bronze band, the slate inside. Skin pieces
// are quads moved half a pixel right and down, which maps texels onto pixels one to one and puts the panel at
// pixels 21 to 68.
TEST_F(UserInterfaceGl, AFramedPanelIsTiledFromItsSkinPieces) {
  auto* panel = new cGridWindow;
  panel->setRect(20, 20, 40, 40, true);
  panel->mColor = 0xFFFFFFFF;
  panel->setTexture(kSceneManager.mStandardTextures[kStandardInterface]);
  kUIManager.mWindows.push_back(panel);
  drawFrame([&] { panel->render(0, 0); });
  const uint32_t outerLine = 0xFF402C14;  // the frame's darkest bronze
  EXPECT_EQ(at(21, 30), outerLine);
  EXPECT_EQ(at(68, 30), outerLine) << "the right edge is the 48th column";
  EXPECT_EQ(at(40, 68), outerLine);
  EXPECT_EQ(at(20, 30), kBackground);
  EXPECT_EQ(at(69, 30), kBackground);
  EXPECT_EQ(at(40, 69), kBackground);
  const uint32_t band = at(22, 40), inside = at(46, 45);
  EXPECT_GT(red(band), 150) << "bronze";
  EXPECT_LT(blue(band), 100);
  EXPECT_NEAR(red(inside), 38 * 236 / 255 + 128 * 19 / 255, 3) << "slate over the grey";
  EXPECT_NEAR(blue(inside), 50 * 236 / 255 + 128 * 19 / 255, 3);
  EXPECT_EQ(at(37, 41), at(53, 41)) << "tiles along a row repeat";
}

TEST_F(UserInterfaceGl, ASliderDrawsItsTrackShadowAndKnob) {
  auto* slider = new cSliderWindow;
  slider->setRect(100, 100, 100, 16, true);
  slider->mColor = 0xFFFFFFFF;  // no picture: a white track
  slider->setValue(0.5f);
  kUIManager.mWindows.push_back(slider);
  drawFrame([&] { slider->render(0, 0); });
  for (int x : {100, 150, 199}) {
    EXPECT_EQ(at(x, 114), 0xFFFFFFFFu) << x;
    EXPECT_EQ(at(x, 115), 0xFFFFFFFFu) << x;
  }
  EXPECT_EQ(at(100, 113), kBackground);
  // The shadow, 1 right and down: 0x40 at alpha 0xAF over the grey.
  EXPECT_TRUE(grey(at(200, 115), 84)) << "the shadow, 1 right and down";
  EXPECT_TRUE(grey(at(150, 116), 84));
  EXPECT_EQ(at(100, 116), kBackground);
  EXPECT_EQ(at(101, 117), kBackground);
  // The knob: a half-black triangle pointing down, 8 wide from x 146, its tip at 150.
  EXPECT_TRUE(grey(at(147, 104), 64));
  EXPECT_TRUE(grey(at(150, 110), 64));
  EXPECT_EQ(at(145, 104), kBackground);
  EXPECT_EQ(at(147, 110), kBackground);
}

TEST_F(UserInterfaceGl, ATextLineCastsItsShadowAndTheFieldShowsItsCaret) {
  auto* text = new cTextWindow;
  text->setRect(200, 200, 300, 40, true);
  text->mColor = 0;
  text->setFont(kFontManager.mVerdana12);
  text->addText(0xFFFFFFFF, false, L"l");
  auto* field = new cTextInputWindow;
  field->setRect(200, 300, 200, 16, true);
  field->mColor = 0xFFFFFFFF;
  field->setTexture(kSceneManager.mStandardTextures[kStandardInterface]);
  field->setText(L"ab");
  field->mCaretVisible = 0;
  field->mLastBlink = kTimer.mNow - 300;  // the next render turns the caret on
  kUIManager.mWindows = {text, field};
  kUIManager.setActiveWindow(field);
  drawFrame([&] {
    text->render(0, 0);
    field->render(0, 0);
  });
  // The stem of the "l": its lit pixels, and their shadow one pixel right and down.
  int lit = 0, shadowed = 0;
  for (int y = 200; y < 240; ++y)
    for (int x = 200; x < 230; ++x) {
      if (red(at(x, y)) < 0xF0) continue;
      ++lit;
      if (red(at(x + 1, y + 1)) < 0xF0) shadowed += red(at(x + 1, y + 1)) < 0x70;
    }
  EXPECT_GT(lit, 6);
  EXPECT_GT(shadowed, 2) << "pixels beside the stem are darker than the grey behind the window";
  // The caret, magenta, at the start: setting the text puts the caret at the prefix.
  int caretLeft = 10000, caretRight = -1;
  for (int y = 300; y < 316; ++y)
    for (int x = 200; x < 400; ++x)
      if (red(at(x, y)) > 150 && green(at(x, y)) < 60 && blue(at(x, y)) > 150) {
        caretLeft = std::min(caretLeft, x);
        caretRight = std::max(caretRight, x);
      }
  ASSERT_GE(caretRight, 0) << "no caret drawn";
  ASSERT_EQ(field->mCaret, 0);
  const int textLeft = 200 + 4 + 2;
  EXPECT_GE(caretLeft, textLeft + field->mCaretX - 1);
  EXPECT_LE(caretRight, textLeft + field->mCaretX + 3);
}

TEST_F(UserInterfaceGl, TheLoadingBarShowsHalfItsLengthAtHalfTheProgress) {
  kUIManager.showLoadingScreen(true);
  kUIManager.setLoadingProgress(0, 100, 50);
  kUIManager.mLoadingAnimation->mVisible = 0;
  drawFrame([] {
    for (cWindow* window : kUIManager.mWindows) window->render(0, 0);
  });
  const int left = (1024 - 274) / 2, middle = 768 - 79 + 8;
  const uint32_t start = at(left + 2, middle), end = at(left + 136, middle), beyond = at(left + 140, middle);
  EXPECT_GT(red(start), 150) << "the bar's gold";
  EXPECT_LT(blue(start), 110);
  EXPECT_GT(red(end), 150);
  EXPECT_LT(red(beyond), 40) << "the frame's empty trough after 137 pixels";
  EXPECT_LT(red(at(left + 270, middle)), 40);
  const uint32_t backdrop = at(512, 100);
  EXPECT_NE(backdrop, kBackground) << "the backdrop covers the screen";
}

// The logo window stands at (-32, 16), 256 x 64: the picture's first 32 columns are off the screen, so its
// letters must all lie in the 224 columns that show, with some clear background round them.
TEST_F(UserInterfaceGl, TheLoadingLogoShowsWhole) {
  kUIManager.showLoadingScreen(true);
  drawFrame([] { kUIManager.mLoadingLogo->render(0, 0); });
  int left = 10000, right = -1, top = 10000, bottom = -1;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 300; ++x)
      if (!grey(at(x, y), 0x80, 2)) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  ASSERT_GE(right, 0) << "no logo drawn";
  EXPECT_GE(left, 6) << "the name's first letter is cut at the screen's edge";
  EXPECT_LE(right, 224 - 6) << "the picture's right edge";
  EXPECT_GT(right - left, 150) << "the name spans most of the logo";
  EXPECT_GE(top, 16);
  EXPECT_LE(bottom, 16 + 63);
}

TEST_F(UserInterfaceGl, TheStatisticsOverlayStandsAtTheRightEdge) {
  kUIManager.mShowStatistics = 1;
  drawFrame([] { kUIManager.render(); });
  int greenLeft = 10000, greenRight = -1, greenTop = 10000, greenBottom = -1;
  for (int y = 0; y < 768; ++y)
    for (int x = 0; x < 1024; ++x) {
      const uint32_t p = at(x, y);
      if (green(p) > 200 && red(p) < 100 && blue(p) < 100) {
        greenLeft = std::min(greenLeft, x), greenRight = std::max(greenRight, x);
        greenTop = std::min(greenTop, y), greenBottom = std::max(greenBottom, y);
      }
    }
  ASSERT_GE(greenRight, 0) << "no overlay";
  EXPECT_GE(greenRight, 1024 - 8);
  EXPECT_LE(greenRight, 1024 - 3);
  EXPECT_GT(greenLeft, 700) << "short lines, right-aligned";
  // The first line stands at its height + 40, the tenth at 12 of its heights + 68 (the rectangles' tops are
  // the text's baseline).
  std::vector<cGlyph> glyphs;
  kFontManager.mVerdana9->measureText(L"FPS: 60", glyphs);
  const float first = kFontManager.mVerdana9->getTextHeight() + 40;
  kFontManager.mVerdana9->measureText(L"ParticleMods: 1.00 - 1.00 - 1.00", glyphs);
  const float lastHeight = kFontManager.mVerdana9->getTextHeight(), last = 12 * lastHeight + 68;
  EXPECT_GE(greenTop, int(first - 12));
  EXPECT_LE(greenTop, int(first));
  EXPECT_GE(greenBottom, int(last - 2));
  EXPECT_LE(greenBottom, int(last + lastHeight));
}

}  // namespace
