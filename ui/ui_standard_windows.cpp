// The manager's standard windows (the loading screen's backdrop, logo, bar and animation, the offline icon,
// the gamma picture, the log and chat panes, the dimmer and the tooltip) and the loading screen's operations.
#include <algorithm>
#include <string>

#include "core/platform.h"
#include "graphics/render_resources.h"
#include "graphics/texture_manager.h"
#include "scene/render/scene_manager.h"
#include "ui/screen_size.h"
#include "ui/skin_pieces.h"
#include "ui/ui_manager.h"
#include "ui/window_table.h"
#include "ui/windows/framed_windows.h"
#include "ui/windows/text_window.h"

namespace {

constexpr float kBarWidth = skin::kLoadingBar.w;
constexpr float kBarHeight = skin::kLoadingBar.h;
constexpr int kFirstLoadingFrame = 535;
constexpr int kLastLoadingFrame = 574;

const cTextureRef& standardTexture(int slot) { return kRenderResources.mStandardTextures[slot]; }

cTextureRef loadingPicture(int frame) {
  const std::wstring name = L"ui\\load_anim\\gobi0" + std::to_wstring(frame) + L".dds";
  return kTextureManager.getTexture(name.c_str(), 0, D3DFMT_UNKNOWN);
}

using enum eRowPicture;
using M = cUIManager;
constexpr uint32_t kWhite = 0xFFFFFFFF;

// The plain standard windows and the log window, in the order they join the drawing list; 12-point font
// unless said, as the manager's windows have it.
// clang-format off
constexpr cWindowRow kStandardRows[] = {
    {.keep = keep<&M::mIncomingOfflineIcon>, .depth = 0, .rect = {1004, 24, 16, 16}, .visible = false,
     .font = eRowFont::k12, .textColour = kWhite, .piece = skin::kOfflineMessageIcon, .id = "INCOMINGOFFLINE",
     .clipText = true},
    {.keep = keep<&M::mLoadingBackdrop>, .depth = 0, .rect = {0, 0, kWholeRoom, kWholeRoom}, .visible = false,
     .font = eRowFont::k12, .picture = kLoading, .piece = skin::cPiece{0, 0, 1024, 768},
     .id = "LOADINGBACKDROP"},
    {.keep = keep<&M::mLoadingLogo>, .depth = 0, .rect = {-32, 16, 256, 64}, .visible = false,
     .font = eRowFont::k12, .picture = kLogo, .textureWidth = 256, .textureHeight = 64,
     .piece = skin::cPiece{0, 0, 256, 64}, .id = "LOADINGLOGO"},
    {.keep = keep<&M::mLoadingBarFrame>, .depth = 0, .rect = {centred(320), fromEnd(84), 320, 34},
     .font = eRowFont::k12, .piece = skin::kLoadingBarFrame},
    {.keep = keep<&M::mLoadingBar>, .depth = 0, .rect = {centred(kBarWidth), fromEnd(79), kBarWidth,
     kBarHeight}, .font = eRowFont::k12, .piece = skin::kLoadingBar},
    {.keep = keep<&M::mLoadingLabel>, .depth = 0, .rect = {centred(100), fromEnd(110), 100, 16},
     .font = eRowFont::k12, .piece = skin::kLoadingLabel},
    {.keep = keep<&M::mLoadingAnimation>, .depth = 0, .rect = {fromEnd(128), fromEnd(128), 128, 128},
     .visible = false, .font = eRowFont::k12, .picture = kNone, .textureWidth = 128, .textureHeight = 128,
     .piece = skin::cPiece{0, 0, 128, 128}},
    {.keep = keep<&M::mGammaWindow>, .depth = 0, .rect = {centred(256), centred(256), 256, 256},
     .visible = false, .font = eRowFont::k12, .picture = kGamma, .textureWidth = 256, .textureHeight = 256,
     .id = "GAMMAWINDOW", .clipText = true},
    // Every line of the log also goes here.
    {.keep = keep<&M::mLogWindow>, .kind = eRowKind::kTextWindow, .depth = 0, .rect = {0, 32, 1024, 100},
     .visible = false, .text = L"log window", .colour = 0xCC777777, .textColour = 0xFF000000,
     .clipText = true, .maxLines = 50},
};
// clang-format on
constexpr cWindowTable kStandardTable{"standard windows", kStandardRows};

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

const cWindowTable& cUIManager::standardWindowTable() { return kStandardTable; }

void cUIManager::buildStandardWindows() {
  const float sw = screenWidth(), sh = screenHeight();
  buildWindows(kStandardTable, *this, eJoin::kAtOnce);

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
  mLoadingBar->setTextureRect(skin::kLoadingBar.x, skin::kLoadingBar.y, width, kBarHeight);
}

void cUIManager::advanceLoadingAnimation() {
  if (mLoadingAnimation) mLoadingAnimation->setTexture(loadingPicture(mLoadingFrame));
  mLoadingFrame = mLoadingFrame >= kLastLoadingFrame ? kFirstLoadingFrame : mLoadingFrame + 1;
  mergeNewWindows();
}
