// The particle-system template library: the file's value forms, the three property tables and the systems
// made from the templates.
#include "scene/particles/particle_library.h"

#include <strings.h>

#include <boost/lexical_cast.hpp>
#include <cstdint>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "core/client_state.h"
#include "core/dom_node.h"
#include "core/platform.h"
#include "core/text.h"
#include "graphics/texture_manager.h"
#include "scene/particles/generators.h"

namespace particle_values {

namespace {

// Turns the particle-system document into templates, and templates into live systems. load walks
// the document, and readTemplate matches the children of each policy against a table that pairs an
// element name with a reader. The strict number readers throw on bad text, which load catches,
// logs and reports as false; the stream-based readers instead fall back to zeros or to the first
// value of a range. createSystem then copies a template into a new system, makes its generators,
// fetches its texture and scales counts and rate by the game's particle factors.
cVector3 readVector(std::istream& stream) {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  stream >> x >> y >> z;
  return {x, y, z};
}

// Once one component fails, the ones after it stay 0. The result alone cannot tell this from real
// zeros, so callers test the stream.
cVector4 readColour(std::istream& stream) {
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
  stream >> r >> g >> b >> a;
  return {r, g, b, a};
}

// The separator between the two ends of a range: the next two characters, whatever they are.
void skipSeparator(std::istream& stream) { stream.ignore(2); }

// The whole text must be a number: an empty text or a trailing blank or unit throws. The error is
// passed on as a runtime_error with the same message.
template <typename Value>
Value strict(const std::string& text) {
  try {
    return boost::lexical_cast<Value>(text);
  } catch (const boost::bad_lexical_cast& error) {
    throw std::runtime_error(error.what());
  }
}

}  // namespace

// Anything but "true" in some letter case is false, including "1" and text with blanks around it.
bool readBool(const std::string& text) { return strcasecmp(text.c_str(), "true") == 0; }

float readStrictNumber(const std::string& text) { return strict<float>(text); }
// Goes through double so that a fraction is accepted and cut towards zero: "33.7" gives 33, where
// a direct cast to an integer would throw.
int32_t readStrictWholePart(const std::string& text) {
  // The bounds below are open and one beyond the int range because the fraction is cut off
  // afterwards: 2147483647.9 still fits. The test is negated so that NaN, which fails every
  // comparison, is rejected too.
  const double value = strict<double>(text);
  // Beyond 32 bits (or not a number at all) there is no whole part to keep: malformed like any other text.
  if (!(value > -2147483649.0 && value < 2147483648.0))
    throw std::runtime_error(boost::bad_lexical_cast().what());
  return static_cast<int32_t>(value);
}

// Lenient, unlike the strict readers: "12abc" gives 12 and "abc" gives 0.
int32_t readInteger(const std::string& text) {
  std::istringstream stream(text);
  int32_t value = 0;
  stream >> value;
  return value;
}

// "1, 5" gives 1 to 5, and a lone "3" gives 3 to 3. The separator takes exactly two characters, so
// in "1,5" the 5 is skipped with the comma and the range is 1 to 1.
cParticleRange readRange(const std::string& text) {
  std::istringstream stream(text);
  float first = 0.0f, second = 0.0f;
  stream >> first;
  skipSeparator(stream);
  // The failed read has overwritten second, so it must be set again here.
  if (!(stream >> second)) second = first;
  return {first, second};
}

cVectorRange readVectorRange(const std::string& text) {
  std::istringstream stream(text);
  const cVector3 first = readVector(stream);
  skipSeparator(stream);
  const cVector3 second = readVector(stream);
  // An incomplete second vector is dropped as a whole: "1 2 3, 4 5" gives 1 2 3 for both ends.
  return {first, stream ? second : first};
}

cColourRange readColourRange(const std::string& text) {
  std::istringstream stream(text);
  const cVector4 first = readColour(stream);
  skipSeparator(stream);
  const cVector4 second = readColour(stream);
  return {first, stream ? second : first};
}

// Four numbers make a frame; an incomplete group at the end is dropped, so ten numbers give two
// frames.
std::vector<cParticleTextureSet::cFrame> readFrames(const std::string& text) {
  std::istringstream stream(text);
  std::vector<cParticleTextureSet::cFrame> frames;
  // The text has left, top, right, bottom, but the frame is filled as left, bottom, right, top. Go
  // by the names, not the positions, when changing either order.
  float left, top, right, bottom;
  while (stream >> left >> top >> right >> bottom) frames.push_back({left, bottom, right, top});
  return frames;
}

}  // namespace particle_values

