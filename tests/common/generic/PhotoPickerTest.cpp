/*
 * Saves pictures into a pictures folder and picks them from it again, with XDG_PICTURES_DIR
 * pointing into a temporary directory so that the player's real folder is not touched. Saving is
 * checked by decoding the written PNG files, picking by tapping rows on a simulated screen. The
 * fixture leaves the folder uncreated, and each test first makes the state it needs: a real
 * folder, or a file standing in its place.
 */
#include "generic/PhotoPicker.h"

#include "microedition/iphone/DisplayIPhone.h"
#include "microedition/iphone/ImageIPhone.h"
#include "platform/gl/PngWriter.h"
#include "platform/graphics/ImageDecoder.h"
#include "support/PlainCanvas.h"
#include "support/TempDir.h"
#include "support/UiScreen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using midp::ReferenceCountedPointer;

namespace {

// A picture whose top half is red and bottom half blue, as straight RGBA rows.
std::vector<uint8_t> redOverBlue(int width, int height) {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Integer division sets the border: at height 30 rows 0 to 14 are red and rows 15 to
            // 29 blue.
            bool const top = y < height / 2;
            rgba.insert(rgba.end(), {uint8_t(top ? 255 : 0), 0, uint8_t(top ? 0 : 255), 255});
        }
    }
    return rgba;
}

// Rows lie one after another from the top, so in a picture 40 wide the pixel (5, 28) is entry 28 *
// 40 + 5 = 1125. The caller must stay inside the picture; nothing is checked here.
uint32_t pixel(platform::Bitmap const& bitmap, int x, int y) {
    return bitmap.pixels[static_cast<size_t>(y) * bitmap.width + x];
}

class PhotoPickerTest : public testing::Test {
protected:
    PhotoPickerTest() {
        // The picker, being a member, is already built by now, so it has to look the folder up
        // when it is used. The 1 replaces a value that is already set.
        setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
        display->showNotify();
        display->setCurrent(game);
    }
    ~PhotoPickerTest() override {
        // The display must let go of the picker before the picker is deleted below.
        display->setCurrent(nullptr);
        unsetenv("XDG_PICTURES_DIR");
        delete picker;
    }

    std::string folder(std::string const& name) const { return dir.file(name); }

    testsupport::TempDir dir;
    // Built from dir, so it has to be declared after it.
    std::string pictures = dir.file("Pictures");
    // The game's own window, in portrait points.
    testsupport::UiScreen screen{true, testsupport::UiScreen::Points::Game};
    ReferenceCountedPointer<midp::DisplayIPhone> display{
        new midp::DisplayIPhone(768, 1024, nullptr)};
    ReferenceCountedPointer<testsupport::PlainCanvas> game{new testsupport::PlainCanvas()};
    PhotoPicker* picker = new PhotoPicker();
};

TEST_F(PhotoPickerTest, ASavedPhotoIsAReadablePngTheRightWayUpBesideTheOthers) {
    EXPECT_EQ(PhotoPicker::picturesFolder(), pictures);
    std::filesystem::create_directories(pictures);
    testsupport::TempDir const& d = dir;
    // Takes the second number in advance. The first save gets 0001, and the second has to pass
    // over this file to 0003 instead of writing over it.
    d.write("Pictures/skyvault-0002.png", "a file of the player's");
    ASSERT_TRUE(platform::writePng(folder("source.png"), 40, 30, redOverBlue(40, 30)));
    ReferenceCountedPointer<midp::Image> image(
        new midp::ImageIPhone(platform::decodeImageFile(folder("source.png"))));
    EXPECT_FALSE(picker->savePhoto(image));  // no error
    // The save is complete when savePhoto() returns; no waiting is needed.
    EXPECT_TRUE(picker->isSaveFinished());
    EXPECT_FALSE(picker->savePhoto(image));

    platform::Bitmap const first = platform::decodeImageFile(pictures + "/skyvault-0001.png");
    ASSERT_EQ(first.width, 40);
    ASSERT_EQ(first.height, 30);
    // Pixels read as alpha, red, green, blue from the high byte down. Row 2 is in the red half and
    // row 28 in the blue one, so a picture saved upside down would fail both checks.
    EXPECT_EQ(pixel(first, 5, 2), 0xFFFF0000u);   // red on top
    EXPECT_EQ(pixel(first, 5, 28), 0xFF0000FFu);  // blue below
    EXPECT_EQ(testsupport::readFile(pictures + "/skyvault-0002.png"), "a file of the player's");
    EXPECT_FALSE(platform::decodeImageFile(pictures + "/skyvault-0003.png").empty());
}

// The return value tells of an error, so true means failure, and hasSaveError() must follow the
// latest save instead of keeping an old failure.
TEST_F(PhotoPickerTest, EachSaveReportsItsOwnResult) {
    testsupport::TempDir const& d = dir;
    // A plain file at the folder's path makes it impossible to create the folder or to write into
    // it.
    d.write("Pictures", "a file where the folder should be");
    ReferenceCountedPointer<midp::Image> image(midp::Image::createImage(8, 8));
    testing::internal::CaptureStderr();
    EXPECT_TRUE(picker->savePhoto(image));  // this save failed
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot save the picture"),
              std::string::npos);
    EXPECT_TRUE(picker->hasSaveError());
    // Now nothing is left at that path, so the next save has to create the folder itself.
    std::filesystem::remove(pictures);
    EXPECT_FALSE(picker->savePhoto(image));  // and this one did not
    EXPECT_FALSE(picker->hasSaveError());
}

TEST_F(PhotoPickerTest, PickingListsTheFolderAndHandsBackTheChosenPicture) {
    std::filesystem::create_directories(pictures);
    ASSERT_TRUE(platform::writePng(pictures + "/beach.png", 24, 16, redOverBlue(24, 16)));
    // The extension in capitals must be accepted like the small one.
    ASSERT_TRUE(platform::writePng(pictures + "/alps.PNG", 8, 8, redOverBlue(8, 8)));
    dir.write("Pictures/notes.txt", "not a picture");
    dir.write("Pictures/broken.jpg", "not a jpeg either");

    ASSERT_TRUE(picker->activate(display));
    EXPECT_EQ(display->getCurrent(), picker);
    screen.driver->settle();
    EXPECT_NE(screen.driver->find("Photos"), nullptr);
    // The broken picture is listed as well: rows are chosen by file name, and the contents are
    // read only when one is tapped.
    EXPECT_EQ(screen.driver->findAll("TableViewCell").size(), 3u);  // alps, beach, broken
    EXPECT_EQ(screen.driver->find("notes.txt"), nullptr);

    EXPECT_TRUE(screen.driver->tap("beach.png"));
    ASSERT_NE(picker->getImage(), nullptr);
    // The width tells the two pictures apart: beach is 24 wide, alps 8.
    EXPECT_EQ(picker->getImage()->getWidth(), 24);
    EXPECT_EQ(display->getCurrent(), game.get());
    screen.driver->settle();
    EXPECT_EQ(screen.driver->find("Photos"), nullptr);

    // A picture that cannot be read counts as no choice; so does Cancel.
    picker->activate(display);
    screen.driver->settle();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(screen.driver->tap("broken.jpg"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("broken.jpg"), std::string::npos);
    // The beach picture from the first visit must be gone too, so a failed choice does not hand
    // back an older one.
    EXPECT_EQ(picker->getImage(), nullptr);
    picker->activate(display);
    screen.driver->settle();
    EXPECT_TRUE(screen.driver->tap("Cancel"));
    EXPECT_EQ(picker->getImage(), nullptr);
    EXPECT_EQ(display->getCurrent(), game.get());
}

}  // namespace
