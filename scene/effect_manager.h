// The effect manager: live effect systems and the effect definitions they are made from.
#pragma once

class cEffectManager {
 public:
  // One effect step; dt in seconds.
  void update(float dt);
};

extern cEffectManager kEffectManager;
