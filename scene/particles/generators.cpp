// Emitter-shape generators and their factory.
#include "scene/particles/generators.h"

#include <cmath>
#include <sstream>

#include "core/platform.h"
#include "core/random.h"
#include "graphics/index_buffer.h"
#include "graphics/vertex_buffer.h"
#include "scene/graph/model.h"
#include "scene/particles/particle_system.h"

namespace {

// Produces random emission points for particle systems. The factory at the end matches a type name
// against a table of kinds and builds that generator, whose constructor may read its numbers from
// the text. For each point, generate takes shapePoint in the shape's own space and hands it to
// finish, which adds the offset and applies the matrix when one is set. The model-based kinds
// first bring that matrix up to date from the model, so the order is transform, shape, finish.
constexpr float kTwoPi = 6.2831853f;

// A draw equal to kCrtRandMax gives exactly 1, so the far edge of a shape can be hit.
float unitDraw() { return static_cast<float>(crtRand()) / static_cast<float>(kCrtRandMax); }

// Up to count blank-separated numbers; the first one that cannot be read ends the reading, and it and the
// rest stay 0.
template <size_t count>
void readNumbers(const std::string& text, float (&values)[count]) {
  std::istringstream stream(text);
  for (float& value : values) value = 0.0f;
  for (float& value : values) {
    // Read into a local because a failed extraction still writes to its target (0, or the largest
    // float on overflow). With "2 3 x 5" the values become 2, 3 and then zeros; the 5 is not
    // reached.
    float read = 0.0f;
    if (!(stream >> read)) break;
    value = read;
  }
}

cVector3 add(const cVector3& a, const cVector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

bool sameNameAnyCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i]))) return false;
  }
  // Both names must end together, otherwise "mesh" would also match "meshtri".
  return i == a.size() && b[i] == '\0';
}

// These two adapters give every kind the same signature, so the table can hold plain function
// pointers.
template <class Generator>
std::unique_ptr<cParticleSystemGeneratorBase> withParameters(const std::string& parameters) {
  return std::make_unique<Generator>(parameters);
}
// For kinds that take nothing from the text; they start without a model, which has to be set on
// the generator afterwards.
template <class Generator>
std::unique_ptr<cParticleSystemGeneratorBase> withoutParameters(const std::string&) {
  return std::make_unique<Generator>();
}

struct cGeneratorKind {
  const char* name;
  std::unique_ptr<cParticleSystemGeneratorBase> (*make)(const std::string& parameters);
};

// Names are compared whole, so the order of the rows does not matter.
constexpr cGeneratorKind kGeneratorKinds[] = {
    {"box", withParameters<cParticleSystem_Generator_Box>},
    {"sphere", withParameters<cParticleSystem_Generator_Sphere>},
    {"cylinder", withParameters<cParticleSystem_Generator_Cylinder>},
    {"mesh", withoutParameters<cParticleSystem_Generator_Mesh>},
    {"meshtri", withoutParameters<cParticleSystem_Generator_MeshTri>},
    {"meshmark", withoutParameters<cParticleSystem_Generator_MeshMark>},
    {"mesh_normal", withParameters<cParticleSystem_Generator_MeshNormal>},
};

}  // namespace

// ---- base

void cParticleSystemGeneratorBase::generate(cVector3& out) { out = finish(shapePoint()); }

// Keeps a copy: when the source matrix changes, this has to be called again.
void cParticleSystemGeneratorBase::setTransform(cMatrix4 matrix, bool offsetFirst) {
  mMatrix = matrix;
  mTransform = true;
  mOffsetFirst = offsetFirst;
}

// The order matters once the matrix scales or turns. With point (1,0,0), offset (1,0,0) and a
// matrix that doubles lengths, offset first gives x = 4, offset last gives x = 3.
cVector3 cParticleSystemGeneratorBase::finish(const cVector3& point) const {
  if (!mTransform) return add(point, mOffset);
  if (mOffsetFirst) return mMatrix.transformPoint(add(point, mOffset));
  return add(mMatrix.transformPoint(point), mOffset);
}

// ---- shapes

