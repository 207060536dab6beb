// The template library: the value forms of the file, its structure and failures, and the systems made from
// the templates with the game's particle modifiers.
#include <gtest/gtest.h>

#include "core/client_state.h"
#include "particle_fixture.h"
#include "scene/particles/generators.h"

namespace {

using namespace particle_values;

// One path serves for writing, loading and the expected error text. It keeps the client's
// backslashes, which writeFile turns into slashes for the disk.
constexpr char kFile[] = "base\\particle_effects\\systems\\particle_systems.xml";

// Wraps fragments of XML into a whole file and loads it through the real file path, so the tests
// cover reading and parsing together. Tests that load several times clear the templates themselves
// where an earlier round could answer for a later one.
class ParticleLibrary : public cParticleTest {
 protected:
  // Templates in a file, then loaded.
  bool load(const std::string& templates) {
    // Each call overwrites the file, so a load sees only the templates passed to it.
    writeFile(kFile, "<?xml version=\"1.0\"?>\n<ParticleSystems>" + templates + "</ParticleSystems>\n");
    return kParticleSystemLibrary.load(kFile);
  }
  // Name and policies go in as they stand, without escaping, so that a test can also pass faulty
  // content.
  static std::string named(const std::string& name, const std::string& policies) {
    return "<ParticleSystem name=\"" + name + "\">" + policies + "</ParticleSystem>";
  }
};

// After the first number two characters are skipped, whatever they are, and then the second is
// read. In "0.1 0.3" the skip takes " 0" and leaves ".3", which is still 0.3. In "1 2" it takes "
// 2" and leaves nothing, so the maximum repeats the minimum. In "1,5 - 2" reading stops at the
// comma, the skip takes ",5", and " - 2" does not start with a number, so both ends are 1.
TEST(ParticleValues, RangesSkipTwoCharactersBetweenTheirEnds) {
  const struct {
    const char* text;
    float min, max;
  } cases[] = {{"0.1 - 0.3", 0.1f, 0.3f},
               {"1 2", 1.0f, 1.0f},
               {"0.1 0.3", 0.1f, 0.3f},
               {"5", 5.0f, 5.0f},
               {"", 0.0f, 0.0f},
               // The skip takes the sign; a comma is no decimal point.
               {"0.1 -0.3", 0.1f, 0.3f},
               {"1,5 - 2", 1.0f, 1.0f}};
  for (const auto& c : cases) {
    const cParticleRange range = readRange(c.text);
    EXPECT_FLOAT_EQ(range.mMin, c.min) << c.text;
    EXPECT_FLOAT_EQ(range.mMax, c.max) << c.text;
  }
  // The ends are kept in the order written, not sorted: here mMin.y is -1 and mMax.y is -3, so
  // mMin may be the larger.
  const cVectorRange gravity = readVectorRange("0 -1 0 - 0 -3 0");
  EXPECT_FLOAT_EQ(gravity.mMin.y, -1.0f);
  EXPECT_FLOAT_EQ(gravity.mMax.y, -3.0f);
  // A single vector fills both ends, as a single number does.
  EXPECT_FLOAT_EQ(readVectorRange("1 2 3").mMax.z, 3.0f);
  const cColourRange colour = readColourRange("1 0.5 0 1 - 0 0 1 0.5");
  EXPECT_FLOAT_EQ(colour.mMin.b, 0.5f);
  EXPECT_FLOAT_EQ(colour.mMax.c, 1.0f);
  EXPECT_FLOAT_EQ(readColourRange("1 1 1 0.25").mMax.d, 0.25f);
}

// Two manners of reading stand side by side. Bools take "true" in any case but no padding, and
// integers take leading digits and give 0 without them, while the strict readers throw on anything
// left over.
TEST(ParticleValues, BoolsIntegersStrictNumbersAndFrames) {
  EXPECT_TRUE(readBool("TRUE"));
  EXPECT_FALSE(readBool("1"));
  EXPECT_FALSE(readBool(" true"));
  EXPECT_EQ(readInteger("16 particles"), 16);
  EXPECT_EQ(readInteger("-1"), -1);
  EXPECT_EQ(readInteger("many"), 0);
  EXPECT_FLOAT_EQ(readStrictNumber("-1"), -1.0f);
  EXPECT_FLOAT_EQ(readStrictNumber("0.5"), 0.5f);
  for (const char* bad : {" 0.5", "0.5 ", "0,5", "", "1 2"}) {
    try {
      readStrictNumber(bad);
      ADD_FAILURE() << "'" << bad << "' was read";
    } catch (const std::exception& error) {
      EXPECT_STREQ(error.what(), "bad lexical cast: source type value could not be interpreted as target");
    }
  }
  // A texture set's rate is a strict number like the others, kept as its whole part.
  const std::pair<const char*, int32_t> rates[] = {{"100", 100}, {"100.0", 100}, {"2.5", 2},
                                                   {"-1", -1},   {"-1.9", -1},   {"1e2", 100}};
  for (const auto& [text, rate] : rates) EXPECT_EQ(readStrictWholePart(text), rate) << text;
  // Beyond malformed text, values that do not fit 32 bits are refused, such as 1e12 and -3e9, and
  // so are nan and inf, which have no whole part.
  for (const char* bad : {"100 ", "0,5", "", "1e12", "-3e9", "nan", "inf"}) {
    try {
      readStrictWholePart(bad);
      ADD_FAILURE() << "'" << bad << "' was read";
    } catch (const std::exception& error) {
      EXPECT_STREQ(error.what(), "bad lexical cast: source type value could not be interpreted as target");
    }
  }
  // Each frame is four numbers in the order left, top, right, bottom. Ten numbers give two frames
  // and leave 0.1 and 0.2 over.
  const auto frames = readFrames("0 0 0.5 0.5 0.5 0 1 0.5 0.1 0.2");
  ASSERT_EQ(frames.size(), 2u);  // the top-left and the top-right quarter; the broken quadruple is dropped
  EXPECT_FLOAT_EQ(frames[0].mTop, 0.0f);
  EXPECT_FLOAT_EQ(frames[0].mBottom, 0.5f);
  EXPECT_FLOAT_EQ(frames[1].mLeft, 0.5f);
  EXPECT_FLOAT_EQ(frames[1].mRight, 1.0f);
}

// The element names are deliberately uneven in case, as in stepPolicy and GRAVITY, and an unknown
// element stands among the known ones to show that it does not fail the load.
TEST_F(ParticleLibrary, EveryPropertyIsReadWithElementNamesInAnyCase) {
  ASSERT_TRUE(
      load(named("fire",
                 "<stepPolicy><GRAVITY>0 1 0 - 0 2 0</GRAVITY><ColorStep>0 0 0 -1</ColorStep>"
                 "<DieTransparent>True</DieTransparent><SizeStepVelocity>0.5 - 1</SizeStepVelocity>"
                 "<SpinStep>1 - 2</SpinStep></stepPolicy>"
                 "<EmiterPolicy><MaxParticles>40</MaxParticles><ParticleCount>-1</ParticleCount>"
                 "<CreationRate>0.05 - 0.05</CreationRate>"
                 "<PositionGenerator type=\"cylinder\">1 1 0 0 2 0</PositionGenerator>"
                 "<VelocityGenerator type=\"box\">1 1 1 0 3 0</VelocityGenerator>"
                 "<StartLifeRange>1 - 2</StartLifeRange><StartSpinRange>0 - 6</StartSpinRange>"
                 "<StartSizeRange>0.5 - 1</StartSizeRange><StartColorRange>1 0.5 0 1</StartColorRange>"
                 "<DieAtDestination>false</DieAtDestination>"
                 "<TextureSet chance=\"2\" FPms=\"100.0\">0 0 0.5 0.5 0.5 0 1 0.5</TextureSet>"
                 "<Unknown>ignored</Unknown></EmiterPolicy>"
                 "<RenderPolicy><ParticleTexture>fx\\particle01.dds</ParticleTexture>"
                 "<AlphaMaskValue>0.25</AlphaMaskValue><NoSpin>false</NoSpin><AfterHDR>false</AfterHDR>"
                 "<DoSort>true</DoSort><DepthBias>-0.001</DepthBias><BlendType>Subtract</BlendType>"
                 "</RenderPolicy>")));
  const cParticleSystemTemplate* t = kParticleSystemLibrary.find("fire");
  ASSERT_NE(t, nullptr);
  EXPECT_FLOAT_EQ(t->mStep.mGravity.mMax.y, 2.0f);
  EXPECT_FLOAT_EQ(t->mStep.mColourStep.mMax.d, -1.0f);
  EXPECT_TRUE(t->mStep.mDieTransparent);
  EXPECT_FLOAT_EQ(t->mStep.mSizeStep.mMax, 1.0f);
  EXPECT_FLOAT_EQ(t->mStep.mSpinStep.mMin, 1.0f);
  EXPECT_EQ(t->mMaxParticles, 40);
  EXPECT_EQ(t->mParticleCount, -1);
  EXPECT_EQ(t->mPositionGenerator.mType, "cylinder");
  // A generator is kept in the template as its type and its unparsed text.
  EXPECT_EQ(t->mVelocityGenerator.mParameters, "1 1 1 0 3 0");
  EXPECT_FLOAT_EQ(t->mStartLifeRange.mMax, 2.0f);
  // The file gives one colour only, so the maximum holds it as well.
  EXPECT_FLOAT_EQ(t->mStartColorRange.mMax.b, 0.5f);
  EXPECT_FALSE(t->mDieAtDestination);
  ASSERT_EQ(t->mTextureSets.size(), 1u);
  EXPECT_EQ(t->mTextureSets[0].mSet.mFPms, 100);
  EXPECT_EQ(t->mTextureSets[0].mSet.mFrames.size(), 2u);
  EXPECT_EQ(t->mParticleTexture, "fx\\particle01.dds");
  EXPECT_FLOAT_EQ(t->mAlphaMaskValue, 0.25f);
  EXPECT_FALSE(t->mNoSpin);
  EXPECT_FALSE(t->mAfterHDR);
  EXPECT_TRUE(t->mDoSort);
  EXPECT_FLOAT_EQ(t->mDepthBias, -0.001f);
  EXPECT_EQ(t->mBlendType, eParticleBlend::kSubtract);
  // The file has no Heading element, so this is the default: facing the camera.
  EXPECT_TRUE(t->mHeadingCamera);
}

// Two vectors are scaled to length one, and the right vector is the cross product of axis and up:
// (0,1,0) x (0,0,1) = (1,0,0). Text without numbers falls back to fixed vectors that keep the same
// relation: (0,1,0) x (1,0,0) = (0,0,-1).
TEST_F(ParticleLibrary, AHeadingIsTheCameraOrTwoVectorsWithAFallback) {
  const struct {
    const char* text;
    bool camera;
    cVector3 axis, right, up;
  } cases[] = {{"Camera", true, {}, {}, {}},
               {"0 2 0 0 0 3", false, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
               {"up and over", false, {0, 1, 0}, {0, 0, -1}, {1, 0, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Every round uses the name "h", so the template of the round before must go first.
    kParticleSystemLibrary.mTemplates.clear();
    ASSERT_TRUE(
        load(named("h", std::string("<RenderPolicy><Heading>") + c.text + "</Heading></RenderPolicy>")));
    const cParticleSystemTemplate& t = *kParticleSystemLibrary.find("h");
    EXPECT_EQ(t.mHeadingCamera, c.camera);
    // With a camera heading the three vectors are not checked.
    if (c.camera) continue;
    for (const auto& [got, want] : {std::pair{t.mHeadingAxis, c.axis}, std::pair{t.mHeadingRight, c.right},
                                    std::pair{t.mHeadingUp, c.up}}) {
      EXPECT_FLOAT_EQ(got.x, want.x);
      EXPECT_FLOAT_EQ(got.y, want.y);
      EXPECT_FLOAT_EQ(got.z, want.z);
    }
  }
}

// The second "Click" is dropped without failing the load, so the count stays 16, not 99. The stray
// Other element adds no template. A name that differs in case finds nothing, and createSystem then
// returns null.
TEST_F(ParticleLibrary, TheFirstOfTwoNamesWinsAndNamesAreCaseSensitive) {
  ASSERT_TRUE(load(named("Click", "<EmiterPolicy><MaxParticles>16</MaxParticles></EmiterPolicy>") +
                   named("Click", "<EmiterPolicy><MaxParticles>99</MaxParticles></EmiterPolicy>") +
                   "<Other/>"));
  EXPECT_EQ(kParticleSystemLibrary.find("Click")->mMaxParticles, 16);
  EXPECT_EQ(kParticleSystemLibrary.createSystem("click"), nullptr);
  EXPECT_EQ(kParticleSystemLibrary.mTemplates.size(), 1u);
}

TEST_F(ParticleLibrary, AFaultEndsTheLoadWithItsMessageAndKeepsWhatWasRead) {
  const struct {
    const char* what;
    std::string bad;
    std::string message;
  } cases[] = {
      {"a padded strict number",
       named("b", "<RenderPolicy><AlphaMaskValue> 0.5</AlphaMaskValue></RenderPolicy>"),
       "bad lexical cast: source type value could not be interpreted as target"},
      {"a texture set without its rate",
       named("b", "<EmiterPolicy><TextureSet chance=\"1\">0 0 1 1</TextureSet></EmiterPolicy>"),
       "Can't parse properties of emiter policies"},
      {"no name", "<ParticleSystem><StepPolicy/></ParticleSystem>",
       "Missing inline variables in ParticleSystem node."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kParticleSystemLibrary.mTemplates.clear();
    // Without this, a message from an earlier round could satisfy the check below.
    mLog.clear();
    // The faulty template stands between two good ones: "a" shows that earlier templates stay, "b"
    // that a faulty one is not stored half read, and "c" that reading stops at the fault.
    EXPECT_FALSE(load(named("a", "") + c.bad + named("c", "")));
    EXPECT_TRUE(mLog.contains(kLogError, std::string("Error while parsing '") + kFile + "' : " + c.message))
        << dumpLog();
    EXPECT_NE(kParticleSystemLibrary.find("a"), nullptr);
    EXPECT_EQ(kParticleSystemLibrary.find("b"), nullptr);
    EXPECT_EQ(kParticleSystemLibrary.find("c"), nullptr);
  }
}

TEST_F(ParticleLibrary, AMissingOrBrokenFileFailsTheLoad) {
  // Nothing has been written in this test yet, so this is the case of the missing file.
  EXPECT_FALSE(kParticleSystemLibrary.load(kFile));
  EXPECT_TRUE(mLog.contains(kLogError, std::string("Error while parsing '") + kFile + "'"));
  writeFile(kFile, "<?xml version=\"1.0\"?><ParticleSystems><ParticleSystem name=\"x\">");
  EXPECT_FALSE(kParticleSystemLibrary.load(kFile));
  // A root without templates is a valid file. The templates are not cleared between these loads,
  // so the empty map at the end also shows that the broken file left no "x" behind.
  writeFile(kFile, "<?xml version=\"1.0\"?><ParticleSystems/>");
  EXPECT_TRUE(kParticleSystemLibrary.load(kFile));
  EXPECT_TRUE(kParticleSystemLibrary.mTemplates.empty());
}

TEST_F(ParticleLibrary, ASystemTakesItsTemplateScaledByTheModifiersWithOneFixedInterval) {
  cParticleSystemTemplate t = visibleTemplate();
  t.mMaxParticles = 30;
  t.mCreationRate = {0.1f, 0.3f};
  t.mBlendType = eParticleBlend::kMax;
  t.mDepthBias = 0.5f;
  t.mHeadingCamera = false;
  t.mVelocityGenerator = {"sphere", "1 1"};
  gameParticleMod(eParticleMod::kMaxParticles) = 2.0f;
  gameParticleMod(eParticleMod::kCreationRate) = 0.5f;
  gameParticleMod(eParticleMod::kParticleCount) = 0.5f;
  // At 0.5, 10 births become 5 and 3 become 1, the fraction being cut. A count of 1 would be cut
  // to 0 but stays at 1, so a system meant to give birth still does. Endless (-1) and none (0)
  // pass unchanged.
  const struct { int32_t count, births; } counts[] = {{10, 5}, {1, 1}, {-1, -1}, {0, 0}, {3, 1}};
  for (const auto& c : counts) {
    t.mParticleCount = c.count;
    // systemOf replaces the template "test" each round, so the new count takes effect.
    std::unique_ptr<cParticleSystem> system(systemOf(t));
    EXPECT_EQ(system->mEmitter.mRemaining, c.births) << c.count;
    EXPECT_EQ(system->mEmitter.mMaxParticles, 60);
    const cParticleRange& interval = system->mEmitter.mIntervalRange;
    // One interval is drawn from the scaled range when the system is made and stored as both ends,
    // so exact equality is right here.
    EXPECT_EQ(interval.mMin, interval.mMax);
    EXPECT_GE(interval.mMin, 0.05f);
    EXPECT_LE(interval.mMin, 0.15f);
    EXPECT_EQ(system->mRender.mBlendType, eParticleBlend::kMax);
    EXPECT_EQ(system->mRender.mDepthBias, 0.5f);
    EXPECT_FALSE(system->mRender.mHeadingCamera);
    EXPECT_FLOAT_EQ(system->mRender.mRight.z, -1.0f);
    // The generator is held through its base type, so the cast is what shows that "sphere" chose
    // the class.
    EXPECT_NE(dynamic_cast<cParticleSystem_Generator_Sphere*>(system->mEmitter.mVelocityGenerator.get()),
              nullptr);
    // The template names no destination generator, and the system then holds none.
    EXPECT_EQ(system->mEmitter.mDestinationGenerator, nullptr);
  }
  // Systems of one template draw their intervals apart.
  gameParticleMod(eParticleMod::kMaxParticles) = 1.0f;
  // The fixture seeds the rand with 1, so the two draws are the same in each run and the
  // inequality below does not depend on luck.
  std::unique_ptr<cParticleSystem> a(systemOf(t)), b(systemOf(t));
  EXPECT_NE(a->mEmitter.mIntervalRange.mMin, b->mEmitter.mIntervalRange.mMin);
}

}  // namespace
