/*
 * Turns the filter preferences into sampler filters the device offers, gets the handles of the
 * standard textures, and builds the vertex declarations from constant tables. lowerFilterQualities
 * works the filters out and keeps them as members, which applyTextureFilters later hands to a
 * render-state cache; called earlier, it would pass on D3DTEXF_NONE. createDeclarations fills the
 * declaration slots and releaseShaders empties them again, so the two can be repeated in turn. The
 * texture and declaration tables are indexed by the enums of the header, so their order must
 * match.
 */
#include "graphics/render_resources.h"

#include <algorithm>
#include <cwchar>

#include "core/client_state.h"
#include "core/random.h"
#include "core/timer.h"
#include "graphics/render_state_cache.h"
#include "graphics/texture_manager.h"

namespace {

// One quality level of a filter preference and the capability bit that offers it.
struct cFilterLevel {
  int level;
  DWORD capability;
};

// Highest level first: lowerToSupported returns the first match, so another order could settle for
// less than the device offers.
constexpr cFilterLevel kMagLevels[] = {{5, D3DPTFILTERCAPS_MAGFGAUSSIANQUAD},
                                       {4, D3DPTFILTERCAPS_MAGFPYRAMIDALQUAD},
                                       {3, D3DPTFILTERCAPS_MAGFANISOTROPIC},
                                       {2, D3DPTFILTERCAPS_MAGFLINEAR},
                                       {1, D3DPTFILTERCAPS_MAGFPOINT}};
constexpr cFilterLevel kMinLevels[] = {{5, D3DPTFILTERCAPS_MINFGAUSSIANQUAD},
                                       {4, D3DPTFILTERCAPS_MINFPYRAMIDALQUAD},
                                       {3, D3DPTFILTERCAPS_MINFANISOTROPIC},
                                       {2, D3DPTFILTERCAPS_MINFLINEAR},
                                       {1, D3DPTFILTERCAPS_MINFPOINT}};
// Mipmapping has its own shorter scale, on which 2 is linear and 1 is point.
constexpr cFilterLevel kMipLevels[] = {{2, D3DPTFILTERCAPS_MIPFLINEAR}, {1, D3DPTFILTERCAPS_MIPFPOINT}};

// The best supported level not above the preference; unchanged when none of its levels is supported.
template <size_t N>
int lowerToSupported(int preference, DWORD caps, const cFilterLevel (&levels)[N]) {
  // With preference 5 and only the anisotropic, linear and point bits present, levels 5 and 4 fail
  // the capability test and 3 is returned. Preference 0 matches no level and comes back as 0.
  for (const cFilterLevel& level : levels)
    if (level.level <= preference && (caps & level.capability)) return level.level;
  return preference;
}

// Levels 0 to 3 equal the values of D3DTEXF_NONE, POINT, LINEAR and ANISOTROPIC and pass straight
// through; 4 and 5 differ from their Direct3D values and are mapped by hand. Other levels are
// clamped: 9 gives 3 and -1 gives 0.
DWORD filterOfLevel(int level) {
  if (level == 4) return D3DTEXF_PYRAMIDALQUAD;
  if (level == 5) return D3DTEXF_GAUSSIANQUAD;
  return static_cast<DWORD>(std::clamp(level, 0, 3));
}

// The standard textures in slot order; the first five load at once. Slot 5 is the loading picture.
const wchar_t* const kStandardNames[kStandardTextureCount] = {
    L"fx\\white.dds",
    L"fx\\grey.dds",
    L"fx\\black.dds",
    L"fx\\def_norm.dds",
    L"fx\\error.dds",
    nullptr,
    nullptr,
    L"ui\\loadingadvert.jpg",
    L"ui\\userinterface.dds",
    L"ui\\gamma1.dds",
    L"ui\\xqtlogo.dds",
    L"ui\\userinterface2.dds",
    L"ui\\pattern1.dds",
    L"ui\\pattern2.dds",
    L"ui\\pattern3.dds",
    L"ui\\pattern4.dds",
    L"fx\\particle01.dds",
    L"fx\\particle02.dds",
    L"fx\\particle03.dds",
    L"fx\\particle04.dds",
};
constexpr int kLoadedAtOnce = 5;

// The vertex declarations, in the order of eVertexDeclaration.
constexpr BYTE kF2 = D3DDECLTYPE_FLOAT2, kF3 = D3DDECLTYPE_FLOAT3, kF4 = D3DDECLTYPE_FLOAT4,
               kColour = D3DDECLTYPE_D3DCOLOR;
// POSITIONT marks positions already in screen space, which Direct3D draws without vertex
// processing.
constexpr BYTE kPos = D3DDECLUSAGE_POSITION, kPosT = D3DDECLUSAGE_POSITIONT, kNormal = D3DDECLUSAGE_NORMAL,
               kCol = D3DDECLUSAGE_COLOR, kTex = D3DDECLUSAGE_TEXCOORD;
constexpr BYTE kDef = D3DDECLMETHOD_DEFAULT;
// Direct3D finds the length of an element list by this terminator, so each list must end with it.
constexpr D3DVERTEXELEMENT9 kEnd = D3DDECL_END();
constexpr D3DVERTEXELEMENT9 kDebugLines[] = {
    {0, 0, kF3, kDef, kPos, 0}, {0, 12, kColour, kDef, kCol, 0}, kEnd};
constexpr D3DVERTEXELEMENT9 kPositionNormal[] = {
    {0, 0, kF3, kDef, kPos, 0}, {0, 12, kF3, kDef, kNormal, 0}, kEnd};
// 16 bytes of position, 4 of colour and 8 of coordinates make a 28-byte vertex.
constexpr D3DVERTEXELEMENT9 kScreenVertex[] = {
    {0, 0, kF4, kDef, kPosT, 0}, {0, 16, kColour, kDef, kCol, 0}, {0, 20, kF2, kDef, kTex, 0}, kEnd};
constexpr D3DVERTEXELEMENT9 kScreenThreeSets[] = {
    {0, 0, kF4, kDef, kPosT, 0}, {0, 16, kColour, kDef, kCol, 0}, {0, 20, kF2, kDef, kTex, 0},
    {0, 28, kF2, kDef, kTex, 1}, {0, 36, kF2, kDef, kTex, 2},     kEnd};
// The second colour is read from stream 1, so a buffer of colours has to be bound there beside the
// vertices in stream 0.
constexpr D3DVERTEXELEMENT9 kModelVertex[] = {{0, 0, kF3, kDef, kPos, 0},      {0, 12, kF3, kDef, kNormal, 0},
                                              {0, 24, kColour, kDef, kCol, 0}, {0, 28, kF2, kDef, kTex, 0},
                                              {1, 0, kColour, kDef, kCol, 1},  kEnd};
// The last element ends at 52 + 12 = 64 bytes, the size of a model vertex.
constexpr D3DVERTEXELEMENT9 kNormalMappedVertex[] = {
    {0, 0, kF3, kDef, kPos, 0},      {0, 12, kF3, kDef, kNormal, 0},
    {0, 24, kColour, kDef, kCol, 0}, {0, 28, kF2, kDef, kTex, 0},
    {0, 36, kF2, kDef, kTex, 1},     {0, 44, kF2, kDef, kTex, 2},
    {0, 52, kF3, kDef, kTex, 3},     kEnd};
constexpr D3DVERTEXELEMENT9 kLightMappedVertex[] = {{0, 0, kF3, kDef, kPos, 0},
                                                    {0, 12, kF3, kDef, kNormal, 0},
                                                    {0, 24, kColour, kDef, kCol, 0},
                                                    {0, 28, kF2, kDef, kTex, 0},
                                                    {0, 36, kF2, kDef, kTex, 1},
                                                    {1, 0, kColour, kDef, kCol, 1},
                                                    kEnd};
// The coordinates come before the colour here, unlike in the screen vertices.
constexpr D3DVERTEXELEMENT9 kParticleVertex[] = {
    {0, 0, kF3, kDef, kPos, 0}, {0, 12, kF2, kDef, kTex, 0}, {0, 20, kColour, kDef, kCol, 0}, kEnd};
// The 36-byte quads carry two coordinate sets; the three-set declaration would read past each vertex.
constexpr D3DVERTEXELEMENT9 kScreenTwoSets[] = {{0, 0, kF4, kDef, kPosT, 0},
                                                {0, 16, kColour, kDef, kCol, 0},
                                                {0, 20, kF2, kDef, kTex, 0},
                                                {0, 28, kF2, kDef, kTex, 1},
                                                kEnd};
// Entry i builds mDeclarations[i], so a new declaration needs its enum value and its entry at the
// same position.
constexpr const D3DVERTEXELEMENT9* kDeclarationElements[kDeclarationCount] = {
    kDebugLines,         kPositionNormal,    kScreenVertex,   kScreenThreeSets, kModelVertex,
    kNormalMappedVertex, kLightMappedVertex, kParticleVertex, kScreenTwoSets};

cTextureRef texture(const wchar_t* name) { return kTextureManager.getTexture(name, 0, D3DFMT_UNKNOWN); }

}  // namespace

