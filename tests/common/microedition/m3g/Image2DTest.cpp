/*
 * Exercises mipmapped images and the texture that refers to them. An image gets its format and
 * size from set, which lays out the levels, and is then filled by commit from pixels, a palette
 * with indices, or compressed data; a successful commit freezes it. Level bytes are compared with
 * hand-worked averages or a slow reference computation, and several buffers are one byte short on
 * purpose. The later tests cover discarding, duplicates and the platform data, which an upload
 * callback and a destructor hook work on. That callback is shared by the whole class, so the test
 * that sets it also clears it.
 */
#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/Texture2D.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

using m3g::Image2D;
using m3g::Texture2D;
using midp::ReferenceCountedPointer;

namespace {

// A 2D image whose pixels are a fixed ARGB list.
class PixelImage : public midp::Image {
public:
    PixelImage(int width, int height, std::vector<int> pixels)
        : midp::Image(false), m_pixels(std::move(pixels)) {
        setSize(width, height);
    }
    void getRGB(midp::array<int>& out, int offset, int scan, int x, int y, int w,
                int h) const override {
        getRGB(out.begin(), offset, scan, x, y, w, h);
    }
    // Copies a w x h window starting at (x, y). Rows land scan entries apart, so with offset 0 and
    // scan 4 the second row starts at out[4]. The caller keeps the window inside the image.
    void getRGB(int* out, int offset, int scan, int x, int y, int w, int h) const override {
        for (int row = 0; row < h; ++row) {
            for (int col = 0; col < w; ++col)
                out[offset + row * scan + col] = m_pixels[(y + row) * getWidth() + x + col];
        }
    }

private:
    std::vector<int> m_pixels;
};

std::vector<unsigned char> levelBytes(Image2D const& image, int level) {
    unsigned char const* data = image.getMipMapData(level);
    return std::vector<unsigned char>(data, data + image.getMipMapDataSize(level));
}

// The pixel argument counts 16-bit values from the start of the level. Copying the two bytes
// avoids an unaligned read and keeps the machine's byte order.
uint16_t packed565(Image2D const& image, int level, int pixel) {
    uint16_t value;
    std::memcpy(&value, image.getMipMapData(level) + 2 * pixel, 2);
    return value;
}

}  // namespace

// Levels run until the larger side reaches one pixel: 3 x 5 goes 5, 2, 1 and has 3. A zero side
// gives no levels and NO_MIPMAPS gives one, with the flag still present in getFormat. The unknown
// format 42 is accepted, but with no levels and no bits.
TEST(Image2D, LevelCountsFollowTheLargerSide) {
    struct Case {
        int format;
        int width;
        int height;
        int levels;
        int bitsPerPixel;
    };
    for (Case c : {Case{Image2D::RGB, 256, 256, 9, 24}, Case{Image2D::RGB, 256, 64, 9, 24},
                   Case{Image2D::RGBA, 1, 1, 1, 32}, Case{Image2D::RGB, 0, 0, 0, 24},
                   Case{Image2D::RGB, 0, 16, 0, 24},
                   Case{Image2D::RGB | Image2D::NO_MIPMAPS, 256, 256, 1, 24},
                   Case{Image2D::PVRTC_RGB_2BPP, 8, 8, 4, 2},
                   Case{Image2D::LUMINANCE_ALPHA, 3, 5, 3, 16}, Case{42, 8, 8, 0, 0}}) {
        Image2D image;
        EXPECT_TRUE(image.set(c.format, c.width, c.height));
        EXPECT_EQ(image.getNumMipMapLevels(), c.levels) << c.format << " " << c.width;
        EXPECT_EQ(image.getBitsPerPixel(), c.bitsPerPixel) << c.format;
        EXPECT_EQ(image.getFormat(), c.format);
        EXPECT_TRUE(image.isMutable());
    }
    Image2D image;
    image.set(Image2D::RGB, 256, 64);
    // At level 7 the sides are 256 >> 7 = 2 and 64 >> 7 = 0, the latter raised to 1.
    EXPECT_EQ(image.getMipMapWidth(7), 2);
    EXPECT_EQ(image.getMipMapHeight(7), 1);
    EXPECT_EQ(image.getMipMapWidth(8), 1);
}

