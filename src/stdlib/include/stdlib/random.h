// The process-wide pseudo-random generator: WELL512a seeded through a small
// linear congruential sequence. It starts seeded with 0, so an unseeded game
// always draws the same sequence. Main thread only.
#pragma once

#include <cstdint>

// Fills the 16 state words from `seed` and restarts at word 0.
void Random_Seed(int32_t seed);
// The last seed given to Random_Seed.
int32_t Random_GetSeed();
// Selects the tempering mask of the older variant (0xDA442D20) instead of
// the standard one (0xDA442D24).
void Random_SetOldVersion(bool old);
// One WELL512a step.
uint32_t Random_Next();
// Random_Next() * 2^-32, a value in [0, 1), times `x` unless `x` is 1.
double Random_Real(double x);
// Random_Next() modulo |n|; 0 when `n` is 0 (a number is still drawn).
uint32_t Random_Int(int32_t n);
