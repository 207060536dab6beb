// GLSL of the layer: the declarations and epilogues wrapped around the client's shaders (the conventions of
// shader_assembler.h), the fixed-function programs generated from the device state, compiling and linking.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/d3d9/backend.h"
#include "platform/d3d9/gl_api.h"

namespace d3d9_layer {

// Uniform locations shared by every program.
constexpr GLint kVertexConstantLocation = 0;  // vc[96]
constexpr GLint kPixelConstantLocation = 96;  // pc[32]
constexpr GLint kStateLocation = 128;         // zState[kStateSlots], the layer's own values
constexpr unsigned kStateSlots = 10;

// zState slots.
enum eStateSlot : unsigned {
  kStateViewport = 0,       // x, y, width, height of the viewport
  kStateFog = 1,            // start, end, density, 1 when table fog reads w rather than z
  kStateFogColour = 2,      // r, g, b, 1
  kStateAlpha = 3,          // reference (0..255), function (D3DCMPFUNC)
  kStateTransform = 4,      // 4..7: columns of world x view x projection (fixed function)
  kStateEyeDepth = 8,       // column 3 of world x view: eye depth for vertex fog (fixed function)
  kStateTextureFactor = 9,  // D3DRS_TEXTUREFACTOR as r, g, b, a
};

enum eFogKind : uint32_t { kFogNone, kFogTableExp, kFogTableExp2, kFogTableLinear, kFogVertex };

// Variant bits: what the layer's declarations and epilogues depend on.
constexpr uint32_t kVariantFlat = 1u << 0;
constexpr uint32_t kVariantAlphaTest = 1u << 1;
constexpr uint32_t kVariantFogShift = 2;  // eFogKind, 3 bits
constexpr uint32_t kVariantFogMask = 7u << kVariantFogShift;
constexpr uint32_t kVariantPretransformed = 1u << 5;  // fixed-function vertices: POSITIONT
constexpr uint32_t kVariantVertexFogShift = 6;        // fixed-function vertex fog: D3DFOGMODE, 2 bits
constexpr uint32_t kVariantVertexFogMask = 3u << kVariantVertexFogShift;

// The bits each kind of shader depends on.
constexpr uint32_t kClientVertexBits = kVariantFlat;
constexpr uint32_t kClientPixelBits = kVariantFlat | kVariantAlphaTest | kVariantFogMask;
constexpr uint32_t kFixedVertexBits = kVariantFlat | kVariantPretransformed | kVariantVertexFogMask;

inline eFogKind fogKind(uint32_t variant) {
  return static_cast<eFogKind>((variant & kVariantFogMask) >> kVariantFogShift);
}

// One texture stage of the fixed-function pixel path, packed; 0 for a stage that is off, kStageUnsupported
// for one the layer cannot draw as Direct3D would (its draws are refused).
constexpr uint32_t kStageUnsupported = 0x7FFFFFFF;
uint32_t fixedStageKey(const std::array<DWORD, 33>& states, bool textured);

// Full sources. A client shader's body is the source its code carries (after the kind line).
std::string clientVertexShaderSource(const std::string& body, uint32_t variant);
std::string clientPixelShaderSource(const std::string& body, uint32_t variant);
std::string fixedVertexShaderSource(uint32_t variant);
std::string fixedPixelShaderSource(uint32_t variant, const std::array<uint32_t, kStageCount>& stages);

// Zero on failure, with the compiler's or linker's log in errors.
GLuint compileShader(GLenum stage, const std::string& source, std::string& errors);
GLuint linkProgram(GLuint vertexShader, GLuint pixelShader, std::string& errors);

}  // namespace d3d9_layer
