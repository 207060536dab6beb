// The scene-graph node: every drawable or attachable thing of the world is a tree of cModel nodes. A node
// owns its children, its system-memory mesh (vertices, indices, batches with materials), the Direct3D buffers
// made from them, its local and world transform and an animation controller bound to its key-frame track.
#pragma once

#include <boost/core/noncopyable.hpp>
#include <boost/signals2/connection.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/math.h"
#include "graphics/index_buffer.h"
#include "scene/actors/animation_controller.h"
#include "scene/graph/render_vertex_array.h"

class cEntity;
class cSkinPlan;
class cTextureRef;
class cVertexBuffer;
class cIndexBuffer;

class cModel : private boost::noncopyable {
 public:
  // Node ids of the kinds that set their own.
  static constexpr int kOccluderNodeId = static_cast<int>(0xFFFF0027);
  static constexpr int kPlaceholderNodeId = static_cast<int>(0xFFFF0013);
  static constexpr uint32_t kDefaultColour = 0xFFFFFFFF;

  explicit cModel(bool normalMapped = false);
  // Finishes the effects on this node, releases everything and deletes the subtree.
  virtual ~cModel();

  virtual void prepareToRender(int pass);
  // Releases and makes the Direct3D buffers again when the counts changed since the last time (or forced).
  virtual void regenerateHardwareBuffers(bool force);
  virtual void generateHardwareBuffers(bool recreate);
  virtual void uploadBuffers(int pass);
  virtual void fillVertexBuffer(int pass);
  virtual void fillIndexBuffer(int pass);
  // parentEvaluated: the parent's world matrix was recomputed in this walk, so this node's is stale too.
  virtual void updateTransform(bool parentEvaluated = false);
  virtual void render(int pass);
  virtual void renderBounds();
  virtual void renderGeometry(int pass);
  virtual void renderHilite(int pass);
  virtual cModel* findNode(int id);
  virtual cModel* findNodeReverse(int id);
  virtual void collectNodes(std::vector<cModel*>& nodes);
  // The ray from `from` toward `to` against the local box (position + centre, no rotation).
  virtual bool rayProbe(const cVector3& to, const cVector3& from);
  virtual bool isPlaceholder() const { return false; }
  virtual bool isParticleSystem() const { return false; }
  // Leaves the scene, frees the mesh and buffers, deletes the children.
  virtual void releaseResources();

  const std::string& getName() const { return mName; }
  void setName(const std::string& name) { mName = name; }
  void setPosition(float x, float y, float z, float w = 1.0f);
  void setRotation(const cQuaternion& rotation);
  // The position source's world position, else mPosition summed up the parent chain (rotations not applied).
  cVector3 getWorldPosition() const;
  // (screen x, screen y, depth, 1) of the point 7 units above the world position.
  cVector4 getLabelScreenPosition() const;
  // Null makes the node its own source; another model lends its buffers and batches.
  void setMeshSource(cModel* source);
  void setTrack(cAnimationTrack* track);
  void setTrackClip(int clipId, int modelKey);
  void blendTrackClip(int clipId, int modelKey, float seconds);
  void setClip(const cAnimationClip* clip);
  void blendToClip(const cAnimationClip* clip, float seconds);
  void setKeyIndexRecursive(int index);
  void setAnimationTimeRecursive(float seconds);
  void requestTextures(int mode, bool lightMaps);
  void setLightMap(const cTextureRef& lightMap);
  bool isTransformDirtyUpChain() const;
  void ensureColourStream();
  // The mesh, or the bones that skin it, changed: its skinning plan is made again when next needed.
  void forgetSkinPlan();
  // Null until a dynamic node is prepared.
  const cSkinPlan* skinPlan() const { return mSkinPlan.get(); }
  cSkinPlan* skinPlan() { return mSkinPlan.get(); }
  // Appends a child (the child's parent becomes this node).
  void addChild(cModel* child);
  bool hasDescendant(const cModel* model) const;
  // Every descendant, children before grandchildren along each branch; the model itself left out.
  template <class Callback>
  static void forEachDescendant(cModel* model, Callback&& callback) {
    for (cModel* child : model->mChildren) {
      callback(child);
      forEachDescendant(child, callback);
    }
  }

  // The mesh drawn for this node: the source's vertices, indices and stride.
  cVertexBuffer* meshVertices() const { return mMeshSource ? mMeshSource->mVertexBuffer : nullptr; }
  cIndexBuffer* meshIndices() const { return mMeshSource ? mMeshSource->mIndexBuffer : nullptr; }
  // The vertex list holds vertices, every triangle names a vertex inside it, and there is a triangle.
  bool hasUsableMesh() const;

