// The texture manager on the recording device with a clock the test sets: resolving names to loose files and
// pack ranges, the loader thread, one upload per frame, eviction and reloading, the request limit, upload
// failures, the handles' reference counts and the stop.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "platform/d3d9/test_control.h"
#include "resource_fixture.h"

namespace {

using namespace graphics_test;

// The tests put small DDS files and packs into a scratch directory, look names up through
// kTextureManager, and follow the handles through reading, upload and eviction. A queued request
// needs the loader to read the data and a later update() to upload it, while kTextureLoadNow does
// both before request() returns, so tests without start() can still load. Handles share
// reference-counted entries, and the manager's records also keep named entries alive. Plain
// one-colour images let a single texel tell which source was read. Time moves only when a test
// writes kTimer.mNow, which makes the keep-alive limits exact to the millisecond.
constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

class TextureManagerTest : public GraphicsTest {
 protected:
  // textures_4.dat with textures\wall.dds (red) and textures\floor.dds (blue); lightmaps_4.dat with
  // lightmaps\zone01\lm.dds (green).
  void writeStandardPacks() {
    cArchiveDirectory textures{"textures", {}, {}};
    textures.addFile("wall.dds", ddsOf(255, 0, 0));
    textures.addFile("floor.dds", ddsOf(0, 0, 255));
    writePack("textures_4.dat", textures);
    cArchiveDirectory lightmaps{"lightmaps", {}, {}};
    lightmaps.addFile("zone01\\lm.dds", ddsOf(0, 255, 0));
    writePack("lightmaps_4.dat", lightmaps);
  }
};

TEST_F(TextureManagerTest, ALooseFileWinsOverItsPackCopyAndBothPacksAreIndexed) {
  writeStandardPacks();
  // The loose copy is green where the pack's copy is red, so the texel read at the end tells which
  // of the two was loaded.
  writeLoose("textures\\wall.dds", ddsOf(0, 255, 0));
  // The packs have to be on disk by now, because start() opens and indexes them.
  kTextureManager.start();

  const cTextureRef wall = kTextureManager.getTexture(L"textures\\wall.dds", 1, D3DFMT_UNKNOWN);
  ASSERT_TRUE(wall.hasSource());
  EXPECT_EQ(wall.entry()->mSourceKind, cTextureEntry::kSourceFile);
  EXPECT_EQ(wall.entry()->mFullPath, L"base\\textures\\wall.dds");
  // The pack range is kept even though the loose file is read.
  EXPECT_GE(wall.entry()->mPackHandle, 0);
  EXPECT_EQ(wall.entry()->mDataSize, ddsOf(255, 0, 0).size());

  const cTextureRef floor = kTextureManager.getTexture(L"textures\\floor.dds", 1, D3DFMT_UNKNOWN);
  const cTextureRef lightmap = kTextureManager.getTexture(L"lightmaps\\zone01\\lm.dds", 1, D3DFMT_UNKNOWN);
  EXPECT_EQ(floor.entry()->mSourceKind, cTextureEntry::kSourcePack);
  EXPECT_EQ(lightmap.entry()->mSourceKind, cTextureEntry::kSourcePack);

  // Mode -1 loads on the calling thread: resident when request returns.
  kTimer.mNow = 4321;
  for (const cTextureRef* texture : {&wall, &floor, &lightmap}) {
    // request() returns the timer's current time for a handle with a source, so the odd value 4321
    // proves it came from the clock. A null handle gives 0 instead.
    EXPECT_EQ(texture->request(kTextureLoadNow, 60000), 4321u);
    ASSERT_TRUE(texture->isResident());
    EXPECT_EQ(texture->entry()->mKeepAlive, 60000);
    EXPECT_EQ(texture->entry()->mImageWidth, 8u);
  }
  EXPECT_EQ(texel(wall.getTexture(), 3, 3), kGreen);
  EXPECT_EQ(texel(floor.getTexture(), 3, 3), kBlue);
  EXPECT_EQ(texel(lightmap.getTexture(), 3, 3), kGreen);
  // The uploads free the file data.
  EXPECT_TRUE(wall.entry()->mData.empty());
}

TEST_F(TextureManagerTest, TheLightMapPackIsReadSecondAndWinsOnEqualKeys) {
  cArchiveDirectory textures{"textures", {}, {}};
  textures.addFile("shared.dds", ddsOf(255, 0, 0));
  writePack("textures_4.dat", textures);
  // The root directory of the light map pack is called textures here, so both packs hold a member
  // with the same full path. The blue one replaces the red one in the index because its pack is
  // read later.
  cArchiveDirectory lightmaps{"textures", {}, {}};
  lightmaps.addFile("shared.dds", ddsOf(0, 0, 255));
  writePack("lightmaps_4.dat", lightmaps);
  kTextureManager.start();
  const cTextureRef shared = kTextureManager.getTexture(L"textures\\shared.dds", 0, D3DFMT_UNKNOWN);
  shared.request(kTextureLoadNow, kKeepAliveUnchanged);
  ASSERT_TRUE(shared.isResident());
  EXPECT_EQ(texel(shared.getTexture(), 0, 0), kBlue);
}

TEST_F(TextureManagerTest, ThePacksFollowTheDetailPreferencesAndAMissingPackIsLogged) {
  struct Case {
    int32_t detail;
    const char* texturePack;
    const char* lightmapPack;
  };
  // Detail 0 selects the _4 packs, 1 the _2 packs and 2 the _1 packs. The value -3 lies outside
  // that range and must still end at a valid name, the _1 packs.
  for (const Case& c : {Case{0, "textures_4", "lightmaps_4"}, Case{1, "textures_2", "lightmaps_2"},
                        Case{2, "textures_1", "lightmaps_1"}, Case{-3, "textures_1", "lightmaps_1"}}) {
    gamePrefs().mTextureDetail = c.detail;
    gamePrefs().mLightmapDetail = c.detail;
    cLogCapture log;
    // No pack has been written, so both opens fail. The error text then reveals which file names
    // the preferences led to, and start() still completes.
    kTextureManager.start();
    EXPECT_TRUE(log.contains(kLogError,
                             std::string("Can't open texture pack file 'base\\") + c.texturePack + ".dat'"))
        << c.detail;
    EXPECT_TRUE(log.contains(kLogError,
                             std::string("Can't open texture pack file 'base\\") + c.lightmapPack + ".dat'"))
        << c.detail;
    // One line for each of the two packs and nothing else. The capture is created anew in each
    // pass, so lines of an earlier case cannot add to the count.
    EXPECT_EQ(log.size(), 2u);
    // Stopped before the next pass so that the following start() opens packs by the new
    // preferences.
    kTextureManager.stop();
  }
}

TEST_F(TextureManagerTest, LookupIsByExactNameVariantAndFormat) {
  writeStandardPacks();
  kTextureManager.start();
  const cTextureRef a = kTextureManager.getTexture(L"textures\\wall.dds", 1, D3DFMT_UNKNOWN);
  const cTextureRef same = kTextureManager.getTexture(L"textures\\wall.dds", 1, D3DFMT_UNKNOWN);
  const cTextureRef otherVariant = kTextureManager.getTexture(L"textures\\wall.dds", 0, D3DFMT_UNKNOWN);
  const cTextureRef otherFormat = kTextureManager.getTexture(L"textures\\wall.dds", 1, D3DFMT_A8R8G8B8);
  const cTextureRef otherCase = kTextureManager.getTexture(L"Textures\\WALL.dds", 1, D3DFMT_UNKNOWN);
  // Equal name, variant and format lead to the same entry, so two handles share one device
  // texture.
  EXPECT_EQ(a.entry(), same.entry());
  for (const cTextureRef* different : {&otherVariant, &otherFormat, &otherCase}) {
    ASSERT_TRUE(different->hasSource());
    EXPECT_NE(different->entry(), a.entry());
  }
  // Letter case makes another record, over the same pack member.
  EXPECT_EQ(otherCase.entry()->mLowerFullPath, a.entry()->mLowerFullPath);
  // The pack index is searched by the lower-case path, while the records are compared by the name
  // as it was given. That is why the two spellings get separate entries but the same offset.
  EXPECT_EQ(otherCase.entry()->mPackOffset, a.entry()->mPackOffset);
  EXPECT_EQ(otherCase.getName(), L"Textures\\WALL.dds");
  // Five lookups made four records, since the second one found the record of the first.
  EXPECT_EQ(kTextureManager.getTextureCount(), 4u);
  EXPECT_EQ(kTextureManager.getSharedTextureCount(), 4u);

  // The format given at lookup is part of the key because it decides the format the device texture
  // is created in.
  otherFormat.request(kTextureLoadNow, kKeepAliveUnchanged);
  ASSERT_TRUE(otherFormat.isResident());
  D3DSURFACE_DESC desc{};
  otherFormat.getTexture()->GetLevelDesc(0, &desc);
  EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
  // Residency belongs to the entry: the other three records cover the same pack member and stay
  // without a device texture.
  EXPECT_EQ(kTextureManager.getResidentTextureCount(), 1u);
}

TEST_F(TextureManagerTest, UnresolvedNamesGiveNullHandlesAndANewRecordEachTime) {
  kTextureManager.start();
  // An empty name is turned away before a record is made, unlike a name that merely cannot be
  // found.
  EXPECT_FALSE(kTextureManager.getTexture(L"", 0, D3DFMT_UNKNOWN));
  EXPECT_EQ(kTextureManager.getTextureCount(), 0u);
  // The failed lookup is not remembered for reuse: the same missing name adds one more record each
  // time, so the count runs 1, 2, 3.
  for (uint32_t i = 1; i <= 3; ++i) {
    const cTextureRef missing = kTextureManager.getTexture(L"textures\\missing.dds", 0, D3DFMT_UNKNOWN);
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.request(kTextureLoadNow, 8000), 0u);
    EXPECT_EQ(kTextureManager.getTextureCount(), i);
  }
  // A handle re-resolved to a missing name keeps its entry, which loses its source.
  writeLoose("textures\\here.dds", ddsOf(1, 2, 3));
  cTextureRef handle = kTextureManager.getTexture(L"textures\\here.dds", 0, D3DFMT_UNKNOWN);
  // Kept as a raw pointer to compare identity after the handle has been pointed at another name.
  cTextureEntry* entry = handle.entry();
  handle.createFromFile(L"textures\\gone.dds", 0, D3DFMT_UNKNOWN);
  EXPECT_EQ(handle.entry(), entry);
  EXPECT_FALSE(handle.hasSource());
}

