// The quickbar: skill and item shortcuts, and the layout the server keeps for the player.
#pragma once

class cQuickBar {
 public:
  // Sends the quickbar layout to the server (every quit).
  void saveLayout();
};

extern cQuickBar kQuickBar;
