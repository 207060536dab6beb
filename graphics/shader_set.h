// The renderer's shaders: 16 vertex and 15 pixel shaders from "shaders\" in the data folder, loaded once at
// the scene's start. Devices below shader model 2.0 get simpler variants of three pairs (the "_1" files).
#pragma once

#include "platform/d3d9/d3d9.h"

enum eVertexShader : int {
  kVsContour,
  kVsPlainDif,
  kVsLit,
  kVsDifLit,
  kVsDifNotLit,
  kVsDifLitShd,
  kVsSkyDifLit,
  kVsDifEnvLit,
  kVsDifEnvLitShd,
  kVsParticles,
  kVsGlow,
  kVsOcean,
  kVsDifEnvNormLit,
  kVsFadeLit,
  kVsFadeLitShd,
  kVsDifNormLit,
  kVertexShaderCount
};

enum ePixelShader : int {
  kPsContour,
  kPsLit,
  kPsDifLit,
  kPsDifLitShd,
  kPsSkyDifLit,
  kPsDifEnvLit,
  kPsDifEnvLitShd,
  kPsDifNormLit,
  kPsDifEnvNormLit,
  kPsFadeLit,
  kPsFadeLitShd,
  kPsGlow,
  kPsPseudoHdrBlur,
  kPsHalfIntensity,
  kPsOcean,
  kPixelShaderCount
};

class cShaderSet {
 public:
  cShaderSet() = default;
  ~cShaderSet() = default;  // the scene releases the shaders before the device goes
  cShaderSet(const cShaderSet&) = delete;
  cShaderSet& operator=(const cShaderSet&) = delete;

  // Loads every shader through the graphics device's loaders, in the renderer's fixed order. A shader that
  // fails stays null; the renderer then draws with no shader of that kind.
  void load();
  // Releases every shader and clears the handles.
  void release();

  IDirect3DVertexShader9* vertex(eVertexShader which) const { return mVertex[which]; }
  IDirect3DPixelShader9* pixel(ePixelShader which) const { return mPixel[which]; }

  IDirect3DVertexShader9* mVertex[kVertexShaderCount] = {};
  IDirect3DPixelShader9* mPixel[kPixelShaderCount] = {};
};