TEST_F(TextureManagerTest, TheRequestListHoldsFiftyAndIsEmptiedByEveryUpdate) {
  writeLoose("textures\\wall.dds", ddsOf(255, 0, 0));  // no start, so no loader reads it
  const cTextureRef wall = kTextureManager.getTexture(L"textures\\wall.dds", 0, D3DFMT_UNKNOWN);
  ASSERT_TRUE(wall.hasSource());
  // The same texture is queued again and again, which shows that the list does not merge
  // duplicates. The 51st request finds fifty waiting and is dropped.
  for (int i = 0; i < 51; ++i) wall.request(kTextureQueue, kKeepAliveUnchanged);
  EXPECT_EQ(kTextureManager.getRequestCount(), 50u);
  // While the frame rate is 5 or less, or the device is lost, nothing happens at all.
  kTimer.mFps = 5;
  kTextureManager.update();
  EXPECT_EQ(kTextureManager.getRequestCount(), 50u);
  kTimer.mFps = 60;
  kGraphicsHardware.mDeviceLost = 1;
  kTextureManager.update();
  EXPECT_EQ(kTextureManager.getRequestCount(), 50u);
  kGraphicsHardware.mDeviceLost = 0;
  // With a good frame rate and the device present, the list is cleared even though nothing could
  // be uploaded. Whoever still wants the texture must request it again.
  kTextureManager.update();
  EXPECT_EQ(kTextureManager.getRequestCount(), 0u);
  EXPECT_FALSE(wall.isResident());  // no loader ran, so there was no data to upload

  // A wrapped texture has no name and is never queued.
  cTextureRef wrapped;
  // First the entry of an empty handle, then the entry of a handle that wraps a texture. Neither
  // may add to the list.
  kTextureManager.queueRequest(wrapped.entry());
  wrapped.createFromTexture(nullptr, 0, 0, D3DFMT_UNKNOWN);
  kTextureManager.queueRequest(wrapped.entry());
  EXPECT_EQ(kTextureManager.getRequestCount(), 0u);
}