namespace {

using namespace particle_values;
using cTemplate = cParticleSystemTemplate;

// The integer part of count × factor, held inside the int range.
int32_t scaledCount(int32_t count, float factor) {
  // Worked out in double so that large products do not overflow: 2000000000 × 2 is held at
  // INT32_MAX, and 3 × 0.5 gives 1.
  const double scaled = static_cast<double>(count) * factor;
  // Negated so that NaN lands here as well; it is the one value unequal to itself, and gives 0.
  if (!(scaled > -2147483648.0)) return scaled != scaled ? 0 : INT32_MIN;
  return scaled < 2147483647.0 ? static_cast<int32_t>(scaled) : INT32_MAX;
}

bool sameName(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// The static empty string lets a reference be returned for a missing attribute, which therefore
// looks the same as an empty one.
const std::string& attribute(const cDomNode& node, const char* name) {
  static const std::string kEmpty;
  const auto found = node.mAttributes.find(name);
  return found == node.mAttributes.end() ? kEmpty : found->second;
}

// A missing type stays empty, which createSystem takes as "no generator" for velocity and
// destination.
cParticleGeneratorSpec generatorOf(const cDomNode& node) { return {attribute(node, "type"), node.mText}; }

cVector3 normalised(cVector3 v) { return v.normalize(); }

// "camera", or two vectors: the spin axis and the up vector, their cross product the right vector.
void readHeading(cTemplate& t, const cDomNode& node) {
  t.mHeadingCamera = sameName(node.mText, "camera");
  // The three vectors keep the template's defaults in this case.
  if (t.mHeadingCamera) return;
  std::istringstream stream(node.mText);
  // No separator is skipped here: six numbers with only blanks between them.
  cVector3 first = readVector(stream), second = readVector(stream);
  // One unreadable number replaces both vectors, so a half-read heading is never used.
  if (!stream) first = {0.0f, 1.0f, 0.0f}, second = {1.0f, 0.0f, 0.0f};
  first = normalised(first);
  second = normalised(second);
  t.mHeadingAxis = first;
  t.mHeadingUp = second;
  // For the fallback, (0,1,0) × (1,0,0) gives (0,0,-1); swapping the operands would flip the sign.
  // Normalised again because the product of two unit vectors that are not perpendicular is shorter
  // than 1.
  t.mHeadingRight =
      normalised({first.y * second.z - first.z * second.y, first.z * second.x - first.x * second.z,
                  first.x * second.y - first.y * second.x});
}

void readTextureSet(cTemplate& t, const cDomNode& node) {
  Default_EmiterPolicy2::cWeightedSet set;
  // Both attributes are required: a missing one reads as empty text, which the strict readers
  // reject.
  set.mChance = readStrictNumber(attribute(node, "chance"));
  set.mSet.mFPms = readStrictWholePart(attribute(node, "FPms"));
  set.mSet.mFrames = readFrames(node.mText);
  // Appends, so repeated elements add up to several weighted sets, while the other properties
  // overwrite.
  t.mTextureSets.push_back(std::move(set));
}

// The readers are lambdas without captures or plain functions, so a row is just two pointers.
struct cProperty {
  const char* name;
  void (*read)(cTemplate& t, const cDomNode& node);
};

// SizeStep and SizeStepVelocity fill the same member; whichever comes later in the document wins.
constexpr cProperty kStepProperties[] = {
    {"Gravity", [](cTemplate& t, const cDomNode& n) { t.mStep.mGravity = readVectorRange(n.mText); }},
    {"ColorStep", [](cTemplate& t, const cDomNode& n) { t.mStep.mColourStep = readColourRange(n.mText); }},
    {"DieTransparent", [](cTemplate& t, const cDomNode& n) { t.mStep.mDieTransparent = readBool(n.mText); }},
    {"SizeStep", [](cTemplate& t, const cDomNode& n) { t.mStep.mSizeStep = readRange(n.mText); }},
    {"SizeStepVelocity", [](cTemplate& t, const cDomNode& n) { t.mStep.mSizeStep = readRange(n.mText); }},
    {"SpinStep", [](cTemplate& t, const cDomNode& n) { t.mStep.mSpinStep = readRange(n.mText); }},
};

constexpr cProperty kEmitterProperties[] = {
    {"MaxParticles", [](cTemplate& t, const cDomNode& n) { t.mMaxParticles = readInteger(n.mText); }},
    {"ParticleCount", [](cTemplate& t, const cDomNode& n) { t.mParticleCount = readInteger(n.mText); }},
    {"CreationRate", [](cTemplate& t, const cDomNode& n) { t.mCreationRate = readRange(n.mText); }},
    {"PositionGenerator", [](cTemplate& t, const cDomNode& n) { t.mPositionGenerator = generatorOf(n); }},
    {"VelocityGenerator", [](cTemplate& t, const cDomNode& n) { t.mVelocityGenerator = generatorOf(n); }},
    {"DestinationGenerator",
     [](cTemplate& t, const cDomNode& n) { t.mDestinationGenerator = generatorOf(n); }},
    {"StartLifeRange", [](cTemplate& t, const cDomNode& n) { t.mStartLifeRange = readRange(n.mText); }},
    {"StartSpinRange", [](cTemplate& t, const cDomNode& n) { t.mStartSpinRange = readRange(n.mText); }},
    {"StartSizeRange", [](cTemplate& t, const cDomNode& n) { t.mStartSizeRange = readRange(n.mText); }},
    {"StartColorRange",
     [](cTemplate& t, const cDomNode& n) { t.mStartColorRange = readColourRange(n.mText); }},
    {"DieAtDestination", [](cTemplate& t, const cDomNode& n) { t.mDieAtDestination = readBool(n.mText); }},
    {"TextureSet", readTextureSet},
};

// AlphaMaskValue and DepthBias are read strictly, so bad text there stops the load, while the
// other readers in this table accept what they get.
constexpr cProperty kRenderProperties[] = {
    {"ParticleTexture", [](cTemplate& t, const cDomNode& n) { t.mParticleTexture = n.mText; }},
    {"AlphaMaskValue",
     [](cTemplate& t, const cDomNode& n) { t.mAlphaMaskValue = readStrictNumber(n.mText); }},
    {"NoSpin", [](cTemplate& t, const cDomNode& n) { t.mNoSpin = readBool(n.mText); }},
    {"AfterHDR", [](cTemplate& t, const cDomNode& n) { t.mAfterHDR = readBool(n.mText); }},
    {"DoSort", [](cTemplate& t, const cDomNode& n) { t.mDoSort = readBool(n.mText); }},
    {"DepthBias", [](cTemplate& t, const cDomNode& n) { t.mDepthBias = readStrictNumber(n.mText); }},
    {"Heading", readHeading},
    {"BlendType",
     [](cTemplate& t, const cDomNode& n) { t.mBlendType = particleBlendFromText(n.mText.c_str()); }},
};

template <size_t count>
void readProperties(cTemplate& t, const cDomNode& policy, const cProperty (&table)[count]) {
  // Runs in document order, so the last of several equal elements decides. Names not in the table
  // are ignored without a message.
  for (const cDomNode& property : policy.mChildren)
    for (const cProperty& entry : table)
      if (sameName(property.mName, entry.name)) entry.read(t, property);
}

}  // namespace

void cParticleSystemLibrary::readTemplate(const cDomNode& node) {
  const auto name = node.mAttributes.find("name");
  if (name == node.mAttributes.end())
    throw std::runtime_error("Missing inline variables in ParticleSystem node.");
  // Starts from the defaults, which stand for each property the document leaves out. Repeated
  // policies fill the same template.
  cTemplate t;
  for (const cDomNode& policy : node.mChildren) {
    if (sameName(policy.mName, "StepPolicy")) {
      readProperties(t, policy, kStepProperties);
    } else if (sameName(policy.mName, "RenderPolicy")) {
      readProperties(t, policy, kRenderProperties);
    } else if (sameName(policy.mName, "EmiterPolicy")) {
      // Replaces the detailed message of a strict reader with a general one; errors from the other
      // two policies reach load with their own text.
      try {
        readProperties(t, policy, kEmitterProperties);
      } catch (const std::exception&) {
        throw std::runtime_error("Can't parse properties of emiter policies");
      }
    }
  }
  // emplace does not overwrite: the first template of a name stays and later ones are dropped.
  mTemplates.emplace(name->second, std::move(t));
}

// One malformed system ends the reading, but the templates stored before it stay available. When
// the document itself cannot be loaded, false is returned without a log line from here.
bool cParticleSystemLibrary::load(const std::string& fileName) {
  try {
    cDomNode document;
    if (!document.load(fileName)) return false;
    for (const cDomNode& top : document.mChildren) {
      if (!sameName(top.mName, "ParticleSystems")) continue;
      for (const cDomNode& node : top.mChildren)
        if (sameName(node.mName, "ParticleSystem")) readTemplate(node);
    }
  } catch (const std::exception& error) {
    cThisPlatform::log(kLogError, "Error while parsing '%s' : %s", fileName.c_str(), error.what());
    return false;
  }
  return true;
}

// The pointer leads into the library's own entry, so it must not outlive that entry.
const cParticleSystemTemplate* cParticleSystemLibrary::find(const std::string& name) const {
  const auto found = mTemplates.find(name);
  return found == mTemplates.end() ? nullptr : &found->second;
}

std::unique_ptr<cParticleSystemGeneratorBase> cParticleSystemLibrary::createGenerator(
    const std::string& type, const std::string& parameters) {
  return createParticleGenerator(type, parameters);
}

// The caller owns the returned system. Its settings are copies, so changing them leaves the
// template as it was.
cParticleSystem* cParticleSystemLibrary::createSystem(const std::string& name) {
  const cTemplate* t = find(name);
  if (!t) return nullptr;
  // Held until it is whole: a failed allocation on the way must not leak it.
  auto made = std::make_unique<cParticleSystem>();
  cParticleSystem* system = made.get();
  system->mStep = t->mStep;

  Quads_RenderPolicy& render = system->mRender;
  render.mTexture = kTextureManager.getTexture(toWide(t->mParticleTexture).c_str(), 1, D3DFMT_UNKNOWN);
  render.mBlendType = t->mBlendType;
  render.mNoSpin = t->mNoSpin;
  render.mAlphaMaskValue = t->mAlphaMaskValue;
  render.mDoSort = t->mDoSort;
  render.mAfterHDR = t->mAfterHDR;
  render.mDepthBias = t->mDepthBias;
  render.mHeadingCamera = t->mHeadingCamera;
  render.mSpinAxis = t->mHeadingAxis;
  render.mRight = t->mHeadingRight;
  render.mUp = t->mHeadingUp;

  Default_EmiterPolicy2& emitter = system->mEmitter;
  // Asked for without a test of the type, so a template without a position generator logs the
  // factory's warning and gets null.
  emitter.mPositionGenerator =
      createGenerator(t->mPositionGenerator.mType, t->mPositionGenerator.mParameters);
  // An empty type means the template has none; the test avoids a needless warning.
  if (!t->mVelocityGenerator.mType.empty())
    emitter.mVelocityGenerator =
        createGenerator(t->mVelocityGenerator.mType, t->mVelocityGenerator.mParameters);
  if (!t->mDestinationGenerator.mType.empty())
    emitter.mDestinationGenerator =
        createGenerator(t->mDestinationGenerator.mType, t->mDestinationGenerator.mParameters);

  // With a factor of 0.5, a maximum of 100 becomes 50.
  emitter.mMaxParticles = scaledCount(t->mMaxParticles, gameParticleMod(eParticleMod::kMaxParticles));
  // Counts of 1 or less are kept as they are: scaled by 0.5, a single particle would be cut to 0
  // and the system would emit nothing.
  emitter.mRemaining = t->mParticleCount > 1
                           ? scaledCount(t->mParticleCount, gameParticleMod(eParticleMod::kParticleCount))
                           : t->mParticleCount;
  // Each system keeps one interval.
  const float interval = t->mCreationRate.draw() * gameParticleMod(eParticleMod::kCreationRate);
  // For a rate of 10 to 20, one system may draw 14 and, with a factor of 2, keep 28 for good,
  // while the next one draws its own.
  emitter.mIntervalRange = {interval, interval};
  emitter.mLifeRange = t->mStartLifeRange;
  emitter.mSizeRange = t->mStartSizeRange;
  emitter.mSpinRange = t->mStartSpinRange;
  emitter.mStartColourRange = t->mStartColorRange;
  emitter.mDieAtDestination = t->mDieAtDestination;
  emitter.mTextureSets = t->mTextureSets;
  return made.release();
}
