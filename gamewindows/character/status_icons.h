// The status icons an entity shows under a skill's effect: the atlas cell by skill and type code, and the
// icon window the entity carries (with the skill's description as its tooltip for characters).
#pragma once

class cWindow;

// The atlas cell of a status icon for an entity of that type code under that skill, and the cell's top-left
// pixel in the 1024 x 1024 interface atlas.
int statusIconCell(int typeCode, int skillId);
void statusIconOrigin(int cell, float& x, float& y);
// The icon window, or null when the skill table shows no icon for the pair.
cWindow* makeStatusIcon(int typeCode, int skillId);

// The icon cells the 1024 x 1024 atlas holds.
inline constexpr int kIconCellCount = 448;
// The window shows the icon cell, or the empty slot for a cell outside the atlas (-1: none).
void setIconPicture(cWindow* window, int cell);
