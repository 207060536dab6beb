// Materials on the recording device: the shader pair chosen from the slots, what each stage is bound to for
// every combination of slots, the textures' keep-alive, the effect path and shared texture references.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "graphics/material.h"
#include "graphics/render_resources.h"
#include "graphics_fixture.h"

namespace {

// Stand-ins for the scene's shaders: the choice only copies the handles.
template <typename T>
T* fakeShader(int index, int base) {
  // Multiples of 16 give distinct, non-null values: vertex handles start at 0x1000 and pixel
  // handles at 0x2000. They may be compared and copied but never dereferenced or released.
  return reinterpret_cast<T*>(static_cast<uintptr_t>((base + index) * 16));
}

// Fills the global shader tables with recognisable handles, so a test can tell by pointer
// comparison which pair a material chose. Because the tables are global, what SetUp writes has to
// be removed again in TearDown.
class Material : public cGraphicsTest {
 protected:
  void SetUp() override {
    cGraphicsTest::SetUp();
    for (int i = 0; i < kVertexShaderCount; ++i)
      kRenderResources.mShaders.mVertex[i] = fakeShader<IDirect3DVertexShader9>(i, 0x100);
    for (int i = 0; i < kPixelShaderCount; ++i)
      kRenderResources.mShaders.mPixel[i] = fakeShader<IDirect3DPixelShader9>(i, 0x200);
  }
  void TearDown() override {
    // The stand-ins are no objects: they go before the reset releases the scene's shaders.
    std::fill(std::begin(kRenderResources.mShaders.mVertex), std::end(kRenderResources.mShaders.mVertex),
              nullptr);
    std::fill(std::begin(kRenderResources.mShaders.mPixel), std::end(kRenderResources.mShaders.mPixel),
              nullptr);
    cGraphicsTest::TearDown();
  }
  // Both halves must match, since a vertex shader from one pair with a pixel shader from another
  // would be a wrong choice as well.
  static bool hasPair(const cMaterial& material, eVertexShader vertex, ePixelShader pixel) {
    return material.mVertexShader == kRenderResources.mShaders.vertex(vertex) &&
           material.mPixelShader == kRenderResources.mShaders.pixel(pixel);
  }
};

// One row of the decision table: which slots have a source, and the pair expected from them.
struct cChoice {
  bool diffuse, normal, environment, fade, light;
  eVertexShader vertex;  // kVertexShaderCount: the pair stays as it was
  ePixelShader pixel;
};

TEST_F(Material, ThePairFollowsTheSlotsThatHaveASource) {
  // The rows also fix the precedence. Normal with light goes before fade in the second row, and
  // environment goes before fade in the third. Without a diffuse map, the ninth row falls back to
  // the kVsDifLit pair although normal, fade and light are set, while the last one, which has an
  // environment map, leaves the pair alone.
  const cChoice table[] = {
      {true, true, true, false, true, kVsDifEnvNormLit, kPsDifEnvNormLit},
      {true, true, false, true, true, kVsDifNormLit, kPsDifNormLit},
      {true, false, true, true, true, kVsDifEnvLitShd, kPsDifEnvLitShd},
      {true, false, true, true, false, kVsDifEnvLit, kPsDifEnvLit},
      {true, false, false, true, true, kVsFadeLitShd, kPsFadeLitShd},
      {true, false, false, true, false, kVsFadeLit, kPsFadeLit},
      {true, false, false, false, true, kVsDifLitShd, kPsDifLitShd},
      {true, false, false, false, false, kVsDifLit, kPsDifLit},
      {false, true, false, true, true, kVsDifLit, kPsDifLit},
      {false, true, true, false, true, kVertexShaderCount, kPixelShaderCount},
  };
  startDevice();
  for (const cChoice& row : table) {
    SCOPED_TRACE(testing::Message() << "diffuse " << row.diffuse << " normal " << row.normal << " env "
                                    << row.environment << " fade " << row.fade << " light " << row.light);
    // Each row runs twice: with mShadersFixed set, chooseShaders must keep the pair whatever the
    // slots hold.
    for (bool fixed : {false, true}) {
      cMaterial material;
      // A slot whose handle has no source counts as absent, however it is loaded.
      material.mDiffuseMap = entry(row.diffuse ? eEntry::kLoading : eEntry::kWrapped);
      // Absence takes three forms across the slots: a wrapped texture, an entry without a source
      // and an empty handle. A loading entry counts as present, because the choice depends on the
      // source and not on whether the texture has arrived.
      material.mNormalMap = entry(row.normal ? eEntry::kLoading : eEntry::kNoSource);
      material.mEnvironmentMap = row.environment ? entry(eEntry::kResident) : cTextureRef();
      material.mFadeMap = row.fade ? entry(eEntry::kLoading) : cTextureRef();
      material.mLightMap = row.light ? entry(eEntry::kLoading) : cTextureRef();
      material.mStage3Map = entry(eEntry::kResident);  // plays no part
      material.mShadersFixed = fixed ? 1 : 0;
      // 99 * 16 = 0x630 lies below 0x1000, where the fixture's handles start, so this marker
      // cannot be mistaken for a chosen shader.
      const auto before = fakeShader<IDirect3DVertexShader9>(99, 0);
      material.mVertexShader = before;
      material.chooseShaders();
      if (fixed || row.vertex == kVertexShaderCount)
        EXPECT_EQ(material.mVertexShader, before);
      else
        EXPECT_TRUE(hasPair(material, row.vertex, row.pixel));
    }
  }
}

// What a stage is expected to hold after apply.
enum class eBound {
  // The texture placed on the stage before apply; finding it afterwards means that apply left the
  // stage alone.
  kPrevious,
  kDiffuse,
  kLight,
  kNormal,
  kEnvironment,
  kFade,
  kStage3,
  // This and the two values after it are the shared standard textures, expected where a slot is
  // filled but its texture is not on the device yet.
  kGrey,
  kBlack,
  kDefaultNormal
};

// One combination of slots with the texture expected on each of the four stages. The name becomes
// part of the test's name, so it must be unique and made of letters, digits or underscores.
struct cBinding {
  const char* name;
  bool environment, fade, light, normal, stage3;
  bool resident;  // the optional slots are on the device, or still loading
  eBound stages[4];
};

// Takes the shader handles from Material and the table row from WithParamInterface, which is what
// TEST_P needs for GetParam.
class MaterialBinding : public Material, public ::testing::WithParamInterface<cBinding> {};

TEST_P(MaterialBinding, EachStageGetsItsSlotOrTheStandardTextureOfItsKind) {
  const cBinding& c = GetParam();
  startDevice();
  // All three are resident and separate entries, so a wrong fallback shows up as a different
  // pointer rather than as an equal null.
  kRenderResources.mStandardTextures[kStandardGrey] = entry(eEntry::kResident, L"fx\\grey.dds");
  kRenderResources.mStandardTextures[kStandardBlack] = entry(eEntry::kResident, L"fx\\black.dds");
  kRenderResources.mStandardTextures[kStandardDefaultNormal] = entry(eEntry::kResident, L"fx\\def_norm.dds");
  // One state for the four optional slots: resident ones should be bound themselves, loading ones
  // should be replaced by a standard texture.
  const eEntry optional = c.resident ? eEntry::kResident : eEntry::kLoading;
  cMaterial material;
  material.mDiffuseMap = entry(eEntry::kResident, L"textures\\diffuse.dds");
  if (c.environment) material.mEnvironmentMap = entry(optional);
  if (c.fade) material.mFadeMap = entry(optional);
  if (c.light) material.mLightMap = entry(optional);
  if (c.normal) material.mNormalMap = entry(optional);
  // Stays resident whatever the row says, as the resident flag does not cover this slot.
  if (c.stage3) material.mStage3Map = entry(eEntry::kResident);

  // Whatever the previous batch left on stages 1 to 3.
  IDirect3DTexture9* previous = makeTexture();
  // Goes through the cache and not straight to the device, so that the cache's record and the
  // device agree before apply. Stage 0 is left out because every row expects the diffuse map
  // there.
  for (int stage = 1; stage < 4; ++stage) kRenderStateCache.setTexture(stage, previous);
  material.apply(0);

  // Turns the expected kind into a pointer, read from the same handles apply used. The return type
  // is spelled out because the branches return different pointer types, and a null at the end,
  // which could not be deduced as one type.
  const auto texture = [&](eBound bound) -> IDirect3DBaseTexture9* {
    switch (bound) {
      case eBound::kPrevious: return previous;
      case eBound::kDiffuse: return material.mDiffuseMap.getTexture();
      case eBound::kLight: return material.mLightMap.getTexture();
      case eBound::kNormal: return material.mNormalMap.getTexture();
      case eBound::kEnvironment: return material.mEnvironmentMap.getTexture();
      case eBound::kFade: return material.mFadeMap.getTexture();
      case eBound::kStage3: return material.mStage3Map.getTexture();
      case eBound::kGrey: return kRenderResources.mStandardTextures[kStandardGrey].getTexture();
      case eBound::kBlack: return kRenderResources.mStandardTextures[kStandardBlack].getTexture();
      case eBound::kDefaultNormal:
        return kRenderResources.mStandardTextures[kStandardDefaultNormal].getTexture();
    }
    return nullptr;
  };
  for (int stage = 0; stage < 4; ++stage) {
    // The cache's record and the device are checked separately: a value that was recorded but
    // never sent would pass the first check and fail the second.
    EXPECT_EQ(kRenderStateCache.mStages[stage].mTexture.mValue, texture(c.stages[stage]))
        << "stage " << stage;
    IDirect3DBaseTexture9* onDevice = nullptr;
    device()->GetTexture(static_cast<DWORD>(stage), &onDevice);
    EXPECT_EQ(onDevice, texture(c.stages[stage])) << "stage " << stage;
    // GetTexture adds a reference for the caller, which has to be given back or the texture would
    // outlive the test.
    if (onDevice) onDevice->Release();
  }
  // A drawn diffuse map stays a minute.
  EXPECT_EQ(material.mDiffuseMap.entry()->mKeepAlive, cMaterial::kTextureKeepAlive);
  previous->Release();
}

using B = eBound;
// After the name, the flags run environment, fade, light, normal, stage3, resident. The rows show
// the pattern: stage 1 takes the environment map, the fade map or, without those, the light map;
// stage 2 takes the light map when stage 1 is used by another slot, otherwise the normal map if
// there is no light map. While loading, an environment map is replaced by black, fade and light by
// grey, and a normal map by the default normal.
INSTANTIATE_TEST_SUITE_P(
    Slots, MaterialBinding,
    ::testing::Values(
        // The normal map of a light-mapped material is not bound: stage 2 keeps the previous batch's texture.
        cBinding{"NormalAndLight",
                 false,
                 false,
                 true,
                 true,
                 false,
                 true,
                 {B::kDiffuse, B::kLight, B::kPrevious, B::kPrevious}},
        cBinding{"EnvironmentAndLight",
                 true,
                 false,
                 true,
                 true,
                 false,
                 true,
                 {B::kDiffuse, B::kEnvironment, B::kLight, B::kPrevious}},
        cBinding{"EnvironmentAndNormal",
                 true,
                 false,
                 false,
                 true,
                 false,
                 true,
                 {B::kDiffuse, B::kEnvironment, B::kNormal, B::kPrevious}},
        cBinding{"EnvironmentLoading",
                 true,
                 false,
                 false,
                 false,
                 false,
                 false,
                 {B::kDiffuse, B::kBlack, B::kPrevious, B::kPrevious}},
        cBinding{"FadeAndLight",
                 false,
                 true,
                 true,
                 false,
                 false,
                 true,
                 {B::kDiffuse, B::kFade, B::kLight, B::kPrevious}},
        cBinding{"FadeAndLightLoading",
                 false,
                 true,
                 true,
                 true,
                 false,
                 false,
                 {B::kDiffuse, B::kGrey, B::kGrey, B::kPrevious}},
        cBinding{"LightLoading",
                 false,
                 false,
                 true,
                 false,
                 false,
                 false,
                 {B::kDiffuse, B::kGrey, B::kPrevious, B::kPrevious}},
        cBinding{"NormalOnly",
                 false,
                 false,
                 false,
                 true,
                 false,
                 true,
                 {B::kDiffuse, B::kPrevious, B::kNormal, B::kPrevious}},
        cBinding{"NormalLoading",
                 false,
                 false,
                 false,
                 true,
                 false,
                 false,
                 {B::kDiffuse, B::kPrevious, B::kDefaultNormal, B::kPrevious}},
        cBinding{"Stage3",
                 false,
                 false,
                 false,
                 false,
                 true,
                 true,
                 {B::kDiffuse, B::kPrevious, B::kPrevious, B::kStage3}}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(Material, ADiffuseMapStillLoadingDrawsGreyWhileItIsQueuedAndLeavesTheOtherStages) {
  startDevice();
  kRenderResources.mStandardTextures[kStandardGrey] = entry(eEntry::kResident, L"fx\\grey.dds");
  cMaterial material;
  material.mDiffuseMap = entry(eEntry::kLoading, L"textures\\rock.dds");
  // Resident, and so ready to be bound. That stage 1 still holds the previous texture afterwards
  // shows that apply does not go on to the other slots while the diffuse map is missing.
  material.mLightMap = entry(eEntry::kResident);
  IDirect3DTexture9* previous = makeTexture();
  kRenderStateCache.setTexture(1, previous);
  material.apply(0);
  EXPECT_EQ(kRenderStateCache.mStages[0].mTexture.mValue,
            kRenderResources.mStandardTextures[kStandardGrey].getTexture());
  EXPECT_EQ(kRenderStateCache.mStages[1].mTexture.mValue, previous);
  EXPECT_EQ(kTextureManager.getRequestCount(), 1u);  // the diffuse map, queued for the loader
  previous->Release();
}

TEST_F(Material, ApplySetsShadersBlendAlphaTestAndCulling) {
  startDevice();
  cMaterial material;
  material.mAlphaBlend = 1;
  material.mSrcBlend = D3DBLEND_ONE;
  material.mDestBlend = D3DBLEND_ONE;
  material.mAlphaTest = 1;
  material.mTwoSided = 1;
  material.apply(0);
  // A reference, not a copy, so the check after the second apply sees the new cull mode.
  const cRenderStateCache& cache = kRenderStateCache;
  EXPECT_EQ(cache.mAlphaBlendEnable.mValue, 1);
  EXPECT_EQ(cache.mSrcBlend.mValue, static_cast<DWORD>(D3DBLEND_ONE));
  EXPECT_EQ(cache.mDestBlend.mValue, static_cast<DWORD>(D3DBLEND_ONE));
  EXPECT_EQ(cache.mBlendOp.mValue, static_cast<DWORD>(D3DBLENDOP_ADD));
  EXPECT_EQ(cache.mAlphaTestEnable.mValue, 1);
  // The test never sets the reference value: 79 is the default of a new material, which apply
  // passes on.
  EXPECT_EQ(cache.mAlphaRef.mValue, 79u);
  EXPECT_EQ(cache.mCullMode.mValue, static_cast<DWORD>(D3DCULL_NONE));
  // A one-sided material must set culling again, or the D3DCULL_NONE of the two-sided draw before
  // it would remain in force.
  material.mTwoSided = 0;
  material.apply(0);
  EXPECT_EQ(cache.mCullMode.mValue, static_cast<DWORD>(D3DCULL_CCW));
}

// Records how a material drives its effect. It lives on the stack, so AddRef and Release return a
// constant and never delete the object, whatever its holders do.
class cCountingEffect final : public ID3DXEffect {
 public:
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  // Keeps the pass numbers instead of a count, so the test can see that the argument of apply
  // arrives here.
  HRESULT BeginPass(UINT pass) override {
    passes.push_back(pass);
    return D3D_OK;
  }
  HRESULT EndPass() override {
    ++ended;
    return D3D_OK;
  }
  HRESULT End() override {
    ++finished;
    return D3D_OK;
  }
  std::vector<UINT> passes;
  int ended = 0;
  int finished = 0;
};

TEST_F(Material, AMaterialWithAnEffectLeavesEveryStateToTheEffect) {
  startDevice();
  cCountingEffect effect;
  cMaterial material;
  material.mEffect = &effect;
  // The diffuse map and the blend flag give apply something to write, so an empty call list means
  // it really took the effect's path.
  material.mDiffuseMap = entry(eEntry::kResident);
  material.mAlphaBlend = 1;
  // Drops the calls made during the set-up, leaving those from apply, endPass and endEffect to be
  // counted.
  calls().clear();
  material.apply(2);
  material.endPass();
  material.endEffect();
  EXPECT_EQ(calls().calls().size(), 0u) << calls().dump();
  EXPECT_EQ(effect.passes, std::vector<UINT>({2}));
  EXPECT_EQ(effect.ended, 1);
  EXPECT_EQ(effect.finished, 1);
  // Without an effect both closing calls do nothing, so the counter stays at 1.
  material.mEffect = nullptr;
  material.endPass();
  material.endEffect();
  EXPECT_EQ(effect.ended, 1);
}

TEST_F(Material, RequestedTexturesKeepAMinuteAndLightMapsEightSeconds) {
  startDevice();
  cMaterial material;
  material.mDiffuseMap = entry(eEntry::kLoading, L"d");
  material.mNormalMap = entry(eEntry::kLoading, L"n");
  material.mEnvironmentMap = entry(eEntry::kLoading, L"e");
  material.mStage3Map = entry(eEntry::kLoading, L"s");
  material.mFadeMap = entry(eEntry::kLoading, L"f");
  material.mLightMap = entry(eEntry::kLoading, L"l");
  // A marker that tells "left alone" from "set": the first request passes false and must keep this
  // 1, the second passes true and must replace it with 8000 milliseconds.
  material.mLightMap.entry()->mKeepAlive = 1;
  material.requestTextures(false, kTextureQueue);
  // Five slots are queued and not six, since the light map is left out when the flag is false.
  EXPECT_EQ(kTextureManager.getRequestCount(), 5u);
  for (const cTextureRef* slot : {&material.mDiffuseMap, &material.mNormalMap, &material.mEnvironmentMap,
                                  &material.mStage3Map, &material.mFadeMap})
    EXPECT_EQ(slot->entry()->mKeepAlive, 60000);
  EXPECT_EQ(material.mLightMap.entry()->mKeepAlive, 1);
  material.requestTextures(true, kTextureQueue);
  EXPECT_EQ(material.mLightMap.entry()->mKeepAlive, 8000);
}

TEST_F(Material, CopiesShareTheTexturesAndReleaseThemWhenTheyGo) {
  startDevice();
  cMaterial material;
  material.mDiffuseMap = entry(eEntry::kResident);
  material.mFadeMap = entry(eEntry::kLoading);
  // A plain pointer that adds no reference. It stays valid through the test because the material
  // itself keeps the entry alive.
  cTextureEntry* diffuse = material.mDiffuseMap.entry();
  {
    cMaterial copy = material;
    cMaterial assigned;
    // Assignment is tested beside copy construction, since each must add its own reference:
    // material, copy and assigned make 3.
    assigned = material;
    EXPECT_EQ(copy.mDiffuseMap.entry(), diffuse);
    EXPECT_EQ(diffuse->mRefCount.load(), 3);
    EXPECT_EQ(material.mFadeMap.entry()->mRefCount.load(), 3);
  }
  // Both copies have gone with the block and given back one reference each, 3 - 2 = 1. A higher
  // number would mean a leak, a lower one a double release.
  EXPECT_EQ(diffuse->mRefCount.load(), 1);
  EXPECT_EQ(cMaterial().mAlphaRef, 79u);
  EXPECT_EQ(cMaterial().mSrcBlend, static_cast<uint32_t>(D3DBLEND_SRCALPHA));
  EXPECT_EQ(cMaterial().mDestBlend, static_cast<uint32_t>(D3DBLEND_INVSRCALPHA));
}

}  // namespace