// Sixteen pixels would take 8 bytes at 4 bits and 4 bytes at 2 bits, but these PVRTC levels are
// raised to 32. ATC takes 8 or 16 bytes per 4 x 4 block; the uncompressed sizes are plain 16 * 3
// and 16 * 2.
TEST(Image2D, LevelSizesKeepTheCompressedMinimums) {
    struct Case {
        int format;
        int size;
    };
    for (Case c : {Case{Image2D::PVRTC_RGB_4BPP, 32}, Case{Image2D::PVRTC_RGBA_2BPP, 32},
                   Case{Image2D::ATC_RGB, 8}, Case{Image2D::ATC_RGBA_EXPLICIT_ALPHA, 16},
                   Case{Image2D::RGB, 48}, Case{Image2D::RGB565, 32}}) {
        Image2D image;
        image.set(c.format | Image2D::NO_MIPMAPS, 4, 4);
        EXPECT_EQ(image.getMipMapDataSize(0), c.size) << c.format;
    }
}

TEST(Image2D, SizesThatCannotBeHeldAreRefused) {
    // Besides negative sides, byte counts beyond a 32-bit int are refused: 65536 * 65536 * 4 is
    // 2^34, which would wrap to 0 in 32-bit arithmetic. A refused set leaves the image empty.
    for (auto size :
         {std::pair{-1, 4}, std::pair{4, -1}, std::pair{65536, 65536}, std::pair{INT32_MAX, 2}}) {
        Image2D image;
        EXPECT_FALSE(image.set(Image2D::RGBA, size.first, size.second));
        EXPECT_EQ(image.getNumMipMapLevels(), 0);
        EXPECT_EQ(image.getWidth(), 0);
        EXPECT_EQ(image.getMipMapData(0), nullptr);
    }
}

// With a width of 4, the first pixel of level 1 covers top pixels 0, 1, 4 and 5, and the second
// covers 2, 3, 6 and 7, whose blues give 18/4 = 4.5, cut to 4.
TEST(Image2D, RgbChainAveragesBlocksOfTheTopLevel) {
    // Red carries the interesting values; green is constant, blue is the pixel number.
    int const reds[8] = {0, 10, 20, 30, 40, 50, 61, 71};
    std::vector<unsigned char> data;
    for (int p = 0; p < 8; ++p)
        data.insert(data.end(),
                    {static_cast<unsigned char>(reds[p]), 255, static_cast<unsigned char>(p)});
    Image2D image;
    ASSERT_TRUE(image.set(Image2D::RGB, 4, 2));
    ASSERT_EQ(image.getNumMipMapLevels(), 3);
    ASSERT_TRUE(image.commit(data.data(), static_cast<int>(data.size())));
    EXPECT_FALSE(image.isMutable());

    EXPECT_EQ(levelBytes(image, 0), data);
    // (0+10+40+50)/4 = 25 and (20+30+61+71)/4 = 45.5, cut to 45; blues (0+1+4+5)/4 = 2.5.
    EXPECT_EQ(levelBytes(image, 1), (std::vector<unsigned char>{25, 255, 2, 45, 255, 4}));
    // The whole 4 x 2 block: 282/8 = 35.25 and 28/8 = 3.5.
    EXPECT_EQ(levelBytes(image, 2), (std::vector<unsigned char>{35, 255, 3}));
}

