// What the game windows read of the game object and ask of its modules, in one place. The program
// (app/gamewindows_game_view.cpp) defines them; the scene's view (scene/game_view.h) gives the player, the
// target and the group.
#pragma once

#include <cstdint>
#include <string>

class cWindow;

namespace game_view {

// A button callback of the modal message dialog: (window, user data); the dialog passes a null window.
using MessageCallback = void (*)(cWindow* window, int userData);

// The program-wide modal message dialog: a notice with OK alone or a question with OK and Cancel, each with
// its callback and argument; the text shows as it stands (at most 511 characters). Returns the dialog.
cWindow* showMessage(bool okOnly, MessageCallback onOk, int okArg, MessageCallback onCancel, int cancelArg,
                     const std::wstring& text);

// The character windows': the world entry's new-character flag (a new character of the first class uses
// the special record for skill 8), and the selected target's server id (0 without one).
bool newCharacter();
uint32_t targetId();

}  // namespace game_view
