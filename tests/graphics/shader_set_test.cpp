// The shader loaders and the renderer's shader set: the load order, the "_1" variants by shader model with
// their warnings, the loaders' failures, and our shader files against every shader model the client accepts.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "graphics/shader_set.h"
#include "graphics_fixture.h"

namespace {

// Every file of the set, in load order, for a device of shader model 2.0.
const std::vector<std::string> kLoadOrder = {"v_contour.vsh",
                                             "v_plain_dif.vsh",
                                             "v_lit.vsh",
                                             "v_dif_lit.vsh",
                                             "v_dif_notlit.vsh",
                                             "v_dif_lit_shd.vsh",
                                             "v_sky_dif_lit.vsh",
                                             "v_dif_env_lit.vsh",
                                             "v_dif_env_lit_shd.vsh",
                                             "v_particles.vsh",
                                             "v_glow.vsh",
                                             "v_ocean.vsh",
                                             "t_ocean.psh",
                                             "t_dif_env_norm_lit.psh",
                                             "v_dif_env_norm_lit.vsh",
                                             "v_fade_lit.vsh",
                                             "v_fade_lit_shd.vsh",
                                             "t_contour.psh",
                                             "t_lit.psh",
                                             "t_dif_lit.psh",
                                             "t_dif_lit_shd.psh",
                                             "t_sky_dif_lit.psh",
                                             "t_dif_env_lit.psh",
                                             "t_dif_env_lit_shd.psh",
                                             "v_dif_norm_lit.vsh",
                                             "t_dif_norm_lit.psh",
                                             "t_fade_lit.psh",
                                             "t_fade_lit_shd.psh",
                                             "t_glow.psh",
                                             "t_pseudo_HDR_blur.psh",
                                             "t_half_intensity.psh"};

// One device to imitate and what the shader set must do on it. The name becomes part of the test's
// name, so GoogleTest needs it to be unique and made of letters, digits or underscores. The
// warnings are compared as a whole list, so their text and order both count.
struct cModelCase {
  const char* name;
  DWORD pixel;
  DWORD vertex;
  std::set<std::string> variants;  // files loaded from their "_1" variant
  std::vector<std::string> warnings;
};

// The sets hold the plain names, as they stand in kLoadOrder; variantOf turns them into the names
// expected in the log.
const std::set<std::string> kOcean = {"v_ocean.vsh", "t_ocean.psh"};
const std::set<std::string> kAllThree = {
    "v_ocean.vsh",        "t_ocean.psh",       "t_dif_env_norm_lit.psh", "v_dif_env_norm_lit.vsh",
    "v_dif_norm_lit.vsh", "t_dif_norm_lit.psh"};
// In the order in which the load reaches the three pairs: ocean first, then dif_env_norm_lit, then
// dif_norm_lit.
const std::vector<std::string> kThreeWarnings = {"shaders: ocean :1.1!", "dif_env_norm_lit:1.1!",
                                                 "dif_norm_lit:1.1!"};

// The third row tells the conditions apart: a vertex model of 1.1 with pixel model 2.0 moves only
// the ocean pair to its variants, while a pixel model below 2.0 moves all three pairs, even beside
// vertex model 2.0.
const cModelCase kModels[] = {
    {"Pixel20Vertex20", D3DPS_VERSION(2, 0), D3DVS_VERSION(2, 0), {}, {}},
    {"Pixel14Vertex20", D3DPS_VERSION(1, 4), D3DVS_VERSION(2, 0), kAllThree, kThreeWarnings},
    {"Pixel20Vertex11", D3DPS_VERSION(2, 0), D3DVS_VERSION(1, 1), kOcean, {"shaders: ocean :1.1!"}},
    {"Pixel11Vertex11", D3DPS_VERSION(1, 1), D3DVS_VERSION(1, 1), kAllThree, kThreeWarnings},
};

// Puts the suffix before the extension: "v_ocean.vsh" becomes "v_ocean_1.vsh". The name must
// contain a dot, or the second substr throws.
std::string variantOf(const std::string& file) {
  const size_t dot = file.rfind('.');
  return file.substr(0, dot) + "_1" + file.substr(dot);
}

class cShaderTest : public cGraphicsTest {
 protected:
  // The hook is set before the device starts, so that the start already sees the edited versions.
  // It copies both numbers because it stays in use after this call has returned.
  void startDeviceOfModel(DWORD pixel, DWORD vertex) {
    d3d9TestControl().editCaps = [=](D3DCAPS9& caps) {
      caps.PixelShaderVersion = pixel;
      caps.VertexShaderVersion = vertex;
    };
    startDevice();
  }
  // The shaders belong to the device, so the set lets go of them before the base fixture takes its
  // turn.
  void TearDown() override {
    mSet.release();
    cGraphicsTest::TearDown();
  }
  // Our shader files, in the data folder as the data set carries them.
  void copyShaderFiles() {
    const std::filesystem::path target = mDir.path() / "base" / "shaders";
    std::filesystem::create_directories(target);
    for (const auto& file :
         std::filesystem::directory_iterator(std::filesystem::path(ZENTHARA_SOURCE_DIR) / "data" / "shaders"))
      std::filesystem::copy_file(file.path(), target / file.path().filename());
  }
  cShaderSet mSet;
};

// Each test of this suite runs once for every row of kModels.
class ShaderSet : public cShaderTest, public ::testing::WithParamInterface<cModelCase> {};

TEST_P(ShaderSet, LoadsInOrderWithTheVariantsAndWarningsOfTheShaderModel) {
  const cModelCase& model = GetParam();
  startDeviceOfModel(model.pixel, model.vertex);
  // With no files at all, the loaders' lines name every file tried, in order.
  mSet.load();
  std::vector<std::string> tried;
  std::vector<std::string> warnings;
  for (const cLoggedLine& line : mLog.lines()) {
    for (const char* prefix : {"Can't load Vertex Shader: shaders\\", "Can't load Pixel Shader: shaders\\"}) {
      // Searching backwards from position 0 can only match at the start of the line, so this is a
      // test for the prefix.
      if (line.text.rfind(prefix, 0) == 0) {
        // Vertex and pixel files go into one list, which keeps the order between the two kinds.
        // Cutting off the prefix leaves the bare file name, as in kLoadOrder.
        tried.push_back(line.text.substr(std::strlen(prefix)));
        EXPECT_EQ(line.colour, kLogError);
      }
    }
    if (line.colour == kLogWarning) warnings.push_back(line.text);
  }
  std::vector<std::string> expected;
  for (const std::string& file : kLoadOrder)
    expected.push_back(model.variants.count(file) ? variantOf(file) : file);
  // Comparing whole lists catches a file that is left out, tried twice or out of order, and also a
  // plain file tried beside its variant.
  EXPECT_EQ(tried, expected);
  EXPECT_EQ(warnings, model.warnings);
}

// The counterpart of the test above: with the real files in place, every slot must be filled on
// each model, whether from the plain file or its variant.
TEST_P(ShaderSet, OurShaderFilesAllLoadOnEveryAcceptedShaderModel) {
  const cModelCase& model = GetParam();
  copyShaderFiles();
  startDeviceOfModel(model.pixel, model.vertex);
  mSet.load();
  // The log alone would not do, because a shader the device refuses leaves no error line; only the
  // null slot shows it.
  for (int i = 0; i < kVertexShaderCount; ++i) EXPECT_NE(mSet.mVertex[i], nullptr) << "vertex shader " << i;
  for (int i = 0; i < kPixelShaderCount; ++i) EXPECT_NE(mSet.mPixel[i], nullptr) << "pixel shader " << i;
  for (const cLoggedLine& line : mLog.lines()) EXPECT_NE(line.colour, kLogError) << line.text;
}

// Names each run after its row, for instance Models/ShaderSet with the ending Pixel14Vertex20, in
// place of a bare index.
INSTANTIATE_TEST_SUITE_P(Models, ShaderSet, ::testing::ValuesIn(kModels),
                         [](const auto& tested) { return std::string(tested.param.name); });

class ShaderLoaders : public cShaderTest {};

// Calls the loaders directly, without the set that would pick the variants. The plain ocean files
// must then fail on pixel model 1.4 and vertex model 1.1, although they exist, and the "_1" pixel
// shader must load.
TEST_F(ShaderLoaders, TheModel2FilesNeedTheirVariantsBelowModel2) {
  copyShaderFiles();
  startDeviceOfModel(D3DPS_VERSION(1, 4), D3DVS_VERSION(1, 1));
  IDirect3DPixelShader9* ocean = kGraphicsHardware.loadPixelShader(L"shaders\\t_ocean.psh");
  IDirect3DVertexShader9* oceanVertex = kGraphicsHardware.loadVertexShader(L"shaders\\v_ocean.vsh");
  EXPECT_EQ(ocean, nullptr);
  EXPECT_EQ(oceanVertex, nullptr);
  // A creation the device refuses leaves no line.
  for (const cLoggedLine& line : mLog.lines()) EXPECT_NE(line.colour, kLogError) << line.text;
  IDirect3DPixelShader9* fallback = kGraphicsHardware.loadPixelShader(L"shaders\\t_ocean_1.psh");
  EXPECT_NE(fallback, nullptr);
  // The loader hands its caller a reference, and no set holds this shader, so the test releases
  // it.
  if (fallback) fallback->Release();
}

// Covers three ways to fail: text that does not assemble, a shader of the wrong kind, and a file
// that is not there. All return null, but only the first and the last write an error line.
TEST_F(ShaderLoaders, FilesThatCannotBeAssembledAreNamedInTheLog) {
  startDevice();
  mDir.write("base/shaders/broken.psh", "this is not a shader\n");
  EXPECT_EQ(kGraphicsHardware.loadPixelShader(L"shaders\\broken.psh"), nullptr);
  EXPECT_TRUE(logged("Can't assemble Pixel Shader: shaders\\broken.psh", kLogError)) << dumpLog();
  // A pixel shader in a vertex shader's file assembles, and the device refuses it without a line.
  mDir.write("base/shaders/pixel.vsh", "ps_2_0\nvoid main() { oC0 = v0; }\n");
  EXPECT_EQ(kGraphicsHardware.loadVertexShader(L"shaders\\pixel.vsh"), nullptr);
  // An index of -1 means the log has no such line, so the null above came from the device and not
  // from the assembler.
  EXPECT_EQ(lineIndex("Can't assemble Vertex Shader: shaders\\pixel.vsh"), -1);
  EXPECT_EQ(kGraphicsHardware.loadVertexShader(L"shaders\\missing.vsh"), nullptr);
  EXPECT_TRUE(logged("Can't load Vertex Shader: shaders\\missing.vsh", kLogError));
}

// The files are present and the device has started, so the flag alone decides the outcome.
TEST_F(ShaderLoaders, NothingLoadsWhileTheDeviceIsLost) {
  copyShaderFiles();
  startDevice();
  kGraphicsHardware.mDeviceLost = 1;
  EXPECT_EQ(kGraphicsHardware.loadVertexShader(L"shaders\\v_dif_lit.vsh"), nullptr);
  EXPECT_EQ(kGraphicsHardware.loadPixelShader(L"shaders\\t_dif_lit.psh"), nullptr);
  // The loaders must give up before they reach the device: a null result alone could also come
  // from a creation that was tried and refused.
  EXPECT_EQ(calls().count("CreateVertexShader") + calls().count("CreatePixelShader"), 0u);
  // Loading one of the same files again with the flag cleared proves that the nulls above did not
  // come from a missing or broken file.
  kGraphicsHardware.mDeviceLost = 0;
  IDirect3DVertexShader9* shader = kGraphicsHardware.loadVertexShader(L"shaders\\v_dif_lit.vsh");
  EXPECT_NE(shader, nullptr);
  if (shader) shader->Release();
}

}  // namespace
