// The clip database read from a scrambled "data\animation.dat" (written by the data generator's own writers),
// and the animation controller stepped with a scene clock the test drives.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "actor_fixture.h"
#include "app/engine.h"
#include "audio/audio_source.h"
#include "core/platform.h"
#include "scrambler.h"
#include "ui/ui_manager.h"
#include "ui/windows/window.h"
#include "xml_writer.h"

namespace {

using Attributes = std::vector<std::pair<std::string, std::string>>;

// Builds a clip element without children. The attributes keep the order given, which the first
// test relies on when it takes the id from the first one.
cXmlElement clipElement(Attributes attributes) {
  cXmlElement clip{"clip", {}, {}, {}};
  clip.attributes = std::move(attributes);
  return clip;
}

class ClipDatabaseTest : public cActorTest {
 protected:
  // The document is scrambled as bytes and written from an iterator range, so a zero byte in the
  // scrambled data does not cut it short. It has to run before load(), which reads the file at
  // this path.
  void write(const cXmlElement& root) {
    const std::string text = ownXmlDocument(root);
    ByteVector bytes(text.begin(), text.end());
    scrambleBytes(bytes);
    mDir.write("base/data/animation.dat", std::string(bytes.begin(), bytes.end()));
  }
  // One clip list of the model "erkek" class "1" holding the clips.
  void writeClips(std::vector<cXmlElement> clips) {
    cXmlElement root{"animations", {}, {}, {}};
    // The list is a reference into root, so filling its children below fills the document that
    // write() turns into text.
    cXmlElement& list = root.child("cliplist").attribute("frommodel", "erkek").attribute("classid", "1");
    list.children = std::move(clips);
    write(root);
  }
  // Clips are filed under the checksum of the model name with the class id joined on as text, here
  // "erkek" + "1". The cast matches the signed key the clips store, so a checksum with its top bit
  // set is a negative key.
  static int erkek() { return static_cast<int>(cThisPlatform::stringCrc("erkek1")); }
};

// One clip as written and as expected after loading. Times in the file are frames and the expected
// times are seconds, while jumpToFrame stays a frame number.
struct cClipCase {
  const char* what;
  // The clipid has to come first, because the test looks the clip up by attributes[0].
  Attributes attributes;
  float start, end, loopStart, loopEnd;
  int loops;
  int jumpToId, jumpToFrame;
};

TEST_F(ClipDatabaseTest, ClipAttributesReadAsFramesOfAThirtiethWithTheDefaultsForWhatIsMissing) {
  // Times are divided by 30: loopstart 36 gives 1.2 s, and "1,5" gives 0.05 s. A missing loop
  // start or loop end takes the clip's start or end. Without jumptoid a clip jumps to itself at
  // its own end frame, cut to a whole number, so an end of "7,5" gives frame 7. With jumptoid but
  // no frame, the frame is -1.
  const cClipCase cases[] = {
      {"all given",
       {{"clipid", "10"},
        {"start", "30"},
        {"end", "60"},
        {"loopstart", "36"},
        {"loopend", "54"},
        {"loops", "true"},
        {"jumptoid", "2"},
        {"jumptoframe", "3"}},
       1.0f,
       2.0f,
       1.2f,
       1.8f,
       1,
       2,
       3},
      {"comma decimals",
       {{"clipid", "11"}, {"start", "1,5"}, {"end", "7,5"}},
       0.05f,
       0.25f,
       0.05f,
       0.25f,
       0,
       11,
       7},
      {"\"True\" does not loop", {{"clipid", "12"}, {"end", "30"}, {"loops", "True"}}, 0, 1, 0, 1, 0, 12, 30},
      {"no loop end: loops at its end",
       {{"clipid", "13"}, {"start", "15"}, {"end", "45"}, {"loops", "true"}},
       0.5f,
       1.5f,
       0.5f,
       1.5f,
       1,
       13,
       45},
      {"a jump without a frame starts the clip jumped to",
       {{"clipid", "14"}, {"end", "9"}, {"jumptoid", "2"}},
       0,
       0.3f,
       0,
       0.3f,
       0,
       2,
       -1},
      {"nothing but the id", {{"clipid", "15"}}, 0, 0, 0, 0, 0, 15, 0},
  };
  std::vector<cXmlElement> clips;
  for (const cClipCase& c : cases) clips.push_back(clipElement(c.attributes));
  clips.push_back(clipElement({{"start", "0"}, {"end", "30"}}));  // no id: never found
  writeClips(clips);
  ASSERT_EQ(kAnimationManager.load(), 1);
  for (const cClipCase& c : cases) {
    SCOPED_TRACE(c.what);
    const int id = std::stoi(c.attributes[0].second);
    const cAnimationClip* clip = kAnimationManager.findClip(id, erkek());
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->mModelKey, erkek());
    EXPECT_NEAR(clip->mStart, c.start, 1e-6);
    EXPECT_NEAR(clip->mEnd, c.end, 1e-6);
    EXPECT_NEAR(clip->mLoopStart, c.loopStart, 1e-6);
    EXPECT_NEAR(clip->mLoopEnd, c.loopEnd, 1e-6);
    EXPECT_EQ(clip->mLoops, c.loops);
    EXPECT_EQ(clip->mJumpToId, c.jumpToId);
    EXPECT_EQ(clip->mJumpToFrame, c.jumpToFrame);
  }
  // The clip without an id is stored as well, so six cases make seven clips.
  EXPECT_EQ(kAnimationManager.mClips.size(), std::size(cases) + 1);
  // A missing id reads as -1, and the clip is stored under that number; its end is 30 / 30 = 1
  // second.
  EXPECT_EQ(kAnimationManager.findClip(-1, erkek())->mEnd, 1.0f);
}

