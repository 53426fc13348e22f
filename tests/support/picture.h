// picture.h -- the web game's picture held pixel for pixel to the native game's own: the
// pixels that part two pictures, a picture once it has settled, and the native game's pictures
// of the level at rest, at 800 x 600 and at twice its pixels
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <functional>
#include <ostream>
#include <string>

#include "xsession.h"

namespace e2e {

// Seconds: the ball's fall to rest (about 200 frames), in the web game and in its reference.
constexpr double kRestSeconds = 120.0;

// Pixels of two pictures of 800 x 600 that no pixel of the other matches within one pixel and
// 8 a channel. On the level at rest, Chromium's picture on its own SwiftShader and Mesa's are
// 3 pixels apart, and either browser's on Mesa none: ten times the first is the bound, for a
// rasteriser other than Mesa's. The ground drawn with two corners swapped parts them by some
// 90,000 pixels; a wire frame's top edge left out, by some 2,000.
constexpr int kPixelsApart = 30;
// The same at twice the pixels, 1600 x 1200, held to the native game's window made that size.
// Either browser's picture on Mesa is 0 pixels apart there; the bound is the one above for
// four times the pixels. The viewport left in CSS pixels parts them by some 1.45 million.
constexpr int kPixelsApartAtTwo = 4 * kPixelsApart;

// How many pixels part two pictures, and the box they lie in, for a failure's message.
struct Apart {
    int count = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
};
// The pixels of either picture that no pixel of the other within one pixel matches, but for
// the rows where the far clip plane cuts the ground (both sides are at the depth buffer's last
// bits there, and each rasteriser rounds them its own way). A picture of another size than the
// reference is wholly apart.
Apart apart(const xsession::Image& picture, const xsession::Image& reference);
std::ostream& operator<<(std::ostream& out, const Apart& parted);

// Shots until two in a row, a quarter-second apart, are the same: the ball's last fall, a few
// pixels, is over. The last one; an empty one if it never settled.
xsession::Image settled(const std::function<xsession::Image()>& shoot);

// This tree's own game in an X server of its own, with musl's generator preloaded in place of
// its C library's (HOLVANE_MUSL_RAND), so that it lays out the web game's level. A process of
// the harness's own starts it with the cases and takes its level pictures as soon as it is at
// rest, while the browser starts, and then ends it: the game draws as fast as it can, and took
// a processor from the browser for as long as it ran. Its window is 800 x 600 for the first
// picture, then made 1600 x 1200 by the harness for the second: the same 4:3 at twice the
// pixels, as a screen at two device pixels to one shows the web game's.
class NativeReference : public testing::Environment {
   public:
    void SetUp() override;
    void TearDown() override;
    // The level picture at rest at 1 or 2 window pixels to the game's one; an empty one where
    // the game did not run, or never came to rest.
    static const xsession::Image& picture(int scale = 1);

   private:
    static bool take(const char* generator);
    static inline std::string path;
    static inline pid_t taker = -1;
    static inline xsession::Image level, levelAtTwo;
};

}  // namespace e2e
