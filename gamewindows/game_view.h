// What the game windows read of the game object and ask of its modules, in one place. The program
// (app/gamewindows_game_view.cpp) defines them; the scene's view (scene/game_view.h) gives the player, the
// target and the group.
#pragma once

#include <string>

class cWindow;

namespace game_view {

// A button callback of the modal message dialog: (window, user data); the dialog passes a null window.
using MessageCallback = void (*)(cWindow* window, int userData);

// The program-wide modal message dialog: a notice with OK alone or a question with OK and Cancel, each with
// its callback and argument; the text shows as it stands (at most 511 characters). Returns the dialog.
cWindow* showMessage(bool okOnly, MessageCallback onOk, int okArg, MessageCallback onCancel, int cancelArg,
                     const std::wstring& text);

// The item database's reads and writes of the game object.
// The message dialog is up.
bool messageDialogVisible();
// The account's privilege lets it destroy items that ordinary accounts cannot (flag 0x2).
bool mayDestroyBoundItems();
// The class tables of "data\classes.dat": per class id 0-2047 sixteen piece names (column 0 the class's
// body model) and three box extents. Outside the tables a write does nothing and a read gives empty or 0.
void setClassName(int classId, int column, const std::string& name);
const std::string& className(int classId, int column);
void setClassBound(int classId, int axis, float value);

}  // namespace game_view
