// test_support.h -- the small helpers that several test files and the benchmarks share
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <vector>

namespace xsession {

// A build under the sanitizers, where valgrind cannot run the binaries and the sanitizers' own
// memory grows.
constexpr bool kSanitized = HOLVANE_SANITIZED;

// Tests compute angles in double precision against the game's single-precision pi.
constexpr double kPi = 3.14159265358979323846;

// The two ways out of the game: Escape, and a window manager's close.
enum class Exit { Escape, WindowClose };

// The name a test case over the ways out carries.
inline const char* exitName(Exit how) {
    return how == Exit::Escape ? "Escape" : "WindowClose";
}

// The middle value (the upper of the two middle ones for an even count); 0 when there is none.
template <typename T>
T median(std::vector<T> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace xsession
