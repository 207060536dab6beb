// Music and ambience streams on the recording sound backend (whose play cursor the tests move) over real
// Ogg Vorbis files: the half-buffer refill states and timing, the decoded bytes, the end of a track, the
// playlists and the region choice.
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "scrambler.h"
#include "sound_fixture.h"
#include "tests/support/audio_signal.h"
#include "vorbis_encoder.h"
#include "xml_writer.h"

namespace {

constexpr DWORD kStereoSecond = 176400;  // bytes of a second of 16-bit stereo at 44100 Hz
constexpr DWORD kBufferBytes = 4 * kStereoSecond;
constexpr DWORD kHalf = kBufferBytes / 2;

class StreamTest : public cSoundTest {
 protected:
  // A tone of that many seconds, 16-bit stereo 44100 Hz, as "base\audio\<name>".
  void writeTone(const std::string& name, double seconds, double frequency = 440.0, int channels = 2,
                 int rate = 44100) {
    const auto frames = static_cast<size_t>(seconds * rate);
    const ByteVector ogg =
        encodeVorbis(toneSamples(frequency, 0.5, frames, channels, rate), channels, rate, 0.4f);
    mFolder.write("base/audio/" + name, std::string(ogg.begin(), ogg.end()));
  }
  void writePlaylist(const std::string& file, std::initializer_list<const char*> songs) {
    cXmlElement root{"playlist", {}, {}, {}};
    for (const char* song : songs) root.child("song").text = song;
    const std::string text = ownXmlDocument(root);
    ByteVector bytes(text.begin(), text.end());
    scrambleBytes(bytes);
    mFolder.write("base/data/" + file, std::string(bytes.begin(), bytes.end()));
  }
  // The Lock calls of the stream's buffer since the last look, as (offset, bytes).
  std::vector<std::pair<int64_t, int64_t>> locks() {
    std::vector<std::pair<int64_t, int64_t>> found;
    cDSCallLog& log = *dsoundCallLog(kSoundManager.mDevice);
    for (const cDSCall* call : log.find("Buffer::Lock")) found.emplace_back(call->args[1], call->args[2]);
    log.clear();
    return found;
  }
  static void moveCursor(cAudioStream& stream, DWORD at) { recorded(stream.mBuffer).playCursor = at; }
  static const std::vector<uint8_t>& bytes(cAudioStream& stream) {
    return recorded(stream.mBuffer).data->bytes;
  }
};

using Locks = std::vector<std::pair<int64_t, int64_t>>;

TEST_F(StreamTest, AStreamRefillsTheHalfThePlayCursorHasLeft) {
  writeTone("tone.ogg", 10.0);
  start();
  cAudioStream stream;
  ASSERT_TRUE(stream.load(L"audio\\tone.ogg", false));
  EXPECT_EQ(stream.mBufferSize, kBufferBytes);
  EXPECT_EQ(recorded(stream.mBuffer).data->flags,
            DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_CTRLVOLUME | DSBCAPS_LOCSOFTWARE);
  locks();
  struct {
    DWORD cursor;
    Locks locked;
  } steps[] = {
      {0, {{0, kBufferBytes}}},   // the first fill takes the whole buffer
      {kHalf - 4, {}},            // the cursor is still in the first half
      {kHalf + 4, {{0, kHalf}}},  // it has left the first half
      {kHalf + 4, {}},            // the second half is still playing
      {10, {{kHalf, kHalf}}},     // it has wrapped
      {10, {}},
  };
  for (const auto& step : steps) {
    moveCursor(stream, step.cursor);
    stream.fill();
    EXPECT_EQ(locks(), step.locked) << step.cursor;
  }
}

TEST_F(StreamTest, TheRefillIsDueEvery1500MsAndTheCheckTimeIsKeptWhenNothingWasDue) {
  writeTone("tone.ogg", 10.0);
  start();
  cAudioStream stream;
  ASSERT_TRUE(stream.load(L"audio\\tone.ogg", false));
  stream.play();
  EXPECT_TRUE(stream.isPlaying());
  EXPECT_EQ(recorded(stream.mBuffer).playFlags, DSBPLAY_LOOPING);
  EXPECT_EQ(locks(), Locks({{0, kBufferBytes}}));
  moveCursor(stream, kHalf + 4);
  advance(1499);
  stream.update();
  EXPECT_EQ(locks(), Locks{});
  // Due, but the cursor moved back into the first half: nothing to fill, and the next check is 1500 ms on.
  moveCursor(stream, 100);
  advance(1);
  stream.update();
  EXPECT_EQ(locks(), Locks{});
  moveCursor(stream, kHalf + 4);
  advance(1499);
  stream.update();
  EXPECT_EQ(locks(), Locks{});
  advance(1);
  stream.update();
  EXPECT_EQ(locks(), Locks({{0, kHalf}}));
}

TEST_F(StreamTest, TheBufferHoldsWhatVorbisfileDecodes) {
  writeTone("tone.ogg", 6.0, 523.0);
  start();
  cAudioStream stream;
  ASSERT_TRUE(stream.load(L"audio\\tone.ogg", false));
  stream.fill();
  // The same file decoded by vorbisfile on its own.
  OggVorbis_File reference;
  ASSERT_EQ(ov_fopen((mFolder.path() / "base/audio/tone.ogg").c_str(), &reference), 0);
  std::vector<uint8_t> expected(kBufferBytes);
  size_t done = 0;
  int section = 0;
  while (done < expected.size()) {
    const long got = ov_read(&reference, reinterpret_cast<char*>(expected.data() + done),
                             static_cast<int>(expected.size() - done), 0, 2, 1, &section);
    ASSERT_GT(got, 0);
    done += static_cast<size_t>(got);
  }
  ov_clear(&reference);
  EXPECT_TRUE(bytes(stream) == expected);
}

TEST_F(StreamTest, ATrackEndsAfterItsLastSampleHasPlayed) {
  // Five seconds: the first fill takes four, the refill of the first half the last one and then silence.
  writeTone("tone.ogg", 5.0);
  start();
  cAudioStream stream;
  ASSERT_TRUE(stream.load(L"audio\\tone.ogg", false));
  stream.play();
  locks();
  moveCursor(stream, kHalf + 4);
  advance(1500);
  stream.update();
  ASSERT_EQ(locks(), Locks({{0, kHalf}}));
  const std::vector<uint8_t>& data = bytes(stream);
  // The second that is left, then zeros.
  const DWORD end = kStereoSecond;
  EXPECT_TRUE(std::any_of(data.begin() + end - 400, data.begin() + end, [](uint8_t b) { return b != 0; }));
  EXPECT_TRUE(std::all_of(data.begin() + end, data.begin() + kHalf, [](uint8_t b) { return b == 0; }));
  // The rest of the second half and the last second still play.
  for (DWORD cursor : {kHalf + 80000u, kBufferBytes - 4, 0u, 1000u, end - 4}) {
    moveCursor(stream, cursor);
    advance(16);
    stream.update();
    EXPECT_TRUE(stream.isPlaying()) << cursor;
  }
  EXPECT_EQ(locks(), Locks{});
  moveCursor(stream, end + 4);
  stream.update();
  EXPECT_FALSE(stream.isPlaying());
  EXPECT_FALSE(recorded(stream.mBuffer).playing);
}

TEST_F(StreamTest, ATrackShorterThanTheBufferEndsWithinItsFirstFill) {
  writeTone("short.ogg", 1.0, 440.0, 1, 22050);
  start();
  cAudioStream stream;
  ASSERT_TRUE(stream.load(L"audio\\short.ogg", false));
  EXPECT_EQ(stream.mBufferSize, 4u * 44100);
  stream.play();
  moveCursor(stream, 30000);
  stream.update();
  EXPECT_TRUE(stream.isPlaying());
  moveCursor(stream, 44104);
  stream.update();
  EXPECT_FALSE(stream.isPlaying());
}

TEST_F(StreamTest, FilesThatAreNoVorbisStreamGiveNoStream) {
  mFolder.write("base/audio/junk.ogg", "OggS but not really a stream");
  start();
  cAudioStream junk;
  EXPECT_FALSE(junk.load(L"audio\\junk.ogg", false));
  cAudioStream missing;
  EXPECT_FALSE(missing.load(L"audio\\missing.ogg", false));
}

TEST_F(StreamTest, PlaylistsAreTheSongsInOrderAndAnUnreadableOneIsEmpty) {
  writePlaylist("playlist.dat", {"nothing", "music\\a.ogg", "music\\b.ogg"});
  mFolder.write("base/data/playlistsound.dat",
                "<?xml version=\"1.0\"?><playlist><song>x.ogg</song></playlist>");
  start();
  EXPECT_EQ(kSoundManager.mMusicPlaylist,
            std::vector<std::wstring>({L"nothing", L"music\\a.ogg", L"music\\b.ogg"}));
  // Stored without the scrambling it reads as garbage.
  EXPECT_TRUE(kSoundManager.mAmbiencePlaylist.empty());
  EXPECT_TRUE(mLog.contains(kLogWarning, "geçersiz XML dosyası!"));
}

// The region choice with grids of the test's own, a player that moves over them, and short streams.
class RegionTest : public StreamTest {
 protected:
  void SetUp() override {
    StreamTest::SetUp();
    for (const char* name : {"music/a.ogg", "music/b.ogg", "music/c.ogg", "ambience/w.ogg", "ambience/x.ogg"})
      writeTone(name, 1.0, 440.0, 1, 22050);
    mFolder.write("base/audio/music/broken.ogg", "not a stream");
    writePlaylist("playlist.dat",
                  {"nothing", "music\\a.ogg", "music\\b.ogg", "music\\c.ogg", "music\\broken.ogg"});
    writePlaylist("playlistsound.dat", {"nothing", "ambience\\w.ogg", "ambience\\x.ogg", "nothing"});
    start();
    mMusic.assign(2048 * 2048, 0);
    mAmbience.assign(2048 * 2048, 0);
  }
  // The cell under world (x, z) gets the values (when it is on the grid), and the player stands there.
  void standOn(float x, float z, uint8_t music, uint8_t ambience) {
    const float cellX = x * 0.6666667f + 1024;
    const float cellZ = z * 0.6666667f + 1024;
    if (cellX >= 0 && cellX < 2047 && cellZ >= 0 && cellZ < 2047) {
      const size_t cell =
          static_cast<size_t>(roundToInt(cellZ)) * 2048 + static_cast<size_t>(roundToInt(cellX));
      mMusic[cell] = music;
      mAmbience[cell] = ambience;
    }
    sRegion.musicGrid = mMusic.data();
    sRegion.soundGrid = mAmbience.data();
    sRegion.hasPlayer = true;
    sRegion.x = x;
    sRegion.z = z;
  }
  static void pass() {
    advance(16);
    kSoundManager.update();
  }
  // Streams made so far: each start of an entry makes a new one (its buffer).
  static size_t streamsMade() { return dsoundCallLog(kSoundManager.mDevice)->count("CreateSoundBuffer"); }
  // Ends a stream's play as the end of its track would.
  static void endTrack(cAudioStream* stream) {
    ASSERT_NE(stream, nullptr);
    stream->stop();
  }

