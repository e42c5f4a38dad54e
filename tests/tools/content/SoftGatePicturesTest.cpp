// The demo bundle's sign-in invitation pictures: the background and every language's
// foreground, with their marks where the invitation's touch areas are.
#include "content/demo/SoftGatePictures.h"
#include "platform/graphics/ImageDecoder.h"
#include "support/BuildPaths.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

uint32_t pixel(platform::Bitmap const& bitmap, int x, int y) {
    return bitmap.pixels[static_cast<size_t>(y) * bitmap.width + x];
}

TEST(SoftGatePictures, TheDemoBundleHoldsThemForEveryLanguage) {
    testsupport::TempDir out;
    content::BundleBuilder bundle(testsupport::demoSourcesFolder(), out.path());
    content::demo::writeSoftGatePictures(bundle);
    ASSERT_TRUE(bundle.errors().empty()) << bundle.errors().front();
    platform::Bitmap const background =
        platform::decodeImageFile(out.file("SoftGate_iPad_Black.png"));
    EXPECT_EQ(background.width, 1024);
    EXPECT_EQ(pixel(background, 500, 400), 0xFF000000u);
    for (char const* language : {"EN", "FR", "IT", "DE", "ES", "JA", "KO", "ZH"}) {
        platform::Bitmap const front = platform::decodeImageFile(
            out.file(std::string("SoftGate_iPhone4_") + language + ".png"));
        ASSERT_EQ(front.width, 1024) << language;
        ASSERT_EQ(front.height, 768) << language;
        EXPECT_EQ(pixel(front, 925, 95), 0xFFFFFFFFu) << language;   // the close mark
        EXPECT_EQ(pixel(front, 570, 500), 0xFF2FA84Fu) << language;  // the join button
        EXPECT_EQ(pixel(front, 40, 40), 0u) << language;             // the background shows
    }
}

}  // namespace