// The height reaches 1 after six halvings, so a level 7 block is 2^7 by 2^6 pixels and no longer
// follows the level on both sides. At level 8 half of the pixels hold 200, which gives 100.
TEST(Image2D, BlocksStopGrowingOnASideThatReachedOnePixel) {
    // 256 x 64, left half black and right half red 200: level 7 is 2 x 1 pixels, each the
    // average of a 128 x 64 block; level 8 averages the whole image.
    int const width = 256;
    int const height = 64;
    std::vector<unsigned char> data(width * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = width / 2; x < width; ++x)
            data[(y * width + x) * 3] = 200;
    }
    Image2D image;
    image.set(Image2D::RGB, width, height);
    ASSERT_TRUE(image.commit(data.data(), static_cast<int>(data.size())));
    EXPECT_EQ(levelBytes(image, 7), (std::vector<unsigned char>{0, 0, 0, 200, 0, 0}));
    EXPECT_EQ(levelBytes(image, 8), (std::vector<unsigned char>{100, 0, 0}));
}

// Each level is averaged again straight from the top level. Averaging the level above instead
// could cut fractions more than once and come out lower.
TEST(Image2D, EveryLevelIsTheRoundedDownAverageOfItsTopLevelBlock) {
    // Sizes whose chains take every path: square, odd and lopsided sides, sums that outgrow
    // 16 bits, a side that stops at one pixel early.
    struct Case {
        int format;
        int width;
        int height;
    };
    Case const cases[] = {
        {Image2D::RGB, 512, 512},
        {Image2D::RGBA, 300, 37},
        {Image2D::RGB, 1, 700},
        {Image2D::RGBA, 129, 2},
    };
    for (Case const& c : cases) {
        int const channels = c.format == Image2D::RGBA ? 4 : 3;
        std::vector<unsigned char> data(static_cast<size_t>(c.width) * c.height * channels);
        // A fixed seed gives the same bytes in each run. The 32-bit product wraps by design of the
        // type, and bits 16 to 23 vary more than the lowest ones.
        uint32_t seed = 12345;
        for (unsigned char& byte : data) {
            seed = seed * 1103515245u + 12345u;
            byte = static_cast<unsigned char>(seed >> 16);
        }
        Image2D image;
        ASSERT_TRUE(image.set(c.format, c.width, c.height));
        ASSERT_TRUE(image.commit(data.data(), static_cast<int>(data.size())));
        for (int level = 1; level < image.getNumMipMapLevels(); ++level) {
            // The block behind a pixel: 2^halvings on each side, halvings stopping where the
            // side reached one pixel.
            auto const halvings = [&](int size) {
                // For 300 x 37 at level 8 the width halves 8 times but the height only 5 times,
                // since 37 >> 5 is 1 and 37 >> 6 is 0. The block is 256 x 32, so columns from 256
                // and rows from 32 on do not count.
                int count = 0;
                while (count < level && (size >> (count + 1)) >= 1)
                    ++count;
                return count;
            };
            int const blockX = 1 << halvings(c.width);
            int const blockY = 1 << halvings(c.height);
            int const width = image.getMipMapWidth(level);
            int const height = image.getMipMapHeight(level);
            std::vector<unsigned char> expected;
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    for (int ch = 0; ch < channels; ++ch) {
                        // A block of 32 x 32 bytes of 255 already sums to 261120, past 16 bits,
                        // and the largest block here is 512 x 512.
                        uint64_t sum = 0;
                        for (int by = 0; by < blockY; ++by) {
                            for (int bx = 0; bx < blockX; ++bx) {
                                size_t const top = (static_cast<size_t>(y * blockY + by) * c.width +
                                                    x * blockX + bx) *
                                                   channels;
                                sum += data[top + ch];
                            }
                        }
                        // Integer division drops the fraction, and the image has to match that
                        // exactly.
                        expected.push_back(static_cast<unsigned char>(sum / (blockX * blockY)));
                    }
                }
            }
            ASSERT_EQ(levelBytes(image, level), expected)
                << c.width << "x" << c.height << " level " << level;
        }
    }
}