TEST_F(ClipDatabaseTest, ClipsAreFoundByIdUnderTheKeyOfTheirListFirstInFileOrder) {
  cXmlElement root{"animations", {}, {}, {}};
  // The children are assigned before root gets its next list, since adding a list may move the
  // earlier ones and leave this reference dangling.
  cXmlElement& man = root.child("cliplist").attribute("frommodel", "erkek").attribute("classid", "1");
  man.children = {clipElement({{"clipid", "2"}, {"name", "idle"}, {"forwardspeed", "0"}}),
                  clipElement({{"clipid", "2"}, {"name", "second idle"}}),
                  clipElement({{"clipid", "5"}, {"name", "walk"}, {"forwardspeed", "12,5"}})};
  root.child("cliplist").attribute("frommodel", "kurt").children = {clipElement({{"clipid", "2"}})};
  root.child("cliplist").attribute("frommodel", "erkek").attribute("classid", "01").children = {
      clipElement({{"clipid", "7"}, {"visual_effect", "kivilcim"}})};
  write(root);
  ASSERT_EQ(kAnimationManager.load(), 1);
  // Two clips of this list have the id 2; the name checked below shows that the earlier one wins.
  const cAnimationClip* idle = kAnimationManager.findClip(2, erkek());
  ASSERT_NE(idle, nullptr);
  EXPECT_EQ(idle->mName, "idle");
  EXPECT_EQ(idle->mNameCrc, cThisPlatform::stringCrc("idle"));
  // 12.5 has an exact float value, so the comma decimal can be compared without a tolerance.
  EXPECT_EQ(kAnimationManager.findClip(5, erkek())->mForwardSpeed, 12.5f);
  // A list without a class id files its clips under -1; "1" and "01" are different classes.
  EXPECT_NE(kAnimationManager.findClip(2, -1), nullptr);
  EXPECT_EQ(kAnimationManager.findClip(7, erkek()), nullptr);
  const cAnimationClip* spark =
      kAnimationManager.findClip(7, static_cast<int>(cThisPlatform::stringCrc("erkek01")));
  ASSERT_NE(spark, nullptr);
  EXPECT_EQ(spark->mVisualEffect, "kivilcim");
  // Id 2 exists under two other keys, yet a key without a list finds nothing: the lookup needs
  // both the key and the id to match.
  EXPECT_EQ(kAnimationManager.findClip(2, static_cast<int>(cThisPlatform::stringCrc("kadin1"))), nullptr);
  EXPECT_EQ(kAnimationManager.findClip(9, erkek()), nullptr);
}

