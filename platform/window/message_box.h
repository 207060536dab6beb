// Message boxes. With a display the box is SDL's, with Turkish button labels; on a headless run (no display,
// or SDL's offscreen or dummy driver) the caption and text go to standard error and the default button is
// the answer; under the test backend the box is recorded and answered from its script. A box never reads or
// disturbs the game's message queue. Returns IDOK, IDCANCEL, IDYES, IDNO (or IDABORT, IDRETRY, IDIGNORE).
#pragma once

#include "platform/window/win32.h"

int MessageBoxW(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type);
