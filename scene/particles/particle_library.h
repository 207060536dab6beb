// The particle-system templates of "base\particle_effects\systems\particle_systems.xml", by name, and the
// systems made from them. Loaded once by the game start; every particle system of the game comes from here.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/math.h"
#include "scene/particles/particle_system.h"

class cDomNode;

struct cParticleGeneratorSpec {
  std::string mType;
  std::string mParameters;
};

struct cParticleSystemTemplate {
  // Emitter.
  int32_t mMaxParticles = 0;
  int32_t mParticleCount = 0;  // -1 unlimited
  bool mDieAtDestination = true;
  cParticleRange mCreationRate;
  cParticleRange mStartLifeRange;
  cParticleRange mStartSpinRange;
  cParticleRange mStartSizeRange;
  cColourRange mStartColorRange;
  cParticleGeneratorSpec mPositionGenerator;
  cParticleGeneratorSpec mVelocityGenerator;
  cParticleGeneratorSpec mDestinationGenerator;
  std::vector<Default_EmiterPolicy2::cWeightedSet> mTextureSets;
  // Render.
  std::string mParticleTexture;
  eParticleBlend mBlendType = eParticleBlend::kAdditive;
  float mAlphaMaskValue = 0.0f;
  bool mNoSpin = true;
  bool mDoSort = false;
  bool mAfterHDR = true;
  float mDepthBias = 0.0f;
  bool mHeadingCamera = true;
  // The fixed heading: the spin axis, the right vector (their cross product) and the up vector.
  cVector3 mHeadingAxis{0.0f, 1.0f, 0.0f};
  cVector3 mHeadingRight{0.0f, 0.0f, -1.0f};
  cVector3 mHeadingUp{1.0f, 0.0f, 0.0f};
  // Step.
  Default_StepPolicy mStep;
};

class cParticleSystemLibrary {
 public:
  // Reads the templates; false when the file cannot be read or a template is malformed (logged as "Error
  // while parsing '%s' : %s"). The templates read before an error stay; a name already held keeps its first
  // template.
  bool load(const std::string& fileName);
  // A new system of the named template (names are case-sensitive), scaled by the game's particle
  // modifiers; null when there is no such template.
  cParticleSystem* createSystem(const std::string& name);
  std::unique_ptr<cParticleSystemGeneratorBase> createGenerator(const std::string& type,
                                                                const std::string& parameters);
  const cParticleSystemTemplate* find(const std::string& name) const;

  std::map<std::string, cParticleSystemTemplate> mTemplates;

 private:
  void readTemplate(const cDomNode& node);
};

extern cParticleSystemLibrary kParticleSystemLibrary;

// The value forms of the template file's properties, read as a stream of decimal numbers. Failures throw
// std::runtime_error with the message the load logs.
namespace particle_values {

// "true" in any case.
bool readBool(const std::string& text);
// Exactly one number, nothing around it (boost::lexical_cast's rule and message).
float readStrictNumber(const std::string& text);
// A strict number's whole part ("100.0" is 100, "2.5" is 2); one beyond the 32-bit range fails as malformed.
int32_t readStrictWholePart(const std::string& text);
// The leading integer; 0 when there is none.
int32_t readInteger(const std::string& text);
// A number, two skipped characters, a number; the first number twice when no second one follows.
cParticleRange readRange(const std::string& text);
cVectorRange readVectorRange(const std::string& text);
cColourRange readColourRange(const std::string& text);
// Quadruples (left u, top v, right u, bottom v) until the text ends or a number cannot be read.
std::vector<cParticleTextureSet::cFrame> readFrames(const std::string& text);

}  // namespace particle_values
