// Damaged image files: every truncation and many random byte changes of small PNG and JPEG
// files must decode to a whole picture or to nothing, never crash (run under ASan).
#include "platform/graphics/ImageDecoder.h"
#include "support/ImageFiles.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <random>

namespace {

// A decoded bitmap is either empty or exactly as large as it says.
void expectWholeOrEmpty(std::vector<uint8_t> const& bytes) {
    platform::Bitmap const bitmap = platform::decodeImage(bytes.data(), bytes.size());
    if (bitmap.empty())
        return;
    EXPECT_TRUE(platform::isBitmapSizeAllowed(bitmap.width, bitmap.height));
    EXPECT_EQ(bitmap.pixels.size(), static_cast<size_t>(bitmap.width) * bitmap.height);
}

void truncateAtEveryLength(std::vector<uint8_t> const& file) {
    for (size_t length = 0; length < file.size(); ++length) {
        std::vector<uint8_t> const prefix(file.begin(), file.begin() + static_cast<long>(length));
        platform::Bitmap const bitmap = platform::decodeImage(prefix.data(), prefix.size());
        EXPECT_TRUE(bitmap.empty()) << "decoded from the first " << length << " bytes";
    }
}

// Recomputes the CRC of every whole PNG chunk, so that changed bytes get past the checksum
// and reach the inflater and the row filters.
void fixPngCrcs(std::vector<uint8_t>& file) {
    size_t offset = 8;
    while (file.size() - offset >= 12) {
        size_t const length = (size_t{file[offset]} << 24) | (size_t{file[offset + 1]} << 16) |
                              (size_t{file[offset + 2]} << 8) | file[offset + 3];
        if (length > file.size() - offset - 12)
            return;
        uLong const crc = crc32(0, file.data() + offset + 4, static_cast<uInt>(length + 4));
        for (int i = 0; i < 4; ++i) {
            file[offset + 8 + length + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
        }
        offset += 12 + length;
    }
}

void flipBytes(std::vector<uint8_t> const& file, unsigned seed, bool fixCrcs = false) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<size_t> position(0, file.size() - 1);
    std::uniform_int_distribution<int> count(1, 8);
    std::uniform_int_distribution<int> value(0, 255);
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> damaged = file;
        for (int n = count(random); n > 0; --n) {
            damaged[position(random)] = static_cast<uint8_t>(value(random));
        }
        if (fixCrcs)
            fixPngCrcs(damaged);
        expectWholeOrEmpty(damaged);
    }
}

}  // namespace

TEST(ImageDecoderFuzz, TruncatedPngNeverDecodes) {
    truncateAtEveryLength(testsupport::encodePng(testsupport::gradientPicture(13, 11, true)));
}

TEST(ImageDecoderFuzz, TruncatedJpegNeverDecodes) {
    truncateAtEveryLength(testsupport::encodeJpeg(testsupport::gradientPicture(19, 9, false)));
}

TEST(ImageDecoderFuzz, PngWithChangedBytesDecodesWholeOrNotAtAll) {
    flipBytes(testsupport::encodePng(testsupport::gradientPicture(13, 11, true)), 1234);
}

TEST(ImageDecoderFuzz, PngWithChangedBytesAndValidChecksumsDecodesWholeOrNotAtAll) {
    flipBytes(testsupport::encodePng(testsupport::gradientPicture(13, 11, true)), 4321, true);
}

TEST(ImageDecoderFuzz, JpegWithChangedBytesDecodesWholeOrNotAtAll) {
    flipBytes(testsupport::encodeJpeg(testsupport::gradientPicture(19, 9, false)), 5678);
}
