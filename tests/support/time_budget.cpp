// time_budget.cpp -- linked into every test binary: each case's harness waits share one budget
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "xsession.h"

// Seconds: CTest ends a case after 300; the budget leaves room to report and tear down.
constexpr double kCaseBudgetSeconds = 270.0;

namespace {

struct TimeBudget : testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        startTimeBudget(kCaseBudgetSeconds);
    }
};

// Registered before main runs, so every case of every binary starts its budget.
[[maybe_unused]] const bool registered = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new TimeBudget);
    return true;
}();

}  // namespace
