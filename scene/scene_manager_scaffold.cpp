// Scaffold: the scene is not built yet; these entry points do nothing and report success. Only what the user
// interface draws with is made: the standard texture handles and the screen vertex declaration, with the
// point filter setting.
#include <string>

#include "core/random.h"
#include "core/scaffold_trace.h"
#include "core/timer.h"
#include "graphics/graphics_hardware.h"
#include "graphics/render_state_cache.h"
#include "graphics/texture_manager.h"
#include "scene/scene_manager.h"

namespace {

// The standard textures by slot; an empty name leaves its slot empty, "%d" is the loading picture's number.
constexpr const wchar_t* kStandardTextureNames[kStandardTextureCount] = {
    L"fx\\white.dds",
    L"fx\\grey.dds",
    L"fx\\black.dds",
    L"fx\\def_norm.dds",
    L"fx\\error.dds",
    L"ui\\loading%d.jpg",
    L"",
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
    L"",
};
constexpr int kLoadedAtOnce = 5;

const D3DVERTEXELEMENT9 kScreenVertex[] = {
    {0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITIONT, 0},
    {0, 16, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
    {0, 20, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    D3DDECL_END(),
};

}  // namespace

bool cSceneManager::init() {
  if (!cScaffoldTrace::call("cSceneManager::init")) return false;
  crtSrand(kTimer.getRawTicks());
  const int loadingPicture = crtRand() % 12 + 1;
  for (int slot = 0; slot < kStandardTextureCount; ++slot) {
    std::wstring name = kStandardTextureNames[slot];
    if (name.empty()) continue;
    if (slot == kStandardLoading) name = L"ui\\loading" + std::to_wstring(loadingPicture) + L".jpg";
    mStandardTextures[slot] = kTextureManager.getTexture(name.c_str(), 0, D3DFMT_UNKNOWN);
    if (slot < kLoadedAtOnce) mStandardTextures[slot].request(kTextureLoadNow, kKeepAliveForever);
  }
  if (kGraphicsHardware.mDevice && !mScreenVertexDeclaration)
    kGraphicsHardware.mDevice->CreateVertexDeclaration(kScreenVertex, &mScreenVertexDeclaration);
  return true;
}

void cSceneManager::update() { cScaffoldTrace::call("cSceneManager::update"); }
void cSceneManager::prepare() { cScaffoldTrace::call("cSceneManager::prepare"); }
void cSceneManager::render() { cScaffoldTrace::call("cSceneManager::render"); }

void cSceneManager::releaseShaders() {
  cScaffoldTrace::call("cSceneManager::releaseShaders");
  if (mScreenVertexDeclaration) mScreenVertexDeclaration->Release();
  mScreenVertexDeclaration = nullptr;
}

void cSceneManager::applyTextureFilters(int sampler) {
  cScaffoldTrace::call("cSceneManager::applyTextureFilters(" + std::to_string(sampler) + ")");
}

void cSceneManager::setPointFiltering(int sampler) {
  kRenderStateCache.setFilters(sampler, D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_NONE);
}
