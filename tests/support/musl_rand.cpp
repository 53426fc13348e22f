// musl_rand.cpp -- musl's rand() and srand(), preloaded into the native game so that it lays
// out the level that the web game's C library (musl's) lays out
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#include <cstdint>

// musl's 64-bit linear congruence: never seeded, its state is 0; srand(s) sets it to s - 1.
constexpr std::uint64_t kMultiplier = 6364136223846793005u;

static std::uint64_t state = 0;

extern "C" void srand(unsigned seed) {
    state = seed - 1;
}

extern "C" int rand() {
    state = state * kMultiplier + 1;
    return static_cast<int>(state >> 33);
}
