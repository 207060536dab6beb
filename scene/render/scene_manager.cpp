// The scene manager's start, its model and entity sets, and the preparation of every frame.
#include "scene/render/scene_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <exception>
#include <initializer_list>
#include <string>

#include "core/client_state.h"
#include "core/platform.h"
#include "core/random.h"
#include "core/timer.h"
#include "graphics/graphics_hardware.h"
#include "graphics/render_state_cache.h"
#include "graphics/texture_manager.h"
#include "graphics/vertex_buffer.h"
#include "platform/d3dx/d3dx9math.h"
#include "scene/actors/entity.h"
#include "scene/actors/entity_hooks.h"
#include "scene/game_view.h"
#include "scene/graph/bone.h"
#include "scene/graph/model.h"
#include "scene/particles/effect_manager.h"
#include "scene/particles/particle_library.h"
#include "scene/particles/particle_node.h"
#include "scene/world/physics.h"

namespace {

// At a level of 1 the fog starts at 240, the view range is 370 and the fog is full at 480. The
// level scales the first two factors, while the 110 is added unscaled.
constexpr float kFogStartFactor = 240.0f;
constexpr float kViewRangeFactor = 370.0f;
constexpr float kFogBeyondRange = 110.0f;
// Applied to x and z of a house box, so half extents of 10, 6, 10 become 8, 6, 8 and the occluder
// stays inside the walls.
constexpr float kHouseOccluderShrink = 0.8f;

// Opens a profiling event and closes it when the scope ends, so early returns and exceptions keep
// the events paired.
struct cMarker {
  explicit cMarker(const wchar_t* name) { D3DPERF_BeginEvent(0xFF00FF00, name); }
  ~cMarker() { D3DPERF_EndEvent(); }
};

// With position 0 given, rfind compares at the start of the name and does not search further along
// it.
bool startsWith(const std::string& name, const char* prefix) { return name.rfind(prefix, 0) == 0; }

cTextureRef texture(const wchar_t* name) { return kTextureManager.getTexture(name, 0, D3DFMT_UNKNOWN); }

// The callback gets the material by reference, so it edits the model's own batches.
template <class Fn>
void forEachBatch(cModel* model, Fn fn) {
  for (cMeshBatch& batch : model->mBatches.mBatches) fn(batch.mMaterial);
}

}  // namespace

// ---- roots

bool cRootList::insert(cModel* model) {
  // The set answers membership and the vector keeps the order, so both must change together. A
  // model that is already there keeps its old place and gives false.
  if (!mMembers.insert(model).second) return false;
  mOrder.push_back(model);
  return true;
}

bool cRootList::erase(cModel* model) {
  if (!mMembers.erase(model)) return false;
  // The order of the rest survives, but iterators into the list do not, so callers must not erase
  // while walking it.
  std::erase(mOrder, model);
  return true;
}

// Forgets the pointers without deleting the models; clear in the scene manager copies them out
// first.
void cRootList::clear() {
  mOrder.clear();
  mMembers.clear();
}

// ---- construction and start

cSceneManager::cSceneManager() : mZoneMap(std::make_unique<cZoneMap>()) {
  // The level is read here once. The two setters below read it again, so a changed level takes
  // effect at their next call.
  const float level = gamePrefs().mLevelDetailDistance;
  mFogStart = kFogStartFactor * level;
  mFogEnd = kViewRangeFactor * level + kFogBeyondRange;
  mViewRange = kViewRangeFactor * level;
  // The squares are stored beside the distances, so whoever changes one must change the other.
  mFogStartSq = mFogStart * mFogStart;
  mFogEndSq = mFogEnd * mFogEnd;
  mViewRangeSq = mViewRange * mViewRange;
}

// Models and entities left in the sets belong to whoever shuts the game down.
cSceneManager::~cSceneManager() = default;

// The distance is scaled by the detail level: 300 at a level of 0.5 starts the fog at 150, with
// 22500 as its square.
void cSceneManager::setFogStart(float distance) {
  mFogStart = distance * gamePrefs().mLevelDetailDistance;
  mFogStartSq = mFogStart * mFogStart;
}

