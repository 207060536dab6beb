// The sound map of "base\audio\sounds.xml" and the weighted choice of a sound's file.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "sound_fixture.h"

namespace {

// Checks how the sound XML becomes the manager's map from names to weighted file lists, and how a
// name is then resolved to one file. Each test passes its XML to load, which writes the file
// before starting the manager, since the map is built from what is on disk at that moment. The
// results are read back through entries, the captured log, or repeated resolutions counted by
// draws. The base fixture seeds the generator with 1, so the counted frequencies are repeatable.
class SoundMapTest : public cSoundTest {
 protected:
  void load(const std::string& xml) {
    mFolder.write("base/audio/sounds.xml", xml);
    start();
  }
  static std::vector<std::pair<float, std::wstring>> entries(const wchar_t* name) {
    std::vector<std::pair<float, std::wstring>> found;
    for (const cSoundMapEntry& entry : kSoundManager.mSoundMap.at(name))
      found.emplace_back(entry.mChance, entry.mFile);
    return found;
  }
  // How often each file comes out of draws of a sound.
  static std::map<std::wstring, int> draws(const wchar_t* name, int count) {
    std::map<std::wstring, int> counts;
    for (int i = 0; i < count; ++i) ++counts[kSoundManager.resolveSoundName(name)];
    return counts;
  }
};

TEST_F(SoundMapTest, SoundsTheirFilesAndTheReportedMistakes) {
  load(R"(<?xml version="1.0"?>
<Sounds>
  <sound name="hit"><file chance="1">combat\hit1.raw</file><file chance="3">combat\hit2.wav</file></sound>
  <sound name="comma"><file chance="1,5">c.raw</file><file chance="2">d.raw</file></sound>
  <sound name="nochance"><file>e.raw</file><file chance="1">f.raw</file></sound>
  <sound name="hit"><file chance="1">other.raw</file></sound>
  <SOUND name="upper"><File chance="0.5">g.raw</File></SOUND>
  <other name="ignored"><file chance="1">x.raw</file></other>
  <sound><file chance="1">h.raw</file></sound>
  <sound name="after"><file chance="1">i.raw</file></sound>
</Sounds>)");
  using Entries = std::vector<std::pair<float, std::wstring>>;
  // A name seen again keeps its first list.
  EXPECT_EQ(entries(L"hit"), Entries({{1.0f, L"combat\\hit1.raw"}, {3.0f, L"combat\\hit2.wav"}}));
  // The comma makes "1,5" unreadable as a number, yet the file stays in the list with chance 0 and
  // reading goes on.
  EXPECT_EQ(entries(L"comma"), Entries({{0.0f, L"c.raw"}, {2.0f, L"d.raw"}}));
  EXPECT_TRUE(
      mLog.contains(kLogWarning,
                    "An error occured while parsing a sound map file ( on node comma ): bad lexical cast: "
                    "source type value could not be interpreted as target"));
  // Unlike an unreadable chance, a missing one drops the file from the list.
  EXPECT_EQ(entries(L"nochance"), Entries({{1.0f, L"f.raw"}}));
  EXPECT_TRUE(mLog.contains(kLogWarning, "Missing chance value on 'nochance' entry."));
  // Element names match in any case: SOUND and File are accepted here.
  EXPECT_EQ(entries(L"upper"), Entries({{0.5f, L"g.raw"}}));
  EXPECT_EQ(kSoundManager.mSoundMap.count(L"ignored"), 0u);
  // A sound without a name ends the reading; what came before stays.
  EXPECT_TRUE(mLog.contains(
      kLogError,
      "Error while parsing 'base\\audio\\sounds.xml' : Missing inline variables in ParticleSystem node."));
  EXPECT_EQ(kSoundManager.mSoundMap.count(L"after"), 0u);
  // The four are hit, comma, nochance and upper.
  EXPECT_EQ(kSoundManager.mSoundMap.size(), 4u);
}

TEST_F(SoundMapTest, AMalformedFileIsReportedWithItsPosition) {
  load(
      "<?xml version=\"1.0\"?>\n<sounds><sound name=\"a\"><file "
      "chance=\"1\">a.raw</file></sound>\n<sound>\n</sounds>");
  EXPECT_TRUE(mLog.contains(kLogError, "Error while parsing 'base\\audio\\sounds.xml' : Error ("));
  // Sound "a" is complete before the mistake, but a file that fails to parse adds nothing.
  EXPECT_TRUE(kSoundManager.mSoundMap.empty());
}

TEST_F(SoundMapTest, FilesAreDrawnByTheirChances) {
  load(R"(<sounds>
  <sound name="one-in-four"><file chance="1">a.raw</file><file chance="3">b.raw</file></sound>
  <sound name="halves"><file chance="1">a.raw</file><file chance="1">b.raw</file><file chance="2">c.raw</file></sound>
  <sound name="zero"><file chance="0">first.raw</file><file chance="0">second.raw</file></sound>
  <sound name="empty"><file>a.raw</file></sound>
  <sound name="last"><file chance="1">a.raw</file><file chance="0">b.raw</file></sound>
</sounds>)");
  std::map<std::wstring, int> counts = draws(L"one-in-four", 10000);
  // 3 of a sum of 4 gives 0.75; over 10000 draws the standard deviation is about 0.0043, so the
  // tolerance is over three of them.
  EXPECT_NEAR(counts[L"b.raw"] / 10000.0, 0.75, 0.015);
  counts = draws(L"halves", 10000);
  EXPECT_NEAR(counts[L"a.raw"] / 10000.0, 0.25, 0.015);
  EXPECT_NEAR(counts[L"c.raw"] / 10000.0, 0.5, 0.015);
  // With a sum of 0 the walk stops at the first entry each time.
  EXPECT_EQ(draws(L"zero", 100), (std::map<std::wstring, int>{{L"first.raw", 100}}));
  // A sound the map does not know, or whose list is empty, is a file name itself.
  EXPECT_EQ(kSoundManager.resolveSoundName(L"ui\\click.raw"), L"ui\\click.raw");
  EXPECT_EQ(kSoundManager.resolveSoundName(L"empty"), L"empty");
  // A draw of exactly the sum walks past every entry and ends on the last one.
  uint32_t seed = 0;
  // Looks for a seed whose first number is the generator's maximum.
  for (;; ++seed) {
    crtSrand(seed);
    if (crtRand() == kCrtRandMax) break;
  }
  // The search used up that number, so the same seed is set again for the resolution to draw it.
  crtSrand(seed);
  EXPECT_EQ(kSoundManager.resolveSoundName(L"last"), L"b.raw");
}

}  // namespace