TEST_F(TextureManagerTest, TheLoaderReadsAndEachFrameUploadsAtMostOne) {
  writeStandardPacks();
  kTextureManager.start();
  ASSERT_TRUE(kTextureManager.isLoaderRunning());
  std::vector<cTextureRef> textures = {
      kTextureManager.getTexture(L"textures\\wall.dds", 0, D3DFMT_UNKNOWN),
      kTextureManager.getTexture(L"textures\\floor.dds", 0, D3DFMT_UNKNOWN),
      kTextureManager.getTexture(L"lightmaps\\zone01\\lm.dds", 0, D3DFMT_UNKNOWN),
  };
  // update() is not called until all the data has arrived, so the loader's part is seen apart from
  // the upload.
  for (const cTextureRef& texture : textures) texture.request(kTextureQueue, kKeepAliveUnchanged);
  // The data of all three is read; each waits for its upload (the event stays set).
  ASSERT_TRUE(eventually([&] {
    for (const cTextureRef& texture : textures)
      if (!texture.entry()->mDataReady.isSet()) return false;
    return true;
  }));
  // While data from the first read still waits for its upload, a second read is refused.
  EXPECT_FALSE(textures[0].entry()->readData());
  // The image size is known once the data has been read, before a device texture exists.
  EXPECT_EQ(textures[0].entry()->mImageWidth, 8u);

  for (uint32_t frame = 1; frame <= 3; ++frame) {
    // The requests are repeated in each pass because update() empties the whole list, including
    // the textures it had no turn for. Resident textures add nothing, so the passes queue three,
    // two and one, and each uploads one.
    for (const cTextureRef& texture : textures) texture.request(kTextureQueue, kKeepAliveUnchanged);
    kTextureManager.update();
    EXPECT_EQ(kTextureManager.getResidentTextureCount(), frame);
    EXPECT_EQ(kTextureManager.getRequestCount(), 0u);
  }
  // The upload clears the ready event, which leaves the entry open for another read after an
  // eviction.
  for (const cTextureRef& texture : textures) EXPECT_FALSE(texture.entry()->mDataReady.isSet());
}

