// The manager's standard windows (the loading screen's backdrop, logo, bar and animation, the offline icon,
// the gamma picture, the log and chat panes, the dimmer and the tooltip) and the loading screen's operations.
#include <algorithm>
#include <string>

#include "core/platform.h"
#include "graphics/texture_manager.h"
#include "scene/render/scene_manager.h"
#include "ui/screen_size.h"
#include "ui/ui_manager.h"
#include "ui/windows/framed_windows.h"
#include "ui/windows/text_window.h"

namespace {

constexpr float kBarWidth = 274.0f;
constexpr float kBarHeight = 17.0f;
constexpr int kFirstLoadingFrame = 535;
constexpr int kLastLoadingFrame = 574;

const cTextureRef& standardTexture(int slot) { return kSceneManager.mStandardTextures[slot]; }

cTextureRef loadingPicture(int frame) {
  const std::wstring name = L"ui\\load_anim\\gobi0" + std::to_wstring(frame) + L".dds";
  return kTextureManager.getTexture(name.c_str(), 0, D3DFMT_UNKNOWN);
}

// Where a standard window stands along one axis of the screen: from its start, centred (the value moves it
// from the centre), or the value before the screen's end.
enum class eAnchor { kStart, kCentre, kEnd };

// One plain standard window: place and size (0: the screen's), id name, picture (a standard texture slot, or
// none), texture size and rectangle (width 0: none), whether it shows and whether it cuts its texts.
struct cStandardWindow {
  cWindow* cUIManager::*member;
  eAnchor anchorX;
  float x;
  eAnchor anchorY;
  float y;
  float width, height;
  const char* id;
  int picture;
  float textureWidth, textureHeight;
  float rectX, rectY, rectWidth, rectHeight;
  bool visible;
  bool clipText;
};

constexpr int kNoPicture = -1;
using enum eAnchor;

// In the order they join the drawing list.
constexpr cStandardWindow kStandardWindows[] = {
    {&cUIManager::mIncomingOfflineIcon, kStart, 1004, kStart, 24, 16, 16, "INCOMINGOFFLINE",
     kStandardInterface, 1024, 1024, 468, 224, 16, 16, false, true},
    {&cUIManager::mLoadingBackdrop, kStart, 0, kStart, 0, 0, 0, "LOADINGBACKDROP", kStandardLoading, 1024,
     1024, 0, 0, 1024, 768, false, false},
    {&cUIManager::mLoadingLogo, kStart, -32, kStart, 16, 256, 64, "LOADINGLOGO", kStandardLogo, 256, 64, 0, 0,
     256, 64, false, false},
    {&cUIManager::mLoadingBarFrame, kCentre, 0, kEnd, 84, 320, 34, nullptr, kStandardInterface, 1024, 1024, 0,
     988, 320, 34, true, false},
    {&cUIManager::mLoadingBar, kCentre, 0, kEnd, 79, kBarWidth, kBarHeight, nullptr, kStandardInterface, 1024,
     1024, 5, 972, kBarWidth, kBarHeight, true, false},
    {&cUIManager::mLoadingLabel, kCentre, 0, kEnd, 110, 100, 16, nullptr, kStandardInterface, 1024, 1024, 0,
     952, 100, 16, true, false},
    {&cUIManager::mLoadingAnimation, kEnd, 128, kEnd, 128, 128, 128, nullptr, kNoPicture, 128, 128, 0, 0, 128,
     128, false, false},
    {&cUIManager::mGammaWindow, kCentre, 0, kCentre, 0, 256, 256, "GAMMAWINDOW", kStandardGamma, 256, 256, 0,
     0, 0, 0, false, true},
};

float place(eAnchor anchor, float value, float size, float screen) {
  switch (anchor) {
    case eAnchor::kCentre: return (screen - size) / 2 + value;
    case eAnchor::kEnd: return screen - value;
    default: return value;
  }
}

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

cWindow* makeWindow(const cStandardWindow& row) {
  const float sw = screenWidth(), sh = screenHeight();
  const float width = row.width ? row.width : sw, height = row.height ? row.height : sh;
  cWindow* window = makeWindow(place(row.anchorX, row.x, width, sw), place(row.anchorY, row.y, height, sh),
                               width, height, row.visible);
  if (row.id) window->mId = static_cast<int>(cThisPlatform::stringCrc(row.id));
  window->setTexture(row.picture == kNoPicture ? cTextureRef() : standardTexture(row.picture));
  window->setTextureSize(row.textureWidth, row.textureHeight);
  if (row.rectWidth > 0) window->setTextureRect(row.rectX, row.rectY, row.rectWidth, row.rectHeight);
  window->mClipText = row.clipText ? 1 : 0;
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
  for (const cStandardWindow& row : kStandardWindows) mWindows.push_back(this->*row.member = makeWindow(row));
  mIncomingOfflineIcon->mTextColor = 0xFFFFFFFF;

  mLogWindow = makeTextWindow(0, 32, 1024, 100, false, 0xCC777777, kFontManager.mVerdana10, L"log window",
                              0xFF000000, 50);
  mWindows.push_back(mLogWindow);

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
  // Until the first step of the animation the window shows its current picture, not an empty box.
  if (visible && !mLoadingAnimation->mTexture) mLoadingAnimation->setTexture(loadingPicture(mLoadingFrame));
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
  if (mLoadingAnimation) mLoadingAnimation->setTexture(loadingPicture(mLoadingFrame));
  mLoadingFrame = mLoadingFrame >= kLastLoadingFrame ? kFirstLoadingFrame : mLoadingFrame + 1;
  mergeNewWindows();
}