TEST_F(ClipDatabaseTest, UpToThreeSoundsInTheirOrderAnEmptyOneAsNull) {
  // The sound side is started before the load, so that the names in the clip can be resolved to
  // samples.
  startSound({"kilic.wav", "vurus.wav"});
  writeClips(
      {clipElement({{"clipid", "30"}, {"audio", "kilic.wav"}, {"audio2", ""}, {"audio3", "vurus.wav"}})});
  ASSERT_EQ(kAnimationManager.load(), 1);
  const cAnimationClip* attack = kAnimationManager.findClip(30, erkek());
  ASSERT_NE(attack, nullptr);
  // The empty audio2 keeps its place, so vurus.wav stays at index 2 instead of moving up to 1. The
  // assertion also guards the indexing below.
  ASSERT_EQ(attack->mSounds.size(), 3u);
  ASSERT_NE(attack->mSounds[0], nullptr);
  ASSERT_NE(attack->mSounds[2], nullptr);
  // Compared by pointer: the clip refers to the same sample the sound manager hands out for that
  // name.
  EXPECT_EQ(attack->mSounds[0], kSoundManager.getSample(L"kilic.wav", true));
  EXPECT_EQ(attack->mSounds[1], nullptr);
  EXPECT_EQ(attack->mSounds[2], kSoundManager.getSample(L"vurus.wav", true));
}

TEST_F(ClipDatabaseTest, EachClipListMovesTheLoadingBarAndAQuitStopsTheLoad) {
  cXmlElement root{"animations", {}, {}, {}};
  for (const char* model : {"erkek", "kadin"})
    root.child("cliplist").attribute("frommodel", model).attribute("classid", "1").children = {
        clipElement({{"clipid", "2"}})};
  write(root);
  kUIManager.mLoadingBar = new cWindow;
  // Brings the bar to its full width first, so that the width after the load can be checked as a
  // fraction of it.
  kUIManager.setLoadingProgress(0, 1, 1);
  const float full = kUIManager.mLoadingBar->mRect.right - kUIManager.mLoadingBar->mRect.x;
  ASSERT_EQ(kAnimationManager.load(), 1);
  // Six tags, the root, two lists and two clips each opened and closed, make a bar of ten; each list moves it
  // one step on.
  EXPECT_NEAR(kUIManager.mLoadingBar->mRect.right - kUIManager.mLoadingBar->mRect.x, full * 2 / 10, 0.01f);
  // The bar belongs to this test. The global pointer is cleared with it, so the second load() runs
  // without a bar and nothing later reaches the deleted window.
  delete kUIManager.mLoadingBar;
  kUIManager.mLoadingBar = nullptr;
  kEngine.mQuit = 1;
  EXPECT_EQ(kAnimationManager.load(), 0);
  // The engine is global; with the flag left set, load() would go on returning 0 in later tests.
  kEngine.mQuit = 0;
}

TEST_F(ClipDatabaseTest, AMissingFileFailsAndAnUnscrambledOneHoldsNoClips) {
  // Nothing has been written to the directory yet, so this is the case of the missing file.
  EXPECT_EQ(kAnimationManager.load(), 0);
  mDir.write(
      "base/data/animation.dat",
      "<?xml version=\"1.0\"?><animations><cliplist frommodel=\"erkek\" classid=\"1\"><clip clipid=\"2\">"
      "</clip></cliplist></animations>");
  // Plain text does not survive the unscrambling as readable clips, but the file was there: load()
  // still returns 1, so a caller cannot take that result as proof that there are clips.
  EXPECT_EQ(kAnimationManager.load(), 1);
  EXPECT_TRUE(kAnimationManager.mClips.empty());
}

// ---- the controller

// A node with a two-second track whose x runs with the time (x = 10 t) and whose rotation turns 90 degrees
// about y over the first second, keys every 0.5 s.
class ControllerTest : public cActorTest {
 protected:
  // The keys from 1.0 s on carry the quarter turn and the two before it carry none, so the whole
  // rotation falls between 0.5 s and 1.0 s, with 45 degrees at 0.75 s.
  void SetUp() override {
    cActorTest::SetUp();
    const cQuaternion quarter = cQuaternion::fromAxisAngle({0, 1, 0}, 1.5707964f);
    mNode.setTrack(track({key(0.0f, {0, 0, 0}), key(0.5f, {5, 0, 0}), key(1.0f, {10, 0, 0}, quarter),
                          key(1.5f, {15, 0, 0}, quarter), key(2.0f, {20, 0, 0}, quarter)}));
  }
  cAnimationController& controller() { return *mNode.mAnimController; }
  // The key after stepping to scene time ms.
  const cKeyFrame* stepTo(uint32_t ms) {
    // The clock is set first, because the controller takes the length of its step from the scene
    // time when it is asked for the key.
    at(ms);
    return controller().getAnimatedKey();
  }
  // A negative loopStart stands for "loop from the start of the clip", which leaves 0 usable as a
  // real loop start. The loop end is always the clip's end.
  static cAnimationClip clip(float start, float end, bool loops, float loopStart = -1.0f) {
    cAnimationClip made;
    made.mStart = start;
    made.mEnd = made.mLoopEnd = end;
    made.mLoopStart = loopStart < 0.0f ? start : loopStart;
    made.mLoops = loops ? 1 : 0;
    return made;
  }
  cModel mNode;
};