// Moves the end of the fog and the view range together. With 400 at a level of 0.5 the fog ends at
// 310 and the range is 200, because the 110 between them is not scaled.
void cSceneManager::setViewDistance(float distance) {
  const float x = distance * gamePrefs().mLevelDetailDistance + kFogBeyondRange;
  mFogEnd = x;
  mFogEndSq = x * x;
  mViewRange = x - kFogBeyondRange;
  mViewRangeSq = mViewRange * mViewRange;
}

bool cSceneManager::init() {
  mOcclusionEnabled = 1;
  mDevice = kGraphicsHardware.mDevice;
  kRenderResources.lowerFilterQualities(mDevice);
  // The quads and the camera below take their size from this viewport. Without a device it keeps
  // its initial 1024 by 768.
  if (mDevice) mDevice->GetViewport(&mViewport);
  setupScreenQuads();
  mCamera.mCameraPosition = {0.0f, 50.0f, 0.0f};
  // The identity quaternion: the camera starts unturned.
  mCamera.mOrientation = {0.0f, 0.0f, 0.0f, 1.0f};
  mCamera.setViewport(0.0f, 0.0f, static_cast<float>(mViewport.Width), static_cast<float>(mViewport.Height),
                      50.0f, 3.0f, 3000.0f);
  kRenderResources.loadStandardTextures();
  mShaders.load();
  kRenderResources.createDeclarations(mDevice);
  // The pointers are looked up now, so this has to follow the loading of the shader set. The
  // bounds pass applies this material.
  mDefaultMaterial.mVertexShader = mShaders.vertex(kVsDifLit);
  mDefaultMaterial.mPixelShader = mShaders.pixel(kPsDifLit);
  kRenderStateCache.reapply();
  return true;
}

void cSceneManager::releaseShaders() {
  kRenderResources.releaseShaders();
  // The default material holds plain pointers into the released set, so they are cleared before
  // something can bind them.
  mDefaultMaterial.mVertexShader = nullptr;
  mDefaultMaterial.mPixelShader = nullptr;
  for (cRenderVertexArray& quad : mScreenQuads) quad.releaseBuffer();
}

// ---- models

enum class eNameRule : int {
  // The first two rules keep a model out of the roots, and kSky does so unless the name continues
  // as skydome. The others change the model or its materials and let it be drawn.
  kWalkMesh,
  kCameraMesh,
  kGlow,
  kTree,
  kVegetation,
  kWholeTrack,
  kHouse,
  kOcean,
  kSky,
  kSkyDome
};

namespace {

// Rows are tried from top to bottom and matches add up. A name starting with agac_cali gets the
// tree settings and then the vegetation flag; one starting with glowanimplx_ gets the glow blend
// and the whole-track loop.
struct cNameRule {
  const char* prefix;
  eNameRule rule;
};

// Several prefixes may apply to one name; the comparison is case-sensitive.
constexpr cNameRule kNameRules[] = {
    {"walkset", eNameRule::kWalkMesh},
    {"nocamera", eNameRule::kCameraMesh},
    {"isik_huzme", eNameRule::kGlow},
    {"glow", eNameRule::kGlow},
    {"agac", eNameRule::kTree},
    {"agac_cali", eNameRule::kVegetation},
    {"cali_klasik", eNameRule::kVegetation},
    {"golgesizplx_ada_yogun_cimen", eNameRule::kVegetation},
    {"golgesizplx_cali_yogun_sari", eNameRule::kVegetation},
    {"golgesizplx_cimen_kisa", eNameRule::kVegetation},
    {"golgesizplx_cimen_orta", eNameRule::kVegetation},
    {"animplx_", eNameRule::kWholeTrack},
    {"glowanimplx_", eNameRule::kWholeTrack},
    {"ev_", eNameRule::kHouse},
    {"ocean", eNameRule::kOcean},
    {"sky", eNameRule::kSky},
    {"skydome", eNameRule::kSkyDome},
};

}  // namespace

// The shaders are looked up at the time of the call, so init must have loaded the set before a
// model that needs this is added.
void cSceneManager::fixShaders(cMaterial& material, eVertexShader vertex, ePixelShader pixel) const {
  material.mVertexShader = mShaders.vertex(vertex);
  material.mPixelShader = mShaders.pixel(pixel);
  material.mShadersFixed = 1;
}

