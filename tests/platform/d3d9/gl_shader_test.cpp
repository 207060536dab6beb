// The client's shader files: assembling (reading and checking the GLSL), the register conventions, and
// the alpha-test and fog epilogue the layer adds.
#include <cstring>
#include <string>

#include "platform/d3d9/shader_assembler.h"
#include "tests/platform/d3d9/gl_fixture.h"

namespace {

// c0-c3 hold the transposed matrix, as the client sets them; the row-vector product is four dot products.
const char* kTransformVertexShader =
    "vs_2_0\n"
    "void main() {\n"
    "  oPos = vec4(dot(iPosition, vc[0]), dot(iPosition, vc[1]), dot(iPosition, vc[2]), dot(iPosition, "
    "vc[3]));\n"
    "  oD0 = iColor0 * vc[4];\n"
    "  oT0 = iTexCoord0;\n"
    "  oFog = vc[5].x;\n"
    "}\n";

// Multiplies the texel at t0, the vertex colour v0 and pc[0]. With the white texture and white
// pc[0] that SetUp leaves in place, the vertex colour comes through unchanged.
const char* kTexturePixelShader =
    "ps_2_0\n"
    "void main() { oC0 = texture(s0, t0.xy) * v0 * pc[0]; }\n";

// Takes over the caller's reference: the text is copied into a string before Release, because the
// pointer belongs to the buffer. A null buffer gives an empty string.
std::string errorText(ID3DXBuffer* errors) {
  if (!errors) return "";
  std::string text(static_cast<const char*>(errors->GetBufferPointer()));
  errors->Release();
  return text;
}

// Starts each test from neutral inputs, so that a test sets only the constants, textures and
// states it is about.
class GlShaders : public GlDevice {
 protected:
  void SetUp() override {
    GlDevice::SetUp();
    // Rows 0 to 3 are the matrix, row 4 is the tint that kTransformVertexShader multiplies into
    // oD0, and row 5 starts with the 1 it writes to oFog. The rows lie back to back, so one call
    // with six registers sends all 24 floats.
    const float identity[6][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0},
                                  {0, 0, 0, 1}, {1, 1, 1, 1}, {1, 0, 0, 0}};
    mDevice->SetVertexShaderConstantF(0, identity[0], 6);
    const float white[4] = {1, 1, 1, 1};
    mDevice->SetPixelShaderConstantF(0, white, 1);
    const uint32_t texel = 0xFFFFFFFF;
    mWhite = texture(D3DFMT_A8R8G8B8, 1, 1, &texel, 4);
    mDevice->SetTexture(0, mWhite);
  }
  void TearDown() override {
    // Unbinding needs the device, so the base TearDown comes last.
    mDevice->SetTexture(0, nullptr);
    if (mWhite) mWhite->Release();
    GlDevice::TearDown();
  }
  // One oversized triangle covers the target: the visible square runs from -1 to 1, and the long
  // edge from (3, 1) to (-1, -3) just touches its corner (1, -1). The texture coordinates run to 2
  // so that they reach 1 at the target's right and bottom edges.
  void fullScreen(D3DCOLOR colour) {
    const cModelVertex triangle[3] = {
        {-1, 1, 0.5f, colour, 0, 0}, {3, 1, 0.5f, colour, 2, 0}, {-1, -3, 0.5f, colour, 0, 2}};
    drawWithModelDeclaration(triangle, 1);
  }
  // Goes through a real file, as the loader takes a path. errors is overwritten on success too,
  // and a buffer returned in code is the caller's to release.
  HRESULT assemble(const std::string& name, const std::string& text, ID3DXBuffer** code, std::string* errors,
                   const D3DXMACRO* defines = nullptr) {
    ID3DXBuffer* messages = nullptr;
    const HRESULT hr =
        D3DXAssembleShaderFromFileW(shaderFile(name, text).c_str(), defines, nullptr, 0, code, &messages);
    *errors = errorText(messages);
    return hr;
  }

  IDirect3DTexture9* mWhite = nullptr;
};

