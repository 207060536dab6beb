/*
 * Loads the renderer's shaders from a fixed table and releases them again. Each table step names
 * one shader or a vertex and pixel pair, with a rule for when the device's shader versions call
 * for the simpler files. load() walks the table in order, settles the rule once per step and
 * stores each result in the slot its index names; release() empties those slots. The graphics
 * device must exist and its shader versions be known before load() runs.
 */
#include "graphics/shader_set.h"

#include "core/platform.h"
#include "graphics/graphics_hardware.h"

namespace {

// When a step loads its "_1" files instead.
enum class eFallback { kNever, kBelowModel2, kPixelBelowModel2 };

// One file to load; index is a slot in mPixel or mVertex, depending on pixel.
struct cShaderLoad {
  bool pixel;
  int index;
  const wchar_t* file;
  // May be null only under eFallback::kNever, since any other rule can pass it to the loader.
  const wchar_t* fallback;
};

// Shaders that must match each other share a step, so they switch to their simpler files together
// and give one warning.
struct cShaderStep {
  cShaderLoad first;
  cShaderLoad second;  // file null: a step of one shader
  eFallback rule;
  const char* warning;
};

constexpr bool kV = false;
constexpr bool kP = true;

// The load order the renderer has always used; the ocean, dif_env_norm_lit and dif_norm_lit pairs have
// variants for devices below shader model 2.0.
const cShaderStep kSteps[] = {
    {{kV, kVsContour, L"shaders\\v_contour.vsh", nullptr}, {}, eFallback::kNever, nullptr},
    {{kV, kVsPlainDif, L"shaders\\v_plain_dif.vsh", nullptr}, {}, eFallback::kNever, nullptr},
    {{kV, kVsLit, L"shaders\\v_lit.vsh", nullptr}, {}, eFallback::kNever, nullptr},
    {{kV, kVsDifLit, L"shaders\\v_dif_lit.vsh", nullptr}, {}, eFallback::kNever, nullptr},
    {{kV, kVsDifNotLit, L"shaders\\v_dif_notlit.vsh", nullptr}, {}, eFallback::kNever, nullptr},
    {{kV, kVsDifLitShd, L"shaders\\v_dif_lit_shd.vsh", nullptr}, {}, eFallback::kNever, nullptr},
    {{kV, kVsSkyDifLit, L"shaders\\v_sky_dif_lit.vsh", nullptr}, {}, eFallback::kNever, nullptr},
    {{kV, kVsDifEnvLit, L"shaders\\v_dif_env_lit.vsh", nullptr}, {}, eFallback::kNever, nullptr},
    {{kV, kVsDifEnvLitShd, L"shaders\\v_dif_env_lit_shd.vsh", nullptr}, {}, eFallback::kNever, nullptr},
    {{kV, kVsParticles, L"shaders\\v_particles.vsh", nullptr}, {}, eFallback::kNever, nullptr},
    {{kV, kVsGlow, L"shaders\\v_glow.vsh", nullptr}, {}, eFallback::kNever, nullptr},
    {{kV, kVsOcean, L"shaders\\v_ocean.vsh", L"shaders\\v_ocean_1.vsh"},
     {kP, kPsOcean, L"shaders\\t_ocean.psh", L"shaders\\t_ocean_1.psh"},
     eFallback::kBelowModel2,
     "shaders: ocean :1.1!"},
    {{kP, kPsDifEnvNormLit, L"shaders\\t_dif_env_norm_lit.psh", L"shaders\\t_dif_env_norm_lit_1.psh"},
     {kV, kVsDifEnvNormLit, L"shaders\\v_dif_env_norm_lit.vsh", L"shaders\\v_dif_env_norm_lit_1.vsh"},
     eFallback::kPixelBelowModel2,
     "dif_env_norm_lit:1.1!"},
    {{kV, kVsFadeLit, L"shaders\\v_fade_lit.vsh", nullptr}, {}, eFallback::kNever, nullptr},
    {{kV, kVsFadeLitShd, L"shaders\\v_fade_lit_shd.vsh", nullptr}, {}, eFallback::kNever, nullptr},
    {{kP, kPsContour, L"shaders\\t_contour.psh", nullptr}, {}, eFallback::kNever, nullptr},
    {{kP, kPsLit, L"shaders\\t_lit.psh", nullptr}, {}, eFallback::kNever, nullptr},
    {{kP, kPsDifLit, L"shaders\\t_dif_lit.psh", nullptr}, {}, eFallback::kNever, nullptr},
    {{kP, kPsDifLitShd, L"shaders\\t_dif_lit_shd.psh", nullptr}, {}, eFallback::kNever, nullptr},
    {{kP, kPsSkyDifLit, L"shaders\\t_sky_dif_lit.psh", nullptr}, {}, eFallback::kNever, nullptr},
    {{kP, kPsDifEnvLit, L"shaders\\t_dif_env_lit.psh", nullptr}, {}, eFallback::kNever, nullptr},
    {{kP, kPsDifEnvLitShd, L"shaders\\t_dif_env_lit_shd.psh", nullptr}, {}, eFallback::kNever, nullptr},
    {{kV, kVsDifNormLit, L"shaders\\v_dif_norm_lit.vsh", L"shaders\\v_dif_norm_lit_1.vsh"},
     {kP, kPsDifNormLit, L"shaders\\t_dif_norm_lit.psh", L"shaders\\t_dif_norm_lit_1.psh"},
     eFallback::kPixelBelowModel2,
     "dif_norm_lit:1.1!"},
    {{kP, kPsFadeLit, L"shaders\\t_fade_lit.psh", nullptr}, {}, eFallback::kNever, nullptr},
    {{kP, kPsFadeLitShd, L"shaders\\t_fade_lit_shd.psh", nullptr}, {}, eFallback::kNever, nullptr},
    {{kP, kPsGlow, L"shaders\\t_glow.psh", nullptr}, {}, eFallback::kNever, nullptr},
    {{kP, kPsPseudoHdrBlur, L"shaders\\t_pseudo_HDR_blur.psh", nullptr}, {}, eFallback::kNever, nullptr},
    {{kP, kPsHalfIntensity, L"shaders\\t_half_intensity.psh", nullptr}, {}, eFallback::kNever, nullptr},
};

// The major version is in the high byte: 1.4 is 0x0104 and falls below, 2.0 does not. The stored
// versions must leave out the 0xFFFE or 0xFFFF that Direct3D puts in the upper half of its version
// words, or nothing would ever compare as below.
constexpr uint32_t kModel2 = 0x0200;

// Only the ocean pair looks at the vertex version. With pixel shaders 2.0 and vertex shaders 1.1,
// ocean falls back while the two normal-map pairs keep their full files.
bool useFallback(eFallback rule) {
  const bool pixelBelow2 = kGraphicsHardware.mPixelShaderVersion < kModel2;
  const bool vertexBelow2 = kGraphicsHardware.mVertexShaderVersion < kModel2;
  switch (rule) {
    case eFallback::kBelowModel2: return pixelBelow2 || vertexBelow2;
    case eFallback::kPixelBelowModel2: return pixelBelow2;
    case eFallback::kNever: break;
  }
  return false;
}

}  // namespace

void cShaderSet::load() {
  for (const cShaderStep& step : kSteps) {
    const bool fallback = useFallback(step.rule);
    // Steps that never fall back have a null warning, which is not reached because their rule
    // yields false.
    if (fallback) cThisPlatform::log(kLogWarning, "%s", step.warning);
    for (const cShaderLoad* load : {&step.first, &step.second}) {
      // A step of one shader leaves second value-initialised, so its null file ends the step here.
      if (!load->file) continue;
      const wchar_t* file = fallback ? load->fallback : load->file;
      if (load->pixel)
        mPixel[load->index] = kGraphicsHardware.loadPixelShader(file);
      else
        mVertex[load->index] = kGraphicsHardware.loadVertexShader(file);
    }
  }
}

void cShaderSet::release() {
  for (auto& shader : mVertex) {
    if (shader) shader->Release();
    // Cleared so that a second release() does nothing and vertex() returns null instead of a dead
    // pointer.
    shader = nullptr;
  }
  for (auto& shader : mPixel) {
    if (shader) shader->Release();
    shader = nullptr;
  }
}