TEST_F(ControllerTest, StepsComeEvery33MsOfSceneTimeAndInterpolateBetweenKeys) {
  const cAnimationClip whole = clip(0.0f, 2.0f, false);
  // The clock is set before setClip(), so the steps are counted from 1000 ms.
  at(1000);
  controller().setClip(&whole);
  // Only 20 ms have passed, less than a step, so neither the time nor the pose moves.
  const cKeyFrame* key = stepTo(1020);
  EXPECT_EQ(key->mPosition.x, 0.0f);  // the new key as it was made
  key = stepTo(1040);
  // The call at 1020 ms did not use up its 20 ms: the step covers all 40 ms since the clip was
  // set, and x = 10 * 0.04 = 0.4.
  EXPECT_NEAR(controller().mCurrentTime, 0.04f, 1e-6);
  EXPECT_NEAR(key->mPosition.x, 0.4f, 1e-5);
  // Half way between the second and third key: the position lerps, the rotation slerps to 45 degrees.
  controller().mCurrentTime = 0.71f;
  // Another 40 ms bring 0.71 to 0.75. That is (0.75 - 0.5) / 0.5 = half way between the keys, so x
  // = 5 + 0.5 * 5 = 7.5.
  key = stepTo(1080);
  EXPECT_NEAR(controller().mCurrentTime, 0.75f, 1e-5);
  EXPECT_NEAR(key->mPosition.x, 7.5f, 1e-4);
  EXPECT_NEAR(key->mRotation.toEulerAngles().first, 0.78539816f, 1e-5);
}

TEST_F(ControllerTest, ALoopingClipWrapsIntoItsLoopAndPlaysASoundWhileAClipThatDoesNotLoopStops) {
  startSound({"adim.wav"});
  cAnimationClip looping = clip(0.0f, 2.0f, true, 1.0f);
  looping.mSounds = {kSoundManager.getSample(L"adim.wav", true)};
  cPlaceholder root;
  // The clip's sound is played only while the node hangs under a placeholder, so the node is
  // attached before the step that wraps.
  root.addChild(&mNode);
  at(1000);
  controller().setClip(&looping);
  controller().mCurrentTime = 1.95f;
  ASSERT_NE(looping.mSounds[0], nullptr);
  const size_t voices = kSoundManager.mVoices.size();
  stepTo(1100);
  // 1.95 + 0.1 = 2.05 passes the loop end by 0.05, and the excess is carried over to the loop
  // start: 1.0 + 0.05.
  EXPECT_NEAR(controller().mCurrentTime, 1.05f, 1e-5);
  ASSERT_EQ(kSoundManager.mVoices.size(), voices + 1);
  EXPECT_EQ(kSoundManager.mVoices.back()->mSample, looping.mSounds[0]);
  // Unlinked on both sides: the next step needs a node without a parent, and root is a local that
  // goes away before the fixture's node does.
  root.mChildren.clear();
  mNode.mParent = nullptr;

  // A node that does not hang under a placeholder makes no sound.
  controller().mCurrentTime = 1.95f;
  stepTo(1200);
  EXPECT_EQ(kSoundManager.mVoices.size(), voices + 1);

  // Without a loop the time stops at the end and the pose of the last step before it holds.
  const cAnimationClip once = clip(0.0f, 2.0f, false);
  controller().setClip(&once);
  controller().mCurrentTime = 1.9f;
  // 1.9 + 0.05 = 1.95 is still inside the clip, so x = 19.5.
  EXPECT_NEAR(stepTo(1250)->mPosition.x, 19.5f, 1e-3);
  // 1.95 + 0.1 would be 2.05. The time is held at 2.0 but no new pose is worked out, so x stays at
  // 19.5 and does not reach the last key's 20.
  const cKeyFrame* key = stepTo(1350);
  EXPECT_EQ(controller().mCurrentTime, 2.0f);
  EXPECT_NEAR(key->mPosition.x, 19.5f, 1e-3);
}

