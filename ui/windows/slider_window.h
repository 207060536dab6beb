// The horizontal slider: a 2-pixel track at the window's bottom and a knob the player drags along it; the
// change callback hears the knob's fraction every frame.
#pragma once

#include "ui/windows/window.h"

class cSliderWindow : public cWindow {
 public:
  using ChangeCallback = void (*)(cSliderWindow* slider, float fraction);

  // Knob at width x fraction.
  void setValue(float fraction) { mKnob = width() * fraction; }
  void layout(float x, float y) override;
  void render(float x, float y) override;

  ChangeCallback mOnChange = nullptr;
  // Pixels from the left edge.
  float mKnob = 0.0f;
  int mDragging = 0;
};
