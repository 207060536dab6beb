// The chat's windows as a player sees them: the sample data set's skin, fonts and help library on Mesa's
// software renderer at 1024 x 768, the standard windows hidden, the game's menus, the chat's windows and the
// help book built. Frames are drawn and read back; pictures land in build/<dir>/artefacts.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/timer.h"
#include "game/game.h"
#include "gamewindows/character/help_window.h"
#include "gamewindows/chat/chat.h"
#include "graphics/font_manager.h"
#include "scene/render/scene_manager.h"
#include "tests/support/gl_picture_fixture.h"
#include "ui/ui_manager.h"
#include "ui/windows/framed_windows.h"
#include "ui/windows/text_input_window.h"
#include "ui/windows/text_window.h"

class cChatGlTest : public cGlPictureTest {
 protected:
  cChatGlTest() : cGlPictureTest({.sampleFile = "helps.xml"}) {}

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(cGlPictureTest::SetUp());
    kGame.registerZones();
    kGame.mMenus.build();
    kChat.createWindows();
    kHelpWindow.create();
    kUIManager.mergeNewWindows();
  }

  // The user interface drawn and read back, saved under the name.
  void draw(const char* name) {
    kUIManager.mergeNewWindows();
    drawUi();
    savePicture(name);
  }

  // How close the nearest pixel of the rectangle comes to the colour (sum of the channels' differences).
  int nearest(int left, int top, int right, int bottom, uint32_t colour) {
    const int r = int((colour >> 16) & 0xFF), g = int((colour >> 8) & 0xFF), b = int(colour & 0xFF);
    int best = INT_MAX;
    for (int y = std::max(top, 0); y < std::min(bottom, int(kHeight)); ++y)
      for (int x = std::max(left, 0); x < std::min(right, int(kWidth)); ++x) {
        const cColour c = at(x, y);
        best = std::min(best, std::abs(c.r - r) + std::abs(c.g - g) + std::abs(c.b - b));
      }
    return best;
  }
  // Where a text window's line stands on the screen (its rows, from the first row shown), its glyphs and a
  // pixel or two around them; empty for a line scrolled out of view.
  struct cBand {
    int left, top, right, bottom;
    bool shown() const { return bottom > top; }
  };
  static cBand lineBand(cTextWindow* pane, size_t index) {
    const cRect rect = pane->getScreenRect();
    float baseline = wholePart(pane->getFont()->mSize + rect.y + pane->mMarginY);
    int row = 0;
    for (size_t i = 0; i < pane->mLines.size(); ++i) {
      const cTextWindowLine& line = pane->mLines[i];
      const float size = line.getFont()->mSize, height = size + pane->mLineSpacing;
      const float first = baseline;
      const bool scrolledOff = row < pane->mScrollRow;
      for (size_t r = 0; r < line.mRows.size(); ++r)
        if (row++ >= pane->mScrollRow) baseline += height;
      if (i != index) continue;
      if (scrolledOff) return {0, 0, 0, 0};
      return {int(rect.x), int(first - size - 2), int(rect.right), int(baseline - height + 3)};
    }
    return {0, 0, 0, 0};
  }
};
