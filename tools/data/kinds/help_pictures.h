// The help pages' illustrations, one per page, drawn in the interface's style into a frame on the page.
#pragma once

class cCanvas;

// Pages by index: 0 character selection, 1 the interface, 2 movement, 3 battle, 4 trade, 5 bank, 6 quest,
// 7 clan, 8 chat; the picture fills (x, y, w, h).
void paintHelpIllustration(cCanvas& c, int page, int x, int y, int w, int h);