void cRenderResources::lowerFilterQualities(IDirect3DDevice9* device) {
  // Zeroed so that without a device no capability bit is set and the preferences stay as they are.
  D3DCAPS9 caps{};
  if (device) device->GetDeviceCaps(&caps);
  cPreferences& prefs = gamePrefs();
  // The lowered level is written back, so the preferences themselves change to what the device can
  // do.
  prefs.mTextureFilteringMag =
      lowerToSupported(prefs.mTextureFilteringMag, caps.TextureFilterCaps, kMagLevels);
  prefs.mTextureFilteringMin =
      lowerToSupported(prefs.mTextureFilteringMin, caps.TextureFilterCaps, kMinLevels);
  prefs.mTextureMipmap = lowerToSupported(prefs.mTextureMipmap, caps.TextureFilterCaps, kMipLevels);
  mMagFilter = filterOfLevel(prefs.mTextureFilteringMag);
  mMinFilter = filterOfLevel(prefs.mTextureFilteringMin);
  // Levels 0 to 2 are already the values of D3DTEXF_NONE, POINT and LINEAR.
  mMipFilter = static_cast<DWORD>(std::clamp(prefs.mTextureMipmap, 0, 2));
}

void cRenderResources::loadStandardTextures() {
  crtSrand(kTimer.getRawTicks());
  wchar_t loading[32];
  // The remainder is 0 to 11, so the picture number runs from 1 to 12; a random value of 25 gives
  // loading2.jpg.
  std::swprintf(loading, 32, L"ui\\loading%d.jpg", crtRand() % 12 + 1);
  for (int slot = 0; slot < kStandardTextureCount; ++slot) {
    const wchar_t* name = slot == kStandardLoading ? loading : kStandardNames[slot];
    // A slot without a name gets an empty reference, which also drops a texture held from an
    // earlier call.
    mStandardTextures[slot] = name ? texture(name) : cTextureRef();
    if (slot < kLoadedAtOnce) mStandardTextures[slot].request(kTextureLoadNow, kKeepAliveForever);
  }
}

