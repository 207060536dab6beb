// "data\animation.dat": the clip database, scrambled: one clip list per class model of the data set, keyed by
// its mesh id and class id, each holding every clip of the characters' key tracks.
#include <string>
#include <utility>
#include <vector>

#include "characters.h"
#include "data_kinds.h"
#include "data_set.h"
#include "item_classes.h"

void addAnimationData(cDataSet& data) {
  cXmlElement root{"animations", {}, {}, {}};
  // The NPCs play the clips of the model they share, under their own class ids.
  std::vector<std::pair<const char*, const char*>> keys;
  for (const characters::cClass& model : characters::kClasses) keys.emplace_back(model.meshId, model.classId);
  for (const itemdata::cNpcClass& npc : itemdata::npcClasses()) keys.emplace_back(npc.meshId, npc.classId);
  for (const auto& [meshId, classId] : keys) {
    cXmlElement& list = root.child("cliplist").attribute("frommodel", meshId).attribute("classid", classId);
    for (const characters::cClip& clip : characters::kClips)
      list.child("clip")
          .attribute("clipid", std::to_string(clip.id))
          .attribute("name", clip.name)
          .attribute("start", std::to_string(clip.start))
          .attribute("end", std::to_string(clip.end))
          .attribute("loopstart", std::to_string(clip.start))
          .attribute("loopend", std::to_string(clip.end))
          .attribute("loops", clip.loops ? "true" : "false")
          .attribute("forwardspeed", clip.forwardSpeed)
          .attribute("jumptoid", std::to_string(clip.jumpToId))
          .attribute("jumptoframe", std::to_string(clip.jumpToFrame));
  }
  data.writeScrambledXml("data\\animation.dat", root);
}