TEST_F(GlShaders, AssemblingChecksTheKindLineAndReportsCompileErrorsWithTheFilesLines) {
  ID3DXBuffer* code = nullptr;
  std::string errors;
  EXPECT_TRUE(
      FAILED(D3DXAssembleShaderFromFileW(L"no\\such\\shader.vsh", nullptr, nullptr, 0, &code, nullptr)));
  EXPECT_EQ(code, nullptr);
  EXPECT_EQ(assemble("kindless.psh", "void main() { oC0 = vec4(1.0); }\n", &code, &errors),
            D3DERR_INVALIDCALL);
  EXPECT_NE(errors.find("(1)"), std::string::npos) << errors;
  EXPECT_EQ(assemble("broken.psh", "ps_2_0\nvoid main() {\n  oC0 = undeclared;\n}\n", &code, &errors),
            D3DERR_INVALIDCALL);
  EXPECT_NE(errors.find("undeclared"), std::string::npos) << errors;
  EXPECT_NE(errors.find(":3("), std::string::npos) << "the error names line 3 of the file: " << errors;

  const D3DXMACRO defines[] = {{"TINT", "vec4(0.5)"}, {nullptr, nullptr}};
  ASSERT_EQ(assemble("tinted.psh", "ps_2_0\nvoid main() { oC0 = TINT; }\n", &code, &errors, defines), D3D_OK)
      << errors;
  const auto* words = static_cast<const DWORD*>(code->GetBufferPointer());
  EXPECT_EQ(words[0], D3DPS_VERSION(2, 0)) << "the code starts with Direct3D's version token";
  IDirect3DVertexShader9* wrongKind = nullptr;
  EXPECT_EQ(mDevice->CreateVertexShader(words, &wrongKind), D3DERR_INVALIDCALL);
  IDirect3DPixelShader9* tinted = nullptr;
  ASSERT_EQ(mDevice->CreatePixelShader(words, &tinted), D3D_OK);
  // words points into this buffer, so it is released only after both create calls have read it.
  code->Release();
  mDevice->SetPixelShader(tinted);
  fullScreen(0xFFFFFFFF);
  // Half of 255 is 127.5, hence 0x80 with a tolerance of one. The shader's alpha is 0.5 as well,
  // but the target reads back as opaque.
  EXPECT_TRUE(near(at(readBack(), 8, 8), 0xFF808080, 1)) << "the define reached the shader";
  mDevice->SetPixelShader(nullptr);
  tinted->Release();
}

