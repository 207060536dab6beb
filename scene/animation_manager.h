// The animation clip database, read once at engine start from "data\animation.dat".
#pragma once

#include <cstdint>

struct cAnimationClip;

class cAnimationManager {
 public:
  // 1 on success; 0 when the file cannot be opened or the program quits during the load.
  int load();
  // The clip of that id for the animation model key, or null.
  const cAnimationClip* findClip(int clipId, int modelKey);
};

extern cAnimationManager kAnimationManager;