cParticleSystem_Generator_Box::cParticleSystem_Generator_Box(const std::string& parameters) {
  // Size first, then offset; "2 4 2" alone is a box without an offset.
  float v[6];
  readNumbers(parameters, v);
  mSize = {v[0], v[1], v[2]};
  setOffset(v[3], v[4], v[5]);
}

// Centred on the origin: a size of 4 along x gives -2 to 2.
cVector3 cParticleSystem_Generator_Box::shapePoint() {
  const float x = unitDraw() * mSize.x - mSize.x / 2.0f;
  const float y = unitDraw() * mSize.y - mSize.y / 2.0f;
  const float z = unitDraw() * mSize.z - mSize.z / 2.0f;
  return {x, y, z};
}

cParticleSystem_Generator_Sphere::cParticleSystem_Generator_Sphere(const std::string& parameters) {
  float v[5];
  readNumbers(parameters, v);
  mRadiusMin = v[0];
  mRadiusMax = v[1];
  setOffset(v[2], v[3], v[4]);
}

// The direction is a point drawn in a cube of side 2 and scaled to unit length. The radius is
// drawn separately, so equal radii put the points on a single sphere surface.
cVector3 cParticleSystem_Generator_Sphere::shapePoint() {
  const cParticleRange unit{-1.0f, 1.0f};
  const float x = unit.draw(), y = unit.draw(), z = unit.draw();
  cVector3 direction(x, y, z);
  direction.normalize();
  const float radius = cParticleRange{mRadiusMin, mRadiusMax}.draw();
  return {direction.x * radius, direction.y * radius, direction.z * radius};
}

cParticleSystem_Generator_Cylinder::cParticleSystem_Generator_Cylinder(const std::string& parameters) {
  float v[6];
  readNumbers(parameters, v);
  mRadius1 = v[0];
  mRadius2 = v[1];
  mHeight = v[2];
  setOffset(v[3], v[4], v[5]);
}

// The axis runs along y and the height is centred, so a height of 4 spans -2 to 2. Angle 0 points
// along +z. Equal radii give only the wall of the tube.
cVector3 cParticleSystem_Generator_Cylinder::shapePoint() {
  const float angle = unitDraw() * kTwoPi;
  const float radius = cParticleRange{mRadius1, mRadius2}.draw();
  const float y = cParticleRange{-mHeight / 2.0f, mHeight / 2.0f}.draw();
  return {std::sin(angle) * radius, y, std::cos(angle) * radius};
}

// ---- mesh shapes

void cParticleSystem_Generator_MeshBase::generate(cVector3& out) {
  // Has to come first: applyModelTransform and the mesh shapes use mModel without testing it.
  if (!mModel) {
    out = finish({0.0f, 0.0f, 0.0f});
    return;
  }
  // Repeated for each point, so particles follow a model that moves between draws.
  applyModelTransform();
  out = finish(shapePoint());
}

void cParticleSystem_Generator_MeshBase::applyModelTransform() {
  // Offset first means the offset is in model space and turns and scales with the model.
  if (mUseModelTransform)
    setTransform(mModel->mWorld, true);
  else
    clearTransform();
}

int cParticleSystem_Generator_MeshBase::randomVertex() const {
  cVertexBuffer* vertices = mModel->meshVertices();
  const uint32_t count = vertices ? vertices->getCount() : 0;
  // Also keeps the modulo below from dividing by zero.
  if (count == 0) return -1;
  return static_cast<int>(static_cast<uint32_t>(crtRand()) % count);
}

// With no clearTransform here, a matrix set from outside keeps applying. So does the last model
// matrix if the flag is switched off later.
void cParticleSystem_Generator_Mesh::applyModelTransform() {
  if (mUseModelTransform) setTransform(mModel->mWorld, true);
}

cVector3 cParticleSystem_Generator_Mesh::shapePoint() {
  const int vertex = randomVertex();
  if (vertex < 0) return {0.0f, 0.0f, 0.0f};
  return mModel->meshVertices()->getPosition(static_cast<uint32_t>(vertex));
}

