/*
 * Writes GLSL for Direct3D 9 vertex and pixel stages, then compiles and links it. Client shader
 * bodies are wrapped between a prelude, which declares inputs, outputs and uniforms, and a
 * finishing function; fixed-function shaders are generated whole from the same preludes. For fixed
 * pixel stages, fixedStageKey packs each stage's states into 32 bits and fixedPixelShaderSource
 * unpacks them, so both must agree on the bit layout. The variant bits select flat shading, alpha
 * test, fog and pretransformed positions.
 */
#include "platform/d3d9/gl_shaders.h"

#include <algorithm>
#include <vector>

#include "platform/d3d9/layer_log.h"

namespace d3d9_layer {

namespace {

// Packed stage fields: an operation in 4 bits, an argument in 5 (the source in 3, the two modifiers above).
enum eStageOp : uint32_t {
  // Zero matters here: a stage whose colour operation is disabled has key 0, which ends the stage
  // loop.
  kOpDisable,
  kOpSelectArg1,
  kOpSelectArg2,
  kOpModulate,
  kOpModulate2x,
  kOpModulate4x,
  kOpAdd,
  kOpAddSigned,
  kOpSubtract,
  kOpBlendDiffuseAlpha,
  kOpBlendTextureAlpha,
  kOpBlendCurrentAlpha,
  kOpUnsupported = 15,
};
enum eStageArg : uint32_t {
  kArgDiffuse,
  kArgCurrent,
  kArgTexture,
  kArgFactor,
  kArgSpecular,
  kArgUnsupported = 7
};
// Modifier bits sit above the 3-bit source. D3DTA_TEXTURE | D3DTA_COMPLEMENT, for instance, packs
// to 2 | 8 = 10, and argText turns that into "(vec4(1.0) - texel)".
constexpr uint32_t kArgComplement = 8;
constexpr uint32_t kArgAlphaReplicate = 16;

uint32_t packOp(DWORD op) {
  switch (op) {
    case D3DTOP_DISABLE: return kOpDisable;
    case D3DTOP_SELECTARG1: return kOpSelectArg1;
    case D3DTOP_SELECTARG2: return kOpSelectArg2;
    case D3DTOP_MODULATE: return kOpModulate;
    case D3DTOP_MODULATE2X: return kOpModulate2x;
    case D3DTOP_MODULATE4X: return kOpModulate4x;
    case D3DTOP_ADD: return kOpAdd;
    case D3DTOP_ADDSIGNED: return kOpAddSigned;
    case D3DTOP_SUBTRACT: return kOpSubtract;
    case D3DTOP_BLENDDIFFUSEALPHA: return kOpBlendDiffuseAlpha;
    case D3DTOP_BLENDTEXTUREALPHA: return kOpBlendTextureAlpha;
    case D3DTOP_BLENDCURRENTALPHA: return kOpBlendCurrentAlpha;
    default: return kOpUnsupported;
  }
}

uint32_t packArg(DWORD arg) {
  uint32_t source = kArgUnsupported;
  switch (arg & 0xF) {
    case D3DTA_DIFFUSE: source = kArgDiffuse; break;
    case D3DTA_CURRENT: source = kArgCurrent; break;
    case D3DTA_TEXTURE: source = kArgTexture; break;
    case D3DTA_TFACTOR: source = kArgFactor; break;
    case D3DTA_SPECULAR: source = kArgSpecular; break;
    default: break;
  }
  // Any bit beyond the source and the two known modifiers makes the whole argument unsupported
  // rather than being dropped.
  if (arg & ~(0xFu | D3DTA_COMPLEMENT | D3DTA_ALPHAREPLICATE)) source = kArgUnsupported;
  return source | ((arg & D3DTA_COMPLEMENT) ? kArgComplement : 0) |
         ((arg & D3DTA_ALPHAREPLICATE) ? kArgAlphaReplicate : 0);
}

std::string argText(uint32_t arg, const char* swizzle) {
  // Indexed by eStageArg, so the order must match the enum. The clamp keeps the index inside the
  // table.
  static const char* const kSources[] = {"v0", "current", "texel", "zState[9]", "v1"};
  std::string value = kSources[std::min<uint32_t>(arg & 7, 4)];
  if (arg & kArgAlphaReplicate) value = "vec4(" + value + ".a)";
  if (arg & kArgComplement) value = "(vec4(1.0) - " + value + ")";
  // The swizzle goes last, so it applies to the modified value; the brackets added above keep it,
  // and the operators in opText, from binding to part of the expression.
  return value + swizzle;
}

std::string opText(uint32_t op, uint32_t arg1, uint32_t arg2, const char* swizzle) {
  const std::string a = argText(arg1, swizzle);
  const std::string b = argText(arg2, swizzle);
  // mix(b, a, t) is a * t + b * (1 - t): alpha 1 gives the first argument and alpha 0 the second.
  const auto blend = [&](const char* alpha) { return "mix(" + b + ", " + a + ", " + alpha + ")"; };
  switch (op) {
    case kOpSelectArg1: return a;
    case kOpSelectArg2: return b;
    case kOpModulate2x: return a + " * " + b + " * 2.0";
    case kOpModulate4x: return a + " * " + b + " * 4.0";
    case kOpAdd: return a + " + " + b;
    case kOpAddSigned: return a + " + " + b + " - 0.5";
    case kOpSubtract: return a + " - " + b;
    case kOpBlendDiffuseAlpha: return blend("v0.a");
    case kOpBlendTextureAlpha: return blend("texel.a");
    case kOpBlendCurrentAlpha: return blend("current.a");
    // Plain kOpModulate lands here. A disabled alpha operation would too, so
    // fixedPixelShaderSource handles it before calling.
    default: return a + " * " + b;
  }
}

std::string number(unsigned value) { return std::to_string(value); }

// Vertex constants take locations 0-95, pixel constants 96-127 and zState 128-137. Uniform
// locations are shared by the whole program, so the ranges must not overlap, and zState must be
// declared alike in both preludes.
std::string vertexPrelude(uint32_t variant) {
  const char* flat = (variant & kVariantFlat) ? "flat " : "";
  std::string text =
      "#version 450 core\n"
      "layout(location = 0) uniform vec4 vc[96];\n"
      "layout(location = 128) uniform vec4 zState[10];\n"
      "layout(location = 0) in vec4 iPosition;\n"
      "layout(location = 1) in vec4 iNormal;\n"
      "layout(location = 2) in vec4 iColor0;\n"
      "layout(location = 3) in vec4 iColor1;\n";
  for (unsigned i = 0; i < 8; ++i) {
    text += "layout(location = " + number(4 + i) + ") in vec4 iTexCoord" + number(i) + ";\n";
  }
  // Outputs are matched to the pixel shader's inputs by location, as the names differ: oD0 feeds
  // v0, oT0 feeds t0 and oFog feeds zFog. Changing a number here means changing it in pixelPrelude
  // too.
  text += std::string("layout(location = 0) ") + flat + "out vec4 oD0;\n";
  text += std::string("layout(location = 1) ") + flat + "out vec4 oD1;\n";
  for (unsigned i = 0; i < 8; ++i)
    text += "layout(location = " + number(2 + i) + ") out vec4 oT" + number(i) + ";\n";
  // zStart gives each output a value, since a client shader may write only some and the rest would
  // be undefined. Fog 1.0 means unfogged.
  text +=
      "layout(location = 10) out float oFog;\n"
      "vec4 oPos;\n"
      "void zStart() {\n"
      "  oPos = vec4(0.0, 0.0, 0.0, 1.0);\n"
      "  oD0 = vec4(0.0);\n"
      "  oD1 = vec4(0.0);\n";
  for (unsigned i = 0; i < 8; ++i) text += "  oT" + number(i) + " = vec4(0.0);\n";
  // A clip-space pixel is 2 / width wide, so adding w / width moves the position by half a pixel
  // once w is divided out. In a 640 x 480 viewport the corner (-1, 1) with w = 1 becomes (-1 +
  // 1/640, -1 + 1/480), the centre of the first pixel of row 0.
  text +=
      "  oFog = 1.0;\n"
      "}\n"
      // Direct3D's pixel centres lie half a pixel up and left of GL's. y is turned over because rows run
      // top-down in every target (clip-space y = 1 lands on row 0).
      "void zFinish() {\n"
      "  oD0 = clamp(oD0, 0.0, 1.0);\n"
      "  oD1 = clamp(oD1, 0.0, 1.0);\n"
      "  gl_Position = vec4(oPos.x + oPos.w / zState[0].z, oPos.w / zState[0].w - oPos.y, oPos.z, oPos.w);\n"
      "}\n";
  return text;
}

std::string pixelPrelude(uint32_t variant) {
  const char* flat = (variant & kVariantFlat) ? "flat " : "";
  std::string text =
      "#version 450 core\n"
      "layout(location = 96) uniform vec4 pc[32];\n"
      "layout(location = 128) uniform vec4 zState[10];\n";
  // The binding fixes sampler i to texture unit i, so no sampler uniform has to be set after
  // linking.
  for (unsigned i = 0; i < 8; ++i) {
    text += "layout(binding = " + number(i) + ") uniform sampler2D s" + number(i) + ";\n";
  }
  text += std::string("layout(location = 0) ") + flat + "in vec4 v0;\n";
  text += std::string("layout(location = 1) ") + flat + "in vec4 v1;\n";
  for (unsigned i = 0; i < 8; ++i)
    text += "layout(location = " + number(2 + i) + ") in vec4 t" + number(i) + ";\n";
  text +=
      "layout(location = 10) in float zFog;\n"
      "layout(location = 0) out vec4 zColour;\n"
      "vec4 oC0;\n";
  return text;
}

// Clamp, alpha test and fog after the shader's colour, as Direct3D's fixed stages after the pixel shader.
std::string pixelEpilogue(uint32_t variant) {
  std::string text =
      "void zFinish() {\n"
      "  vec4 colour = clamp(oC0, 0.0, 1.0);\n";
  // Alpha is rounded to a whole number from 0 to 255 before comparing, so 0.5 becomes 128 and
  // equality tests are exact. func holds D3DCMPFUNC values; 1 (never) matches no clause, so every
  // pixel is discarded.
  if (variant & kVariantAlphaTest) {
    text +=
        "  float alpha = floor(colour.a * 255.0 + 0.5);\n"
        "  float reference = zState[3].x;\n"
        "  int func = int(zState[3].y);\n"
        "  bool pass = func == 8 || (func == 2 && alpha < reference) || (func == 3 && alpha == reference) "
        "||\n"
        "              (func == 4 && alpha <= reference) || (func == 5 && alpha > reference) ||\n"
        "              (func == 6 && alpha != reference) || (func == 7 && alpha >= reference);\n"
        "  if (!pass) discard;\n";
  }
  const eFogKind fog = fogKind(variant);
  if (fog != kFogNone) {
    if (fog == kFogVertex) {
      text += "  float fog = zFog;\n";
    } else {
      // gl_FragCoord.w holds 1 / w, so its inverse gives back the clip-space w; otherwise the
      // window depth is used.
      text += "  float depth = zState[1].w > 0.5 ? 1.0 / gl_FragCoord.w : gl_FragCoord.z;\n";
      if (fog == kFogTableExp) text += "  float fog = exp(-depth * zState[1].z);\n";
      if (fog == kFogTableExp2)
        text += "  float fog = exp(-(depth * zState[1].z) * (depth * zState[1].z));\n";
      // With start 10, end 50 and depth 20 the factor is (50 - 20) / 40 = 0.75, which keeps three
      // quarters of the colour. Equal start and end would divide by zero, so they become a hard
      // step instead.
      if (fog == kFogTableLinear) {
        text +=
            "  float range = zState[1].y - zState[1].x;\n"
            "  float fog = range != 0.0 ? (zState[1].y - depth) / range : (depth < zState[1].y ? 1.0 : "
            "0.0);\n";
      }
    }
    // Factor 1 keeps the colour and 0 gives the fog colour. Exponential and vertex factors are
    // clamped here as well, and alpha is not fogged.
    text += "  colour.rgb = mix(zState[2].rgb, colour.rgb, clamp(fog, 0.0, 1.0));\n";
  }
  text +=
      "  zColour = colour;\n"
      "}\n";
  return text;
}

// The macro renames the body's main to zUserMain so that the real main can run code before and
// after it. An early return in the body leaves only zUserMain, so zFinish still runs. The macro
// must be undefined before the real main is written.
std::string wrapClient(const std::string& prelude, const std::string& body, const char* start,
                       const std::string& finish) {
  return prelude + finish + "#define main zUserMain\n" + body + "\n#undef main\nvoid main() {\n" + start +
         "  zUserMain();\n  zFinish();\n}\n";
}

// An operation that reads the texture of a stage without one does nothing: the stage passes its input on,
// as Direct3D does (the interface leaves stages 1-3 at CURRENT x TEXTURE with nothing bound).
void passThroughWithoutTexture(uint32_t& op, uint32_t& arg1, uint32_t& arg2) {
  // An argument the operation ignores does not count: SELECTARG2 with CURRENT second is kept even
  // if its first argument is TEXTURE. MODULATE of CURRENT and TEXTURE becomes SELECTARG1 of
  // CURRENT.
  const bool readsArg1 = op != kOpSelectArg2;
  const bool readsArg2 = op != kOpSelectArg1;
  const bool readsTexture = op == kOpBlendTextureAlpha || (readsArg1 && (arg1 & 7) == kArgTexture) ||
                            (readsArg2 && (arg2 & 7) == kArgTexture);
  if (readsTexture) {
    op = kOpSelectArg1;
    arg1 = kArgCurrent;
  }
}

}  // namespace

uint32_t fixedStageKey(const std::array<DWORD, 33>& states, bool textured) {
  uint32_t colourOp = packOp(states[D3DTSS_COLOROP]);
  // A disabled colour operation ends the chain whatever the alpha states say, so they are not
  // examined.
  if (colourOp == kOpDisable) return 0;
  uint32_t colourArg1 = packArg(states[D3DTSS_COLORARG1]);
  uint32_t colourArg2 = packArg(states[D3DTSS_COLORARG2]);
  uint32_t alphaOp = packOp(states[D3DTSS_ALPHAOP]);
  uint32_t alphaArg1 = packArg(states[D3DTSS_ALPHAARG1]);
  uint32_t alphaArg2 = packArg(states[D3DTSS_ALPHAARG2]);
  for (uint32_t op : {colourOp, alphaOp})
    if (op == kOpUnsupported) return kStageUnsupported;
  // All four arguments are checked, even those the chosen operation would not read.
  for (uint32_t arg : {colourArg1, colourArg2, alphaArg1, alphaArg2})
    if ((arg & 7) == kArgUnsupported) return kStageUnsupported;
  if (!textured) {
    passThroughWithoutTexture(colourOp, colourArg1, colourArg2);
    // A disabled alpha operation already keeps current.a, so it needs no rewriting.
    if (alphaOp != kOpDisable) passThroughWithoutTexture(alphaOp, alphaArg1, alphaArg2);
  }
  // The fields fill all 32 bits: 4 + 5 + 5 for colour, 4 + 5 + 5 for alpha, 3 for the coordinate
  // set and 1 for the texture flag. MODULATE of TEXTURE and CURRENT gives 3 | 2 << 4 | 1 << 9 =
  // 547 in the colour part. A wider field would need a larger key type.
  uint32_t key = colourOp;
  key |= colourArg1 << 4;
  key |= colourArg2 << 9;
  key |= alphaOp << 14;
  key |= alphaArg1 << 18;
  key |= alphaArg2 << 23;
  key |= (states[D3DTSS_TEXCOORDINDEX] & 7) << 28;
  key |= (textured ? 1u : 0u) << 31;
  return key;
}

std::string clientVertexShaderSource(const std::string& body, uint32_t variant) {
  // The finish text is empty because vertexPrelude already defines zFinish.
  return wrapClient(vertexPrelude(variant), body, "  zStart();\n", "");
}

std::string clientPixelShaderSource(const std::string& body, uint32_t variant) {
  // oC0 starts at zero so that components the body does not write are still defined.
  return wrapClient(pixelPrelude(variant), body, "  oC0 = vec4(0.0);\n", pixelEpilogue(variant));
}

std::string fixedVertexShaderSource(uint32_t variant) {
  std::string text = vertexPrelude(variant) + "void main() {\n  zStart();\n";
  for (unsigned i = 0; i < 8; ++i) text += "  oT" + number(i) + " = iTexCoord" + number(i) + ";\n";
  text += "  oD0 = clamp(iColor0, 0.0, 1.0);\n  oD1 = clamp(iColor1, 0.0, 1.0);\n";
  if (variant & kVariantPretransformed) {
    // Screen position and reciprocal w. The position moves by half a pixel to GL's pixel centres, the
    // rest maps the viewport onto clip space (row 0 at y = -1); multiplying by w keeps perspective-correct
    // interpolation.
    text +=
        "  float w = iPosition.w > 0.0 ? 1.0 / iPosition.w : 1.0;\n"
        "  vec2 ndc = vec2((iPosition.x + 0.5 - zState[0].x) / zState[0].z * 2.0 - 1.0,\n"
        "                  (iPosition.y + 0.5 - zState[0].y) / zState[0].w * 2.0 - 1.0);\n"
        "  gl_Position = vec4(ndc * w, iPosition.z * w, w);\n"
        "  oFog = iColor1.a;\n"
        "}\n";
    // zFinish is skipped on purpose: the half-pixel shift and row order are already in
    // gl_Position, and oPos was never set.
    return text;
  }
  // The mat4 constructor takes columns, and a vector on the left is dotted with each one, so
  // oPos.x is dot(iPosition, zState[4]) and so on up to zState[7] for w.
  text += "  oPos = iPosition * mat4(zState[4], zState[5], zState[6], zState[7]);\n";
  const uint32_t vertexFog = (variant & kVariantVertexFogMask) >> kVariantVertexFogShift;
  // The variant carries the D3DFOGMODE value itself. Without a vertex fog mode the factor comes
  // from the alpha of the second colour.
  if (vertexFog == D3DFOG_NONE) {
    text += "  oFog = iColor1.a;\n";
  } else {
    text += "  float depth = abs(dot(iPosition, zState[8]));\n";
    if (vertexFog == D3DFOG_EXP) text += "  oFog = exp(-depth * zState[1].z);\n";
    if (vertexFog == D3DFOG_EXP2) text += "  oFog = exp(-(depth * zState[1].z) * (depth * zState[1].z));\n";
    if (vertexFog == D3DFOG_LINEAR) {
      text +=
          "  float range = zState[1].y - zState[1].x;\n"
          "  oFog = range != 0.0 ? (zState[1].y - depth) / range : (depth < zState[1].y ? 1.0 : 0.0);\n";
    }
  }
  text += "  zFinish();\n}\n";
  return text;
}

// Each stage reads the current colour left by the one before, starting from v0. With no active
// stage the result is v0 itself. kStageUnsupported is not recognised here, so callers must sort
// such stages out first.
std::string fixedPixelShaderSource(uint32_t variant, const std::array<uint32_t, kStageCount>& stages) {
  std::string text = pixelPrelude(variant) + pixelEpilogue(variant) +
                     "void main() {\n"
                     "  vec4 current = v0;\n"
                     "  vec4 texel;\n";
  // The first zero key stops the chain, so later stages are ignored even if they are set.
  for (unsigned stage = 0; stage < kStageCount && stages[stage]; ++stage) {
    const uint32_t key = stages[stage];
    const uint32_t colourOp = key & 15;
    const uint32_t alphaOp = (key >> 14) & 15;
    const unsigned coordinates = (key >> 28) & 7;
    // Without a texture, texel is set to white so that it never holds an undefined value or the
    // previous stage's sample.
    text += (key >> 31) & 1 ? "  texel = texture(s" + number(stage) + ", t" + number(coordinates) + ".xy);\n"
                            : std::string("  texel = vec4(1.0);\n");
    // The braces let each stage declare rgb and a afresh. Both are computed before current is
    // overwritten, so the alpha expression still sees the previous stage's value.
    text += "  {\n    vec3 rgb = " + opText(colourOp, (key >> 4) & 31, (key >> 9) & 31, ".rgb") + ";\n";
    text += alphaOp == kOpDisable
                ? std::string("    float a = current.a;\n")
                : "    float a = " + opText(alphaOp, (key >> 18) & 31, (key >> 23) & 31, ".a") + ";\n";
    // Clamping after each stage keeps an overflow from reaching the next: MODULATE2X of 0.8 and
    // 0.9 gives 1.44, which is passed on as 1.0.
    text += "    current = clamp(vec4(rgb, a), 0.0, 1.0);\n  }\n";
  }
  text += "  oC0 = current;\n  zFinish();\n}\n";
  return text;
}

// Needs a current context. The caller owns the shader returned; on failure the result is 0, the
// driver's log is in errors and nothing is left to free.
GLuint compileShader(GLenum stage, const std::string& source, std::string& errors) {
  const GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint compiled = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled) return shader;
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // The extra byte keeps the buffer non-empty and terminated even when the driver reports a log
  // length of 0.
  std::vector<char> log(static_cast<size_t>(length) + 1, '\0');
  glGetShaderInfoLog(shader, length, nullptr, log.data());
  errors = log.data();
  glDeleteShader(shader);
  return 0;
}

GLuint linkProgram(GLuint vertexShader, GLuint pixelShader, std::string& errors) {
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertexShader);
  glAttachShader(program, pixelShader);
  glLinkProgram(program);
  // A linked program keeps its own code, so the shaders are detached whether or not linking
  // worked. They are not deleted: they stay the caller's and can be linked into other programs.
  glDetachShader(program, vertexShader);
  glDetachShader(program, pixelShader);
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked) return program;
  GLint length = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> log(static_cast<size_t>(length) + 1, '\0');
  glGetProgramInfoLog(program, length, nullptr, log.data());
  errors = log.data();
  glDeleteProgram(program);
  return 0;
}

}  // namespace d3d9_layer
