// Emitter shapes by sampling statistics with a seeded rand, the offset and transform rules, the mesh
// generators on small models, and the factory's names.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/random.h"
#include "graphics/index_buffer.h"
#include "graphics/vertex_buffer.h"
#include "particle_fixture.h"
#include "scene/particles/generators.h"

namespace {

// Checks the points that particle generators yield, by drawing many and looking at their extremes,
// or by fixing sizes to zero so that a single draw has one possible result. Generators come from
// the factory by type name and parameter text, or are built directly on a model. An offset and an
// optional transform then act on the drawn point. Mesh generators hold a plain pointer to their
// model, so each test keeps the model alive for as long as it draws. With this many samples the
// extremes come within 0.01 of the true limits.
constexpr int kSamples = 10000;

class Generators : public cParticleTest {
 protected:
  // A type the factory does not know fails the test here but still returns null, and the callers
  // use the result unchecked.
  static std::unique_ptr<cParticleSystemGeneratorBase> make(const char* type, const char* parameters) {
    auto generator = createParticleGenerator(type, parameters);
    EXPECT_NE(generator, nullptr) << type;
    return generator;
  }
  // A model of the given vertices (normals up) and triangles, at a place.
  static std::unique_ptr<cModel> mesh(const std::vector<cVector3>& positions,
                                      const std::vector<uint16_t>& indices, const cVector3& at = {0, 0, 0}) {
    auto model = std::make_unique<cModel>();
    // The buffer has to be allocated before its vertices are fetched and filled.
    model->mVertexBuffer->allocate(static_cast<uint32_t>(positions.size()));
    cModelVertex* v = model->mVertexBuffer->modelVertices();
    for (size_t i = 0; i < positions.size(); ++i) {
      v[i].mPosition = positions[i];
      // The normal's length is 2, not 1; a generator that reads normals has to cope with that.
      v[i].mNormal = {0.0f, 2.0f, 0.0f};
    }
    model->mIndexBuffer->mIndices = indices;
    model->mIndexBuffer->mCount = static_cast<uint32_t>(indices.size());
    model->setPosition(at.x, at.y, at.z);
    // The position set above reaches the model's transform through this call, and placed
    // generators read the transform.
    model->updateTransform();
    return model;
  }
  static void expectPoint(const cVector3& got, const cVector3& want, float tolerance = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
  }
};

// The bounding box of the points added so far. The limits start inverted, so the first point sets
// both; with no points low stays above high.
struct cSpread {
  cVector3 low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
  void add(const cVector3& p) {
    low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
    high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
  }
};

TEST_F(Generators, ABoxFillsItsSizeAroundItsOffset) {
  auto box = make("box", "2 4 6");
  cSpread spread;
  for (int i = 0; i < kSamples; ++i) {
    cVector3 p;
    box->generate(p);
    spread.add(p);
  }
  // The three parameters are full edge lengths centred on the offset, so 2 4 6 reaches 1, 2 and 3
  // to each side.
  const cVector3 half{1, 2, 3};
  expectPoint(spread.high, half, 0.01f);
  expectPoint(spread.low, {-half.x, -half.y, -half.z}, 0.01f);
  cVector3 p;
  // A box of size zero leaves the offset, given as parameters four to six, as the only possible
  // point.
  make("box", "0 0 0 1 2 3")->generate(p);
  expectPoint(p, {1, 2, 3});
}

TEST_F(Generators, ASphereYieldsAShellBetweenItsRadiiAroundItsOffset) {
  const struct {
    const char* parameters;
    float low, high;
    // The first two parameters are the inner and outer radius and the rest the centre. Equal radii
    // give a bare surface, so nearest and farthest must both be 1.
    cVector3 centre;
  } cases[] = {{"1 1 0 5 0", 1, 1, {0, 5, 0}}, {"1 2 0 0 0", 1, 2, {0, 0, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.parameters);
    auto sphere = make("sphere", c.parameters);
    float nearest = 1e9f, farthest = 0.0f, sumY = 0.0f;
    for (int i = 0; i < kSamples; ++i) {
      cVector3 p;
      sphere->generate(p);
      const float dx = p.x - c.centre.x, dy = p.y - c.centre.y, dz = p.z - c.centre.z;
      const float r = std::sqrt(dx * dx + dy * dy + dz * dz);
      nearest = std::min(nearest, r);
      farthest = std::max(farthest, r);
      sumY += dy;
    }
    EXPECT_NEAR(nearest, c.low, 0.01f);
    EXPECT_NEAR(farthest, c.high, 0.01f);
    // The mean height cancels out on a full sphere. On the upper half of a unit sphere it would be
    // 0.5, ten times the tolerance.
    EXPECT_NEAR(sumY / kSamples, 0.0f, 0.05f);  // all round, not one side
  }
}

TEST_F(Generators, ACylinderWithEqualRadiiAndNoHeightIsACircleOfOneDraw) {
  auto circle = make("cylinder", "3 3 0 0 1 0");
  crtSrand(7);
  cVector3 p;
  circle->generate(p);
  // Counts the draws by comparing the random sequence: from the same seed, the number after one
  // crtRand call must equal the number after one generate call. A second draw for radius or height
  // would shift it.
  crtSrand(7);
  crtRand();  // the angle is the only draw
  const int next = crtRand();
  crtSrand(7);
  circle->generate(p);
  EXPECT_EQ(crtRand(), next);
  for (int i = 0; i < 1000; ++i) {
    circle->generate(p);
    EXPECT_FLOAT_EQ(p.y, 1.0f);
    EXPECT_NEAR(std::hypot(p.x, p.z), 3.0f, 1e-4f);
  }
  // Radii 1 to 2 and a height of 4, which is centred and so runs from -2 to 2.
  auto tube = make("cylinder", "1 2 4");
  cSpread spread;
  for (int i = 0; i < kSamples; ++i) {
    tube->generate(p);
    spread.add(p);
    const float r = std::hypot(p.x, p.z);
    ASSERT_GE(r, 1.0f - 1e-4f);
    ASSERT_LE(r, 2.0f + 1e-4f);
  }
  EXPECT_NEAR(spread.low.y, -2.0f, 0.01f);
  EXPECT_NEAR(spread.high.y, 2.0f, 0.01f);
}

TEST_F(Generators, TheOffsetGoesBeforeOrAfterTheTransform) {
  cMatrix4 turnAndShift;
  const cVector3 shift{10, 0, 0};
  turnAndShift.fromRotationTranslation(cQuaternion::fromAxisAngle({0, 1, 0}, 1.5707963f), &shift);
  cMatrix4 shiftOnly;
  shiftOnly.fromRotationTranslation({0, 0, 0, 1}, &shift);
  // A pure shift gives 11 in either order and cannot tell them apart. With the quarter turn, the
  // offset (1,0,0) put first is turned to (0,0,1) and shifted to (10,0,1); put last it is not
  // turned and gives (11,0,0).
  const struct {
    const cMatrix4* matrix;
    bool offsetFirst;
    cVector3 expected;
  } cases[] = {{&shiftOnly, true, {11, 0, 0}},
               {&shiftOnly, false, {11, 0, 0}},
               {&turnAndShift, true, {10, 0, 1}},
               {&turnAndShift, false, {11, 0, 0}}};
  for (const auto& c : cases) {
    auto point = make("box", "0 0 0 1 0 0");
    point->setTransform(*c.matrix, c.offsetFirst);
    cVector3 p;
    point->generate(p);
    expectPoint(p, c.expected);
    // Clearing must restore the bare offset, with nothing of the matrix left behind.
    point->clearTransform();
    point->generate(p);
    expectPoint(p, {1, 0, 0});
  }
}

TEST_F(Generators, MeshGeneratorsWithoutAModelYieldTheirOffset) {
  cMatrix4 shift;
  const cVector3 by{0, 0, 4};
  shift.fromRotationTranslation({0, 0, 0, 1}, &by);
  for (const char* type : {"mesh", "meshtri", "meshmark", "mesh_normal"}) {
    // The parameters mean nothing to most of these types and must not disturb the fallback. The
    // offset is still transformed: z 3 shifted by 4 gives 7.
    SCOPED_TRACE(type);
    auto generator = make(type, "1 2");
    generator->setOffset(1, 2, 3);
    cVector3 p;
    generator->generate(p);
    expectPoint(p, {1, 2, 3});
    generator->setTransform(shift, true);
    generator->generate(p);
    expectPoint(p, {1, 2, 7});
  }
}

TEST_F(Generators, ATriangleGeneratorStaysInsideItsTriangleInTheModelsPlace) {
  auto model = mesh({{0, 0, 0}, {4, 0, 0}, {0, 0, 2}}, {0, 1, 2}, {0, 10, 0});
  // The same model is drawn from in its own space and in its place, which differ only by the
  // height of 10.
  for (bool placed : {false, true}) {
    cParticleSystem_Generator_MeshTri generator(model.get(), placed);
    cSpread spread;
    for (int i = 0; i < kSamples; ++i) {
      cVector3 p;
      generator.generate(p);
      spread.add(p);
      ASSERT_NEAR(p.y, placed ? 10.0f : 0.0f, 1e-4f);
      ASSERT_GE(p.x, -1e-4f);
      ASSERT_GE(p.z, -1e-4f);
      // The slanted edge from (4,0,0) to (0,0,2) is the line x/4 + z/2 = 1; points beyond it lie
      // outside the triangle.
      ASSERT_LE(p.x / 4 + p.z / 2, 1.0f + 1e-4f);
    }
    // Staying inside would also hold for a generator stuck at one point, so the samples must reach
    // well towards both far corners.
    EXPECT_GT(spread.high.x, 3.0f);
    EXPECT_GT(spread.high.z, 1.5f);
  }
  // Fewer than three indices: nothing to draw from.
  auto flat = mesh({{5, 5, 5}}, {0, 0});
  cParticleSystem_Generator_MeshTri none(flat.get(), false);
  // The vertex lies at (5,5,5), so the expected (1,0,0) can only come from the offset.
  none.setOffset(1, 0, 0);
  cVector3 p;
  none.generate(p);
  expectPoint(p, {1, 0, 0});
}

TEST_F(Generators, VertexMarkAndNormalGeneratorsDrawFromTheModelsVertices) {
  const std::vector<cVector3> corners = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {6, 0, 0}};
  auto model = mesh(corners, {0, 1, 2, 3, 4, 5}, {0, 10, 0});
  model->mBatches.addBatch(0, 3, 0, 3, cMaterial{});
  auto vertex = createParticleGenerator("mesh", "");
  auto* onMesh = static_cast<cParticleSystem_Generator_MeshBase*>(vertex.get());
  // The factory makes mesh generators without a model; the caller sets it afterwards through the
  // common base class.
  onMesh->mModel = model.get();
  for (int i = 0; i < 100; ++i) {
    cVector3 p;
    vertex->generate(p);  // the mesh's own space: no transform asked for
    EXPECT_EQ(p.y, 0.0f);
    // The vertices have whole x from 1 to 6, so a whole number means a vertex was picked and not a
    // point between two.
    EXPECT_EQ(p.x, std::round(p.x));
    EXPECT_GE(p.x, 1.0f);
    EXPECT_LE(p.x, 6.0f);
  }

  auto mark = createParticleGenerator("meshmark", "");
  static_cast<cParticleSystem_Generator_MeshBase*>(mark.get())->mModel = model.get();
  model->mBatches.addBatch(3, 2, 4, 2, cMaterial{});  // a mark: two triangles at most
  cVector3 p;
  mark->generate(p);
  // Vertex 4 has x 5, and 4 is the third number of the batch just added. A draw among all six
  // vertices could give any x from 1 to 6.
  expectPoint(p, {5, 0, 0});

  auto normal = createParticleGenerator("mesh_normal", "2 2");
  static_cast<cParticleSystem_Generator_MeshBase*>(normal.get())->mModel = model.get();
  normal->generate(p);  // always in the model's place
  // The vertex's own place does not enter, as x is 0 and not 1 to 6. The height is the model's 10
  // plus 2 along the upward normal.
  expectPoint(p, {0, 12, 0});
}

TEST_F(Generators, TheFactoryKnowsSevenNamesInAnyCase) {
  for (const char* type : {"BOX", "Sphere", "cylinder", "Mesh", "MeshTri", "MESHMARK", "Mesh_Normal"})
    EXPECT_NE(createParticleGenerator(type, "1 1 1"), nullptr) << type;
  EXPECT_NE(dynamic_cast<cParticleSystem_Generator_MeshTri*>(createParticleGenerator("mEsHtRi", "").get()),
            nullptr);
  // An unknown name gives null and a warning in the log, so callers have to check the result.
  EXPECT_EQ(createParticleGenerator("torus", "1 2"), nullptr);
  EXPECT_TRUE(mLog.contains(kLogWarning, "unknown generator 'torus'"));
}

TEST_F(Generators, ParametersThatCannotBeReadLeaveTheirFieldsZero) {
  // Reading ends at the x: the 6 and the 1 after it are valid numbers but are not taken, and size
  // z and offset x stay zero as well.
  cParticleSystem_Generator_Box box("2 x 6 1");
  EXPECT_EQ(box.mSize.x, 2.0f);
  EXPECT_EQ(box.mSize.y, 0.0f);
  EXPECT_EQ(box.mSize.z, 0.0f);
  EXPECT_EQ(box.mOffset.x, 0.0f);
}

}  // namespace
