// Every global object of the scene, defined here in one file; its place in the construction order is its mark
// (core/construction_order.h).
#include "core/construction_order.h"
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
cModel* gPackCurrentModel = nullptr;
cEntityHooks kEntityHooks CONSTRUCTED_AS(kEntityHooks);
cSceneGameView kSceneGameView CONSTRUCTED_AS(kSceneGameView);
