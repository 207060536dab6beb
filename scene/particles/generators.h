// Emitter-shape generators: each yields a point of its shape (box, sphere shell, cylinder, or a model's
// vertices, triangles, marks or normals) with its own offset and, optionally, a transform applied. Made by
// type name through cParticleSystemLibrary::createGenerator.
#pragma once

#include <memory>
#include <string>

#include "core/math.h"

class cModel;

class cParticleSystemGeneratorBase {
 public:
  virtual ~cParticleSystemGeneratorBase() = default;
  virtual void generate(cVector3& out);
  virtual void setOffset(float x, float y, float z) { mOffset = {x, y, z}; }
  virtual void setTransform(cMatrix4 matrix, bool offsetFirst);
  virtual void clearTransform() { mTransform = false; }
  // The model is being destroyed: a generator that samples it lets go.
  virtual void forgetModel(const cModel*) {}

  cVector3 mOffset{0.0f, 0.0f, 0.0f};
  bool mTransform = false;
  bool mOffsetFirst = false;
  cMatrix4 mMatrix{};

 protected:
  // The shape's point before offset and transform.
  virtual cVector3 shapePoint() = 0;
  cVector3 finish(const cVector3& point) const;
};

class cParticleSystem_Generator_Box final : public cParticleSystemGeneratorBase {
 public:
  explicit cParticleSystem_Generator_Box(const std::string& parameters);
  cVector3 mSize{0.0f, 0.0f, 0.0f};

 protected:
  cVector3 shapePoint() override;
};

class cParticleSystem_Generator_Sphere final : public cParticleSystemGeneratorBase {
 public:
  explicit cParticleSystem_Generator_Sphere(const std::string& parameters);
  float mRadiusMin = 0.0f, mRadiusMax = 0.0f;

 protected:
  cVector3 shapePoint() override;
};

class cParticleSystem_Generator_Cylinder final : public cParticleSystemGeneratorBase {
 public:
  explicit cParticleSystem_Generator_Cylinder(const std::string& parameters);
  float mRadius1 = 0.0f, mRadius2 = 0.0f, mHeight = 0.0f;

 protected:
  cVector3 shapePoint() override;
};

// The four generators that draw from a model's mesh. Without a model (as made from a template) they yield
// the origin before offset and transform.
class cParticleSystem_Generator_MeshBase : public cParticleSystemGeneratorBase {
 public:
  void generate(cVector3& out) final;
  void forgetModel(const cModel* model) final {
    if (mModel == model) mModel = nullptr;
  }

  cModel* mModel = nullptr;
  bool mUseModelTransform = false;

 protected:
  // With the use-transform flag the model's world matrix (offset first), else none.
  virtual void applyModelTransform();
  // Index of a random vertex of the model's mesh source, or -1 when it has none.
  int randomVertex() const;
};

class cParticleSystem_Generator_Mesh final : public cParticleSystem_Generator_MeshBase {
 protected:
  // Without the use-transform flag the transform stays as it is.
  void applyModelTransform() override;
  cVector3 shapePoint() override;
};

class cParticleSystem_Generator_MeshTri final : public cParticleSystem_Generator_MeshBase {
 public:
  cParticleSystem_Generator_MeshTri() = default;
  cParticleSystem_Generator_MeshTri(cModel* model, bool useModelTransform) {
    mModel = model;
    mUseModelTransform = useModelTransform;
  }

 protected:
  cVector3 shapePoint() override;
};

class cParticleSystem_Generator_MeshMark final : public cParticleSystem_Generator_MeshBase {
 protected:
  cVector3 shapePoint() override;
};

class cParticleSystem_Generator_MeshNormal final : public cParticleSystem_Generator_MeshBase {
 public:
  explicit cParticleSystem_Generator_MeshNormal(const std::string& parameters);
  float mLengthMin = 0.0f, mLengthMax = 0.0f;

 protected:
  // Always the model's world matrix.
  void applyModelTransform() override;
  cVector3 shapePoint() override;
};

// The generator of that type name (compared without regard to case) with its parameters read from the
// text; null for another name, with the warning "unknown generator '%s'".
std::unique_ptr<cParticleSystemGeneratorBase> createParticleGenerator(const std::string& type,
                                                                      const std::string& parameters);
