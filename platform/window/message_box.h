// MessageBoxW of the window layer: a modal box with the given text, caption and MB_* flags; returns the
// button pressed (IDOK, IDCANCEL, IDYES, IDNO).
#pragma once

#include "platform/window/win32.h"

int MessageBoxW(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type);
