// The manager's standard windows (the loading screen's backdrop, logo, bar and animation, the offline icon,
// the gamma picture, the log and chat panes, the dimmer and the tooltip) and the loading screen's operations.
#include <algorithm>
#include <string>

#include "core/platform.h"
#include "game/game.h"
#include "graphics/texture_manager.h"
#include "scene/render/scene_manager.h"
#include "ui/ui_manager.h"
#include "ui/windows/framed_windows.h"
#include "ui/windows/text_window.h"

namespace {

constexpr float kBarWidth = 274.0f;
constexpr float kBarHeight = 17.0f;
constexpr int kFirstLoadingFrame = 535;
constexpr int kLastLoadingFrame = 574;

float screenWidth() { return static_cast<float>(kGame.mPrefs.mScreenWidth); }
float screenHeight() { return static_cast<float>(kGame.mPrefs.mScreenHeight); }

const cTextureRef& standardTexture(int slot) { return kSceneManager.mStandardTextures[slot]; }

// A window of the standard kind: white, the skin picture at 1024 x 1024 and the 12-point font unless the
// caller changes them.
template <typename Window = cWindow>
Window* makeWindow(float x, float y, float width, float height, bool visible) {
  auto* window = new Window;
  window->setRect(x, y, width, height, visible);
  window->mColor = 0xFFFFFFFF;
  window->setFont(kFontManager.mVerdana12);
  window->setTexture(standardTexture(kStandardInterface));
  window->setTextureSize(1024.0f, 1024.0f);
  return window;
}

cTextWindow* makeTextWindow(float x, float y, float width, float height, bool visible, uint32_t colour,
                            const cFontPtr& font, const wchar_t* caption, uint32_t textColour, int maxLines) {
  cTextWindow* window = makeWindow<cTextWindow>(x, y, width, height, visible);
  window->mColor = colour;
  window->setFont(font);
  if (caption) window->setText(caption);
  window->mTextColor = textColour;
  window->mClipText = 1;
  window->setMaxLines(maxLines);
  return window;
}

}  // namespace