TEST_F(TextureManagerTest, AnIdleTextureLosesItsDeviceCopyAfterItsKeepAliveAndReloadsWhenBound) {
  writeStandardPacks();
  kTextureManager.start();
  const cTextureRef wall = kTextureManager.getTexture(L"textures\\wall.dds", 0, D3DFMT_UNKNOWN);
  const cTextureRef forever = kTextureManager.getTexture(L"textures\\floor.dds", 0, D3DFMT_UNKNOWN);
  wall.request(kTextureLoadNow, 8000);
  // kKeepAliveForever exempts the second texture from the sweep, so it serves as the control when
  // the clock is moved far ahead.
  forever.request(kTextureLoadNow, kKeepAliveForever);
  ASSERT_TRUE(wall.isResident() && forever.isResident());
  // A request with -2 leaves the keep-alive as it is.
  wall.request(kTextureQueue, kKeepAliveUnchanged);
  EXPECT_EQ(wall.entry()->mKeepAlive, 8000);

  // The limit is inclusive. Both requests were made at 1000, so at 9000 the texture has been idle
  // for exactly 8000 and stays, and at 9001 it has been idle for 8001 and goes.
  kTimer.mNow = 1000 + 8000;
  kTextureManager.update();
  EXPECT_TRUE(wall.isResident());
  kTimer.mNow = 1000 + 8001;
  kTextureManager.update();
  EXPECT_FALSE(wall.isResident());
  EXPECT_EQ(wall.entry()->mTexture, nullptr);
  // Eviction takes only the device copy. The record, the entry and the knowledge of where the data
  // lies remain, and the reload below depends on them.
  EXPECT_TRUE(wall.hasSource());
  EXPECT_EQ(kTextureManager.getTextureCount(), 2u);

  kTimer.mNow = 1000000;
  kTextureManager.update();
  EXPECT_TRUE(forever.isResident());

  // The next binding queues it; the loader reads it again and a frame uploads it.
  ASSERT_TRUE(loadThroughLoader(wall));
  EXPECT_EQ(texel(wall.getTexture(), 0, 0), kRed);
}

