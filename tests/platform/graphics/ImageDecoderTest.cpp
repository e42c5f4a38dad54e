// PNG and JPEG decoding into premultiplied bitmaps, and the files it refuses.
#include "platform/graphics/ImageDecoder.h"
#include "support/ImageFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using platform::Bitmap;
using testsupport::encodeJpeg;
using testsupport::encodePng;
using testsupport::gradientPicture;
using testsupport::premultiplied;

namespace {

// Shorthand for the format-detecting entry point; an empty vector reaches it with length zero.
Bitmap decode(std::vector<uint8_t> const& bytes) {
    return platform::decodeImage(bytes.data(), bytes.size());
}

// Every channel of the two words within tolerance.
bool near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8) {
        // The channels are subtracted as signed ints; on unsigned words 10 - 12 would wrap to a
        // huge value instead of giving -2.
        int const d = static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255);
        if (std::abs(d) > tolerance)
            return false;
    }
    return true;
}

}  // namespace

TEST(ImageDecoder, PngWithAlphaGivesPremultipliedPixelsTopRowFirst) {
    auto const picture = gradientPicture(7, 5, true);
    Bitmap const bitmap = decode(encodePng(picture));
    ASSERT_EQ(bitmap.width, 7);
    ASSERT_EQ(bitmap.height, 5);
    // Seven times five words: the rows follow one another without padding, so pixel (x, y) sits at
    // y * 7 + x. The assertion also keeps the indexing below in range.
    ASSERT_EQ(bitmap.pixels.size(), 35u);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 7; ++x) {
            EXPECT_EQ(bitmap.pixels[static_cast<size_t>(y * 7 + x)],
                      premultiplied(picture.argb(x, y)))
                << x << "," << y;
        }
    }
}

TEST(ImageDecoder, OpaquePngKeepsItsColoursExactly) {
    auto const picture = gradientPicture(3, 9, false);
    Bitmap const bitmap = decode(encodePng(picture));
    ASSERT_EQ(bitmap.width, 3);
    EXPECT_EQ(bitmap.pixels[0], picture.argb(0, 0));
    // The last pixel of the last row: 8 * 3 + 2 = 26.
    EXPECT_EQ(bitmap.pixels[26], picture.argb(2, 8));
}

TEST(ImageDecoder, JpegGivesOpaquePixelsCloseToTheSource) {
    auto const picture = gradientPicture(33, 17, false);
    Bitmap const bitmap = decode(encodeJpeg(picture, 100));
    ASSERT_EQ(bitmap.width, 33);
    ASSERT_EQ(bitmap.height, 17);
    for (int y = 0; y < 17; y += 4) {
        // Both sides are a multiple of four plus one (33 = 8 * 4 + 1, 17 = 4 * 4 + 1), so steps of
        // four still touch the last column and the last row.
        for (int x = 0; x < 33; x += 4) {
            uint32_t const pixel = bitmap.pixels[static_cast<size_t>(y * 33 + x)];
            EXPECT_EQ(pixel >> 24, 255u);
            // JPEG loses detail even at quality 100, so each channel may be off by up to 24 steps.
            EXPECT_TRUE(near(pixel, picture.argb(x, y), 24)) << x << "," << y;
        }
    }
}

TEST(ImageDecoder, PicturesWiderThanATextureSideDecode) {
    auto const picture = gradientPicture(3000, 3, true);
    Bitmap const png = decode(encodePng(picture));
    ASSERT_EQ(png.width, 3000);
    // Index 2999 is the right end of the top row, where a width cut short on the way would show.
    EXPECT_EQ(png.pixels[2999], premultiplied(picture.argb(2999, 0)));
    Bitmap const jpeg = decode(encodeJpeg(gradientPicture(2500, 8, false)));
    EXPECT_EQ(jpeg.width, 2500);
    EXPECT_EQ(jpeg.height, 8);
}

TEST(ImageDecoder, SidesBeyondTheLimitAreRefused) {
    // The other side is one pixel long, so the picture's area stays small and it is the long side
    // that gets it refused. Width is tried with a PNG and height with a JPEG.
    EXPECT_TRUE(decode(encodePng(gradientPicture(platform::MAX_IMAGE_SIDE + 1, 1, false))).empty());
    EXPECT_TRUE(
        decode(encodeJpeg(gradientPicture(1, platform::MAX_IMAGE_SIDE + 1, false))).empty());
    // The limit is inclusive: a side of exactly MAX_IMAGE_SIDE still decodes.
    EXPECT_EQ(decode(encodePng(gradientPicture(platform::MAX_IMAGE_SIDE, 1, false))).width,
              platform::MAX_IMAGE_SIDE);
}

TEST(ImageDecoder, BrokenOrForeignDataGivesAnEmptyBitmap) {
    auto const png = encodePng(gradientPicture(16, 16, true));
    auto const jpeg = encodeJpeg(gradientPicture(16, 16, false));
    // Takes its vector by value, so shortening it leaves the whole png and jpeg intact for the
    // other cases.
    auto half = [](std::vector<uint8_t> bytes) {
        bytes.resize(bytes.size() / 2);
        return bytes;
    };
    // The cuts remove exactly the closing piece of each format. A PNG end chunk is 12 bytes: four
    // of length, four of type, no data and four of checksum. A JPEG end marker is two bytes. All
    // picture data is still there, yet the file must be refused.
    auto withoutLast = [](std::vector<uint8_t> bytes, size_t n) {
        bytes.resize(bytes.size() - n);
        return bytes;
    };
    std::string const text = "just some text, no picture";
    struct Case {
        char const* what;
        std::vector<uint8_t> bytes;
    } const cases[] = {
        {"empty", {}},
        {"text", std::vector<uint8_t>(text.begin(), text.end())},
        {"gif header", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}},
        {"png signature only", std::vector<uint8_t>(png.begin(), png.begin() + 8)},
        {"half a png", half(png)},
        {"png without its end chunk", withoutLast(png, 12)},
        {"half a jpeg", half(jpeg)},
        {"jpeg without its end marker", withoutLast(jpeg, 2)},
    };
    for (auto const& c : cases) {
        EXPECT_TRUE(decode(c.bytes).empty()) << c.what;
    }
    // A null pointer is refused even with a non-zero length beside it, so the length alone must
    // not lead to a read.
    EXPECT_TRUE(platform::decodeImage(nullptr, 100).empty());
}

// The format-specific entry points check the signature themselves instead of relying on
// decodeImage to choose; each refuses the other's valid file with an empty bitmap.
TEST(ImageDecoder, EachDecoderTakesOnlyItsOwnFormat) {
    auto const png = encodePng(gradientPicture(4, 4, false));
    auto const jpeg = encodeJpeg(gradientPicture(4, 4, false));
    EXPECT_TRUE(platform::decodePng(jpeg.data(), jpeg.size()).empty());
    EXPECT_TRUE(platform::decodeJpeg(png.data(), png.size()).empty());
    EXPECT_EQ(platform::decodePng(png.data(), png.size()).width, 4);
    EXPECT_EQ(platform::decodeJpeg(jpeg.data(), jpeg.size()).width, 4);
}