// The image's own level 0 buffer is a valid source for commit. The smaller levels must come out as
// they do from an outside buffer, so the copied image serves as the reference.
TEST(Image2D, PixelsWrittenIntoTheTopLevelCommitInPlace) {
    std::vector<unsigned char> data(8 * 4 * 4);
    std::iota(data.begin(), data.end(), 0);
    Image2D copied;
    copied.set(Image2D::RGBA, 8, 4);
    ASSERT_TRUE(copied.commit(data.data(), static_cast<int>(data.size())));
    Image2D inPlace;
    inPlace.set(Image2D::RGBA, 8, 4);
    std::memcpy(inPlace.getMipMapData(0), data.data(), data.size());
    ASSERT_TRUE(inPlace.commit(inPlace.getMipMapData(0), static_cast<int>(data.size())));
    for (int level = 0; level < copied.getNumMipMapLevels(); ++level)
        EXPECT_EQ(levelBytes(inPlace, level), levelBytes(copied, level)) << level;
}

// Index i selects the four bytes from i * 4 on. Palette bytes are signed but count as unsigned
// colours: taking the red 255 as -1 would give 109/4 = 27 instead of 91.
TEST(Image2D, RgbaPaletteGivesTheSameChainAsThePixels) {
    std::vector<signed char> paletteBytes = {10, 20, 30, 40, 50, 60, 70, 80, -1, 0, 0, -1};
    midp::array<signed char> palette(static_cast<int>(paletteBytes.size()));
    std::copy(paletteBytes.begin(), paletteBytes.end(), palette.begin());
    signed char const indices[4] = {0, 1, 2, 1};
    std::vector<unsigned char> pixels;
    for (signed char index : indices) {
        for (int c = 0; c < 4; ++c)
            pixels.push_back(static_cast<unsigned char>(paletteBytes[index * 4 + c]));
    }

    Image2D fromPalette;
    fromPalette.set(Image2D::RGBA, 2, 2);
    ASSERT_TRUE(fromPalette.commit(palette, indices, 4));
    Image2D fromPixels;
    fromPixels.set(Image2D::RGBA, 2, 2);
    ASSERT_TRUE(fromPixels.commit(pixels.data(), static_cast<int>(pixels.size())));
    for (int level = 0; level < 2; ++level)
        EXPECT_EQ(levelBytes(fromPalette, level), levelBytes(fromPixels, level));
    // (10+50+255+50)/4 = 91.25 for red.
    EXPECT_EQ(levelBytes(fromPixels, 1)[0], 91);
}

// A 2 x 2 RGB image needs four indices or 12 pixel bytes. Index 2 lies beyond the two entries, and
// three indices or 11 bytes are too few; each refusal leaves the image open for another commit.
TEST(Image2D, PaletteAndPixelLengthsAreCheckedAgainstTheSize) {
    midp::array<signed char> palette(6);  // two RGB entries
    signed char const inside[4] = {0, 1, 1, 0};
    signed char const outside[4] = {0, 1, 2, 0};
    Image2D image;
    image.set(Image2D::RGB, 2, 2);
    EXPECT_FALSE(image.commit(palette, outside, 4));
    EXPECT_FALSE(image.commit(palette, inside, 3));
    std::vector<unsigned char> pixels(11);
    EXPECT_FALSE(image.commit(pixels.data(), 11));
    EXPECT_TRUE(image.isMutable());
    EXPECT_TRUE(image.commit(palette, inside, 4));
    // A committed image never changes.
    pixels.resize(12);
    EXPECT_FALSE(image.commit(pixels.data(), 12));
}

// Input has three bytes per pixel although two are stored. The channels keep their top 5, 6 and 5
// bits, so full white becomes 0xFFFF.
TEST(Image2D, Rgb565AveragesThenPacks) {
    Image2D white;
    white.set(Image2D::RGB565 | Image2D::NO_MIPMAPS, 1, 1);
    unsigned char const full[3] = {255, 255, 255};
    ASSERT_TRUE(white.commit(full, 3));
    EXPECT_EQ(packed565(white, 0, 0), 0xFFFF);

    Image2D image;
    image.set(Image2D::RGB565, 2, 1);
    // (8, 4, 8) and (8, 6, 8) average to (8, 5, 8): 0x0821 after the low bits are dropped.
    unsigned char const pixels[6] = {8, 4, 8, 8, 6, 8};
    // The kept bits are 8 >> 3 = 1, 5 >> 2 = 1 and 8 >> 3 = 1, placed at bits 11, 5 and 0: 2048 +
    // 32 + 1 = 0x0821. The first top pixel, with green 4 >> 2 = 1, packs to the same value.
    ASSERT_TRUE(image.commit(pixels, 6));
    EXPECT_EQ(image.getMipMapDataSize(0), 4);
    EXPECT_EQ(packed565(image, 0, 0), 0x0821);
    EXPECT_EQ(packed565(image, 1, 0), 0x0821);
}