TEST_F(TextureManagerTest, AnEvictedTextureStaysUsableWhileTheDeviceHasItBound) {
  writeLoose("textures\\wall.dds", ddsOf(255, 0, 0));
  const cTextureRef wall = kTextureManager.getTexture(L"textures\\wall.dds", 0, D3DFMT_UNKNOWN);
  // Loading at once reads on the calling thread, so this test needs no start() and no loader can
  // interfere.
  wall.request(kTextureLoadNow, 10);
  IDirect3DTexture9* bound = wall.getTexture();
  // SetTexture makes the device take its own reference, which is what the raw pointer relies on
  // after the entry lets go of the texture.
  ASSERT_EQ(mDevice->SetTexture(0, bound), D3D_OK);
  // One more than the keep-alive of 10, the smallest step that evicts.
  kTimer.mNow += 11;
  kTextureManager.update();
  ASSERT_FALSE(wall.isResident());
  // The binding keeps the old copy alive for the frame that still draws with it.
  IDirect3DBaseTexture9* stillBound = nullptr;
  ASSERT_EQ(mDevice->GetTexture(0, &stillBound), D3D_OK);
  EXPECT_EQ(stillBound, bound);
  EXPECT_EQ(texel(bound, 0, 0), kRed);
  // GetTexture added a reference for the caller, which has to be given back here.
  stillBound->Release();
  // Unbinding drops the device's reference. The manager gave up its own at the eviction, so the
  // pointer must not be used after this line.
  mDevice->SetTexture(0, nullptr);
}

TEST_F(TextureManagerTest, TheSweepLooksAtAHundredRecordsAFrame) {
  for (int i = 0; i < 150; ++i)
    writeLoose("textures\\t" + std::to_string(i) + ".dds", ddsOf(9, 9, 9, DdsFormat::A8R8G8B8, 1));
  std::vector<cTextureRef> textures;
  for (int i = 0; i < 150; ++i) {
    textures.push_back(kTextureManager.getTexture((L"textures\\t" + std::to_wstring(i) + L".dds").c_str(), 0,
                                                  D3DFMT_UNKNOWN));
    // The 150 textures are requested at the same clock value, so they all expire together and only
    // the sweep's limit can spread out the evictions.
    textures.back().request(kTextureLoadNow, 100);
  }
  ASSERT_EQ(kTextureManager.getResidentTextureCount(), 150u);
  kTimer.mNow += 101;
  kTextureManager.update();
  // Records 0 to 99 were examined and evicted, which leaves 150 - 100 = 50.
  EXPECT_EQ(kTextureManager.getResidentTextureCount(), 50u);
  // Index 100 is the first record the sweep did not reach, so the sweep runs in the order the
  // records were made.
  EXPECT_TRUE(textures[100].isResident());
  // The second sweep carries on where the first one ended. Had it begun again at record 0, the
  // last fifty would still be resident.
  kTextureManager.update();
  EXPECT_EQ(kTextureManager.getResidentTextureCount(), 0u);
}

TEST_F(TextureManagerTest, AFailedUploadIsLoggedOnceAndRetriedFromAFreshRead) {
  writeLoose("textures\\wall.dds", ddsOf(255, 0, 0));
  kTextureManager.start();
  cDeviceFaults& faults = *d3d9DeviceFaults(mDevice);
  // The first three texture creations on the device are made to fail and the fourth succeeds,
  // which matches the three attempts below and the load after them.
  for (unsigned ordinal = 1; ordinal <= 3; ++ordinal)
    faults.createFailures.push_back({eD3D9Resource::kTexture, ordinal});
  const cTextureRef wall = kTextureManager.getTexture(L"textures\\wall.dds", 0, D3DFMT_UNKNOWN);

  cLogCapture log;
  for (int attempt = 0; attempt < 3; ++attempt) {
    wall.request(kTextureQueue, kKeepAliveUnchanged);
    // The loader runs on its own thread, so the test must wait for the data. An update() before
    // that would have nothing to upload and would use up no fault.
    ASSERT_TRUE(eventually([&] { return wall.entry()->mDataReady.isSet(); })) << attempt;
    wall.request(kTextureQueue, kKeepAliveUnchanged);
    kTextureManager.update();
    EXPECT_FALSE(wall.isResident());
    // The failed upload dropped the data and the ready state, so the loader reads the file again.
    EXPECT_FALSE(wall.entry()->mDataReady.isSet());
  }
  // Three failures give one line, since the entry remembers that its failure has been reported.
  EXPECT_EQ(log.size(), 1u);
  EXPECT_TRUE(log.contains(kLogWarning,
                           "TEXTURE.CACHE(): Cannot load 'base\\textures\\wall.dds' to GPU -2005532292"));
  // The three faults are used up, so the fourth creation goes through and shows that earlier
  // failures do not bar the entry from loading.
  ASSERT_TRUE(loadThroughLoader(wall));
  EXPECT_EQ(texel(wall.getTexture(), 0, 0), kRed);
}