TEST_F(ControllerTest, ATrackDrivenNodeWrapsAtTheTracksLoopEnd) {
  cAnimationClip shortLoop = clip(0.0f, 0.5f, true);
  // With this flag the clip's own loop end of 0.5 s does not count: 1.9 + 0.2 = 2.1 wraps at the
  // track's end, 2.0, and leaves 0.1.
  mNode.mLoopWholeTrack = 1;
  at(0);
  controller().setClip(&shortLoop);
  controller().mCurrentTime = 1.9f;
  stepTo(200);
  EXPECT_NEAR(controller().mCurrentTime, 0.1f, 1e-5);  // wrapped at 2.0 onto the clip's loop start 0
}

TEST_F(ControllerTest, KeysAllEarlierThanTheTimeLeaveTheKeyAndOneKeyAlwaysGivesItsPose) {
  // The clip lasts 5 s but the track's last key is at 2 s, so the clip can reach times that have
  // no later key to interpolate towards.
  const cAnimationClip beyond = clip(0.0f, 5.0f, false);
  at(0);
  controller().setClip(&beyond);
  // Copied instead of kept as a pointer, because the next step may write to the same key.
  const cKeyFrame before = *stepTo(1000);
  // The step of one second leads to 4.0, past the last key.
  controller().mCurrentTime = 3.0f;
  const cKeyFrame* after = stepTo(2000);
  EXPECT_EQ(after->mPosition.x, before.mPosition.x);

  cModel still;
  const cQuaternion turned = cQuaternion::fromAxisAngle({0, 1, 0}, 1.0f);
  still.setTrack(track({key(4.0f, {1, 2, 3}, turned)}));
  // The first two times are 1 ms apart, less than a step, and the last is far beyond; a track of
  // one key gives its pose at each of them.
  for (uint32_t ms : {2001u, 2002u, 9000u}) {
    at(ms);
    const cKeyFrame* only = still.mAnimController->getAnimatedKey();
    EXPECT_EQ(only->mPosition.y, 2.0f);
    EXPECT_EQ(only->mRotation.z, turned.z);
  }
}

// The factor between the two keys is held to 0..1, so a time before the earlier key (a clip that starts
// before the track's first key, or a search resumed past the time after a cross-fade) holds that key's pose
// instead of running the interpolation backwards into a pose no key gives.
TEST_F(ControllerTest, ATimeBeforeTheEarlierKeyHoldsItsPoseInsteadOfRunningPastIt) {
  const cQuaternion quarter = cQuaternion::fromAxisAngle({0, 1, 0}, 1.5707964f);
  cModel late;
  late.setTrack(track({key(1.0f, {0, 0, 0}), key(2.0f, {10, 0, 0}, quarter)}));
  const cAnimationClip early = clip(0.0f, 3.0f, false);
  // Unclamped, the first case would have the factor (0.5 - 1.0) / 1.0 = -0.5 and x = -5. The
  // second starts at index 3, between the keys at 1.0 s and 1.5 s, so at 0.6 s its factor would be
  // -0.8 and x = 6 instead of 10.
  const struct {
    const char* what;
    cModel* node;
    float time;
    uint32_t keyIndex;
    float x;
  } cases[] = {
      {"a clip starting before the first key", &late, 0.46f, 0, 0.0f},
      {"a search resumed past the time", &mNode, 0.56f, 3, 10.0f},
  };
  // The scene time runs on through both cases, and each sets its clip before adding 40 ms, so each
  // controller makes exactly one step.
  uint32_t now = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cAnimationController& controller = *c.node->mAnimController;
    at(now);
    controller.setClip(&early);
    // Time and key index are set after setClip(), so that the step starts from exactly this state.
    controller.mCurrentTime = c.time;
    controller.mKeyIndex = c.keyIndex;
    now += 40;
    at(now);
    const cKeyFrame* key = controller.getAnimatedKey();
    ASSERT_NE(key, nullptr);
    EXPECT_NEAR(controller.mCurrentTime, c.time + 0.04f, 1e-5);
    EXPECT_NEAR(key->mPosition.x, c.x, 1e-5);
  }
  // The second key is turned by 90 degrees, so a w of 1, no rotation, shows that the clamp holds
  // for the rotation as well as the position.
  EXPECT_NEAR(late.mAnimController->mCurrentKey.mRotation.w, 1.0f, 1e-6) << "the first key's rotation";
}

