// The sample data set as the build wrote it with zenthara-data, read back by the client's own readers; and
// the tool's commands end to end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/globals.h"
#include "archive_writer.h"
#include "audio/audio_sample.h"
#include "audio/audio_stream.h"
#include "audio/sound_manager.h"
#include "core/client_state.h"
#include "core/dom_node.h"
#include "core/file.h"
#include "core/pack_archive.h"
#include "core/pack_file.h"
#include "core/platform.h"
#include "core/xml_parser.h"
#include "game_pack_writer.h"
#include "graphics/font_manager.h"
#include "graphics/graphics_hardware.h"
#include "graphics/texture_manager.h"
#include "kinds/skills.h"
#include "platform/d3d9/recording_device.h"
#include "platform/dsound/test_control.h"
#include "platform/window/test_controls.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

// Each test works on its own copy of the built sample, so nothing it writes can reach the build's
// set or another test. The base class has already made the temporary folder and an empty base
// inside it, and the copy merges into that folder.
class SampleDataTest : public cTempDirTest {
 protected:
  void SetUp() override {
    // The globals are put back before the files arrive, so no state from an earlier test of the
    // same program is in play when the client's readers start.
    resetClientGlobals();
    std::filesystem::copy(
        ZENTHARA_SAMPLE_DIR "/base", mDir.path() / "base",
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  }
  // This runs before mDir is destroyed, so the globals let go of their state while the temporary
  // folder still exists and is still the working folder.
  void TearDown() override { resetClientGlobals(); }
};

TEST_F(SampleDataTest, ArchivesOpenCleanly) {
  for (const wchar_t* path :
       {L"base\\objects.dat", L"base\\textures_4.dat", L"base\\textures_2.dat", L"base\\textures_1.dat",
        L"base\\lightmaps_4.dat", L"base\\lightmaps_2.dat", L"base\\lightmaps_1.dat"}) {
    // A new capture for each archive ties a logged line to the path in the failure message. The
    // log is what this test judges by; the result of open() is not looked at.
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
      {L"data\\classes.dat", "classes"},
      {L"data\\prefixes.dat", "prefixes"},
      {L"data\\skills.dat", "skills"},
  };
  for (const Case& c : cases) {
    cLogCapture log;
    cFile file;
    ASSERT_TRUE(file.openForRead(c.name)) << toNarrow(c.name);
    // parseFile() counts tags here, not elements: a root with three records must give 2 + 2 * 3 =
    // 8. The sum holds as long as the records are direct children of the root with no elements
    // nested inside them.
    uint32_t count = 0;
    auto root = kXmlParser.parseFile(file, count, true);
    // This has to be an ASSERT, because the lines below index mChildren[0], which does not exist
    // in an empty document.
    ASSERT_EQ(root->mChildren.size(), 1u) << toNarrow(c.name);
    EXPECT_EQ(root->mChildren[0]->mName, c.root);
    // Every element's opening and closing tag, the root's and its records'.
    EXPECT_EQ(count, 2u + 2u * root->mChildren[0]->mChildren.size());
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
    // One child means one root element under the document node, and the check must end the test
    // when it fails because the next line reads that child.
    ASSERT_EQ(document.mChildren.size(), 1u) << c.path;
    EXPECT_EQ(document.mChildren[0].mName, c.root);
  }
}

TEST_F(SampleDataTest, EveryTextureOfEveryDetailLevelAndTheFontsLoad) {
  // The graphics object holds a reference of its own, which the reset of the globals releases.
  IDirect3DDevice9* device = createRecordingDevice();
  kGraphicsHardware.mDevice = device;
  // From here there are two references: the one given at creation, now held by kGraphicsHardware,
  // and this one, held by the test. It keeps the device alive through the reset, so that the last
  // Release() can be read at the end.
  device->AddRef();
  const wchar_t* const packs[3][2] = {{L"base\\textures_4.dat", L"base\\lightmaps_4.dat"},
                                      {L"base\\textures_2.dat", L"base\\lightmaps_2.dat"},
                                      {L"base\\textures_1.dat", L"base\\lightmaps_1.dat"}};
  // Detail 0 goes with the _4 packs, 1 with _2 and 2 with _1, the order of the rows in packs. Both
  // settings are written before start(), so each round starts the texture manager afresh at its
  // own level.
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
        // The five characters dropped are "base\", so the key base\fx\white.dds is asked for as
        // fx\white.dds. The temporary string lives until the end of the statement, long enough for
        // the call.
        const cTextureRef texture = kTextureManager.getTexture(key.substr(5).c_str(), 0, D3DFMT_UNKNOWN);
        texture.request(kTextureLoadNow, kKeepAliveUnchanged);
        EXPECT_TRUE(texture.isResident()) << toNarrow(key);
        ++members;
      }
    }
    // The loop above passes trivially for an archive without entries. This lower bound, over the
    // texture and light map packs of one level together, makes an empty or nearly empty pack fail.
    EXPECT_GE(members, 12u);
    for (const wchar_t* placeholder :
         {L"fx\\white.dds", L"fx\\grey.dds", L"fx\\black.dds", L"fx\\def_norm.dds", L"fx\\error.dds"}) {
      const cTextureRef texture = kTextureManager.getTexture(placeholder, 0, D3DFMT_UNKNOWN);
      texture.request(kTextureLoadNow, kKeepAliveUnchanged);
      EXPECT_TRUE(texture.isResident()) << toNarrow(placeholder);
    }
    // Read before stop(), so the check covers starting the manager and loading, not what stopping
    // it may log.
    EXPECT_EQ(log.size(), 0u);
    kTextureManager.stop();
    // Forgetting the textures as well as stopping makes the next level begin without those of this
    // one; a texture still resident from the old packs would say nothing about the new ones.
    kTextureManager.forgetTextures();
  }

  ASSERT_TRUE(kFontManager.init());
  EXPECT_TRUE(kFontManager.mVerdana9 && kFontManager.mVerdana10 && kFontManager.mVerdanaBold10 &&
              kFontManager.mVerdana12 && kFontManager.mVerdanaBold18);
  // The bold and the plain font of size 10 must differ in their key, or the two styles could not
  // be told apart by it.
  EXPECT_NE(kFontManager.mVerdanaBold10->mStyleKey, kFontManager.mVerdana10->mStyleKey);
  // TearDown() resets too, but that would be too late here: the graphics object's reference must
  // be gone before the count is read on the next line.
  resetClientGlobals();
  // Zero means the test held the last reference. A texture, font or other object that still kept
  // the device would show up as a higher count.
  EXPECT_EQ(device->Release(), 0u);
}