TEST_F(TextureManagerTest, AFileThatIsNoImageStaysUnresidentWithoutALogLine) {
  writeLoose("textures\\bad.dds", std::vector<uint8_t>(200, 0x5A));
  writeLoose("textures\\empty.dds", {});
  cArchiveDirectory textures{"textures", {}, {}};
  const std::vector<uint8_t> whole = ddsOf(1, 1, 1);
  // Sixty bytes end inside the DDS header, which takes 128 bytes with its magic number, so the
  // image is cut off before any pixels.
  textures.addFile("cut.dds", std::vector<uint8_t>(whole.begin(), whole.begin() + 60));
  writePack("textures_4.dat", textures);
  kTextureManager.start();
  cLogCapture log;
  for (const wchar_t* name : {L"textures\\bad.dds", L"textures\\empty.dds", L"textures\\cut.dds"}) {
    const cTextureRef texture = kTextureManager.getTexture(name, 0, D3DFMT_UNKNOWN);
    // The lookup only finds out where the data lies. Damaged contents come to light when the data
    // is read.
    ASSERT_TRUE(texture.hasSource());
    // Called directly, so the result of the read is known without waiting for the loader.
    EXPECT_FALSE(texture.entry()->readData());
    texture.request(kTextureQueue, kKeepAliveUnchanged);
    // A failed read leaves no data ready, so update() attempts no upload and therefore logs
    // nothing.
    kTextureManager.update();
    EXPECT_FALSE(texture.isResident());
  }
  EXPECT_EQ(log.size(), 0u);
  // Loading at once tries the upload with what was read, and logs its failure once.
  const cTextureRef bad = kTextureManager.getTexture(L"textures\\bad.dds", 0, D3DFMT_UNKNOWN);
  bad.request(kTextureLoadNow, kKeepAliveUnchanged);
  // The second try fails like the first but adds no line to the log.
  bad.request(kTextureLoadNow, kKeepAliveUnchanged);
  EXPECT_EQ(log.size(), 1u);
  EXPECT_TRUE(
      log.contains(kLogWarning, "TEXTURE.CACHE(): Cannot load 'base\\textures\\bad.dds' to GPU -2005529767"));
}

TEST_F(TextureManagerTest, ARecordClaimingMoreThanItsPackHoldsIsSkippedWithOneWarning) {
  cArchiveDirectory textures{"textures", {}, {}};
  textures.addFile("wall.dds", ddsOf(255, 0, 0));
  textures.addFile("huge.dds", ddsOf(0, 0, 255));
  textures.addFile("loose.dds", ddsOf(0, 0, 255));
  // The pack is built in memory so that its bytes can be patched. The patched offset skips 6
  // bytes, then 68, then 136 for each earlier file record, and lands 132 bytes into the record:
  // 342 for record 1 and 478 for record 2.
  ByteVector pack = writeArchive(textures);
  // The second and third file records claim 3.75 GB.
  for (int record : {1, 2}) patchU32(pack, 6 + 68 + record * 136 + 132, 0xF0000000);
  mDir.write("base/textures_4.dat", bytesOf(pack));
  writeLoose("textures\\loose.dds", ddsOf(0, 255, 0));
  // The capture must exist before start(), because the warning is written while the packs are
  // indexed.
  cLogCapture log;
  kTextureManager.start();
  EXPECT_TRUE(log.contains(
      kLogWarning, "Uyarı: 'base\\textures_4.dat' arşivinde 2 dosyanın yeri arşivin dışında, atlandı"));

  // The bad record is left out of the index and there is no loose copy, so the name cannot be
  // resolved.
  EXPECT_FALSE(kTextureManager.getTexture(L"textures\\huge.dds", 0, D3DFMT_UNKNOWN));
  const cTextureRef loose = kTextureManager.getTexture(L"textures\\loose.dds", 0, D3DFMT_UNKNOWN);
  // The loose file is found as usual, but with its pack record skipped the entry has no pack range
  // to keep, hence -1.
  EXPECT_EQ(loose.entry()->mPackHandle, -1);
  const cTextureRef wall = kTextureManager.getTexture(L"textures\\wall.dds", 0, D3DFMT_UNKNOWN);
  for (const cTextureRef* texture : {&loose, &wall}) {
    ASSERT_TRUE(loadThroughLoader(*texture));
  }
  EXPECT_EQ(texel(loose.getTexture(), 0, 0), kGreen);
  // One bad record does not spoil the pack: the sound member in front of the two still loads from
  // it.
  EXPECT_EQ(texel(wall.getTexture(), 0, 0), kRed);
}