  // What the walks over the tree read of every node every frame, together in its first cache lines.
  std::vector<cModel*> mChildren;
  cModel* mMeshSource;
  cModel* mParent = nullptr;
  cAnimationTrack* mTrack;
  cAnimationController* mAnimController;
  float mCameraDistance = 0.0f;
  int mUpdateInterval = 5;
  uint8_t mVisible = 0;
  uint8_t mHidden = 0;
  uint8_t mTransformDirty = 1;
  uint8_t mOcclusionCandidate = 1;
  uint8_t mDynamic = 0;
  uint8_t mSetUp = 0;
  uint8_t mSkinned = 0;
  uint8_t mTransparent = 0;
  cVector4 mPosition{0.0f, 0.0f, 0.0f, 1.0f};
  cQuaternion mRotation{0.0f, 0.0f, 0.0f, 1.0f};

  boost::signals2::scoped_connection mDeviceResetConnection;
  boost::signals2::scoped_connection mDeviceLostConnection;
  std::vector<cModel*> mInstances;
  cMatrix4 mWorld;
  cMatrix4 mWorldTransposed;
  float mWorldRotation[9];
  uint8_t mHiddenNear = 0;
  cVector3 mHiliteColour{1.0f, 1.0f, 1.0f};
  int mHiliteAlways = 0;
  int mNodeId = -1;
  cEntity* mOwnerEntity = nullptr;
  cVector3 mBoxHalfExtents{1.0f, 1.0f, 1.0f};
  cVector3 mBoxCenter{0.0f, 0.0f, 0.0f};
  // From the pack's size; nothing reads it.
  float mBoundingRadius = 0.0f;
  cVector3 mWorldCorners[8] = {};
  cVector3 mWorldMin{0.0f, 0.0f, 0.0f};
  cVector3 mWorldMax{0.0f, 0.0f, 0.0f};
  cVector3 mOccluderCorners[8] = {};
  uint8_t mAfterHDR = 0;
  uint8_t mFar = 0;
  uint8_t mVegetation = 0;
  uint8_t mLoopWholeTrack = 0;
  uint8_t mEnvironmentParticle = 0;
  float mFarDistanceFactor = 1.0f;
  uint8_t mHilite = 0;
  int mVertexCountCache = 0;
  int mIndexCountCache = 0;
  cModel* mPositionSource = nullptr;
  cEntity* mPickEntity = nullptr;
  int mTreasureBox = 0;
  int mOccluder = 0;
  cRenderVertexArray mColourStream;
  cVertexBuffer* mVertexBuffer;
  cIndexBuffer* mIndexBuffer;
  cMeshBatchList mBatches;
  cVector3 mLightColour{1.0f, 1.0f, 1.0f};
  std::string mName;

 protected:
  // The world matrix from the local transform and the parent's.
  void evaluateWorld();
  // The placeholder rule: the key (when there is one) replaces the local transform, the world matrix is
  // recomputed every time, then the children.
  void updateTransformAlways();
  // prepareToRender's steps.
  void testVisibility(const cVector3& position);
  void removeIfCorpse();
  void updateFarFlag(int pass);
  void setUpDynamic(int pass);
  void prepareChildren(int pass);
  // The draw steps shared by render, renderGeometry and the sky: constants, colour stream, buffers.
  bool bindMesh(int pass, bool withFog);
  void drawBatches(bool withMaterials, bool forceSkyShaders);
  void drawBatch(const cMeshBatch& batch);
  void renderChildren(int pass);
  void drawBox(uint32_t colour);
  void createVertexBuffer();
  void releaseDeviceBuffers();

 private:
  void fillOwnVertexBuffer();
  // Off the source's list of instances; the node draws its own mesh again.
  void leaveMeshSource();
  cAnimationTrack mOwnTrack;
  cAnimationController mController{this};
  std::unique_ptr<cSkinPlan> mSkinPlan;
};

// Boxes that hide what lies behind them (drawn nothing).
class cOccluderModel : public cModel {
 public:
  cOccluderModel();
  void prepareToRender(int pass) override;
  void uploadBuffers(int) override {}
  void fillVertexBuffer(int) override {}
  void fillIndexBuffer(int) override {}
  void updateTransform(bool parentEvaluated = false) override;
  void render(int) override {}
  void renderBounds() override;
  void renderGeometry(int) override {}
  void renderHilite(int) override {}
};

class cOcean : public cModel {
 public:
  using cModel::cModel;
  void prepareToRender(int pass) override;
  void render(int pass) override;
  void renderHilite(int) override {}

  uint8_t mFarOcean = 1;
  float mScrollSpeeds[4] = {};
  float mScrollOffsets[4] = {};
  uint32_t mLastRender = 0;
  bool mRendered = false;
};

// An attachment point without a mesh: entity roots and placed groups.
class cPlaceholder : public cModel {
 public:
  cPlaceholder();
  void prepareToRender(int pass) override;
  void uploadBuffers(int) override {}
  void fillVertexBuffer(int) override {}
  void fillIndexBuffer(int) override {}
  void updateTransform(bool parentEvaluated = false) override;
  void render(int pass) override;
  void renderGeometry(int) override {}
  void renderHilite(int pass) override;
  bool isPlaceholder() const override { return true; }
};

class cSkyBox : public cModel {
 public:
  using cModel::cModel;
  void prepareToRender(int pass) override;
  void render(int pass) override;
  void renderHilite(int) override {}
};
