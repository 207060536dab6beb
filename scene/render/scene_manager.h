// The scene manager: root models, entities, render tables and passes, camera, day and night lighting. One
// instance, kSceneManager; main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "core/math.h"
#include "graphics/material.h"
#include "graphics/render_resources.h"
#include "graphics/shader_set.h"
#include "graphics/texture_ref.h"
#include "scene/graph/render_vertex_array.h"
#include "scene/render/camera.h"
#include "scene/world/zone_map.h"

class cModel;
class cEntity;
struct cWalkMesh;

// The roots in the order they were added, so picking and preparation do not depend on addresses.
class cRootList {
 public:
  bool insert(cModel* model);
  bool erase(cModel* model);
  bool contains(const cModel* model) const { return mMembers.count(model) != 0; }
  void clear();
  size_t size() const { return mOrder.size(); }
  bool empty() const { return mOrder.empty(); }
  std::vector<cModel*>::const_iterator begin() const { return mOrder.begin(); }
  std::vector<cModel*>::const_iterator end() const { return mOrder.end(); }

 private:
  std::vector<cModel*> mOrder;
  std::unordered_set<const cModel*> mMembers;
};

// The day-and-night values of one time of day.
struct cDayLight {
  cVector4 direction;  // normalised, w 0
  cVector4 colour;     // 0..1, w 1
  cVector4 ambient;    // 0..1, w 1
};
// minutes: 0..1439 after wrapping (1440 and above is 0, below 0 is 1439).
cDayLight dayLightAt(float minutes);
// The light of a frame: the time of day's, carried towards midnight's by the night blend (0 day, 1 night),
// so the game clock's night and the viewer's night key darken the town and not only its sky.
cDayLight frameLightAt(float minutes, float nightBlend);
// The fog colour as the frame's light shows it: the zone's fog (its colour by full daylight) times the tint
// the sky dome's day clouds get, so the far ground and the horizon darken together.
cVector3 litFogColour(const cVector3& fog, const cDayLight& light);

// What a name prefix of an added model does to it.
enum class eNameRule : int;

class cSceneManager {
 public:
  cSceneManager();
  ~cSceneManager();
  cSceneManager(const cSceneManager&) = delete;
  cSceneManager& operator=(const cSceneManager&) = delete;

  // Quality levels, camera, standard textures, shaders, declarations; always true.
  bool init();
  // Per frame-ready pass while the device is not lost.
  void update();
  // The preparation pass: camera, models, render tables, occlusion test.
  void prepare();
  // The frame's scene drawing.
  void render();
  void renderFrame();
  // Releases every shader and vertex declaration made by init (engine shutdown).
  void releaseShaders();

  void addModel(cModel* model);
  // Detaches the model from its parent and takes it out of the roots; it is not deleted.
  void removeModel(cModel* model);
  // The class record's values are the item database's to copy (applyClassRecord).
  cEntity* createEntity(cModel* skeletonTemplate, cModel* bodyMesh, const cVector3& position,
                        const char* name, int typeCode);
  bool removeEntity(cEntity* entity);
  cEntity* findEntity(uint32_t id) const;
  // Whether the server may have one more entity made: false, with one warning the first time, once the scene
  // holds kMaxEntities, so a flood of entities cannot fill memory.
  bool hasRoomForEntity();
  // Empties the scene except the local player and its models.
  void clear();
  bool containsModel(const cModel* model) const;
  void computeModelBounds(cModel* model);
  void setFogStart(float distance);
  void setViewDistance(float distance);

  // The reverse of the view direction through a screen point: origin + t * direction runs away from the
  // scene, so a pick segment goes from the origin toward origin - 1000 * direction. Callers pass
  // (screen width - cursor x, cursor y).
  void screenToWorldRay(float sx, float sy, cVector3& direction, cVector3& origin) const;
  // (x * depth, y * depth, depth, 1) in pixels of the device viewport.
  cVector4 worldToScreen(const cVector3& point) const;

  // Sampler filters through the render-state cache.
  void setLinearFiltering(int sampler);
  void setPointFiltering(int sampler);
  void applyTextureFilters(int sampler);

  // The passes of renderFrame.
  void setFrameConstants();
  void doRender();
  void doRenderAfterHDR();
  void setupScreenQuads();
  void drawNameTags();

  // Far above the crowd of any zone.
  static constexpr size_t kMaxEntities = 1024;