TEST_F(ControllerTest, ACrossFadeSwitchesToItsClipWhenItsTimeRunsOutContinuingAtTheTargetsTime) {
  const cAnimationClip first = clip(0.0f, 1.0f, true);
  const cAnimationClip second = clip(1.0f, 2.0f, true);
  at(0);
  controller().setClip(&first);
  // Both clips run on during the fade: the first from 0 s, the target from its own start at 1.0 s.
  controller().blendTo(&second, 0.25f);
  const cKeyFrame* key = stepTo(100);
  // 0.1 s into the fade: 40 % of the way from (1, 0, 0) to the target's pose at 1.1 s, (11, 0, 0).
  ASSERT_TRUE(controller().mBlending);
  EXPECT_NEAR(key->mPosition.x, 0.6f * 1.0f + 0.4f * 11.0f, 1e-3);
  stepTo(200);
  EXPECT_TRUE(controller().mBlending);
  key = stepTo(300);  // 0.3 s > 0.25 s
  EXPECT_FALSE(controller().mBlending);
  EXPECT_EQ(controller().mCurrentClip, &second);
  // The target's time counts from the beginning of the fade, 1.0 + 0.3, and not from the moment of
  // the switch.
  EXPECT_NEAR(controller().mCurrentTime, 1.3f, 1e-5);
  EXPECT_NEAR(key->mPosition.x, 13.0f, 1e-3);
  EXPECT_EQ(controller().mBlendClip, nullptr);
}

TEST_F(ControllerTest, AClipThatDoesNotLoopPlaysItsSoundWhenSetAndClipsAreAtLeastASecondLong) {
  startSound({"kilic.wav", "vurus.wav"});
  cAnimationClip attack = clip(0.0f, 0.5f, false);
  attack.mSounds = {kSoundManager.getSample(L"kilic.wav", true), kSoundManager.getSample(L"vurus.wav", true)};
  ASSERT_NE(attack.mSounds[0], nullptr);
  ASSERT_NE(attack.mSounds[1], nullptr);
  cPlaceholder root;
  // Attached before setClip(), since a clip that does not loop plays its sound in that very call.
  root.addChild(&mNode);
  const size_t voices = kSoundManager.mVoices.size();
  controller().setClip(&attack);
  // One of the clip's sounds, chosen at random.
  ASSERT_EQ(kSoundManager.mVoices.size(), voices + 1);
  const cAudioSample* played = kSoundManager.mVoices.back()->mSample;
  EXPECT_TRUE(played == attack.mSounds[0] || played == attack.mSounds[1]);
  // The clip lasts only 0.5 s, so the length reported is the minimum of one second.
  EXPECT_EQ(controller().getClipLength(), 1.0f);
  // The node outlives the local root, so both links are cut before root is destroyed.
  root.mChildren.clear();
  mNode.mParent = nullptr;
}

TEST_F(ControllerTest, AnotherTrackThanTheOwnersIsReportedAndStillPlayed) {
  cAnimationTrack* other = track({key(0.0f, {0, 0, 0}), key(1.0f, {3, 0, 0})});
  // Binds the track to the controller alone; the node keeps its own, and that difference is what
  // gets logged.
  controller().bindTrack(other);
  // No clip has been set here, so the loop end is given by hand to match the other track's last
  // key.
  controller().mLoopEndTime = 1.0f;
  stepTo(500);
  // lineEnding() gives the index of the matching log line, so 0 is already a hit. The space at the
  // end of the text is part of the match.
  EXPECT_GE(lineEnding("mActiveTrack!=mOwnerModel->mTrack "), 0);
  // At 0.5 s the bound track gives 3 * 0.5 = 1.5, where the node's own track would give 5.
  EXPECT_NEAR(controller().mCurrentKey.mPosition.x, 1.5f, 1e-4);
}

}  // namespace
