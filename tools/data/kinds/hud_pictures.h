// The game loop display's pieces of the interface atlases, painted with their top left at (x, y), w x h.
#pragma once

class cCanvas;

// Window button k: 0 character, 1 bag, 2 skills, 3 crafting, 4 map, 5 quests.
void paintHudWindowButton(cCanvas& c, int x, int y, int w, int h, int k);
void paintCameraLockButton(cCanvas& c, int x, int y, int w, int h);
void paintHelpToggleButton(cCanvas& c, int x, int y, int w, int h);
void paintMiniMapFrame(cCanvas& c, int x, int y, int w, int h);
