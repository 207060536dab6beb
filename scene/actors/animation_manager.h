// The animation clip database, read once at engine start from the scrambled "data\animation.dat": named
// time windows of the key-frame tracks, looked up by clip id and animation model key.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class cAudioSample;
class cXmlNode;

struct cAnimationClip {
  // Frames of the data file are 1/30 s.
  static constexpr float kFramesPerSecond = 30.0f;

  int32_t mClipId = -1;
  uint32_t mNameCrc = 0;
  // CRC-32 of the clip list's "frommodel" and "classid" texts, or -1 when either is missing.
  int32_t mModelKey = -1;
  int32_t mJumpToId = -1;
  // Frame of the jump; -1: the start of the clip jumped to.
  int32_t mJumpToFrame = -1;
  std::string mName;
  // Seconds.
  float mStart = 0.0f;
  float mEnd = 0.0f;
  float mLoopStart = 0.0f;
  float mLoopEnd = 0.0f;
  float mForwardSpeed = 0.0f;
  int32_t mLoops = 0;
  std::string mVisualEffect;
  // Up to three, in the order "audio", "audio2", "audio3"; a sound that did not load stays as null.
  std::vector<cAudioSample*> mSounds;
};

class cAnimationManager {
 public:
  // 1 on success; 0 when the file cannot be opened or the program quits during the load.
  int load();
  // Among the clips of the model key, the first in file order with that id; null when there is none.
  const cAnimationClip* findClip(int clipId, int modelKey) const;
  // The clips read so far are forgotten.
  void clear() { mClips.clear(); }

  std::multimap<int32_t, std::unique_ptr<cAnimationClip>> mClips;

 private:
  // False when the loading pump says the program quits.
  bool readClipLists(cXmlNode& root, uint32_t elementCount);
  void readClipList(const cXmlNode& list);
};

extern cAnimationManager kAnimationManager;
