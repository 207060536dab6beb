// The clip database: "data\animation.dat" read through the own XML reader, and the clip lookup.
#include "scene/actors/animation_manager.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "audio/sound_manager.h"
#include "core/file.h"
#include "core/platform.h"
#include "core/program_hooks.h"
#include "core/text.h"
#include "core/xml_parser.h"

namespace {

// Attributes read as numbers; every one of them may be missing.
bool readDecimal(const cXmlNode& node, const char* name, float& value) {
  const cXmlAttribute* attribute = node.getAttribute(name);
  // A missing attribute leaves value untouched, so the caller's default stands and the result
  // tells the two cases apart.
  if (!attribute) return false;
  // Copied because the node is const, while parseDecimal is handed a writable buffer.
  std::string text = attribute->mValue;
  const double number = parseDecimal(text.data());
  // Times beyond any clip's reach would only overflow the millisecond clocks.
  value = std::isfinite(number) ? static_cast<float>(std::clamp(number, -1.0e7, 1.0e7)) : 0.0f;
  return true;
}

bool readInteger(const cXmlNode& node, const char* name, int32_t& value) {
  const cXmlAttribute* attribute = node.getAttribute(name);
  if (!attribute) return false;
  // Text without digits gives 0 and still counts as present, so an empty "jumptoid" is a jump to
  // clip 0.
  const long number = std::strtol(attribute->mValue.c_str(), nullptr, 10);
  value = static_cast<int32_t>(
      std::clamp<long>(number, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
  return true;
}

float frames(float count) { return count / cAnimationClip::kFramesPerSecond; }

// A clip element. What the file leaves out: no id (never found), loop from the start, and a clip that names
// no jump holds its last frame.
std::unique_ptr<cAnimationClip> readClip(const cXmlNode& node, int32_t modelKey) {
  auto clip = std::make_unique<cAnimationClip>();
  clip->mModelKey = modelKey;
  readInteger(node, "clipid", clip->mClipId);
  float start = 0.0f, end = 0.0f, loopStart = 0.0f, loopEnd = 0.0f;
  readDecimal(node, "start", start);
  readDecimal(node, "end", end);
  // The fallbacks are taken while all four values are still frames: start 30 and end 90 without
  // loop attributes give a loop from 1.0 s to 3.0 s.
  if (!readDecimal(node, "loopstart", loopStart)) loopStart = start;
  if (!readDecimal(node, "loopend", loopEnd)) loopEnd = end;
  clip->mStart = frames(start);
  clip->mEnd = frames(end);
  clip->mLoopStart = frames(loopStart);
  clip->mLoopEnd = frames(loopEnd);
  readDecimal(node, "forwardspeed", clip->mForwardSpeed);
  // The match is exact: "True" or "1" turns looping off just as "false" does.
  if (const cXmlAttribute* loops = node.getAttribute("loops")) clip->mLoops = loops->mValue == "true" ? 1 : 0;
  if (const cXmlAttribute* name = node.getAttribute("name")) {
    clip->mName = name->mValue;
    clip->mNameCrc = cThisPlatform::stringCrc(clip->mName.c_str());
  }
  const bool jumps = readInteger(node, "jumptoid", clip->mJumpToId);
  if (!jumps) clip->mJumpToId = clip->mClipId;
  // The read comes first in the condition, so a given frame is taken with or without a jump id.
  // With neither attribute the clip jumps to itself at its own end, e.g. frame 90, and so holds
  // there; with an id alone the frame stays -1, the start of the target clip.
  if (!readInteger(node, "jumptoframe", clip->mJumpToFrame) && !jumps)
    clip->mJumpToFrame = static_cast<int32_t>(std::clamp(end, 0.0f, 1.0e7f));
  // A missing attribute adds no entry, so the position in mSounds is not the attribute's number: a
  // clip with "audio" and "audio3" has them at 0 and 1.
  for (const char* sound : {"audio", "audio2", "audio3"})
    if (const cXmlAttribute* audio = node.getAttribute(sound))
      clip->mSounds.push_back(kSoundManager.getSample(toWide(audio->mValue).c_str(), true));
  if (const cXmlAttribute* effect = node.getAttribute("visual_effect")) clip->mVisualEffect = effect->mValue;
  return clip;
}

}  // namespace

void cAnimationManager::readClipList(const cXmlNode& list) {
  // Lists lacking either attribute share the key -1, and their clips are found under it.
  int32_t modelKey = -1;
  const cXmlAttribute* model = list.getAttribute("frommodel");
  const cXmlAttribute* classId = list.getAttribute("classid");
  if (model && classId)
    modelKey = static_cast<int32_t>(cThisPlatform::stringCrc((model->mValue + classId->mValue).c_str()));
  const uint32_t clipKey = cThisPlatform::stringCrc("clip");
  // A multimap keeps equal keys in insertion order, which is what lets findClip return the first
  // clip in file order, even when several lists share a model key.
  for (const auto& child : list.mChildren)
    if (child->mNameKey == clipKey) mClips.emplace(modelKey, readClip(*child, modelKey));
}

bool cAnimationManager::readClipLists(cXmlNode& root, uint32_t elementCount) {
  const auto total = static_cast<float>(elementCount);
  setLoadingProgress(0.0f, total, 0.0f);
  cXmlIterator iterator;
  int counted = 0;
  for (cXmlNode* list = kXmlParser.findFirst(root.mChildren, "cliplist", iterator); list;
       list = kXmlParser.findNext(iterator, "cliplist")) {
    setLoadingProgress(0.0f, total, static_cast<float>(++counted));
    // Quitting stops before this list is read; clips of earlier lists stay in mClips although load
    // answers 0.
    if (!pumpLoading()) return false;
    readClipList(*list);
  }
  return true;
}

int cAnimationManager::load() {
  // Destroys the clips, so pointers handed out earlier by findClip dangle after this, even when
  // the file then fails to open.
  clear();
  cFile file;
  if (!file.openForRead(L"data\\animation.dat")) return 0;
  uint32_t count = 0;
  std::unique_ptr<cXmlNode> root = kXmlParser.parseFile(file, count, true);
  // A null root, from a failed parse, must stop here before it is dereferenced.
  const bool read = root && readClipLists(*root, count);
  file.close();
  return read ? 1 : 0;
}

// Narrows to the model key first, then scans its clips one by one. The result stays owned by the
// map and is valid until clear or the next load.
const cAnimationClip* cAnimationManager::findClip(int clipId, int modelKey) const {
  const auto [first, last] = mClips.equal_range(modelKey);
  for (auto clip = first; clip != last; ++clip)
    if (clip->second->mClipId == clipId) return clip->second.get();
  return nullptr;
}
