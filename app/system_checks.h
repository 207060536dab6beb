// The start-up system checks' building blocks: the processor count, the graphics runtime's version code and
// text, and the operating system's version text.
#pragma once

#include <cstdint>

#include "platform/win32_types.h"

// Number of processors by the affinity mask: the position of its highest set bit (0 for an empty mask).
int32_t cpuCountFromMask(uint32_t mask);
// ((major × 256 + minor) × 256) + the letter's place in the alphabet (either case; 0 for a blank), so
// 9.0c is 0x90003.
uint32_t directXVersionCode(int major, int minor, char letter);

// DirectX version code ((major * 256 + minor) * 256 + letter index) and text; HRESULT as the provider gives
// it.
HRESULT getDirectXVersion(uint32_t* code, char* text, int capacity);
// "Windows ..." text of the running system; returns the major version.
int getWindowsVersionText(wchar_t* text, int capacity);