  std::vector<uint8_t> mMusic, mAmbience;
};

TEST_F(RegionTest, BeforeTheWorldEntryTwoPlaysAndThereIsNoAmbience) {
  pass();
  ASSERT_NE(kSoundManager.mMusicStream, nullptr);
  EXPECT_TRUE(kSoundManager.mMusicStream->isPlaying());
  EXPECT_EQ(kSoundManager.mCurrentMusic, 2u);
  EXPECT_TRUE(mLog.contains(kLogInfo, "'music\\b.ogg' (22050 KHz mono) bg music"));
  EXPECT_EQ(kSoundManager.mAmbienceStream, nullptr);
  // The same value again starts nothing new.
  const size_t made = streamsMade();
  pass();
  EXPECT_EQ(streamsMade(), made);
}

TEST_F(RegionTest, CellValuesStartKeepStopOrAreIgnored) {
  standOn(10, 10, 1, 1);
  pass();
  ASSERT_NE(kSoundManager.mMusicStream, nullptr);
  ASSERT_NE(kSoundManager.mAmbienceStream, nullptr);
  const size_t made = streamsMade();
  struct {
    float x, z;
    uint8_t musicValue, ambienceValue;
  } kept[] = {
      {12, 10, 255, 255},                                   // keep across a border
      {14, 10, 5, 4},                                       // beyond the playlists: ignored
      {5000, 10, 0, 0},                                     // outside the grid: keep
      {16, 10, 1, 1},                                       // the values that play
      {1e30f, 10, 0, 0},                                    // far off: outside too
      {std::numeric_limits<float>::quiet_NaN(), 10, 0, 0},  // no number at all
  };
  for (const auto& cell : kept) {
    standOn(cell.x, cell.z, cell.musicValue, cell.ambienceValue);
    pass();
    EXPECT_EQ(streamsMade(), made) << cell.x;
    EXPECT_TRUE(kSoundManager.mMusicStream->isPlaying()) << cell.x;
    EXPECT_TRUE(kSoundManager.mAmbienceStream->isPlaying()) << cell.x;
  }
  EXPECT_EQ(kSoundManager.mCurrentMusic, 1u);
  // 0 stops both streams without deleting them.
  standOn(18, 10, 0, 0);
  pass();
  ASSERT_NE(kSoundManager.mMusicStream, nullptr);
  EXPECT_FALSE(kSoundManager.mMusicStream->isPlaying());
  ASSERT_NE(kSoundManager.mAmbienceStream, nullptr);
  EXPECT_FALSE(kSoundManager.mAmbienceStream->isPlaying());
  EXPECT_EQ(kSoundManager.mCurrentMusic, 1u);
}

TEST_F(RegionTest, AnEndedTrackStaysSilentUntilTheValueChangesButAmbienceStartsAgain) {
  standOn(10, 10, 1, 1);
  pass();
  endTrack(kSoundManager.mMusicStream);
  endTrack(kSoundManager.mAmbienceStream);
  const size_t made = streamsMade();
  pass();
  // Only the ambience was made again.
  EXPECT_EQ(streamsMade(), made + 1);
  EXPECT_FALSE(kSoundManager.mMusicStream->isPlaying());
  ASSERT_NE(kSoundManager.mAmbienceStream, nullptr);
  EXPECT_TRUE(kSoundManager.mAmbienceStream->isPlaying());
  // Away to another music and back.
  standOn(20, 10, 3, 1);
  pass();
  EXPECT_EQ(kSoundManager.mCurrentMusic, 3u);
  standOn(10, 10, 1, 1);
  pass();
  EXPECT_EQ(kSoundManager.mCurrentMusic, 1u);
  EXPECT_TRUE(kSoundManager.mMusicStream->isPlaying());
}

TEST_F(RegionTest, MutedMusicStopsBothAndOnlyTheAmbienceComesBackAtOnce) {
  standOn(10, 10, 1, 1);
  pass();
  gamePrefs().mMusicVolume = 0.01f;
  pass();
  EXPECT_FALSE(kSoundManager.mMusicStream->isPlaying());
  EXPECT_FALSE(kSoundManager.mAmbienceStream->isPlaying());
  gamePrefs().mMusicVolume = 0.5f;
  pass();
  EXPECT_FALSE(kSoundManager.mMusicStream->isPlaying());
  EXPECT_TRUE(kSoundManager.mAmbienceStream->isPlaying());
  standOn(20, 10, 2, 1);
  pass();
  EXPECT_TRUE(kSoundManager.mMusicStream->isPlaying());
  EXPECT_EQ(kSoundManager.mCurrentMusic, 2u);
}

TEST_F(RegionTest, EntriesThatDoNotPlayLeaveNoStreamAndTheMusicIsNotRetried) {
  kClientState.mDebugTrace = 1;
  standOn(10, 10, 4, 3);  // a broken file and "nothing"
  pass();
  EXPECT_EQ(kSoundManager.mMusicStream, nullptr);
  EXPECT_EQ(kSoundManager.mCurrentMusic, 4u);
  EXPECT_TRUE(mLog.contains(kLogWarning, "couldn't load background music. music\\broken.ogg"));
  EXPECT_EQ(kSoundManager.mAmbienceStream, nullptr);
  EXPECT_TRUE(mLog.contains(kLogWarning, "couldn't load background sound. nothing"));
  // Without the DEBUG switch the failures are not logged; the music value is current, so not tried again.
  kClientState.mDebugTrace = 0;
  const size_t lines = mLog.size();
  dsoundCallLog(kSoundManager.mDevice)->clear();
  pass();
  EXPECT_EQ(kSoundManager.mMusicStream, nullptr);
  EXPECT_EQ(mLog.size(), lines);
  EXPECT_EQ(dsoundCallLog(kSoundManager.mDevice)->count("CreateSoundBuffer"), 0u);
}

TEST_F(RegionTest, WithoutRegionGridsEveryCellStops) {
  standOn(10, 10, 1, 1);
  pass();
  ASSERT_TRUE(kSoundManager.mMusicStream->isPlaying());
  sRegion.musicGrid = sRegion.soundGrid = nullptr;
  pass();
  EXPECT_FALSE(kSoundManager.mMusicStream->isPlaying());
  EXPECT_FALSE(kSoundManager.mAmbienceStream->isPlaying());
}

}  // namespace
