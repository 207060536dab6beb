// Panels whose frame is tiled from 16 x 16 pieces of the skin picture: cGridWindow (with an optional caption
// bar and the close box) and cDescriptionWindow (the tooltip's frame style).
#pragma once

#include <cstdint>

#include "ui/windows/window.h"

class cGridWindow : public cWindow {
 public:
  void render(float x, float y) override;

  int mCaption = 0;
  int mWord = 0;
};

class cDescriptionWindow : public cWindow {
 public:
  void render(float x, float y) override;

  int mWords[2] = {};
};
