// image.cpp -- screenshots of the game's window, its pixels, and PNG files
// SPDX-FileCopyrightText: 2026 The Holvane developers
// SPDX-License-Identifier: MIT
#include "xsession.h"
#include "xsession_internal.h"

#include <X11/Xutil.h>
#include <png.h>

#include <cstddef>
#include <cstdio>

namespace xsession {

// Moves pixels between the game's window, memory and PNG files, keeping them as packed RGB: three
// bytes a pixel, rows from the top, no padding between rows. An image comes from the X server or a
// PNG, can be cut down to a new image, and is then read pixel by pixel or written out. The offset
// arithmetic and the libpng calls both rely on that layout, so a change to it must reach all of
// them. Failures throw through harnessFailure, except in saving, which returns false.
Rgb pixelAt(const Image& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height)
        harnessFailure("pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                       ") is outside the " + std::to_string(image.width) + " x " +
                       std::to_string(image.height) + " image");
    // In an image 100 wide, pixel (2, 1) starts at byte 3 * (1 * 100 + 2) = 306.
    const unsigned char* p = &image.rgb[3 * (static_cast<size_t>(y) * image.width + x)];
    return {p[0], p[1], p[2]};
}

// Position of a colour mask's lowest bit, to shift a channel down to 0..255.
static int maskShift(unsigned long mask) {
    int shift = 0;
    // 0xff00 gives 8. The test for a zero mask ends the loop, which would otherwise never meet a
    // set bit.
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

Image screenshot(const XClient& client) {
    Image image;
    const Geometry g = windowGeometry(client);
    XImage* x = nullptr;
    {
        // The window must be viewable for its contents to be read; the game may have gone.
        const ToleratedXErrors unreadable;
        x = XGetImage(client.x, client.window, 0, 0, g.width, g.height, AllPlanes, ZPixmap);
        // Synchronised inside the scope, so that a late error arrives while it is still tolerated.
        XSync(client.x, False);
    }
    // A tolerated error is not recorded, so the null image is the only sign of failure.
    if (!x)
        harnessFailure("no screenshot of window " + std::to_string(client.window) +
                       ": XGetImage failed (the window is gone, unmapped or off the screen)");
    image.width = g.width;
    image.height = g.height;
    image.rgb.resize(3 * static_cast<size_t>(g.width) * g.height);
    const int rs = maskShift(x->red_mask), gs = maskShift(x->green_mask),
              bs = maskShift(x->blue_mask);
    for (int row = 0; row < g.height; ++row)
        for (int col = 0; col < g.width; ++col) {
            const unsigned long p = XGetPixel(x, col, row);
            unsigned char* out = &image.rgb[3 * (static_cast<size_t>(row) * g.width + col)];
            // With masks 0xff0000, 0xff00 and 0xff, the pixel 0x336699 is stored as 0x33, 0x66,
            // 0x99.
            out[0] = static_cast<unsigned char>((p & x->red_mask) >> rs);
            out[1] = static_cast<unsigned char>((p & x->green_mask) >> gs);
            out[2] = static_cast<unsigned char>((p & x->blue_mask) >> bs);
        }
    XDestroyImage(x);
    return image;
}

bool savePng(const Image& image, const std::string& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    // The stride of 0 tells libpng that the rows are packed.
    return png_image_write_to_file(&png, path.c_str(), 0, image.rgb.data(), 0, nullptr) != 0;
}

Image cropped(const Image& image, int left, int top, int width, int height) {
    // The right and bottom edges may touch the image's: in one 4 wide, left 1 with width 3 passes,
    // left 2 fails.
    if (left < 0 || top < 0 || width <= 0 || height <= 0 || left + width > image.width ||
        top + height > image.height)
        harnessFailure("a crop outside the image");
    Image part;
    part.width = width;
    part.height = height;
    part.rgb.reserve(static_cast<size_t>(width) * height * 3);
    for (int y = top; y < top + height; ++y) {
        // For width 10, left 2 and y 3, the row starts at byte (30 + 2) * 3 = 96.
        const auto row = image.rgb.begin() + (static_cast<ptrdiff_t>(y) * image.width + left) * 3;
        part.rgb.insert(part.rgb.end(), row, row + static_cast<ptrdiff_t>(width) * 3);
    }
    return part;
}

Image loadPng(const std::string& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        harnessFailure("cannot read the PNG " + path);
    // Set after the header is read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which depends on it.
    png.format = PNG_FORMAT_RGB;
    Image image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgb.resize(PNG_IMAGE_SIZE(png));
    // With no background given, transparent pixels blend onto the buffer, which resize has zeroed,
    // so they come out over black.
    if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr))
        harnessFailure("cannot read the PNG " + path + ": " + png.message);
    return image;
}

}  // namespace xsession
