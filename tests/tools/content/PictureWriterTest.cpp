// PNG files from the picture writer read back pixel for pixel; the demo bundle's invitation
// pictures are there for every language, with their marks where the touch areas are.
#include "content/PictureWriter.h"
#include "content/demo/DemoBundle.h"
#include "platform/graphics/ImageDecoder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

uint32_t pixel(platform::Bitmap const& bitmap, int x, int y) {
    return bitmap.pixels[static_cast<size_t>(y) * bitmap.width + x];
}

TEST(PictureWriter, APngReadsBackPixelForPixel) {
    content::Picture picture(5, 3);
    picture.fill(0, 0, 5, 3, 0x00000000);
    picture.fill(1, 0, 3, 2, 0xFF0000FF);
    picture.fill(4, 2, 9, 9, 0x0000FF80);  // cut at the edge
    std::vector<uint8_t> const file = content::pngFile(picture);
    platform::Bitmap const read = platform::decodePng(file.data(), file.size());
    ASSERT_EQ(read.width, 5);
    ASSERT_EQ(read.height, 3);
    EXPECT_EQ(pixel(read, 1, 0), 0xFFFF0000u);
    EXPECT_EQ(pixel(read, 2, 1), 0xFFFF0000u);
    EXPECT_EQ(pixel(read, 0, 0), 0u);
    EXPECT_EQ(pixel(read, 4, 2), 0x80000080u);  // premultiplied on reading
    EXPECT_TRUE(content::pngFile(content::Picture(0, 4)).empty());
}

TEST(PictureWriter, TheDemoBundleHoldsTheInvitationsPictures) {
    testsupport::TempDir out;
    content::BundleBuilder bundle(SKYVAULT_DEMO_SOURCES, out.path());
    ASSERT_TRUE(content::demo::buildDemoBundle(bundle));
    platform::Bitmap const background =
        platform::decodeImageFile(out.file("SoftGate_iPad_Black.png"));
    EXPECT_EQ(background.width, 1024);
    EXPECT_EQ(pixel(background, 500, 400), 0xFF000000u);
    for (char const* language : {"EN", "FR", "IT", "DE", "ES", "JA", "KO", "ZH"}) {
        platform::Bitmap const front = platform::decodeImageFile(
            out.file(std::string("SoftGate_iPhone4_") + language + ".png"));
        ASSERT_EQ(front.width, 1024) << language;
        ASSERT_EQ(front.height, 768) << language;
        EXPECT_EQ(pixel(front, 925, 95), 0xFFFFFFFFu) << language;  // the close mark
        EXPECT_EQ(pixel(front, 570, 500), 0xFF2FA84Fu) << language;  // the join button
    }
}

}  // namespace
