// The program's rand and srand, with the Windows runtime's generator and range (0..32767), so sequences and
// ranges match what the game's data and tuning expect. std::rand is never used.
#pragma once

#include <cstdint>

constexpr int kCrtRandMax = 32767;

void crtSrand(uint32_t seed);
int crtRand();
