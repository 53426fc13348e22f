// clock.cpp -- the harness's clock and the one deadline all of a test's waits end by
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#include "xsession.h"
#include "xsession_internal.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace xsession {

// Seconds a test keeps after its waits' deadline, to report and tear down.
constexpr double kReportSeconds = 30.0;

void sleepSeconds(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

double nowSeconds() {
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

// The moment all of this process's waits must end; 0 for none.
static const double processDeadline = [] {
    const char* limit = std::getenv("HOLVANE_TEST_TIMEOUT");
    return limit && *limit ? nowSeconds() + std::atof(limit) - kReportSeconds : 0.0;
}();

// A wait of timeoutSeconds, cut short to the process's deadline.
static double waitDeadline(double timeoutSeconds) {
    const double own = nowSeconds() + timeoutSeconds;
    return processDeadline > 0 ? std::min(own, processDeadline) : own;
}

double deadlineSecondsLeft(double timeoutSeconds) {
    return std::max(0.0, waitDeadline(timeoutSeconds) - nowSeconds());
}

bool waitUntil(const std::function<bool()>& condition, double timeoutSeconds, double pollSeconds) {
    const double deadline = waitDeadline(timeoutSeconds);
    while (!condition()) {
        if (nowSeconds() >= deadline) return false;
        sleepSeconds(pollSeconds);
    }
    return true;
}

}  // namespace xsession
