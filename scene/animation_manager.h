// The animation clip database, read once at engine start from "data\animation.dat".
#pragma once

class cAnimationManager {
 public:
  // 1 on success; 0 when the file cannot be opened or the program quits during the load.
  int load();
};

extern cAnimationManager kAnimationManager;
