// The effect manager: live effect systems and the effect definitions they are made from.
#pragma once

class cModel;

class cEffectManager {
 public:
  // One effect step; dt in seconds.
  void update(float dt);
  // Every live effect ends (zone change).
  void clear();
  // The effects whose particle node hangs on the model are marked finished (the model is being deleted).
  void finishEffectsOn(const cModel* model);
};

extern cEffectManager kEffectManager;
