// Probes of an image's pixels in the bitmap back end's coordinates: x to the right, y up
// from the bottom row of the drawing context (buffer row height - 1 - y).
#pragma once

#include "microedition/Image.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace testsupport {

// The 0xAARRGGBB word at (x, y); 0 outside the image.
inline uint32_t pixelAt(midp::Image const& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.getWidth() || y >= image.getHeight())
        return 0;
    int value = 0;
    image.getRGB(&value, 0, 1, x, image.getHeight() - 1 - y, 1, 1);
    return static_cast<uint32_t>(value);
}

// Pixels for which the test holds.
inline int countPixels(midp::Image const& image, std::function<bool(uint32_t)> const& test) {
    int const w = image.getWidth();
    int const h = image.getHeight();
    std::vector<int> all(static_cast<size_t>(w) * h);
    if (all.empty())
        return 0;
    image.getRGB(all.data(), 0, w, 0, 0, w, h);
    int count = 0;
    for (int value : all)
        count += test(static_cast<uint32_t>(value)) ? 1 : 0;
    return count;
}

// The smallest box holding every pixel with alpha above the threshold, as half-open ranges
// [left, right) x [bottom, top) in context coordinates.
struct InkBox {
    int left = 0;
    int bottom = 0;
    int right = 0;
    int top = 0;
    bool empty() const { return right <= left || top <= bottom; }
};

inline InkBox inkBox(midp::Image const& image, uint32_t alphaAbove = 0) {
    InkBox box{image.getWidth(), image.getHeight(), 0, 0};
    for (int y = 0; y < image.getHeight(); ++y) {
        for (int x = 0; x < image.getWidth(); ++x) {
            if ((pixelAt(image, x, y) >> 24) <= alphaAbove)
                continue;
            if (x < box.left)
                box.left = x;
            if (y < box.bottom)
                box.bottom = y;
            if (x + 1 > box.right)
                box.right = x + 1;
            if (y + 1 > box.top)
                box.top = y + 1;
        }
    }
    return box;
}

}  // namespace testsupport
