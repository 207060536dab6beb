// The minimap: the zone picture of the game loop's minimap frame, which draws the coloured dots of the
// clickable characters and monsters around the player and the player's own mark over it; and the camera's
// minimap step, which scrolls the picture with the player and turns the view cone.
#pragma once

#include <cstdint>

#include "ui/windows/window.h"

class cEntity;

class cWindow_MiniMap : public cWindow {
 public:
  // The clipped picture as the window base draws it, the dots and the player's mark, in the frame that
  // holds the picture (its parent).
  void render(float x, float y) override;
};

// The dot colour of an entity seen from the player: friendly green, hostile red (each darker or pinker with
// flag bit 0), others yellow, the selected target cyan.
uint32_t miniMapDotColour(const cEntity& entity);
// The 512-texel window of the 2048-texel zone picture around the player's cell at (x, z): u0, v0, u1, v1.
void miniMapTextureWindow(float x, float z, float window[4]);
// The view cone's four texture corners (top-left, top-right, bottom-left, bottom-right) turned to the
// player's heading.
void miniMapConeCorners(float heading, float corners[8]);
// The camera's minimap step (installed into the camera by the game loop's activation): the picture, the
// view cone and the coordinates text follow the player at (x, z) facing heading.
void followOnMiniMap(float x, float z, float heading);
