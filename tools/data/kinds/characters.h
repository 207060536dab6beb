// The sample data set's characters: the class models of a man, a woman and a wolf (skinned meshes with their
// skeletons and key tracks), the clips they play, and the rigid items they hold. The clip table is shared by
// the key tracks and by "data\animation.dat", so both speak of the same frames.
#pragma once

#include <array>
#include <string>
#include <vector>

class cDataSet;

namespace characters {

// A clip of every class's track, in frames of 1/30 s.
struct cClip {
  int id;
  const char* name;
  int start, end;
  bool loops;
  const char* forwardSpeed;  // units per second, as the file writes it
  int jumpToId, jumpToFrame;
};

enum eClip { kIdle, kWorldEntry, kWalk, kRun, kAttack, kDie, kSit, kClipCount };

inline constexpr std::array<cClip, kClipCount> kClips = {{
    {2, "bekleme", 0, 60, true, "0", 2, 0},
    {27, "giris", 70, 100, false, "0", 2, 0},
    {5, "yurume", 110, 140, true, "4,5", 5, 110},
    {6, "kosma", 150, 170, true, "11", 6, 150},
    {7, "saldiri", 180, 205, false, "0", 2, 0},
    {8, "olum", 210, 250, false, "0", 8, 250},
    {9, "oturma", 260, 290, true, "0", 9, 260},
}};
inline constexpr int kLastFrame = 290;

// A class model: its mesh id (the pack's object name and, with the class id, the clips' model key), the
// model pack under "objects\", and its height in scene units.
struct cClass {
  const char* meshId;
  const char* classId;
  const char* path;
};

inline constexpr std::array<cClass, 3> kClasses = {{
    {"erkek", "3", "characters\\erkek.adf"},
    {"kadin", "2", "characters\\kadin.adf"},
    {"kurt", "300", "characters\\kurt.adf"},
}};

// The rigid items: mesh id and model pack under "objects\".
inline constexpr std::array<cClass, 2> kItems = {{
    {"kilic", "", "items\\kilic.adf"},
    {"kalkan", "", "items\\kalkan.adf"},
}};

}  // namespace characters

// The class model packs and their textures (characters.cpp), the item model packs and theirs
// (held_items.cpp).
void addCharacterData(cDataSet& data);
void addHeldItemData(cDataSet& data);
