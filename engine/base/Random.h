#pragma once
// The game's one source of chance: particle variances, which cheer or speech plays, the parental
// gate's sums. It is the engine's own so that a seed gives the same run on every platform: the
// C library's rand() differs between them (the browser's gives another sequence than a Linux
// desktop's), and scripted runs, recordings and golden pictures rely on the sequence.
//
// The generator is the additive lagged-Fibonacci one (lags 3 and 31, seeded through the
// 16807 multiplicative generator, the first 310 values dropped) that glibc's rand() has used
// for decades, so a seed gives the sequences every existing recording and golden was made with.
#include <cstdint>

namespace engine {

// Largest value random() returns; it returns 0 .. kRandomMax.
inline constexpr int kRandomMax = 2147483647;

// Starts the sequence again from `seed` (0 counts as 1). Before any call the seed is 1.
void seedRandom(uint32_t seed);
// The next value of the sequence, 0 .. kRandomMax.
int random();
// A value in 0 .. n - 1 for n > 0 (0 otherwise), as random() % n.
int randomBelow(int n);

}  // namespace engine