// Walk and camera meshes go to the collision queries; a mesh without usable triangles is left out.
void cSceneManager::addCollisionMesh(cModel* model, bool walk) {
  const char* name = model->mName.c_str();
  // A camera mesh does not become a root, so update will not refresh its matrices. They are
  // computed here, before the mesh is registered.
  if (!walk) model->updateTransform();
  if (!model->hasUsableMesh()) {
    cThisPlatform::log(kLogWarning,
                       walk ? "walk mesh '%s' has no usable triangles; it is not probed"
                            : "camera mesh '%s' has no usable triangles; it is left out",
                       name);
    // The model still goes to the undrawn list, because the rule answers false whether or not the
    // mesh was usable.
    return;
  }
  if (!walk) {
    kCameraCollisionWorld.addStaticMesh(model);
    return;
  }
  // A second walk mesh joins the first one's record.
  cWalkMesh* walkMesh = kPhysics.createBody(2, model);
  // The first pointer is enough for clear, which destroys the record and resets this to null, so
  // the next zone's first walk mesh takes its place.
  if (!mWalkMesh) mWalkMesh = walkMesh;
}

// The zone's sky (or the clouds without a zone), the night clouds to fade to, and no light map.
void cSceneManager::dressSkyDome(cModel* model) {
  // Kept in a local because the texture lookup below uses its character pointer.
  const std::wstring zoneSky = game_view::zoneSkyTexture();
  const cTextureRef sky = texture(zoneSky.empty() ? L"textures\\clouds.dds" : zoneSky.c_str());
  const cTextureRef night = texture(L"textures\\clouds_night.dds");
  forEachBatch(model, [&sky, &night](cMaterial& material) {
    material.mDiffuseMap = sky;
    material.mFadeMap = night;
    material.mLightMap.release();
  });
}

// One rule; false when it keeps the model out of the roots.
bool cSceneManager::applyNameRule(cModel* model, eNameRule rule) {
  // The answer says whether this rule lets the model be a root; the changes to the model happen as
  // side effects.
  switch (rule) {
    case eNameRule::kWalkMesh:
    case eNameRule::kCameraMesh: addCollisionMesh(model, rule == eNameRule::kWalkMesh); return false;
    case eNameRule::kGlow:
      model->mTransparent = 1;
      forEachBatch(model, [this](cMaterial& material) {
        material.mAlphaBlend = 1;
        // One and one make the blend purely additive: 0.3 over 0.5 gives 0.8, and black texels
        // leave the picture as it was.
        material.mSrcBlend = D3DBLEND_ONE;
        material.mDestBlend = D3DBLEND_ONE;
        fixShaders(material, kVsGlow, kPsGlow);
      });
      // The cast gives null for a model that is not an ocean, so other glows pass by untouched.
      if (auto* ocean = dynamic_cast<cOcean*>(model)) ocean->mFarOcean = 0;
      return true;
    case eNameRule::kTree:
      model->mTransparent = 1;
      forEachBatch(model, [](cMaterial& material) {
        // Leaf cards are seen from both sides, so back faces must not be culled.
        material.mTwoSided = 1;
        material.mAlphaBlend = 1;
        material.mAlphaTest = 1;
      });
      return true;
    case eNameRule::kVegetation: model->mVegetation = 1; return true;
    case eNameRule::kWholeTrack: model->mLoopWholeTrack = 1; return true;
    // Must be set before the bounds are computed, since the occluder corners are filled in only
    // for models with this flag.
    case eNameRule::kHouse: model->mOccluder = 1; return true;
    case eNameRule::kOcean: {
      const cTextureRef bump = texture(L"textures\\ocean_bump.dds");
      forEachBatch(model, [this, &bump](cMaterial& material) {
        material.mNormalMap = bump;
        material.mLightMap.release();
        fixShaders(material, kVsOcean, kPsOcean);
      });
      return true;
    }
    // A name such as sky_01 is refused here and stays undrawn. One such as skydome_01 passes and
    // is dressed by the later skydome row.
    case eNameRule::kSky: return startsWith(model->mName, "skydome");
    case eNameRule::kSkyDome: dressSkyDome(model); return true;
  }
  // Reached only by a value outside the enumerators.
  return true;
}