TEST(Image2D, AtcLevelsAreCopiedPastTheirHeaders) {
    // 8 x 8: levels of 32, 8, 8 and 8 bytes, each after a 12-byte header.
    Image2D image;
    image.set(Image2D::ATC_RGB, 8, 8);
    ASSERT_EQ(image.getNumMipMapLevels(), 4);
    std::vector<unsigned char> data;
    // Headers hold 0xEE and level n holds n + 1, so a copied header byte or a wrong offset shows
    // in the comparison. The total is 4 * 12 + 32 + 3 * 8 = 104 bytes.
    for (int level = 0; level < 4; ++level) {
        data.insert(data.end(), Image2D::ATC_LEVEL_HEADER, 0xEE);
        data.insert(data.end(), static_cast<size_t>(image.getMipMapDataSize(level)),
                    static_cast<unsigned char>(level + 1));
    }
    EXPECT_FALSE(image.commit(data.data(), static_cast<int>(data.size()) - 1));
    ASSERT_TRUE(image.commit(data.data(), static_cast<int>(data.size())));
    for (int level = 0; level < 4; ++level) {
        EXPECT_EQ(levelBytes(image, level),
                  std::vector<unsigned char>(image.getMipMapDataSize(level), level + 1));
    }
}

TEST(Image2D, PvrtcLevelsEightPixelsWideOrLessShareTheirBytes) {
    // 16 x 16 at 4 bits: 128 bytes, then levels of 32 bytes that all start at byte 128.
    Image2D image;
    image.set(Image2D::PVRTC_RGBA_4BPP, 16, 16);
    // Each of the 128 + 32 = 160 bytes holds its own offset, so the comparison reveals where a
    // level starts.
    std::vector<unsigned char> data(160);
    std::iota(data.begin(), data.end(), 0);
    EXPECT_FALSE(image.commit(data.data(), 159));
    ASSERT_TRUE(image.commit(data.data(), 160));
    EXPECT_EQ(levelBytes(image, 0), std::vector<unsigned char>(data.begin(), data.begin() + 128));
    // The levels of 8, 4, 2 and 1 pixels all read the same 32 bytes; stored one after another, the
    // chain would need 256 bytes.
    for (int level = 1; level < 5; ++level)
        EXPECT_EQ(levelBytes(image, level),
                  std::vector<unsigned char>(data.begin() + 128, data.end()));
}

// The image reports one level of 256 * 256 / 2 = 32768 bytes, yet commit demands the whole chain
// and stores it from level 0 on. In this size the last four levels count 32 bytes each instead of
// sharing them.
TEST(Image2D, CompressedImageWithoutMipmapsHoldsItsWholeChain) {
    Image2D image;
    image.set(Image2D::PVRTC_RGB_4BPP | Image2D::NO_MIPMAPS, 256, 256);
    EXPECT_EQ(image.getNumMipMapLevels(), 1);
    EXPECT_EQ(image.getMipMapDataSize(0), 32768);
    // 32768 + 8192 + 2048 + 512 + 128 + 4 x 32 for the sizes 256 down to 1.
    ASSERT_EQ(image.getCompressedChainSize(), 43776);
    std::vector<unsigned char> data(43776);
    std::iota(data.begin(), data.end(), 0);
    EXPECT_FALSE(image.commit(data.data(), 43775));
    ASSERT_TRUE(image.commit(data.data(), 43776));
    // Compares past the size reported for level 0, up to the full chain size.
    EXPECT_EQ(std::memcmp(image.getMipMapData(0), data.data(), data.size()), 0);
}

