// The sample data set as the build wrote it with zenthara-data, read back by the client's own readers; and
// the tool's commands end to end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "archive_writer.h"
#include "core/dom_node.h"
#include "core/file.h"
#include "core/globals.h"
#include "core/pack_archive.h"
#include "core/pack_file.h"
#include "core/platform.h"
#include "core/xml_parser.h"
#include "game/preferences.h"
#include "game_pack_writer.h"
#include "graphics/font_manager.h"
#include "graphics/graphics_hardware.h"
#include "graphics/texture_manager.h"
#include "platform/d3d9/recording_device.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

class SampleDataTest : public cTempDirTest {
 protected:
  void SetUp() override {
    resetClientGlobals();
    std::filesystem::copy(
        ZENTHARA_SAMPLE_DIR "/base", mDir.path() / "base",
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  }
  void TearDown() override { resetClientGlobals(); }
};

TEST_F(SampleDataTest, ArchivesOpenCleanly) {
  for (const wchar_t* path :
       {L"base\\objects.dat", L"base\\textures_4.dat", L"base\\textures_2.dat", L"base\\textures_1.dat",
        L"base\\lightmaps_4.dat", L"base\\lightmaps_2.dat", L"base\\lightmaps_1.dat"}) {
    cLogCapture log;
    cPackArchive archive;
    archive.open(path);
    EXPECT_EQ(log.size(), 0u) << toNarrow(path);
  }
}

TEST_F(SampleDataTest, ScrambledDataFilesParse) {
  struct Case {
    const wchar_t* name;
    const char* root;
  };
  const Case cases[] = {
      {L"data\\animation.dat", "animations"}, {L"data\\classes.dat", "classes"},
      {L"data\\prefixes.dat", "prefixes"},    {L"data\\skills.dat", "skills"},
      {L"data\\playlist.dat", "playlist"},    {L"data\\playlistsound.dat", "playlist"},
  };
  for (const Case& c : cases) {
    cLogCapture log;
    cFile file;
    ASSERT_TRUE(file.openForRead(c.name)) << toNarrow(c.name);
    uint32_t count = 0;
    auto root = kXmlParser.parseFile(file, count, true);
    ASSERT_EQ(root->mChildren.size(), 1u) << toNarrow(c.name);
    EXPECT_EQ(root->mChildren[0]->mName, c.root);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(log.size(), 0u);
  }
}

TEST_F(SampleDataTest, PlainXmlFilesLoad) {
  struct Case {
    const char* path;
    const char* root;
  };
  const Case cases[] = {
      {"base\\helps.xml", "Library"},
      {"base\\audio\\sounds.xml", "Sounds"},
      {"base\\particle_effects\\effects\\effects.xml", "Effects"},
      {"base\\particle_effects\\systems\\particle_systems.xml", "ParticleSystems"},
  };
  for (const Case& c : cases) {
    cDomNode document;
    ASSERT_TRUE(document.load(c.path)) << c.path;
    ASSERT_EQ(document.mChildren.size(), 1u) << c.path;
    EXPECT_EQ(document.mChildren[0].mName, c.root);
  }
}

TEST_F(SampleDataTest, EveryTextureOfEveryDetailLevelAndTheFontsLoad) {
  // The graphics object holds a reference of its own, which the reset of the globals releases.
  IDirect3DDevice9* device = createRecordingDevice();
  kGraphicsHardware.mDevice = device;
  device->AddRef();
  const wchar_t* const packs[3][2] = {{L"base\\textures_4.dat", L"base\\lightmaps_4.dat"},
                                      {L"base\\textures_2.dat", L"base\\lightmaps_2.dat"},
                                      {L"base\\textures_1.dat", L"base\\lightmaps_1.dat"}};
  for (int32_t detail = 0; detail < 3; ++detail) {
    gamePrefs().mTextureDetail = detail;
    gamePrefs().mLightmapDetail = detail;
    cLogCapture log;
    kTextureManager.start();
    size_t members = 0;
    for (const wchar_t* pack : packs[detail]) {
      // The members, by the names the client asks for (the keys without "base\").
      cPackArchive archive;
      archive.open(pack);
      for (const auto& [key, entry] : archive.entries()) {
        const cTextureRef texture = kTextureManager.getTexture(key.substr(5).c_str(), 0, D3DFMT_UNKNOWN);
        texture.request(kTextureLoadNow, kKeepAliveUnchanged);
        EXPECT_TRUE(texture.isResident()) << toNarrow(key);
        ++members;
      }
    }
    EXPECT_GE(members, 12u);
    for (const wchar_t* placeholder :
         {L"fx\\white.dds", L"fx\\grey.dds", L"fx\\black.dds", L"fx\\def_norm.dds", L"fx\\error.dds"}) {
      const cTextureRef texture = kTextureManager.getTexture(placeholder, 0, D3DFMT_UNKNOWN);
      texture.request(kTextureLoadNow, kKeepAliveUnchanged);
      EXPECT_TRUE(texture.isResident()) << toNarrow(placeholder);
    }
    EXPECT_EQ(log.size(), 0u);
    kTextureManager.stop();
    kTextureManager.forgetTextures();
  }

  ASSERT_TRUE(kFontManager.init());
  EXPECT_TRUE(kFontManager.mVerdana9 && kFontManager.mVerdana10 && kFontManager.mVerdanaBold10 &&
              kFontManager.mVerdana12 && kFontManager.mVerdanaBold18);
  EXPECT_NE(kFontManager.mVerdanaBold10->mStyleKey, kFontManager.mVerdana10->mStyleKey);
  resetClientGlobals();
  EXPECT_EQ(device->Release(), 0u);
}

// Runs zenthara-data in the working folder; returns its exit status.
int tool(const std::string& arguments) {
  const std::string command = std::string("'") + ZENTHARA_DATA_TOOL + "' " + arguments + " > tool.out 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class DataToolTest : public cTempDirTest {};

TEST_F(DataToolTest, PackAndUnpackAnArchive) {
  mDir.write("src/Maps/Zone01.adf", "zone");
  mDir.write("src/readme.txt", "hello");
  ASSERT_EQ(tool("pack out.dat src objects"), 0) << mDir.read("tool.out");

  cPackArchive archive;
  archive.open(L"out.dat");
  EXPECT_NE(archive.find(L"base\\objects\\maps\\zone01.adf"), nullptr);
  EXPECT_NE(archive.find(L"base\\objects\\readme.txt"), nullptr);

  ASSERT_EQ(tool("list out.dat"), 0);
  EXPECT_NE(mDir.read("tool.out").find("base\\objects\\maps\\zone01.adf"), std::string::npos);
  ASSERT_EQ(tool("unpack out.dat unpacked"), 0) << mDir.read("tool.out");
  EXPECT_EQ(mDir.read("unpacked/objects/maps/zone01.adf"), "zone");
  EXPECT_EQ(mDir.read("unpacked/objects/readme.txt"), "hello");
}

TEST_F(DataToolTest, UnpackRefusesMemberPathsThatLeaveTheFolder) {
  // Written as they stand, these would land in out/ and in the working folder.
  cArchiveDirectory root{"r", {}, {}};
  root.subdirectory("..").subdirectory("..").addFile("escaped.txt", ByteVector{'x'});
  root.subdirectory("ok").addFile("../../../../escaped2.txt", ByteVector{'y'});
  root.subdirectory("ok").addFile("kept.txt", ByteVector{'z'});
  const ByteVector bytes = writeArchive(root);
  mDir.write("evil.dat", std::string(bytes.begin(), bytes.end()));
  EXPECT_EQ(tool("unpack evil.dat out/inner"), 1);
  EXPECT_FALSE(mDir.exists("out/escaped.txt"));
  EXPECT_FALSE(mDir.exists("escaped2.txt"));
  EXPECT_EQ(mDir.read("out/inner/r/ok/kept.txt"), "z");
  EXPECT_NE(mDir.read("tool.out").find("refused"), std::string::npos);
}

TEST_F(DataToolTest, BuildAGamePackAndUnpackItsEntries) {
  mDir.write("a.bin", std::string(2000, 'a'));
  mDir.write("b.bin", "bee");
  for (const char* kind : {"--zlib", "--arith", "--stored"}) {
    ASSERT_EQ(tool(std::string("adf base/pack.adf ") + kind + " vert=a.bin tris:7=b.bin"), 0)
        << mDir.read("tool.out");
    cPackFile pack;
    ASSERT_TRUE(pack.open(L"pack.adf"));
    ASSERT_EQ(pack.entryCount(), 2u);
    EXPECT_EQ(pack.entries()[1].objectId, 7u);

    ASSERT_EQ(tool("list base/pack.adf"), 0);
    EXPECT_NE(mDir.read("tool.out").find("tris"), std::string::npos);
    ASSERT_EQ(tool("unpack base/pack.adf entries"), 0) << mDir.read("tool.out");
    EXPECT_EQ(mDir.read("entries/000_vert.bin"), std::string(2000, 'a')) << kind;
    EXPECT_EQ(mDir.read("entries/001_tris.bin"), "bee") << kind;
  }
}

TEST_F(DataToolTest, ScrambleRoundTripAndBuild) {
  mDir.write("plain.txt", "<?xml version=\"1.0\"?><a></a>");
  ASSERT_EQ(tool("scramble plain.txt scrambled.dat"), 0);
  EXPECT_EQ(mDir.read("scrambled.dat").find("<?xml"), std::string::npos);
  ASSERT_EQ(tool("scramble scrambled.dat again.txt"), 0);
  EXPECT_EQ(mDir.read("again.txt"), mDir.read("plain.txt"));

  EXPECT_EQ(tool("frobnicate"), 2);
  ASSERT_EQ(tool("build set"), 0) << mDir.read("tool.out");
  EXPECT_TRUE(mDir.exists("set/base/objects.dat"));
  EXPECT_TRUE(mDir.exists("set/base/data/animation.dat"));
}

}  // namespace
