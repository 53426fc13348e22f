// game_test.cpp -- the game-state record's start values and the random level layout
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "game/game_state.h"
#include "game/layout.h"

// The global record is defined as a default GameState, so a fresh one shows its start values
// whatever other cases have done to the global since.
TEST(GameState, StartsWithTheDocumentedValues) {
    const GameState fresh;
    EXPECT_EQ(fresh.windowWidth, 800);
    EXPECT_EQ(fresh.windowHeight, 600);
    EXPECT_EQ(fresh.lastMouseX, -1);
    EXPECT_EQ(fresh.lastMouseY, -1);
    EXPECT_EQ(fresh.yawDegrees, 0.0f);
    EXPECT_EQ(fresh.pitchDegrees, 0.0f);
    EXPECT_FALSE(fresh.paused);
    EXPECT_EQ(fresh.layoutMeanX, 0.0f);
    EXPECT_EQ(fresh.layoutMeanZ, 0.0f);
    EXPECT_EQ(fresh.ballPosition.y, 0.0f);
    EXPECT_EQ(fresh.eyePosition.y, 0.0f);
    EXPECT_EQ(fresh.windowId, 0);
    EXPECT_EQ(fresh.physics.world, nullptr);
    EXPECT_EQ(fresh.physics.playerController, nullptr);
    for (int k = 0; k < kBoxCount; ++k) {
        EXPECT_EQ(fresh.layoutX[k], 0.0f);
        EXPECT_EQ(fresh.layoutZ[k], 0.0f);
        EXPECT_EQ(fresh.physics.boxBodies[k], nullptr);
    }
}

// The layout is checked against the generator itself: reseed it and replay its results.
class LayoutFromSeed : public testing::TestWithParam<unsigned> {
   protected:
    void TearDown() override {
        game = GameState{};
    }
};

TEST_P(LayoutFromSeed, TakesTwentyResultsZBeforeXIndexAscending) {
    std::srand(GetParam());
    testing::internal::CaptureStdout();
    generateLayout();
    const std::string output = testing::internal::GetCapturedStdout();
    const int afterLayout = std::rand();

    std::srand(GetParam());
    int sumX = 0, sumZ = 0;
    for (int k = 0; k < kBoxCount; ++k) {
        const int z = std::rand() % 5 + 5;
        const int x = std::rand() % 5 + 5;
        SCOPED_TRACE("box " + std::to_string(k));
        EXPECT_EQ(game.layoutZ[k], static_cast<float>(z));
        EXPECT_EQ(game.layoutX[k], static_cast<float>(x));
        EXPECT_GE(game.layoutX[k], 5.0f);
        EXPECT_LE(game.layoutX[k], 9.0f);
        sumZ += z;
        sumX += x;
    }
    // Exactly twenty results were taken: the next one is the generator's twenty-first.
    EXPECT_EQ(afterLayout, std::rand());
    // The means are the whole-number sums over ten, rounded once to single precision.
    EXPECT_EQ(game.layoutMeanX, static_cast<float>(sumX / 10.0));
    EXPECT_EQ(game.layoutMeanZ, static_cast<float>(sumZ / 10.0));
    EXPECT_EQ(output, "There is no Game to load. I will make one up.\n");
}

// Seed 1 is the generator's default state, the one the game runs with.
INSTANTIATE_TEST_SUITE_P(Seeds, LayoutFromSeed, testing::Values(1u, 2u, 77u, 123456789u));