TEST_F(SampleDataTest, EverySoundStreamAndPlaylistPlaysAndTheRegionGridsNameTheirEntries) {
  // The backend is chosen before init(), which sets up the sound on it; the recording one keeps
  // the bytes of each voice, which the sample checks below read back.
  dsoundTestControl().backend = eDSoundBackend::kRecording;
  cLogCapture log;
  ASSERT_EQ(kSoundManager.init(), 1);
  kSoundManager.mEnabled = 1;
  EXPECT_EQ(log.size(), 0u);
  // Music: entry 0 silence, 2 before the world, 8 the credits.
  const std::vector<std::wstring> music = kSoundManager.mMusicPlaylist;
  // Both playlists are copied, not referenced: their sizes are needed again for the region grids
  // at the end, after release() has run.
  const std::vector<std::wstring> ambience = kSoundManager.mAmbiencePlaylist;
  // Nine entries are the least that give the list an index 8, the highest one with a fixed use.
  // Stopping here also protects the reads of entry 0 below.
  ASSERT_GE(music.size(), 9u);
  ASSERT_GE(ambience.size(), 2u);
  EXPECT_EQ(music[0], L"nothing");
  EXPECT_EQ(ambience[0], L"nothing");
  // Entry 0 is the name "nothing" and has no stream to play, so both playlist loops begin at 1.
  for (uint32_t i = 1; i < music.size(); ++i) {
    EXPECT_TRUE(kSoundManager.playBackgroundMusic(i)) << toNarrow(music[i]);
    EXPECT_EQ(kSoundManager.mMusicStream->channels(), 2) << toNarrow(music[i]);
  }
  // One "bg music" line each, and nothing else from here on.
  const size_t lines = log.size();
  // With nine music entries this expects eight lines. The number is kept so that the later check
  // can tell whether anything was added.
  EXPECT_EQ(lines, music.size() - 1);
  for (uint32_t i = 1; i < ambience.size(); ++i)
    EXPECT_TRUE(kSoundManager.playBackgroundSound(i)) << toNarrow(ambience[i]);
  // The user interface's samples, 3D as it plays them, and every file of the sound map.
  for (const wchar_t* name : {L"ui\\alert.raw", L"ui\\click.raw", L"ui\\craft.raw", L"ui\\drink.raw",
                              L"ui\\eat.raw", L"ui\\gold.raw", L"ui\\repair.raw", L"ui\\warning.raw",
                              L"ui\\itemdrop.raw", L"weapon\\handgun\\ateslisilah1.raw",
                              L"ui\\windowclose.raw", L"ui\\windowopen.raw", L"skills\\bombaci.raw"}) {
    const cAudioSample* sample = kSoundManager.getSample(name, true);
    ASSERT_NE(sample, nullptr) << toNarrow(name);
    // These are the bytes the recording backend holds for the sample's buffer, so the checks see
    // what reached the sound interface and not the file on disk.
    const std::vector<uint8_t>& bytes = dsoundRecordedVoice(sample->mBuffer)->data->bytes;
    // A short sound, not silence.
    EXPECT_LT(bytes.size(), 2u * 44100 * 2) << toNarrow(name);
    // A buffer of zeros has no byte from 0x21 to 0xDF and fails; a single byte in that range is
    // enough to pass.
    EXPECT_TRUE(std::any_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b > 0x20 && b < 0xE0; }));
  }
  ASSERT_GE(kSoundManager.mSoundMap.size(), 5u);
  for (const auto& [name, entries] : kSoundManager.mSoundMap)
    for (const cSoundMapEntry& entry : entries) {
      EXPECT_GT(entry.mChance, 0.0f) << toNarrow(name);
      EXPECT_NE(kSoundManager.getSample(entry.mFile.c_str(), false), nullptr) << toNarrow(entry.mFile);
    }
  // The count has not moved since the music loop, so neither the ambient streams nor the loading
  // of the samples logged a line.
  EXPECT_EQ(log.size(), lines);
  // The sound manager gives up its buffers while the recording backend is still in place; the test
  // control is reset after that.
  kSoundManager.release();
  resetDSoundTestControl();

  // Every cell of a region grid is silence, "keep", or an entry of its playlist.
  for (int zone : {0, 1, 7}) {
    for (const auto& [prefix, entries] :
         {std::pair{"music", music.size()}, std::pair{"sound", ambience.size()}}) {
      char name[32];
      // The zone is padded to two digits: zone 7 reads base/music07.raw and base/sound07.raw.
      std::snprintf(name, sizeof name, "base/%s%.2d.raw", prefix, zone);
      const std::string grid = mDir.read(name);
      ASSERT_EQ(grid.size(), 4194304u) << name;
      // The cell must be unsigned: as a signed char the byte 0xFF would be -1 and never equal 255.
      // With nine entries the values 0 to 8 and 255 pass and 9 fails. ASSERT ends the test at the
      // first bad cell instead of reporting up to four million of them.
      for (unsigned char value : grid) ASSERT_TRUE(value == 255 || value < entries) << name;
    }
  }
}

