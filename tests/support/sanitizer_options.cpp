// sanitizer_options.cpp -- the sanitizer build's options for the tests and the games they start
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#include <cstdlib>

// In the sanitizer build, leaks are left to valgrind in the plain build: Mesa's own, freed by
// nobody at exit, would fill LeakSanitizer's report.
static const char* const kSanitizerOptions = "detect_leaks=0";

// The test process's own options.
extern "C" const char* __asan_default_options() {
    return kSanitizerOptions;
}

// And every game it starts, which takes this process's environment; a setting of the user's
// own wins.
static const bool optionsExported = [] {
    return setenv("ASAN_OPTIONS", kSanitizerOptions, 0) == 0;
}();