void cRenderResources::createDeclarations(IDirect3DDevice9* device) {
  for (int i = 0; i < kDeclarationCount; ++i) {
    // Existing declarations are kept, so a repeated call only fills the slots that are still
    // empty, including those that failed before.
    if (mDeclarations[i] || !device) continue;
    if (FAILED(device->CreateVertexDeclaration(kDeclarationElements[i], &mDeclarations[i])))
      mDeclarations[i] = nullptr;
  }
}

void cRenderResources::releaseShaders() {
  for (auto*& declaration : mDeclarations) {
    if (declaration) declaration->Release();
    // Nulled so that createDeclarations builds it again instead of skipping the slot.
    declaration = nullptr;
  }
  mShaders.release();
}

void cRenderResources::setPointFiltering(int sampler) {
  // With no mip filter, only the top level of the texture is sampled.
  kRenderStateCache.setFilters(sampler, D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_NONE);
}

void cRenderResources::applyTextureFilters(int sampler) { applyTextureFilters(sampler, kRenderStateCache); }

// Taking the cache as a parameter lets cRenderStateCache::reapply send the filters through itself.
void cRenderResources::applyTextureFilters(int sampler, cRenderStateCache& cache) {
  cache.setFilters(sampler, mMagFilter, mMinFilter, mMipFilter);
}