cVector3 cParticleSystem_Generator_MeshTri::shapePoint() {
  cVertexBuffer* vertices = mModel->meshVertices();
  cIndexBuffer* indices = mModel->meshIndices();
  if (!vertices || !indices || vertices->getCount() == 0) return {0.0f, 0.0f, 0.0f};
  // The smaller of the stated count and the indices really held, so that 3 * t + 2 stays inside
  // the vector.
  const uint32_t indexCount =
      std::min<uint32_t>(indices->mCount, static_cast<uint32_t>(indices->mIndices.size()));
  // Leftover indices are dropped: 8 indices make 2 triangles.
  const uint32_t triangles = indexCount / 3;
  if (triangles == 0) return {0.0f, 0.0f, 0.0f};
  // Each triangle counts the same, whatever its area.
  const uint32_t t = static_cast<uint32_t>(crtRand()) % triangles;
  const cVector3 p0 = vertices->getPosition(indices->mIndices[3 * t]);
  const cVector3 p1 = vertices->getPosition(indices->mIndices[3 * t + 1]);
  const cVector3 p2 = vertices->getPosition(indices->mIndices[3 * t + 2]);
  const float a = unitDraw(), b = unitDraw(), c = unitDraw();
  // Dividing by the sum makes the weights add up to 1, which keeps the point inside the triangle.
  // Draws of 0.4, 0.8 and 0.4 give weights 0.25, 0.5 and 0.25.
  const float sum = a + b + c;
  // Three zero draws: the triangle's centre.
  const float wa = sum > 0.0f ? a / sum : 1.0f / 3.0f, wb = sum > 0.0f ? b / sum : 1.0f / 3.0f,
              wc = sum > 0.0f ? c / sum : 1.0f / 3.0f;
  return {wa * p0.x + wb * p1.x + wc * p2.x, wa * p0.y + wb * p1.y + wc * p2.y,
          wa * p0.z + wb * p1.z + wc * p2.z};
}

// The first batch of at most two triangles counts as the mark, and its lowest vertex is returned
// without a random draw, so the point stays the same from call to call.
cVector3 cParticleSystem_Generator_MeshMark::shapePoint() {
  cVertexBuffer* vertices = mModel->meshVertices();
  if (!vertices || vertices->getCount() == 0) return {0.0f, 0.0f, 0.0f};
  for (const cMeshBatch& batch : mModel->mBatches.mBatches)
    if (batch.mTriangleCount <= 2) return vertices->getPosition(batch.mLowestVertex);
  // The vertex count was checked above, so randomVertex cannot return -1 here.
  return vertices->getPosition(static_cast<uint32_t>(randomVertex()));
}

// Only lengths are read; the offset stays zero unless setOffset is called.
cParticleSystem_Generator_MeshNormal::cParticleSystem_Generator_MeshNormal(const std::string& parameters) {
  float v[2];
  readNumbers(parameters, v);
  mLengthMin = v[0];
  mLengthMax = v[1];
}

void cParticleSystem_Generator_MeshNormal::applyModelTransform() { setTransform(mModel->mWorld, true); }

// The result is the normal scaled to the drawn length, measured from the model's origin; the
// position of the vertex is not added.
cVector3 cParticleSystem_Generator_MeshNormal::shapePoint() {
  const int vertex = randomVertex();
  if (vertex < 0) return {0.0f, 0.0f, 0.0f};
  cVector3 normal = mModel->meshVertices()->getNormal(static_cast<uint32_t>(vertex));
  normal.normalize();
  const float length = cParticleRange{mLengthMin, mLengthMax}.draw();
  return {normal.x * length, normal.y * length, normal.z * length};
}

// ---- factory

std::unique_ptr<cParticleSystemGeneratorBase> createParticleGenerator(const std::string& type,
                                                                      const std::string& parameters) {
  // An empty type matches no row either, so it ends in the warning and null.
  for (const cGeneratorKind& kind : kGeneratorKinds)
    if (sameNameAnyCase(type, kind.name)) return kind.make(parameters);
  cThisPlatform::log(kLogWarning, "unknown generator '%s'", type.c_str());
  return nullptr;
}