bool cSceneManager::classifyByName(cModel* model) {
  bool root = true;
  // The loop goes on after a refusal, so later matching rules still act on the model. One refusal
  // is enough to keep it out of the roots.
  for (const cNameRule& rule : kNameRules)
    if (startsWith(model->mName, rule.prefix) && !applyNameRule(model, rule.rule)) root = false;
  return root;
}

void cSceneManager::addModel(cModel* model) {
  // Null and models that are already roots are ignored, so the name rules do not run twice on a
  // root.
  if (!model || mRoots.contains(model)) return;
  // A loader node that hangs in its parent's children is drawn and deleted through its parent.
  if (model->mParent) {
    // A model that names a parent but is missing from its children goes on to become a root.
    // removeEntity relies on such roots to find what hangs on an entity's body.
    const auto& siblings = model->mParent->mChildren;
    if (std::find(siblings.begin(), siblings.end(), model) != siblings.end()) return;
  }
  if (!classifyByName(model)) {
    // Listed once at most, because clear deletes each entry and a second copy would be deleted
    // twice.
    if (std::find(mUndrawnModels.begin(), mUndrawnModels.end(), model) == mUndrawnModels.end())
      mUndrawnModels.push_back(model);
    return;
  }
  // Comes after the name rules, which decide whether the model is an occluder.
  computeModelBounds(model);
  mRoots.insert(model);
}

void cSceneManager::removeModel(cModel* model) {
  if (!model) return;
  // Always detached from the parent, so a deleted child never stays in its parent's list.
  if (cModel* parent = model->mParent) {
    std::erase(parent->mChildren, model);
    model->mParent = nullptr;
  }
  mRoots.erase(model);
  // The tables keep plain pointers from the last preparation. Taking the model out of them lets
  // the caller delete it before the next one.
  for (auto* list : {&mOpaqueTable, &mTransparentTable, &mOcclusionTable, &mUndrawnModels, &mLooseModels})
    if (!list->empty()) std::erase(*list, model);
}

bool cSceneManager::containsModel(const cModel* model) const {
  // The set lookup settles the common case; otherwise the tree under the roots is searched, which
  // costs more as the scene grows.
  if (mRoots.contains(model)) return true;
  return std::any_of(mRoots.begin(), mRoots.end(),
                     [model](const cModel* root) { return root->hasDescendant(model); });
}

