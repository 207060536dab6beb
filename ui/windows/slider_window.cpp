// The slider: the knob follows the cursor while the left button is held after a confirmed hover, and the
// track and knob are drawn cut only at the parent's left and right edges.
#include "ui/windows/slider_window.h"

#include <algorithm>

#include "ui/ui_manager.h"

namespace {

constexpr uint32_t kShadowColour = 0xAF404040;
constexpr uint32_t kKnobColour = 0x7F000000;
constexpr float kTrackHeight = 2.0f;
constexpr float kKnobSize = 8.0f;

}  // namespace

void cSliderWindow::layout(float x, float y) {
  if (mDragging) {
    if (kUIManager.mLeftButton)
      mKnob = std::clamp(kUIManager.mMouseX - x - mRect.x, 0.0f, std::max(0.0f, width()));
    else
      mDragging = 0;
  } else if (kUIManager.mLeftButton && mHoverConfirmed) {
    mDragging = 1;
  }
  if (mOnChange) mOnChange(this, width() > 0.0f ? mKnob / width() : 0.0f);
  layoutChildren(x, y);
}

void cSliderWindow::render(float x, float y) {
  if (!mVisible) return;
  cOverhang cut = clip(x, y);
  cut.top = cut.bottom = 0.0f;
  cutTexCoords(cut);
  const float left = mRect.x + x + cut.left, right = mRect.right + x - cut.right;
  const float trackTop = mRect.bottom + y - kTrackHeight;
  kScreenBatch.fillRect(left + 1.0f, trackTop + 1.0f, right - left, kTrackHeight, kShadowColour);
  kScreenBatch.setTexture(mTexture);
  kScreenBatch.drawTexturedQuad(mDrawTexCoords, left, trackTop, right - left, kTrackHeight, mColor);
  kScreenBatch.fillTriangle(mRect.x + x - kKnobSize / 2 + mKnob, mRect.y + y + 4.0f, kKnobSize, kKnobSize,
                            kKnobColour);
  finishRender(x, y);
}