// Runs zenthara-data in the working folder; returns its exit status.
int tool(const std::string& arguments) {
  // The quotes keep a tool path with spaces in one piece. Both output streams go to tool.out,
  // which each run overwrites, so a test must read it before it calls tool() again.
  const std::string command = std::string("'") + ZENTHARA_DATA_TOOL + "' " + arguments + " > tool.out 2>&1";
  const int status = std::system(command.c_str());
  // system() returns a wait status, from which the exit code has to be extracted. A command that
  // did not exit normally gives -1, which equals none of the codes the tests expect.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Starts from a folder that holds nothing but an empty base, without the sample set, and leaves
// the globals alone.
class DataToolTest : public cTempDirTest {};

TEST_F(DataToolTest, PackAndUnpackAnArchive) {
  mDir.write("src/Maps/Zone01.adf", "zone");
  mDir.write("src/readme.txt", "hello");
  // The last argument is the folder inside the archive. Thus src/Maps/Zone01.adf is stored as
  // base\objects\maps\zone01.adf, in lower case and with backslashes, and unpacks without the base
  // part to unpacked/objects/maps/zone01.adf.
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
  // Below out/inner/r the two steps up lead to out, hence out/escaped.txt. The next member starts
  // one folder deeper, in out/inner/r/ok, and its four steps up end in the working folder itself.
  root.subdirectory("..").subdirectory("..").addFile("escaped.txt", ByteVector{'x'});
  root.subdirectory("ok").addFile("../../../../escaped2.txt", ByteVector{'y'});
  root.subdirectory("ok").addFile("kept.txt", ByteVector{'z'});
  const ByteVector bytes = writeArchive(root);
  mDir.write("evil.dat", std::string(bytes.begin(), bytes.end()));
  // Status 1 reports the refused members, yet the run goes on: kept.txt, which shares its folder
  // with one of them, must still be written.
  EXPECT_EQ(tool("unpack evil.dat out/inner"), 1);
  EXPECT_FALSE(mDir.exists("out/escaped.txt"));
  EXPECT_FALSE(mDir.exists("escaped2.txt"));
  EXPECT_EQ(mDir.read("out/inner/r/ok/kept.txt"), "z");
  EXPECT_NE(mDir.read("tool.out").find("refused"), std::string::npos);
}

TEST_F(DataToolTest, UnpackGoesOnPastMembersItCannotWrite) {
  // A file and a folder of one name cannot both be written; nor can a file where a folder stands already.
  cArchiveDirectory root{"r", {}, {}};
  // The file x is written first, so it is the folder x, and with it x/y, that finds its place
  // taken.
  root.addFile("x", ByteVector{'f'});
  root.subdirectory("x").addFile("y", ByteVector{'y'});
  root.addFile("w.txt", ByteVector{'w'});
  root.addFile("z.txt", ByteVector{'z'});
  const ByteVector bytes = writeArchive(root);
  mDir.write("clash.dat", std::string(bytes.begin(), bytes.end()));
  // This folder stands exactly where the member w.txt has to go.
  std::filesystem::create_directories(mDir.path() / "out/r/w.txt");

  EXPECT_EQ(tool("unpack clash.dat out"), 1);
  // Kept in a string because the adf run further down overwrites tool.out.
  const std::string said = mDir.read("tool.out");
  EXPECT_EQ(mDir.read("out/r/x"), "f");
  EXPECT_EQ(mDir.read("out/r/z.txt"), "z");
  EXPECT_NE(said.find("cannot write out/r/x/y: out/r/x is a file"), std::string::npos) << said;
  EXPECT_NE(said.find("cannot write out/r/w.txt: a folder of that name is in the way"), std::string::npos)
      << said;
  // Written are x and z.txt; x/y and w.txt are not, which makes 2 of 4. z.txt comes after both
  // failures and so shows that neither ended the run.
  EXPECT_NE(said.find("2 of 4 files unpacked"), std::string::npos) << said;

  // The same for the entries of a game pack.
  mDir.write("a.bin", "first");
  mDir.write("b.bin", "second");
  ASSERT_EQ(tool("adf base/two.adf vert=a.bin tris=b.bin"), 0);
  // Entries are unpacked under their index and tag, so a folder of this name blocks the first one
  // and leaves 001_tris.bin to be written.
  std::filesystem::create_directories(mDir.path() / "entries/000_vert.bin");
  EXPECT_EQ(tool("unpack base/two.adf entries"), 1);
  EXPECT_EQ(mDir.read("entries/001_tris.bin"), "second");
  EXPECT_NE(mDir.read("tool.out").find("1 of 2 entries unpacked"), std::string::npos)
      << mDir.read("tool.out");
}

// adf warns of exactly the entries the client's reader refuses (which end the reading of the pack), and
// unpack says why it stops there, without the reader's message box.
TEST_F(DataToolTest, AdfWarnsOfTheEntriesTheReaderRefuses) {
  std::string noise(2100000, '\0');
  uint32_t seed = 99;
  // The fixed seed gives the same bytes on every run. The product wraps at 32 bits by design, and
  // the top byte is taken because the low bits of such a generator repeat after short periods.
  for (char& c : noise) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
  struct Case {
    const char* kind;
    std::string data;
    const char* reason;  // nullptr: the reader loads it
  };
  // The pairs straddle a limit by one byte: 2097151 stored bytes load and 2097152 (2 to the 21st)
  // do not; 8388507 unpacked bytes load and 8388508 (100 below 2 to the 23rd) do not. The run of z
  // packs small, so its unpacked size alone decides. For the noise just the first digit is
  // compared, as its packed size depends on zlib.
  const Case cases[] = {
      {"--stored", std::string(2097151, 's'), nullptr},
      {"--stored", std::string(2097152, 's'), "a block of 2097152 bytes"},
      {"--zlib", std::string(8388507, 'z'), nullptr},
      {"--zlib", std::string(8388508, 'z'), "8388508 bytes unpacked"},
      {"--zlib", noise, "a block of 2"},  // random bytes do not shrink: the zlib block passes 2 MB
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.kind) + " " + std::to_string(c.data.size());
    mDir.write("big.bin", c.data);
    mDir.write("after.bin", "after");
    // The second entry is harmless and is there to show what a refused first entry does to the
    // ones after it. adf ends with 0 even when it warns.
    ASSERT_EQ(tool(std::string("adf base/big.adf ") + c.kind + " lmpd=big.bin vert=after.bin"), 0) << what;
    const std::string warning = mDir.read("tool.out");

    // The test controls are in place while the reader runs, since its refusal of an entry brings
    // up a message box.
    windowTestControls().install();
    cPackFile pack;
    ASSERT_TRUE(pack.open(L"big.adf")) << what;
    cPackEntry loaded;
    uint32_t size = 0;
    const bool loads = pack.loadNextEntry(loaded, size);
    windowTestControls().uninstall();
    EXPECT_EQ(loads, c.reason == nullptr) << what;

    const int unpacked = tool("unpack base/big.adf entries");
    const std::string said = mDir.read("tool.out");
    // This text is the reader's own error report; unpack has to explain the refusal in its own
    // words instead.
    EXPECT_EQ(said.find("ERROR cPackFile"), std::string::npos) << what;
    if (c.reason == nullptr) {
      // An accepted pack leaves the output of adf empty, so a warning given too eagerly fails
      // here.
      EXPECT_EQ(warning, "") << what;
      EXPECT_EQ(unpacked, 0) << what << ": " << said;
      EXPECT_NE(said.find("2 entries unpacked"), std::string::npos) << what << ": " << said;
    } else {
      EXPECT_NE(warning.find("warning: base/big.adf: entry 0 (lmpd): " + std::string(c.reason)),
                std::string::npos)
          << what << ": " << warning;
      EXPECT_EQ(unpacked, 1) << what;
      EXPECT_NE(said.find("000_lmpd.bin: " + std::string(c.reason)), std::string::npos)
          << what << ": " << said;
      // The small vert entry could be read by itself, but it lies behind the refused one, so it is
      // not unpacked either and the count is 0, not 1.
      EXPECT_NE(said.find("0 of 2 entries unpacked"), std::string::npos) << what << ": " << said;
    }
  }
}

TEST_F(DataToolTest, BuildAGamePackAndUnpackItsEntries) {
  mDir.write("a.bin", std::string(2000, 'a'));
  mDir.write("b.bin", "bee");
  for (const char* kind : {"--zlib", "--arith", "--stored"}) {
    // The :7 after the tag sets the entry's object id, which is checked below through the client's
    // reader. Each kind of packing writes the same two inputs, one long and repetitive and one of
    // three bytes.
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
  // The same command serves both directions: scrambling the scrambled file must give back the
  // plain text byte for byte.
  ASSERT_EQ(tool("scramble scrambled.dat again.txt"), 0);
  EXPECT_EQ(mDir.read("again.txt"), mDir.read("plain.txt"));

  // An unknown command ends with 2, apart from the 1 that unpack gives when some members could not
  // be written.
  EXPECT_EQ(tool("frobnicate"), 2);
  ASSERT_EQ(tool("build set"), 0) << mDir.read("tool.out");
  EXPECT_TRUE(mDir.exists("set/base/objects.dat"));
  EXPECT_TRUE(mDir.exists("set/base/data/animation.dat"));
}

}  // namespace
