// The screenshot writer: the colour it writes reads back unchanged and opaque; bad input writes
// nothing.
#include "platform/gl/PngWriter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <png.h>

#include <cstring>
#include <filesystem>

namespace {

// Reads a PNG as RGBA; empty when it cannot.
std::vector<uint8_t> readPng(std::string const& path, int& width, int& height) {
    // libpng's simplified API needs the structure zeroed and its version set before the first
    // call.
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return {};
    }
    // The format is chosen after the header is read and before the buffer is sized, because
    // PNG_IMAGE_SIZE depends on it. The row stride of 0 below means tightly packed rows.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        return {};
    }
    // The size is stored only on success; after a failure the caller's variables keep their old
    // values.
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return pixels;
}

}  // namespace

TEST(PngWriter, WritesOpaqueRowsTopToBottomWithTheirColour) {
    testsupport::TempDir dir;
    std::vector<uint8_t> const pixels = {255, 0, 0, 255, 0,  255, 0,  128, 0, 0, 255, 0,
                                         1,   2, 3, 4,   50, 60,  70, 255, 9, 8, 7,   6};
    std::vector<uint8_t> opaque = pixels;
    // Only every fourth byte changes. The blue pixel with alpha 0 must come back as full blue, so
    // the colour may not be multiplied by alpha on the way.
    for (size_t i = 3; i < opaque.size(); i += 4)
        opaque[i] = 255;
    std::string const path = dir.file("shot.png");
    ASSERT_TRUE(platform::writePng(path, 3, 2, pixels));
    int width = 0;
    int height = 0;
    EXPECT_EQ(readPng(path, width, height), opaque);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

// A size of 2 x 2 needs 16 bytes and gets 15. The other two cases match by arithmetic alone: 0 x 0
// needs no bytes, and -1 times -4 times 4 is 16, so the sides themselves must be checked as
// positive.
TEST(PngWriter, RefusesPixelsThatDoNotMatchTheSize) {
    testsupport::TempDir dir;
    std::string const path = dir.file("shot.png");
    EXPECT_FALSE(platform::writePng(path, 2, 2, std::vector<uint8_t>(15)));
    EXPECT_FALSE(platform::writePng(path, 0, 0, {}));
    EXPECT_FALSE(platform::writePng(path, -1, -4, std::vector<uint8_t>(16)));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(PngWriter, FailsWithoutLeavingAFileWhereItCannotWrite) {
    testsupport::TempDir dir;
    std::string const path = dir.file("missing-folder/shot.png");
    std::filesystem::remove_all(dir.file("missing-folder"));
    EXPECT_FALSE(platform::writePng(path, 1, 1, {1, 2, 3, 4}));
    // An empty folder shows that neither a picture nor a temporary file was left, and that the
    // writer did not create the missing folder.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}
