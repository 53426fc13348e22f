// test_support.h -- the small helpers that several test files and the benchmarks share
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#pragma once

#include <sys/utsname.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace support {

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

// Why this process runs under emulation, or "" when it runs natively. Under qemu-user the
// process sees its own architecture in uname, while the kernel's stays the host's; a 32-bit
// process on its 64-bit kernel runs natively.
inline std::string emulation() {
    utsname self{};
    uname(&self);
    std::string kernel;
    std::getline(std::ifstream("/proc/sys/kernel/arch"), kernel);
    const std::string machine = self.machine;
    const bool native = kernel.empty() || kernel == machine ||
                        (kernel == "x86_64" && machine.size() == 4 && machine[0] == 'i') ||
                        (kernel == "aarch64" && machine.rfind("arm", 0) == 0);
    return native ? "" : machine + " emulated on an " + kernel + " kernel";
}

// The middle value (the upper of the two middle ones for an even count); 0 when there is none.
template <typename T>
T median(std::vector<T> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace support
