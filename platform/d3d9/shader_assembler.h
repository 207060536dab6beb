// The "assemble from file" entry of D3DX, for the client's shader files, and the conventions those files
// follow.
//
// A shader file (".vsh" vertex, ".psh" pixel) is GLSL 4.50 written with Direct3D's register names. Its first
// line states kind and shader model as Direct3D's shader files do: "vs_2_0" or "ps_2_0" (vs_1_1 to vs_3_0,
// ps_1_1 to ps_3_0; the "_1" fallbacks say the model they stand for). Creating a shader fails when the
// device's caps report a lower model. The rest of the file is the body of a GLSL shader with a
// `void main()`: the layer supplies #version and the declarations below, and its own epilogue after main.
// Line numbers in compile errors are those of the file. Each D3DXMACRO becomes a #define; there are no
// include files.
//
// Vertex shaders
//   uniform vec4 vc[96];              constant registers c0-c95 (SetVertexShaderConstantF)
//   in vec4 iPosition;                POSITION; components the declaration leaves out read 0 (w: 1)
//   in vec4 iNormal;                  NORMAL
//   in vec4 iColor0, iColor1;         COLOR0, COLOR1: a D3DCOLOR arrives as (r, g, b, a) in 0..1
//   in vec4 iTexCoord0 ... iTexCoord7;   TEXCOORD0-7
//   vec4 oPos;                        Direct3D clip position (z from 0 to w); the layer adds the half-pixel
//                                     offset of Direct3D's pixel centres
//   out vec4 oD0, oD1;                diffuse and specular colour, clamped to 0..1 afterwards
//   out vec4 oT0 ... oT7;             texture coordinates
//   out float oFog;                   vertex fog factor, 1 = no fog; used while D3DRS_FOGENABLE is on and
//                                     D3DRS_FOGTABLEMODE is NONE
// Pixel shaders
//   uniform vec4 pc[32];              constant registers c0-c31 (SetPixelShaderConstantF)
//   uniform sampler2D s0 ... s7;      the textures of stages 0-7, sampled with their sampler states;
//                                     v = 0 is a texture's top row
//   in vec4 v0, v1;                   the colours oD0, oD1 (flat while D3DRS_SHADEMODE is FLAT)
//   in vec4 t0 ... t7;                the coordinates oT0 ... oT7
//   vec4 oC0;                         the colour; the layer then clamps it and applies the alpha test
//                                     (D3DRS_ALPHATESTENABLE, ALPHAFUNC, ALPHAREF) and fog (FOGCOLOR, and
//                                     FOGTABLEMODE/START/END/DENSITY for table fog)
// Outputs start as 0, oFog as 1. Names that begin with "z" belong to the layer. A stage without a texture
// samples (0, 0, 0, 1).
//
// Transforms keep Direct3D's row vectors: the client puts transposed matrices into the registers (c0-c3
// the view-projection, c4-c7 the world), so a product is four dot products, as dp4 is in Direct3D's shaders.
//
// Example, a pair that draws a textured, vertex-coloured model:
//   vs_2_0
//   void main() {
//     vec4 world = vec4(dot(iPosition, vc[4]), dot(iPosition, vc[5]), dot(iPosition, vc[6]), 1.0);
//     oPos = vec4(dot(world, vc[0]), dot(world, vc[1]), dot(world, vc[2]), dot(world, vc[3]));
//     oD0 = iColor0;
//     oT0 = iTexCoord0;
//   }
//
//   ps_2_0
//   void main() { oC0 = texture(s0, t0.xy) * v0; }
#pragma once

#include "platform/d3d9/d3d9.h"

// A block of bytes: the assembled code, or the text of assembly errors.
struct ID3DXBuffer : IUnknown {
  virtual void* GetBufferPointer() = 0;
  virtual DWORD GetBufferSize() = 0;

 protected:
  ~ID3DXBuffer() = default;
};

struct D3DXMACRO {
  const char* Name;
  const char* Definition;
};

struct ID3DXInclude;  // include handlers are not supported; pass null

// Reads the shader file (a client path, "base\\shaders\\v_lit.vsh", mapped like every opener maps it), checks
// its kind line and compiles it, and returns the code for CreateVertexShader/CreatePixelShader. On failure
// returns an error and, when asked for, the error text (with the file's line numbers). The code is
// Direct3D's version token followed by the prepared source.
HRESULT D3DXAssembleShaderFromFileW(const wchar_t* sourceFile, const D3DXMACRO* defines,
                                    ID3DXInclude* include, DWORD flags, ID3DXBuffer** shader,
                                    ID3DXBuffer** errorMessages);

inline HRESULT D3DXAssembleShaderFromFile(const wchar_t* sourceFile, const D3DXMACRO* defines,
                                          ID3DXInclude* include, DWORD flags, ID3DXBuffer** shader,
                                          ID3DXBuffer** errorMessages) {
  return D3DXAssembleShaderFromFileW(sourceFile, defines, include, flags, shader, errorMessages);
}

// A buffer of the given bytes (for other D3DX entries that hand out ID3DXBuffer).
ID3DXBuffer* createD3DXBuffer(const void* data, DWORD size);