void cUIManager::buildStandardWindows() {
  const float sw = screenWidth(), sh = screenHeight();

  mIncomingOfflineIcon = makeWindow(1004, 24, 16, 16, false);
  mIncomingOfflineIcon->mId = static_cast<int>(cThisPlatform::stringCrc("INCOMINGOFFLINE"));
  mIncomingOfflineIcon->mTextColor = 0xFFFFFFFF;
  mIncomingOfflineIcon->setTextureRect(468, 224, 16, 16);
  mIncomingOfflineIcon->mClipText = 1;

  mLoadingBackdrop = makeWindow(0, 0, sw, sh, false);
  mLoadingBackdrop->mId = static_cast<int>(cThisPlatform::stringCrc("LOADINGBACKDROP"));
  mLoadingBackdrop->setTexture(standardTexture(kStandardLoading));
  mLoadingBackdrop->setTextureRect(0, 0, 1024, 768);

  mLoadingLogo = makeWindow(-32, 16, 256, 64, false);
  mLoadingLogo->mId = static_cast<int>(cThisPlatform::stringCrc("LOADINGLOGO"));
  mLoadingLogo->setTexture(standardTexture(kStandardLogo));
  mLoadingLogo->setTextureSize(256, 64);
  mLoadingLogo->setTextureRect(0, 0, 256, 64);

  mLoadingBarFrame = makeWindow((sw - 320) / 2, sh - 84, 320, 34, true);
  mLoadingBarFrame->setTextureRect(0, 988, 320, 34);
  mLoadingBar = makeWindow((sw - kBarWidth) / 2, sh - 79, kBarWidth, kBarHeight, true);
  mLoadingBar->setTextureRect(5, 972, kBarWidth, kBarHeight);
  mLoadingLabel = makeWindow((sw - 100) / 2, sh - 110, 100, 16, true);
  mLoadingLabel->setTextureRect(0, 952, 100, 16);

  mLoadingAnimation = makeWindow(sw - 128, sh - 128, 128, 128, false);
  mLoadingAnimation->setTexture(cTextureRef());
  mLoadingAnimation->setTextureSize(128, 128);
  mLoadingAnimation->setTextureRect(0, 0, 128, 128);

  mGammaWindow = makeWindow((sw - 256) / 2, (sh - 256) / 2, 256, 256, false);
  mGammaWindow->mId = static_cast<int>(cThisPlatform::stringCrc("GAMMAWINDOW"));
  mGammaWindow->setTexture(standardTexture(kStandardGamma));
  mGammaWindow->setTextureSize(256, 256);
  mGammaWindow->mClipText = 1;

  mLogWindow = makeTextWindow(0, 32, 1024, 100, false, 0xCC777777, kFontManager.mVerdana10, L"log window",
                              0xFF000000, 50);

  mWindows.insert(mWindows.end(), {mIncomingOfflineIcon, mLoadingBackdrop, mLoadingLogo, mLoadingBarFrame,
                                   mLoadingBar, mLoadingLabel, mLoadingAnimation, mGammaWindow, mLogWindow});

  // The game modules place the chat pane.
  mChatWindow =
      makeTextWindow(10, 50, sw - 20, 90, true, 0, kFontManager.mVerdana9, L"CHAT", 0xFFFFFFFF, 100);
  mChatWindow->mMouseTransparent = 1;

  mDimWindow = makeWindow(0, 0, sw, sh, false);
  mDimWindow->mColor = 0x5FFFFFFF;
  mDimWindow->setTexture(standardTexture(kStandardPattern1));
  mDimWindow->setTextureSize(64, 64);
  mDimWindow->setTextureRect(0, 0, sw, sh);  // the pattern repeats over the screen
  addWindow(mDimWindow);

  // Drawn by render, on top of the windows.
  mTooltipWindow = makeWindow<cDescriptionWindow>(0, 8, 150, 20, false);
  mTooltipWindow->mTextColor = 0xFFFFFFFF;
  mTooltipWindow->setTextOffset(10, 12);
  mTooltipText = makeTextWindow(0, 6, sw, sh, true, 0, kFontManager.mVerdana9, nullptr, 0, 55);
  mTooltipText->mNoClip = 1;
  mTooltipWindow->addChild(mTooltipText);
}

void cUIManager::showLoadingScreen(bool visible) {
  for (cWindow* window : {mLoadingBackdrop, mLoadingLogo, mLoadingBarFrame, mLoadingBar, mLoadingLabel}) {
    if (!window) continue;
    window->show(visible, false);
    bringToFront(window);
  }
  if (!mLoadingAnimation) return;
  mLoadingAnimation->show(visible, false);
  bringToFront(mLoadingAnimation);
}

void cUIManager::setLoadingProgress(float from, float to, float value) {
  if (!mLoadingBar) return;
  // The bar never runs outside its frame.
  const float fraction = to > from ? std::clamp(value / (to - from), 0.0f, 1.0f) : 0.0f;
  const float width = kBarWidth * fraction;
  mLoadingBar->setRect((screenWidth() - kBarWidth) / 2, screenHeight() - 79, width, kBarHeight, true);
  mLoadingBar->setTextureRect(5, 972, width, kBarHeight);
}

void cUIManager::advanceLoadingAnimation() {
  if (mLoadingAnimation) {
    const std::wstring name = L"ui\\load_anim\\gobi0" + std::to_wstring(mLoadingFrame) + L".dds";
    mLoadingAnimation->setTexture(kTextureManager.getTexture(name.c_str(), 0, D3DFMT_UNKNOWN));
  }
  mLoadingFrame = mLoadingFrame >= kLastLoadingFrame ? kFirstLoadingFrame : mLoadingFrame + 1;
  mergeNewWindows();
}