  uint32_t mLastUpdateTime = 0;
  uint8_t mEntityLimitLogged = 0;
  // Clear colour of the scene target; the graphics device sets it every frame.
  uint32_t& mClearColour = kRenderResources.mClearColour;
  cRootList mRoots;
  std::vector<cModel*> mLooseModels;
  std::vector<cEntity*> mEntities;
  std::vector<cModel*> mOpaqueTable;
  std::vector<cModel*> mTransparentTable;
  std::vector<cModel*> mOcclusionTable;
  // Walk-mesh, camera-collision and stand-alone sky models: not drawn, owned here and deleted by clear.
  std::vector<cModel*> mUndrawnModels;
  cWalkMesh* mWalkMesh = nullptr;
  std::unique_ptr<cZoneMap> mZoneMap;
  cLightSet mLightSet;
  cMaterial mDefaultMaterial;
  IDirect3DDevice9* mDevice = nullptr;
  cCamera mCamera;
  // The render resources the scene makes at its start and every subsystem draws with.
  IDirect3DVertexDeclaration9* (&mDeclarations)[kDeclarationCount] = kRenderResources.mDeclarations;
  cShaderSet& mShaders = kRenderResources.mShaders;
  DWORD& mMinFilter = kRenderResources.mMinFilter;
  DWORD& mMagFilter = kRenderResources.mMagFilter;
  DWORD& mMipFilter = kRenderResources.mMipFilter;
  cTextureRef (&mStandardTextures)[kStandardTextureCount] = kRenderResources.mStandardTextures;
  cVector4 mDayLightDirection{0.0f, 1.0f, 0.0f, 0.0f};
  cVector4 mDayLightColour{1.0f, 1.0f, 1.0f, 1.0f};
  cVector4 mDayAmbientColour{0.0f, 0.0f, 0.0f, 1.0f};
  // mFogColour in the light of the current frame: the fog record's colour and pixel c3.
  cVector3 mFrameFogColour{0.0f, 0.0f, 0.0f};
  // The glow ("fake HDR") pass switch; set by the launch preference "HDREnabled" and the developer bar.
  uint8_t mHdrEnabled = 0;
  uint8_t mOcclusionEnabled = 0;
  uint8_t mShowBounds = 0;
  uint8_t mVisibilityChecksOff = 0;
  float mDayNightBlend = 0.0f;
  float mLightSetStrength = 0.304f;
  cVector3 mZoneAmbientColours[2] = {{0.784f, 0.616f, 0.556f}, {0.496f, 0.412f, 0.432f}};
  // A pale haze by day, the colour the sky dome fades into at the horizon.
  cVector3 mFogColour{0.75f, 0.82f, 0.91f};
  cVector3 mDynamicLightScale{1.0f, 1.0f, 1.0f};
  float mGlowStrength = 0.6f;
  float mFogStart = 0.0f;
  float mFogStartSq = 0.0f;
  float mFogEnd = 0.0f;
  float mFogEndSq = 0.0f;
  float mViewRange = 0.0f;
  float mViewRangeSq = 0.0f;
  D3DVIEWPORT9 mViewport{0, 0, 1024, 768, 0.0f, 1.0f};
  IDirect3DPixelShader9* mScreenEffectShader = nullptr;
  // The time of day used while there is no zone; full day until a zone or a module sets one.
  float mTimeOfDay = 555.0f;
  // Blur along v, blur along u, down-sampling, screen effect, composite.
  cRenderVertexArray mScreenQuads[5];

 private:
  bool classifyByName(cModel* model);
  bool applyNameRule(cModel* model, eNameRule rule);
  void fixShaders(cMaterial& material, eVertexShader vertex, ePixelShader pixel) const;
  void addCollisionMesh(cModel* model, bool walk);
  void dressSkyDome(cModel* model);
  void prepareTables();
  void testOcclusion();
  void renderGlowChain(IDirect3DSurface9* backBuffer, IDirect3DSurface9* scene);
  void setGlowChainStates();
  void renderGlow(IDirect3DSurface9* surfaceA, IDirect3DSurface9* surfaceB);
  void compositeGlow(IDirect3DSurface9* backBuffer);
  void renderScreenEffect(IDirect3DSurface9* backBuffer, IDirect3DTexture9* scene);
  void renderTable(const std::vector<cModel*>& table, bool opaque);
  void renderBoundsPass();
  void renderHilitePass();
  void drawQuad(int quad, bool fromMemory);
};

extern cSceneManager kSceneManager;