TEST_F(GlShaders, ConstantsSamplersAndInputsFollowTheRegisterConventions) {
  IDirect3DVertexShader9* vertex = vertexShader(kTransformVertexShader);
  IDirect3DPixelShader9* pixel = pixelShader(kTexturePixelShader);
  ASSERT_NE(vertex, nullptr);
  ASSERT_NE(pixel, nullptr);
  const uint32_t texel = 0xFF00FF00;
  IDirect3DTexture9* green = texture(D3DFMT_A8R8G8B8, 1, 1, &texel, 4);
  mDevice->SetTexture(0, green);
  mDevice->SetVertexShader(vertex);
  mDevice->SetPixelShader(pixel);
  const float half[4] = {0.5f, 0.5f, 0.5f, 1.0f};
  mDevice->SetPixelShaderConstantF(0, half, 1);
  fullScreen(0xFFFFFFFF);
  EXPECT_TRUE(near(at(readBack(), 8, 8), 0xFF008000, 1)) << "texture x colour x pc[0]";

  // A shift in c0..c3 moves the triangle: the right half of the target only.
  const float shifted[4][4] = {{1, 0, 0, 1}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  // Row 0 dotted with (x, y, z, 1) is x + 1, so the left edge moves from -1 to 0, which is column
  // 32: column 16 stays clear and column 48 is covered.
  mDevice->SetVertexShaderConstantF(0, shifted[0], 4);
  mDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  fullScreen(0xFFFFFFFF);
  auto pixels = readBack();
  EXPECT_EQ(at(pixels, 16, 8), 0xFF000000u);
  EXPECT_TRUE(near(at(pixels, 48, 8), 0xFF008000, 1));

  // Fixed-function vertices with the client's pixel shader, and the client's vertices with fixed stages.
  mDevice->SetVertexShader(nullptr);
  mDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  fullScreen(0xFFFFFFFF);
  // Column 16 is covered again, because fixed-function vertices do not go through the shift still
  // held in c0. pc[0] still halves the green.
  EXPECT_TRUE(near(at(readBack(), 16, 8), 0xFF008000, 1));
  mDevice->SetVertexShader(vertex);
  mDevice->SetPixelShader(nullptr);
  // c0 still holds the shift, so the identity goes back before the vertex shader draws again.
  // Without a pixel shader pc[0] plays no part and the green is full.
  const float identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  mDevice->SetVertexShaderConstantF(0, identity[0], 4);
  mDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  fullScreen(0xFFFFFFFF);
  EXPECT_EQ(at(readBack(), 16, 8), 0xFF00FF00u);

  mDevice->SetVertexShader(nullptr);
  mDevice->SetTexture(0, nullptr);
  green->Release();
  vertex->Release();
  pixel->Release();
}

TEST_F(GlShaders, TheExamplePairOfTheConventionsDraws) {
  IDirect3DVertexShader9* vertex = vertexShader(
      "vs_2_0\n"
      "void main() {\n"
      "  vec4 world = vec4(dot(iPosition, vc[4]), dot(iPosition, vc[5]), dot(iPosition, vc[6]), 1.0);\n"
      "  oPos = vec4(dot(world, vc[0]), dot(world, vc[1]), dot(world, vc[2]), dot(world, vc[3]));\n"
      "  oD0 = iColor0;\n"
      "  oT0 = iTexCoord0;\n"
      "}\n");
  IDirect3DPixelShader9* pixel = pixelShader("ps_2_0\nvoid main() { oC0 = texture(s0, t0.xy) * v0; }\n");
  ASSERT_NE(vertex, nullptr);
  ASSERT_NE(pixel, nullptr);
  // c0-c3 the identity; c4-c7 the transposed world matrix of a translation by x = -1: the left half.
  const float registers[8][4] = {{1, 0, 0, 0},  {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1},
                                 {1, 0, 0, -1}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  // Eight registers also replace the tint and fog value that SetUp put in c4 and c5. Row 4 gives x
  // - 1, so the right edge moves from 1 to 0, which is column 32.
  mDevice->SetVertexShaderConstantF(0, registers[0], 8);
  mDevice->SetVertexShader(vertex);
  mDevice->SetPixelShader(pixel);
  const cModelVertex screen[6] = {{-1, 1, 0.5f, 0xFFFF0000, 0, 0},  {1, 1, 0.5f, 0xFFFF0000, 1, 0},
                                  {-1, -1, 0.5f, 0xFFFF0000, 0, 1}, {-1, -1, 0.5f, 0xFFFF0000, 0, 1},
                                  {1, 1, 0.5f, 0xFFFF0000, 1, 0},   {1, -1, 0.5f, 0xFFFF0000, 1, 1}};
  drawWithModelDeclaration(screen, 2);
  const auto pixels = readBack();
  EXPECT_EQ(at(pixels, 16, 8), 0xFFFF0000u);
  EXPECT_EQ(at(pixels, 48, 8), 0xFF000000u);
  mDevice->SetVertexShader(nullptr);
  mDevice->SetPixelShader(nullptr);
  vertex->Release();
  pixel->Release();
}

TEST_F(GlShaders, ConstantsSetWhileAnotherProgramRunsReachEveryProgram) {
  IDirect3DVertexShader9* vertex = vertexShader(kTransformVertexShader);
  IDirect3DPixelShader9* first = pixelShader("ps_2_0\nvoid main() { oC0 = v0 * pc[1]; }\n");
  IDirect3DPixelShader9* second = pixelShader("ps_2_0\nvoid main() { oC0 = v0 * pc[1].bgra; }\n");
  mDevice->SetVertexShader(vertex);
  const float red[4] = {1, 0, 0, 1};
  const float blue[4] = {0, 0, 1, 1};
  mDevice->SetPixelShaderConstantF(1, red, 1);
  mDevice->SetPixelShader(first);
  fullScreen(0xFFFFFFFF);
  mDevice->SetPixelShader(second);
  fullScreen(0xFFFFFFFF);
  mDevice->SetPixelShaderConstantF(1, blue, 1);  // set while the second program is current
  // Going back to the first program must bring the new blue with it; the red it last drew with
  // would read back as 0xFFFF0000.
  mDevice->SetPixelShader(first);
  fullScreen(0xFFFFFFFF);
  EXPECT_EQ(at(readBack(), 8, 8), 0xFF0000FFu);
  mDevice->SetPixelShader(nullptr);
  mDevice->SetVertexShader(nullptr);
  first->Release();
  second->Release();
  vertex->Release();
}

TEST_F(GlShaders, TheEpilogueAppliesAlphaTestAndVertexFogAfterThePixelShader) {
  IDirect3DVertexShader9* vertex = vertexShader(kTransformVertexShader);
  IDirect3DPixelShader9* pixel = pixelShader("ps_2_0\nvoid main() { oC0 = vec4(v0.rgb, 0.25); }\n");
  mDevice->SetVertexShader(vertex);
  mDevice->SetPixelShader(pixel);
  mDevice->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
  mDevice->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
  // An alpha of 0.25 is 63.75 on the 0 to 255 scale and counts as 64, so the references 64 and 63
  // lie on either side of the comparison. A rejected pixel leaves the black target showing.
  mDevice->SetRenderState(D3DRS_ALPHAREF, 64);
  fullScreen(0xFFFF0000);
  EXPECT_EQ(at(readBack(), 8, 8), 0xFF000000u) << "alpha 0.25 = 64 is not greater than 64";
  mDevice->SetRenderState(D3DRS_ALPHAREF, 63);
  fullScreen(0xFFFF0000);
  EXPECT_EQ(at(readBack(), 8, 8), 0xFFFF0000u);

  // oFog = vc[5].x: a quarter of the colour, three quarters of the fog colour.
  mDevice->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
  // Red becomes 0.25 x 255 = 64 (0x40) and blue 0.75 x 255 = 191 (0xBF), hence 0xFF4000BF.
  const float fog[4] = {0.25f, 0, 0, 0};
  mDevice->SetVertexShaderConstantF(5, fog, 1);
  mDevice->SetRenderState(D3DRS_FOGENABLE, TRUE);
  mDevice->SetRenderState(D3DRS_FOGCOLOR, 0xFF0000FF);
  mDevice->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
  // The draw before left the same depth, 0.5, behind; with this the fogged draw passes whatever
  // depth is stored.
  mDevice->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
  fullScreen(0xFFFF0000);
  EXPECT_TRUE(near(at(readBack(), 8, 8), 0xFF4000BF, 2));
  mDevice->SetPixelShader(nullptr);
  mDevice->SetVertexShader(nullptr);
  pixel->Release();
  vertex->Release();
}

}  // namespace