// Leaves the process 512 MB of address space beyond what it uses, then loads each texture at once: true when
// every request() returned with the texture not resident, and the pack read's failure was logged.
bool requestWithLittleMemory(const std::vector<cTextureRef>& textures) {
  // The first number in statm is the total size of the process's address space, counted in pages.
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0;
  statm >> pages;
  // The limit covers the whole address space and not just new allocations, so the present size is
  // added in. The 512 MB on top leave room for ordinary work but not for a 3 GB buffer.
  const rlim_t room = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + (rlim_t{512} << 20);
  const rlimit limit{room, room};
  // Without the limit the reads might succeed and prove nothing, so a refused limit counts as a
  // failure.
  if (setrlimit(RLIMIT_AS, &limit) != 0) return false;
  cLogCapture log;
  kTimer.mNow = 7777;
  for (const cTextureRef& texture : textures)
    if (texture.request(kTextureLoadNow, kKeepAliveUnchanged) != 7777 || texture.isResident()) return false;
  return log.contains(kLogWarning, "TEXTURE.CACHE(): No memory to read 'base\\textures\\big.dds'");
}

// A child process with little address space reads a 3 GB texture from a sparse pack and another from a
// sparse loose file: the reads fail and request() returns. (Not under the sanitizers, whose allocators stop
// the process instead of failing.)
TEST_F(TextureManagerTest, AReadThatFindsNoMemoryFailsWithoutThrowing) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "The sanitizers' allocators end the process on a failed allocation instead of failing it";
#endif
  // 0xC0000000 is 3 GB, six times the room the child process is given.
  constexpr uint32_t kBig = 0xC0000000;
  cArchiveDirectory textures{"textures", {}, {}};
  textures.addFile("big.dds", {});
  ByteVector pack = writeArchive(textures);
  // The first file record's size field lies at 6 + 68 + 132 = 206.
  patchU32(pack, 6 + 68 + 132, kBig);
  mDir.write("base/textures_4.dat", bytesOf(pack));
  // Truncating upwards adds a hole that takes up no disk space. The extra 4096 bytes cover the
  // headers, so the claimed range stays inside the pack and the record is not skipped as out of
  // bounds.
  ASSERT_EQ(truncate("base/textures_4.dat", off_t{kBig} + 4096), 0);
  writeLoose("textures\\loose.dds", {});
  ASSERT_EQ(truncate("base/textures/loose.dds", off_t{kBig}), 0);
  // openPacks() indexes the packs without starting the loader, so no second thread of the manager
  // is running when EXPECT_EXIT creates the child.
  kTextureManager.openPacks();
  const std::vector<cTextureRef> big = {
      kTextureManager.getTexture(L"textures\\big.dds", 0, D3DFMT_UNKNOWN),
      kTextureManager.getTexture(L"textures\\loose.dds", 0, D3DFMT_UNKNOWN)};
  ASSERT_TRUE(big[0] && big[1]);
  ASSERT_EQ(big[0].entry()->mSourceKind, cTextureEntry::kSourcePack);
  ASSERT_EQ(big[1].entry()->mSourceKind, cTextureEntry::kSourceFile);
  // The limit would stay with the process and starve later tests, so it is set only in the child.
  // _Exit ends the child without running destructors or exit handlers, and its code carries the
  // result back.
  EXPECT_EXIT(std::_Exit(requestWithLittleMemory(big) ? 0 : 1), testing::ExitedWithCode(0), "");
}

