// JPEG encoding of bitmaps: what comes back through the decoder, and what is refused.
#include "platform/graphics/ImageDecoder.h"
#include "platform/graphics/ImageEncoder.h"

#include <gtest/gtest.h>

#include <cstdlib>

using platform::Bitmap;

namespace {

// Opaque, smooth colours, so that a JPEG keeps them closely; a half-transparent pixel shows
// whether the premultiplied colour is what is written.
Bitmap smoothPicture(int width, int height) {
    Bitmap bitmap{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t const r = static_cast<uint32_t>(x * 255 / (width - 1));
            uint32_t const g = static_cast<uint32_t>(y * 255 / (height - 1));
            bitmap.pixels.push_back(0xFF000000u | (r << 16) | (g << 8) | 0x60u);
        }
    }
    return bitmap;
}

int channelDistance(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 255) -
                                         static_cast<int>((b >> shift) & 255)));
    }
    return worst;
}

}  // namespace

TEST(ImageEncoder, JpegDecodesBackToThePicture) {
    Bitmap picture = smoothPicture(33, 17);
    // Half-transparent white in the first 8x8 block, premultiplied: written as mid grey.
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x)
            picture.pixels[static_cast<size_t>(y) * 33 + x] = 0x80808080u;
    }
    std::string const file = platform::encodeJpeg(picture, 80);
    ASSERT_FALSE(file.empty());
    Bitmap const back =
        platform::decodeImage(reinterpret_cast<uint8_t const*>(file.data()), file.size());
    ASSERT_EQ(back.width, 33);
    ASSERT_EQ(back.height, 17);
    // Close everywhere, and on average much closer (edges ring a little at quality 80).
    long total = 0;
    for (size_t i = 0; i < back.pixels.size(); ++i) {
        EXPECT_EQ(back.pixels[i] >> 24, 0xFFu) << i;
        EXPECT_LE(channelDistance(back.pixels[i], picture.pixels[i]), 40) << i;
        total += channelDistance(back.pixels[i], picture.pixels[i]);
    }
    EXPECT_LE(total / static_cast<long>(back.pixels.size()), 6);
    EXPECT_LE(channelDistance(back.pixels[3 * 33 + 3], 0xFF808080u), 8);
    // A lower quality gives a smaller file of the same picture.
    EXPECT_LT(platform::encodeJpeg(picture, 20).size(), platform::encodeJpeg(picture, 95).size());
}

TEST(ImageEncoder, EmptyOrInconsistentBitmapsGiveNoFile) {
    Bitmap const empty;
    EXPECT_TRUE(platform::encodeJpeg(empty, 80).empty());
    Bitmap shortOfPixels{4, 4, std::vector<uint32_t>(15, 0xFF000000u)};
    EXPECT_TRUE(platform::encodeJpeg(shortOfPixels, 80).empty());
}
