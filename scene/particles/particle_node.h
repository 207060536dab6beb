// A particle system in the scene: the node that wraps a system as a scene-graph node (sorted, culled by
// distance and drawn with the transparent models), the live list of those nodes and its step.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scene/graph/model.h"

class cParticleSystem;
class cEffectSystem;

class cSG_ParticleSystem : public cModel {
 public:
  // Null for a null system; else a new node owning the system, appended to kParticleSystems. The caller adds
  // it to the scene or hangs it under a model.
  static cSG_ParticleSystem* create(cParticleSystem* system, bool noDistanceCull);
  // Clears the effect's slot that holds it, lets its entity forget it, leaves the live list, deletes its
  // effect (with the effect's other nodes) and the system.
  ~cSG_ParticleSystem() override;

  void prepareToRender(int pass) override;
  void updateTransform(bool parentEvaluated = false) override;
  void render(int pass) override;
  void renderHilite(int) override {}
  bool isParticleSystem() const override { return true; }

  // A model the node only refers to (through attachMeshTriGenerator, say) is dropped once the scene no
  // longer holds it; a parent that holds the node as its child owns it and stays. True while a parent
  // remains.
  bool checkAttachedModel();
  void setTexture(const std::string& name);
  // "blend", "subtract", "min", "max" without regard to case; anything else is additive.
  void setBlendType(const std::string& text);
  void setGeneratorOffset(float x, float y, float z);
  // The position generator becomes a triangle generator on the model, which becomes the node's parent
  // reference.
  void attachMeshTriGenerator(cModel* model, bool useModelTransform);
  // Both ends of the emitter's start colour range.
  void setStartColour(float r, float g, float b, float a);
  // The render policy's colour multiplier.
  void setColourMultiplier(float r, float g, float b, float a);

  // The step's part: bounds, box and place from the system's particles.
  void takeBounds();
  // The model is being destroyed: the node and its generators let go of it.
  void forgetModel(const cModel* model);
  // True when the node is drawn at its distance from the player.
  bool withinViewDistance() const;

  cParticleSystem* mSystem;
  uint8_t mNoDistanceCull = 0;
  uint8_t mAlive = 1;
  // A kept node is only marked not alive when its system finishes; whoever keeps it deletes it.
  uint8_t mKeep = 0;
  // The effect the node belongs to (deleting the node deletes the effect), and the effect whose slot holds
  // it (they differ for an attached effect's hit node, which belongs to none).
  cEffectSystem* mEffect = nullptr;
  cEffectSystem* mSlotHolder = nullptr;
  // The weapon a weapon effect glows on; compared, never followed.
  const cModel* mWeaponModel = nullptr;
  cVector3 mBoundsMin{0.0f, 0.0f, 0.0f};
  cVector3 mBoundsMax{0.0f, 0.0f, 0.0f};
  // In the world, for the sort by camera distance.
  cVector3 mBoundsCentre{0.0f, 0.0f, 0.0f};

 private:
  explicit cSG_ParticleSystem(cParticleSystem* system);
};

// The live list. Nodes still listed when it goes (at the end of the program) are deleted with it.
class cParticleSystemList : public std::vector<cSG_ParticleSystem*> {
 public:
  cParticleSystemList() = default;
  ~cParticleSystemList();
  cParticleSystemList(const cParticleSystemList&) = delete;
  cParticleSystemList& operator=(const cParticleSystemList&) = delete;

  bool contains(const cSG_ParticleSystem* node) const;
};

extern cParticleSystemList kParticleSystems;

// One particle step over the live list (dt in seconds): every system steps and its node takes its bounds;
// then finished nodes are deleted, or only marked not alive when kept.
void stepParticleSystems(float dt);

// The live list's figures for the statistics overlay.
struct cParticleStatistics {
  int visibleParticles = 0;
  int particles = 0;
  int visibleSystems = 0;
  int systems = 0;
};
cParticleStatistics particleStatistics();

// A model is being destroyed: every node and generator that refers to it lets go.
void forgetModelInParticleSystems(const cModel* model);