TEST(Image2D, FormatsWithoutACommitPathCopyNothingButFreeze) {
    Image2D image;
    // For LUMINANCE, commit succeeds even with a null pointer and length 0, and freezes what was
    // written straight into the buffer.
    image.set(Image2D::LUMINANCE, 2, 2);
    image.getMipMapData(0)[0] = 77;
    EXPECT_TRUE(image.commit(nullptr, 0));
    EXPECT_FALSE(image.isMutable());
    EXPECT_EQ(image.getMipMapData(0)[0], 77);
}

TEST(Image2D, SetFromAnImageCommitsRgbFormatsOnly) {
    // Source pixels are ARGB ints, while the stored bytes go red, green, blue, alpha: 0x80112233
    // becomes 11 22 33 80. The RGB format drops the alpha.
    std::vector<int> argb = {int(0x80112233), int(0xFF445566)};
    ReferenceCountedPointer<Image2D> rgba(new Image2D(Image2D::RGBA, new PixelImage(2, 1, argb)));
    EXPECT_FALSE(rgba->isMutable());
    EXPECT_EQ(levelBytes(*rgba, 0),
              (std::vector<unsigned char>{0x11, 0x22, 0x33, 0x80, 0x44, 0x55, 0x66, 0xFF}));

    ReferenceCountedPointer<PixelImage> source(new PixelImage(2, 1, argb));
    Image2D rgb;
    EXPECT_TRUE(rgb.set(Image2D::RGB, source));
    EXPECT_EQ(levelBytes(rgb, 0), (std::vector<unsigned char>{0x11, 0x22, 0x33, 0x44, 0x55, 0x66}));

    Image2D luminance;
    // The result is false because nothing is committed, but the format and size have been set: the
    // image stays open with 2 levels for 2 x 1.
    EXPECT_FALSE(luminance.set(Image2D::LUMINANCE, source));
    EXPECT_TRUE(luminance.isMutable());
    EXPECT_EQ(luminance.getNumMipMapLevels(), 2);
}

// The level count still reads 3 after discard, so it does not prove that pixels exist; the pointer
// and the data size do. Even the correct 4 * 4 * 3 = 48 bytes are refused afterwards.
TEST(Image2D, DiscardFreesThePixelsButKeepsTheLevelCount) {
    Image2D image;
    image.set(Image2D::RGB, 4, 4);
    image.discard();
    EXPECT_EQ(image.getNumMipMapLevels(), 3);
    EXPECT_EQ(image.getMipMapData(0), nullptr);
    EXPECT_EQ(image.getMipMapDataSize(1), 0);
    std::vector<unsigned char> pixels(48);
    EXPECT_FALSE(image.commit(pixels.data(), 48));
}

// Format, size and bits per pixel survive, but the copy has 0 levels, unlike a discarded image. It
// is also frozen.
TEST(Image2D, DuplicateHasTheFormatButNoPixels) {
    ReferenceCountedPointer<Image2D> image(new Image2D());
    image->set(Image2D::RGBA, 4, 2);
    std::vector<unsigned char> pixels(32, 9);
    image->commit(pixels.data(), 32);
    ReferenceCountedPointer<m3g::Object3D> object(image->duplicate());
    auto* copy = m3g::m3g_cast<Image2D>(object.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getFormat(), Image2D::RGBA);
    EXPECT_EQ(copy->getWidth(), 4);
    EXPECT_EQ(copy->getHeight(), 2);
    EXPECT_FALSE(copy->isMutable());
    EXPECT_EQ(copy->getBitsPerPixel(), 32);
    EXPECT_EQ(copy->getNumMipMapLevels(), 0);
    EXPECT_EQ(copy->getMipMapData(0), nullptr);
}