void cSceneManager::computeModelBounds(cModel* model) {
  // The axes and the position read below come from the world matrix, so it has to be current.
  model->updateTransform();
  const cVector3 centre = model->getWorldPosition();
  const float* w = model->mWorld.m;
  // The first four corners go round the face at negative z and the last four round the opposite
  // face in the same order.
  static constexpr float kSigns[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                         {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
  // Takes the box as centred on the world position and adds the three matrix rows scaled by the
  // signed half extents. Unrotated at (10, 0, 0) with half extents 2, 1, 3, corner 0 is (8, -1,
  // -3) and corner 6 is (12, 1, 3).
  auto corners = [&](const cVector3& half, cVector3* out) {
    for (int i = 0; i < 8; ++i) {
      const float a = kSigns[i][0] * half.x, b = kSigns[i][1] * half.y, c = kSigns[i][2] * half.z;
      out[i] = {centre.x + a * w[0] + b * w[4] + c * w[8], centre.y + a * w[1] + b * w[5] + c * w[9],
                centre.z + a * w[2] + b * w[6] + c * w[10]};
    }
  };
  corners(model->mBoxHalfExtents, model->mWorldCorners);
  // Starts from a real corner. Starting from zero would stretch the box of a distant model to the
  // world's origin.
  model->mWorldMin = model->mWorldMax = model->mWorldCorners[0];
  for (const cVector3& corner : model->mWorldCorners) {
    model->mWorldMin = {std::min(model->mWorldMin.x, corner.x), std::min(model->mWorldMin.y, corner.y),
                        std::min(model->mWorldMin.z, corner.z)};
    model->mWorldMax = {std::max(model->mWorldMax.x, corner.x), std::max(model->mWorldMax.y, corner.y),
                        std::max(model->mWorldMax.z, corner.z)};
  }
  if (!model->mOccluder) return;
  cVector3 half = model->mBoxHalfExtents;
  // Height is kept in full; other occluders use their whole box.
  if (startsWith(model->mName, "ev_"))
    half = {half.x * kHouseOccluderShrink, half.y, half.z * kHouseOccluderShrink};
  corners(half, model->mOccluderCorners);
}

// ---- entities

cEntity* cSceneManager::createEntity(cModel* skeletonTemplate, cModel* bodyMesh, const cVector3& position,
                                     const char* name, int typeCode) {
  // The body is built first, then the skeleton, then the skin that joins them. The root is placed
  // last, and the models are not added to the roots here.
  auto* entity = new cEntity;
  entity->setName(name);
  entity->mTypeCode = typeCode;
  // Without a body mesh the entity has no body, which every user of the body tests.
  if (bodyMesh) {
    // The base vertex returned here is needed again when the skin is attached.
    entity->mBaseVertex = entity->buildBodyModel(bodyMesh);
    entity->mBodyModel->mHiliteColour = {1.0f, 0.0f, 0.0f};
  }
  if (skeletonTemplate) {
    cloneSkeleton(entity, skeletonTemplate);
    if (bodyMesh && !bodyMesh->mChildren.empty())
      attachSkin(entity, bodyMesh->mChildren[0], entity->mBaseVertex);
  }
  cPlaceholder* root = entity->mRootModel;
  root->mAnimController->mCurrentTime = root->mAnimController->mStartTime;
  if (cModel* body = entity->mBodyModel) {
    // The body gets no offset of its own; the place in the world goes to the root model.
    body->setPosition(0.0f, 0.0f, 0.0f, 1.0f);
    body->setRotation({0.0f, 0.0f, 0.0f, 1.0f});
    body->prepareToRender(0);
    body->mTreasureBox = 0;
    body->mPickEntity = entity;
  }
  // The height in the given position is ignored and the terrain's is used, so the entity starts on
  // the ground.
  const float ground = mZoneMap->getTerrainHeight(position.x, position.z);
  root->setPosition(position.x, ground, position.z, 1.0f);
  root->setRotation({0.0f, 0.0f, 0.0f, 1.0f});
  root->prepareToRender(0);
  root->mTreasureBox = 0;
  // It stands where it was made until a movement moves it, and its clocks start now.
  entity->mPosition = entity->mMoveStart = entity->mMoveTarget = {position.x, ground, position.z, 1.0f};
  // This is the stamp of the last scene update, so the entity's first step is measured from there.
  entity->mLastUpdate = mLastUpdateTime;
  // The limit is not tested here; callers ask hasRoomForEntity first.
  mEntities.push_back(entity);
  return entity;
}

// Takes out each occurrence of the pointer and does not delete the entity.
bool cSceneManager::removeEntity(cEntity* entity) {
  bool found = false;
  for (auto it = mEntities.begin(); it != mEntities.end();) {
    if (*it != entity) {
      ++it;
      continue;
    }
    found = true;
    // Done while the body still exists, so the target does not keep a pointer to it.
    game_view::clearTargetIfModel(entity->mBodyModel);
    // For type codes above 7, the first root whose parent is this body leaves the scene too,
    // without being deleted.
    if (entity->mTypeCode > 7 && entity->mBodyModel) {
      const auto root = std::find_if(mRoots.begin(), mRoots.end(), [entity](const cModel* model) {
        return model->mParent == entity->mBodyModel;
      });
      if (root != mRoots.end()) mRoots.erase(*root);
    }
    // erase returns the next position, which keeps the loop valid.
    it = mEntities.erase(it);
  }
  return found;
}

cEntity* cSceneManager::findEntity(uint32_t id) const {
  for (cEntity* entity : mEntities)
    if (entity->mId == id) return entity;
  return nullptr;
}

bool cSceneManager::hasRoomForEntity() {
  // With 1023 entities one more is allowed; with 1024 the answer is false.
  if (mEntities.size() < kMaxEntities) return true;
  if (!mEntityLimitLogged)
    cThisPlatform::log(kLogWarning, "the scene already holds %d entities: no more are generated",
                       static_cast<int>(mEntities.size()));
  mEntityLimitLogged = 1;
  return false;
}

// The collision world, the effects and the walk mesh go first, because they were built from models
// that are deleted further down.
void cSceneManager::clear() {
  kCameraCollisionWorld.clear();
  kEffectManager.clear();
  if (mWalkMesh) kPhysics.destroyWalkMesh(mWalkMesh);
  mWalkMesh = nullptr;
  mOpaqueTable.clear();
  mTransparentTable.clear();
  mOcclusionTable.clear();

  cEntity* player = game_view::player();
  std::vector<cEntity*> entities;
  // The list is emptied before the deletions, so a destructor that touches it cannot disturb the
  // loop.
  entities.swap(mEntities);
  for (cEntity* entity : entities)
    if (entity != player) delete entity;
  if (player) mEntities.push_back(player);

  cThisPlatform::log(kLogNetTrace, "Scenegraph count : %d", static_cast<int>(mRoots.size()));
  // Of the player's models, those that were roots are remembered here and put back at the end, in
  // the order of this list.
  std::vector<cModel*> kept;
  if (player) {
    const std::initializer_list<cModel*> models = {player->mRootModel,       player->mBodyModel,
                                                   player->mShadowSystem,    player->mHighlightSystem,
                                                   player->mAnimationSystem, player->mEffectSystem};
    for (cModel* model : models)
      if (model && mRoots.contains(model)) kept.push_back(model);
  }
  // Without a player nothing of the old scene is kept either (character selection clears on every entry).
  std::vector<cModel*> roots(mRoots.begin(), mRoots.end());
  // Emptied before deleting, so a destructor that removes its model from the roots does not upset
  // the walk over the copy.
  mRoots.clear();
  for (cModel* root : roots)
    if (std::find(kept.begin(), kept.end(), root) == kept.end()) delete root;
  std::vector<cModel*> undrawn;
  undrawn.swap(mUndrawnModels);
  for (cModel* model : undrawn) delete model;
  for (cModel* model : kept) mRoots.insert(model);
}

// ---- frame

void cSceneManager::update() {
  const cEntity* player = game_view::player();
  // A detail preference of 0.5 and a view range of 370 dress characters up to 185 away.
  const float dressingRange = gamePrefs().mDetailDistance * mViewRange;
  // Walked by index with the size read again, because an update or the dressing hook may add
  // entities and move the storage.
  for (size_t i = 0; i < mEntities.size(); ++i) {
    cEntity* entity = mEntities[i];
    entity->update();
    if (!entity->mDressPending || entity == player || entity->mTypeCode >= 8 ||
        entity->distanceTo(player) > dressingRange)
      continue;
    if (kEntityHooks.dress) kEntityHooks.dress(entity);
  }
  mLastUpdateTime = kTimer.mNow;
  // Follows the entity updates so the matrices include this frame's movement. Hidden roots are
  // skipped.
  for (cModel* root : mRoots)
    if (root->mVisible) root->updateTransform();
}

void cSceneManager::prepareTables() {
  cMarker marker(L"preparing render tables");
  mOpaqueTable.clear();
  mTransparentTable.clear();
  mOcclusionTable.clear();
  // The transparent flag is read from the mesh source, not from the model itself. An occlusion
  // candidate is listed a second time.
  const auto classify = [this](cModel* model) {
    (model->mMeshSource->mTransparent ? mTransparentTable : mOpaqueTable).push_back(model);
    if (model->mOcclusionCandidate) mOcclusionTable.push_back(model);
  };
  for (cModel* root : mRoots) {
    // A hidden root keeps its whole subtree out of the tables. A child's own flag is tested later,
    // when the tables are drawn.
    if (!root->mVisible) continue;
    classify(root);
    if (!root->mChildren.empty()) cModel::forEachDescendant(root, classify);
  }
}

void cSceneManager::testOcclusion() {
  cMarker marker(L"testing for occlusion");
  if (!mOcclusionEnabled || mVisibilityChecksOff || !game_view::player()) return;
  kOcclusion.reset(mCamera.mCameraPosition);
  const cModel* body = game_view::playerBody();
  for (cModel* model : mOcclusionTable) {
    // The player's body is exempt, so a house in front of the camera does not make it vanish.
    if (model->isPlaceholder() || model == body || !model->mVisible) continue;
    // A true answer means covered, hence the inversion. The passes test the flag again before
    // drawing.
    model->mVisible = kOcclusion.test(*model) ? 0 : 1;
  }
}

// The camera comes first, then the models, whose distances the sorting needs. The occlusion test
// is last because it walks a sorted table.
void cSceneManager::prepare() {
  cMarker marker(L"cSceneManager::prepare()");
  mCamera.prepareToRender();
  // Failures are collected and erased afterwards, since erasing during the walk would invalidate
  // it. They leave before the tables are built and so are not drawn.
  std::vector<cModel*> failed;
  for (cModel* root : mRoots) {
    try {
      root->prepareToRender(0);
    } catch (...) {
      failed.push_back(root);
      cThisPlatform::log(kLogWarning, "MODEL with exception added to removelist. prepareToRender");
    }
  }
  for (cModel* root : failed) mRoots.erase(root);
  prepareTables();
  {
    cMarker sorting(L"sorting render tables");
    // Near opaque models fill the depth buffer first, so pixels behind them are rejected.
    // Transparent ones go far to near, because blending needs what lies behind already drawn.
    const auto nearFirst = [](const cModel* a, const cModel* b) {
      return a->mCameraDistance < b->mCameraDistance;
    };
    std::sort(mOpaqueTable.begin(), mOpaqueTable.end(), nearFirst);
    std::sort(mTransparentTable.begin(), mTransparentTable.end(),
              [](const cModel* a, const cModel* b) { return a->mCameraDistance > b->mCameraDistance; });
    std::sort(mOcclusionTable.begin(), mOcclusionTable.end(), nearFirst);
  }
  testOcclusion();
}

// ---- screen and world

void cSceneManager::screenToWorldRay(float sx, float sy, cVector3& direction, cVector3& origin) const {
  const float* p = mCamera.mViewport.mProjection.m;
  const float width = static_cast<float>(mViewport.Width), height = static_cast<float>(mViewport.Height);
  // Maps the pixel to -1..1 and undoes the projection's scale. On a width of 1024, x 768 gives 0.5
  // before the division.
  const float nx = (2.0f * sx / width - 1.0f) / p[0];
  const float ny = (2.0f * sy / height - 1.0f) / p[5];
  D3DXMATRIX view, inverse;
  std::memcpy(&view, mCamera.mView.m, sizeof view);
  // A view matrix that cannot be inverted falls back to the identity.
  if (!D3DXMatrixInverse(&inverse, nullptr, &view)) D3DXMatrixIdentity(&inverse);
  // Turns (nx, ny, 1) by the inverse's rotation. The result is not normalised; at the screen
  // centre it is the third row alone.
  direction = {nx * inverse._11 + ny * inverse._21 + inverse._31,
               nx * inverse._12 + ny * inverse._22 + inverse._32,
               nx * inverse._13 + ny * inverse._23 + inverse._33};
  origin = mCamera.mCameraPosition;
}

cVector4 cSceneManager::worldToScreen(const cVector3& point) const {
  // Works on a copy, so the camera's own near plane stays as it is while points closer than it
  // still project.
  cViewPort lens = mCamera.mViewport;
  lens.mNear = 0.1f;
  lens.prepareToRender();
  D3DXMATRIX projection, view, world;
  std::memcpy(&projection, lens.mProjection.m, sizeof projection);
  std::memcpy(&view, mCamera.mView.m, sizeof view);
  D3DXMatrixIdentity(&world);
  const D3DXVECTOR3 in(point.x, point.y, point.z);
  D3DXVECTOR3 out;
  D3DXVec3Project(&out, &in, &mViewport, &projection, &view, &world);
  // Callers divide by z to get pixels: x 400 at depth 0.5 is returned as 200.
  return {out.x * out.z, out.y * out.z, out.z, 1.0f};
}

// ---- sampler filters

void cSceneManager::setLinearFiltering(int sampler) {
  // No mip filter, so only the top level of the texture is sampled.
  kRenderStateCache.setFilters(sampler, D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_NONE);
}

void cSceneManager::setPointFiltering(int sampler) { kRenderResources.setPointFiltering(sampler); }

void cSceneManager::applyTextureFilters(int sampler) { kRenderResources.applyTextureFilters(sampler); }
