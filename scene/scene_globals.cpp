// Every global object of the scene, defined here in one file; its place in the construction order is its mark
// (core/construction_order.h); and the scene's part in the reset of the globals.
#include "scene/scene_globals.h"
#include "audio/audio_globals.h"
#include "core/construction_order.h"
#include "core/core_globals.h"
#include "core/global_reset.h"
#include "graphics/graphics_globals.h"
#include "scene/actors/animation_manager.h"
#include "scene/actors/entity.h"
#include "scene/actors/entity_hooks.h"
#include "scene/game_view.h"
#include "scene/graph/bone.h"
#include "scene/particles/effect_manager.h"
#include "scene/particles/particle_library.h"
#include "scene/particles/particle_node.h"
#include "scene/render/culling.h"
#include "scene/render/scene_manager.h"
#include "scene/world/game_pack_loader.h"
#include "scene/world/physics.h"

// Defines the scene's long-lived objects, among them the maps and lists the pack loader works on,
// and ties them into the common reset. Apart from the two pools, every marked object also has a
// RENEW row, so a global added here concerns both lists. sceneReset packs release and the table
// into one record, which resetSceneGlobals passes to resetLibraries with those of audio, graphics
// and core.
cPhysics kPhysics CONSTRUCTED_AS(kPhysics);
cPhysicsWorld kCameraCollisionWorld CONSTRUCTED_AS(kCameraCollisionWorld);
cAnimationManager kAnimationManager CONSTRUCTED_AS(kAnimationManager);
cull::occlusion kOcclusion CONSTRUCTED_AS(kOcclusion);
cSceneManager kSceneManager CONSTRUCTED_AS(kSceneManager);
cAttributeDisplay kAttributeDisplayTable[ATTR_COUNT] CONSTRUCTED_AS(kAttributeDisplayTable);
cEffectManager kEffectManager CONSTRUCTED_AS(kEffectManager);
cParticleSystemList kParticleSystems CONSTRUCTED_AS(kParticleSystems);
cParticleSystemLibrary kParticleSystemLibrary CONSTRUCTED_AS(kParticleSystemLibrary);
cKeyFramePool kKeyFramePool CONSTRUCTED_AS(kKeyFramePool);
cBonePool kBonePool CONSTRUCTED_AS(kBonePool);
std::map<int, cModel*> kPackModels CONSTRUCTED_AS(kPackModels);
std::map<int, cMaterial> kPackMaterials CONSTRUCTED_AS(kPackMaterials);
std::vector<cModel*> kPackDeferredModels CONSTRUCTED_AS(kPackDeferredModels);
std::vector<cModel*> kPackDeferredLinks CONSTRUCTED_AS(kPackDeferredLinks);
// Set to null as a constant, before any constructor runs, so it needs no mark.
cModel* gPackCurrentModel = nullptr;
cEntityHooks kEntityHooks CONSTRUCTED_AS(kEntityHooks);
cSceneGameView kSceneGameView CONSTRUCTED_AS(kSceneGameView);

namespace {

// The scene's models and shaders hold device objects. An empty scene is left alone (its clear logs a line).
void release() {
  // One filled list is enough: with no roots and no entities, a single undrawn model still brings
  // the clear.
  if (!kSceneManager.mRoots.empty() || !kSceneManager.mEntities.empty() ||
      !kSceneManager.mUndrawnModels.empty())
    kSceneManager.clear();
  // Runs for an empty scene too, as shaders can exist without any model.
  kSceneManager.releaseShaders();
}

// kKeyFramePool has no row, so key frames already given out keep their blocks through a reset.
// gPackCurrentModel has no construction mark, so its row names kPackDeferredLinks, the marked
// object defined just before it.
constexpr cRenewal kRenewals[] = {
    RENEW(kPhysics),
    RENEW(kCameraCollisionWorld),
    RENEW(kAnimationManager),
    RENEW(kOcclusion),
    RENEW(kSceneManager),
    RENEW(kAttributeDisplayTable),
    RENEW(kEffectManager),
    RENEW(kParticleSystems),
    RENEW(kParticleSystemLibrary),
    RENEW(kPackModels),
    RENEW(kPackMaterials),
    RENEW(kPackDeferredModels),
    RENEW(kPackDeferredLinks),
    RENEW_VALUE(gPackCurrentModel, kPackDeferredLinks),
    RENEW(kEntityHooks),
    RENEW(kSceneGameView),
};

}  // namespace

// Only builds the record; this call itself releases and renews nothing.
cLibraryReset sceneReset() { return {nullptr, release, kRenewals}; }

void resetSceneGlobals() { resetLibraries({sceneReset(), audioReset(), graphicsReset(), coreReset()}); }
