/*
 * Drives the sign-in invitation the way a player meets it: pictures are written to a temporary
 * bundle, the gate's view is put into a window, and touches are sent to that window. The tests
 * then look at the image views found there, the release flag and the count of platform openings.
 * Pictures and language are set up before show(), so the gate is built with them in place.
 */
#include "microedition/iphone/SoftGate.h"
#include "support/BuildPaths.h"

#include "content/demo/BundleInfo.h"
#include "content/demo/SoftGatePictures.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/gl/PngWriter.h"
#include "platform/ui/ImageView.h"
#include "qk_sdk/QKTallyManager.h"
#include "support/GameFolders.h"
#include "support/UiScreen.h"

#include <gtest/gtest.h>

using platform::ui::ImageView;
using platform::ui::Rect;

namespace {

// Records the player platform being opened instead of opening it.
class ListeningSoftGate : public SoftGate {
public:
    // Tells the two answers apart: joining raises it, closing leaves it at 0.
    int opened = 0;

protected:
    void openCorvid() override { ++opened; }
};

class SoftGateTest : public testing::Test {
protected:
    // The language lives in a shared singleton, so it is reset on both sides of a test; otherwise
    // the French test could leak into the next one.
    void SetUp() override { qk::QKTallyManager::getInstance()->setLanguage("en"); }
    void TearDown() override { qk::QKTallyManager::getInstance()->setLanguage("en"); }

    // A picture of one colour in the temporary bundle.
    void writePicture(std::string const& name, int width, int height) {
        // Widening the width first keeps the product out of int arithmetic. Each byte is 200,
        // alpha included.
        std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 200);
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(platform::writePng(folders.bundle().file(name), width, height, rgba));
    }

    // Shows a new invitation at the top of the window; released sets the flag.
    std::shared_ptr<ListeningSoftGate> show() {
        auto gate = std::make_shared<ListeningSoftGate>();
        // The handler captures the fixture, so a gate must not outlive it; the tests hold theirs
        // in locals, which go first.
        gate->setReleaseHandler([this] { released = true; });
        screen.window->addSubview(gate->view());
        screen.driver->settle();
        return gate;
    }

    std::vector<ImageView*> pictures() { return imageViews(*screen.window); }
    // Walks the tree depth first, each view before its own subviews, so the background comes out
    // at index 0 and the foreground at 1. The pointers are not owning and last only as long as the
    // views do.
    static std::vector<ImageView*> imageViews(platform::ui::View& view) {
        std::vector<ImageView*> found;
        for (auto const& sub : view.subviews()) {
            // The kind check is what makes the static_cast below valid.
            if (std::string(sub->kind()) == "ImageView")
                found.push_back(static_cast<ImageView*>(sub.get()));
            for (ImageView* inner : imageViews(*sub))
                found.push_back(inner);
        }
        return found;
    }

    testsupport::GameFolders folders;
    testsupport::UiScreen screen;
    bool released = false;
};

TEST_F(SoftGateTest, ThePicturesComeFromTheBundleForTheLanguage) {
    EXPECT_EQ(SoftGate::foregroundPicture("en"), "SoftGate_iPhone4_EN.png");
    writePicture(SoftGate::BACKGROUND_PICTURE, 1024, 768);
    writePicture("SoftGate_iPhone4_FR.png", 300, 200);
    qk::QKTallyManager::getInstance()->setLanguage("fr");
    auto gate = show();
    std::vector<ImageView*> const shown = pictures();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0]->frame(), (Rect{0, 0, 1024, 768}));
    // (1024 - 300) / 2 = 362 and (768 - 200) / 2 = 284.
    EXPECT_EQ(shown[1]->frame(), (Rect{362, 284, 300, 200}));  // centred, at its own size
    EXPECT_EQ(shown[1]->image()->width, 300);
}

TEST_F(SoftGateTest, TheDemoBundleHasItsPictures) {
    content::BundleBuilder bundle(testsupport::demoSourcesFolder(), folders.bundle().path());
    content::demo::writeInfoPlist(bundle);
    content::demo::writeSoftGatePictures(bundle);
    // The message is evaluated only on failure, so front() is not called on an empty list.
    ASSERT_TRUE(bundle.errors().empty()) << bundle.errors().front();
    // Must follow the writing of Info.plist, so that the new file is the one read.
    platform::reloadBundleInfo();
    auto gate = show();
    std::vector<ImageView*> const shown = pictures();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0]->frame(), (Rect{0, 0, 1024, 768}));
    EXPECT_EQ(shown[1]->frame(), (Rect{0, 0, 1024, 768}));
}

TEST_F(SoftGateTest, OnAScaleTwoScreenTheBackgroundIsShownAtHalfItsSize) {
    screen.window->setScreenScale(2);
    writePicture(SoftGate::BACKGROUND_PICTURE, 400, 300);
    writePicture("SoftGate_iPhone4_EN.png", 100, 60);
    auto gate = show();
    std::vector<ImageView*> const shown = pictures();
    ASSERT_EQ(shown.size(), 2u);
    // 400 by 300 pixels at scale 2 make 200 by 150 points, placed at the origin rather than
    // centred.
    EXPECT_EQ(shown[0]->frame(), (Rect{0, 0, 200, 150}));
    // (1024 - 100) / 2 = 462 and (768 - 60) / 2 = 354, from the unscaled size.
    EXPECT_EQ(shown[1]->frame(), (Rect{462, 354, 100, 60}));  // the foreground is not scaled
}

TEST_F(SoftGateTest, CloseAnswersAsTheFingerLandsAndTouchesElsewhereDoNothing) {
    // No foreground for the language: that layer stays empty, the areas still work.
    writePicture(SoftGate::BACKGROUND_PICTURE, 1024, 768);
    auto gate = show();
    EXPECT_EQ(pictures().size(), 1u);

    EXPECT_TRUE(screen.window->touchBegan(1, {100, 100}));  // the invitation takes it
    screen.window->touchEnded(1, {100, 100});
    EXPECT_FALSE(released);
    EXPECT_TRUE(screen.window->touchBegan(2, {900, 100}));
    EXPECT_TRUE(released);  // before the finger lifts
    // The view has left the window while the finger is still down, so the touchEnded that follows
    // arrives without it.
    EXPECT_EQ(gate->view()->superview(), nullptr);
    screen.window->touchEnded(2, {900, 100});
    EXPECT_EQ(gate->opened, 0);
}

TEST_F(SoftGateTest, JoinClosesAndOpensThePlayerPlatform) {
    auto gate = show();  // no pictures at all
    EXPECT_TRUE(pictures().empty());
    // The touch areas do not depend on the pictures: this one answers with nothing drawn.
    EXPECT_TRUE(screen.window->touchBegan(1, {700, 530}));
    EXPECT_TRUE(released);
    EXPECT_EQ(gate->opened, 1);
    screen.window->touchEnded(1, {700, 530});
    EXPECT_EQ(screen.window->subviews().size(), 1u);         // the stage's root only
    EXPECT_FALSE(screen.window->touchBegan(3, {700, 530}));  // the game's again
    // Orientation 1 is accepted here, whereas MyView refuses it.
    EXPECT_TRUE(gate->shouldAutorotateToInterfaceOrientation(1));
}

}  // namespace
