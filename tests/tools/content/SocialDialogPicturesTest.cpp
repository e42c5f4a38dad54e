// The pictures of the social UI's own popups and dialogs and of the account screens: each
// written at the size its layout gives it, and every text drawn on it reading on every face.
#include "content/demo/Legibility.h"
#include "content/demo/SocialDialogPictures.h"
#include "content/demo/SocialPictures.h"
#include "platform/graphics/ImageDecoder.h"
#include "support/BuildPaths.h"
#include "support/TempDir.h"
#include "support/WrittenPictures.h"

#include <gtest/gtest.h>

namespace {

using content::demo::Colour;
using content::demo::extremesOf;
using content::demo::hexOf;
using content::demo::MIN_CONTRAST;
using content::demo::Picture;
using content::demo::rgb;
using content::demo::social::TEXT;
using content::demo::social::writeSocialDialogPictures;
using testsupport::pictureOf;

struct PictureCase {
    char const* name;
    int width;
    int height;
    std::vector<Colour> texts;
};

// Writes the pictures and checks each against its case.
void expectSizesAndReadableTexts(void (*write)(content::BundleBuilder&),
                                 std::vector<PictureCase> const& cases) {
    testsupport::TempDir out;
    content::BundleBuilder bundle(testsupport::demoSourcesFolder(), out.path());
    write(bundle);
    ASSERT_TRUE(bundle.errors().empty()) << bundle.errors().front();
    for (PictureCase const& c : cases) {
        platform::Bitmap const bitmap = platform::decodeImageFile(out.file(c.name));
        ASSERT_EQ(bitmap.width, c.width) << c.name;
        ASSERT_EQ(bitmap.height, c.height) << c.name;
        Picture const picture = pictureOf(bitmap);
        // Inside the round corners and the edge lines: where a text is written.
        int const inset = std::min(c.height / 4, 10);
        for (Colour face :
             extremesOf(picture, inset, inset, c.width - 2 * inset, c.height - 2 * inset)) {
            for (Colour text : c.texts)
                EXPECT_GE(contrastRatio(text, face), MIN_CONTRAST)
                    << c.name << ": " << std::hex << hexOf(text) << " on " << hexOf(face);
        }
    }
}

TEST(SocialDialogPictures, EachPictureHasItsLayoutsSizeAndItsTextsRead) {
    // The field's placeholder is the kit's light grey.
    Colour const placeholder = rgb(0xB3B3B3);
    expectSizesAndReadableTexts(writeSocialDialogPictures,
                                {
                                    {"popup_titled_panel.png", 280, 190, {TEXT}},
                                    {"popup_block_panel.png", 280, 200, {TEXT}},
                                    {"popup_message_panel.png", 260, 110, {TEXT}},
                                    {"popup_contacts_panel.png", 280, 250, {TEXT}},
                                    {"popup_field.png", 240, 30, {TEXT, placeholder}},
                                    {"popup_button_wide.png", 160, 34, {TEXT}},
                                    {"popup_button_wide_pressed.png", 160, 34, {TEXT}},
                                    {"popup_button_orange.png", 105, 34, {TEXT}},
                                    {"popup_button_orange_pressed.png", 105, 34, {TEXT}},
                                    {"popup_button_grey.png", 105, 34, {TEXT}},
                                    {"popup_button_grey_pressed.png", 105, 34, {TEXT}},
                                    {"disabled_return_button.png", 200, 40, {TEXT}},
                                    {"disabled_return_button_pressed.png", 200, 40, {TEXT}},
                                });
}

}  // namespace