TEST(Image2D, UploadRunsTheUploaderOnlyWithoutATextureOrAfterAChange) {
    // The lambda captures nothing and counts through a static, which is set back to 0 because it
    // outlives a single run of the test.
    static int uploads;
    uploads = 0;
    Image2D::setUploader([](Image2D* image) {
        ++uploads;
        // A texture name together with a lowered dirty flag lets the next uploadImage skip the
        // callback. A commit raises the flag again, and the upload is repeated although the name
        // is set.
        image->getPlatformData()->textureName = 5;
        image->getPlatformData()->dirty = false;
    });
    Image2D image;
    image.set(Image2D::RGB, 1, 1);
    image.uploadImage();
    EXPECT_EQ(uploads, 1);
    image.uploadImage();
    EXPECT_EQ(uploads, 1);
    unsigned char const pixel[3] = {1, 2, 3};
    image.commit(pixel, 3);
    EXPECT_TRUE(image.getPlatformData()->dirty);
    image.uploadImage();
    EXPECT_EQ(uploads, 2);
    // Clearing the shared callback keeps it out of later tests. The flag is then raised by hand so
    // that an upload is due and the missing callback alone keeps the count at 2.
    Image2D::setUploader(nullptr);
    image.getPlatformData()->dirty = true;
    image.uploadImage();
    EXPECT_EQ(uploads, 2);
}

TEST(Image2D, PlatformDataRunsItsDestructorWithTheImage) {
    static int destroyedName;
    destroyedName = 0;
    {
        Image2D image;
        image.getPlatformData()->textureName = 12;
        // The hook runs while the record can still be read. The name leaves through a static
        // because the image is gone by the time of the check.
        image.getPlatformData()->destructor = [](m3g::Image2DPlatformData* data) {
            destroyedName = data->textureName;
        };
    }
    EXPECT_EQ(destroyedName, 12);
}

TEST(Texture2D, DefaultsAndDuplicateWithAWhiteBlendColour) {
    ReferenceCountedPointer<Image2D> image(new Image2D());
    ReferenceCountedPointer<Texture2D> texture(new Texture2D(image));
    EXPECT_EQ(texture->getImage(), image.get());
    EXPECT_EQ(texture->getBlendColor(), -1);
    EXPECT_EQ(texture->getBlending(), Texture2D::FUNC_MODULATE);
    EXPECT_EQ(texture->getImageFilter(), Texture2D::FILTER_NEAREST);
    EXPECT_EQ(texture->getLevelFilter(), Texture2D::FILTER_BASE_LEVEL);
    EXPECT_EQ(texture->getWrappingS(), Texture2D::WRAP_REPEAT);
    EXPECT_EQ(texture->getWrappingT(), Texture2D::WRAP_REPEAT);

    // The blend colour is the one setting here that the copy does not take over: it reads -1,
    // which is 0xFFFFFFFF or opaque white, instead of 0x00112233. Blending, filters, wrapping and
    // translation are carried over, and the image is shared by pointer.
    texture->setBlendColor(0x00112233);
    texture->setBlending(Texture2D::FUNC_DECAL);
    texture->setFiltering(Texture2D::FILTER_LINEAR, Texture2D::FILTER_LINEAR);
    texture->setWrapping(Texture2D::WRAP_CLAMP, Texture2D::WRAP_REPEAT);
    texture->setTranslation(0.5f, 0, 0);
    ReferenceCountedPointer<m3g::Object3D> object(texture->duplicate());
    auto* copy = static_cast<Texture2D*>(object.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getM3GUniqueClassID(), m3g::ClassID::TEXTURE_2D);
    EXPECT_EQ(copy->getImage(), image.get());
    EXPECT_EQ(copy->getBlendColor(), -1);
    EXPECT_EQ(copy->getBlending(), Texture2D::FUNC_DECAL);
    EXPECT_EQ(copy->getLevelFilter(), Texture2D::FILTER_LINEAR);
    EXPECT_EQ(copy->getImageFilter(), Texture2D::FILTER_LINEAR);
    EXPECT_EQ(copy->getWrappingS(), Texture2D::WRAP_CLAMP);
    float translation[3];
    copy->getTranslation(translation);
    EXPECT_FLOAT_EQ(translation[0], 0.5f);
}