TEST_F(TextureManagerTest, HandlesCountReferencesAndTheLastOneFreesTheEntryAndItsTexture) {
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(mDevice->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
  texture->AddRef();  // the test's own reference
  cTextureRef wrapped;
  // The handle takes over the reference from CreateTexture and adds none. The count is 2 with the
  // test's own, 1 after the last handle is released, and 0 after the Release() at the end.
  wrapped.createFromTexture(texture, 4, 4, D3DFMT_A8R8G8B8);
  cTextureEntry* entry = wrapped.entry();
  EXPECT_FALSE(wrapped.hasSource());
  EXPECT_TRUE(wrapped.isResident());
  EXPECT_EQ(entry->mKeepAlive, kKeepAliveForever);
  EXPECT_EQ(entry->mVariant, 1);
  EXPECT_TRUE(wrapped.getName().empty());
  // A wrapped texture gets an entry but no record in the manager, so its handles alone keep it
  // alive.
  EXPECT_EQ(kTextureManager.getTextureCount(), 0u);

  cTextureRef copy = wrapped;
  cTextureRef assigned;
  assigned = copy;
  // The three are wrapped, copy and assigned. Copying and assigning each add one reference to the
  // same entry.
  EXPECT_EQ(entry->mRefCount.load(), 3);
  copy.release();
  // Assigning an empty handle gives up the old reference just as release() does on the line
  // before.
  assigned = cTextureRef();
  EXPECT_EQ(entry->mRefCount.load(), 1);
  wrapped.request(kTextureQueue, 5000);  // resident: nothing is queued
  EXPECT_EQ(kTextureManager.getRequestCount(), 0u);
  wrapped.release();
  EXPECT_FALSE(wrapped);
  EXPECT_EQ(texture->Release(), 0u);
}

TEST_F(TextureManagerTest, UnloadAndStopDropTheDeviceCopiesButKeepTheEntries) {
  writeStandardPacks();
  kTextureManager.start();
  const cTextureRef wall = kTextureManager.getTexture(L"textures\\wall.dds", 0, D3DFMT_UNKNOWN);
  const cTextureRef floor = kTextureManager.getTexture(L"textures\\floor.dds", 0, D3DFMT_UNKNOWN);
  wall.request(kTextureLoadNow, kKeepAliveForever);
  floor.request(kTextureLoadNow, kKeepAliveForever);
  kTextureManager.unloadTexture(wall);
  EXPECT_FALSE(wall.isResident());
  EXPECT_TRUE(floor.isResident());
  // The texture is resident, so these twenty requests queue nothing. The request for the unloaded
  // one leaves work pending when stop() is called.
  for (int i = 0; i < 20; ++i) floor.request(kTextureQueue, kKeepAliveUnchanged);
  wall.request(kTextureQueue, kKeepAliveUnchanged);

  kTextureManager.stop();
  EXPECT_FALSE(kTextureManager.isLoaderRunning());
  // stop() drops the device copy even though its keep-alive is kKeepAliveForever.
  EXPECT_FALSE(floor.isResident());
  EXPECT_TRUE(floor.hasSource());
  // The pack index is keyed by the full path, and stop() empties it.
  EXPECT_EQ(kTextureManager.findPacked(L"base\\textures\\floor.dds"), nullptr);
  // Its pack is closed: the entry cannot read through the old handle any more.
  EXPECT_FALSE(floor.entry()->readData());

  // A new start opens the packs again, and a texture resolved now reads through them.
  kTextureManager.start();
  // Variant 2 has not been used before, so this lookup makes a new record that takes its range
  // from the newly opened pack. The older entries still carry the handle that stop() closed.
  const cTextureRef again = kTextureManager.getTexture(L"textures\\wall.dds", 2, D3DFMT_UNKNOWN);
  again.request(kTextureLoadNow, kKeepAliveUnchanged);
  EXPECT_TRUE(again.isResident());
}

}  // namespace
