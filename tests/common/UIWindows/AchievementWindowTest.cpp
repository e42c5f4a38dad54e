// The achievements list (items laid out from their wrapped descriptions, badges by completion,
// nothing drawn out of view) and the unlockables carousel over the demo's unlockables file:
// unlock conditions, thumbnails, the zoom to the full view, saving to the pictures folder
// behind the flash, and the empty and broken files.
#include "UIWindows/AchievementWindow.h"
#include "UIWindows/UnlockableWindow.h"
#include "support/BuildPaths.h"

#include "content/BundleBuilder.h"
#include "content/UnlockablesWriter.h"
#include "content/demo/Unlockables.h"
#include "game/Achievement.h"
#include "game/AchievementData.h"
#include "generic/PhotoPicker.h"
#include "generic/QuadIds.h"
#include "qk_sdk/ads/ADManager.h"
#include "support/ByteStreams.h"
#include "support/GameDataFixtures.h"
#include "support/GlesScreen.h"
#include "support/MenuScreens.h"
#include "support/RecordingAdClient.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using testsupport::centreOf;
using testsupport::run;

class MenuExtras : public ::testing::Test {
protected:
    // Declared first because members are initialised in declaration order, and engine, text and
    // quads below are references taken out of it.
    testsupport::MenuScreens screens;
    AppEngine& engine = screens.engine();
    TextManager& text = screens.widgets().text();
    QuadManager& quads = screens.widgets().quads();
    testsupport::GlesScreen screen{platform::GlesApi::ES2_0,
                                   testsupport::GlesScreen::Backing::Recording};
    midp::Graphics* g = screen.graphics();

    // With `application` the engine is the application's, with the device's photo picker.
    explicit MenuExtras(bool application = false) : screens(application) {
        g->setClip(0, 0, 1024, 768);
    }

    // Call this before making an UnlockableWindow, whose items are expected to be there once it is
    // constructed. A failed ASSERT_TRUE here leaves this helper alone, and the calling test runs
    // on.
    void writeDemoUnlockables() {
        content::BundleBuilder bundle(testsupport::demoSourcesFolder(),
                                      screens.widgets().folders().bundle().path());
        content::demo::writeUnlockables(bundle);
        ASSERT_TRUE(bundle.errors().empty()) << bundle.errors().front();
    }
    // Completes achievements 0 to count - 1. The caller loads them first and keeps count within
    // getAchievementNum().
    void completeAchievements(int count) {
        AchievementData& data = *engine.getAchievementData();
        for (int i = 0; i < count; ++i)
            data.getAchievement(i)->complete();
    }
};

TEST_F(MenuExtras, AchievementsAreListedWithTheirProgress) {
    screens.loadAchievements();
    AchievementData& data = *engine.getAchievementData();
    ASSERT_GT(data.getAchievementNum(), 3);
    data.getAchievement(1)->complete();
    UI::AchievementWindow window;
    UI::AchievementsList& list = window.getList();
    EXPECT_EQ(list.getX(), 96);
    EXPECT_EQ(list.getY(), 144 + 50);
    // The list leaves 96 px on both sides, 1024 - 2 * 96 = 832, and a scroll bar takes 16 px of
    // that from the client width.
    EXPECT_EQ(list.getClientWidth() + (list.getVerticalScrollBar() ? 16 : 0), 832);
    ASSERT_EQ(list.getElementCount(), data.getAchievementNum());
    // The running sum of item heights and 16 px gaps. With line heights of, say, 24 and 20, an
    // item with two description lines is 24 + 40 + 6 = 70 high, and the next one starts 86 further
    // down.
    int y = 0;
    for (int i = 0; i < list.getElementCount(); ++i) {
        auto const* item = dynamic_cast<UI::AchievementItem const*>(list.getElement(i));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getIndex(), i);
        EXPECT_EQ(item->getY(), y);
        EXPECT_EQ(item->getHeight(),
                  text.getLineHeight(20) +
                      item->getDescription().getLineCount() * text.getLineHeight(21) + 6);
        y += item->getHeight() + 16;
    }
    // Items draw their badge: the glow once complete.
    for (int i : {0, 1}) {
        // The visibility flags belong to meshes the items share, so they are read right after each
        // render: item 0 leaves the icon on, then item 1, completed above, swaps it for the glow.
        auto* item = dynamic_cast<UI::AchievementItem*>(list.getElement(i));
        item->render(g, 0, 0);
        EXPECT_EQ(quads.getMeshVisible(quadmeshes::ACHIEVEMENT_GLOW), i == 1);
        EXPECT_EQ(quads.getMeshVisible(quadmeshes::ACHIEVEMENT_ICON), i != 1);
    }
    window.render(g);
    EXPECT_EQ(g->getClipWidth(), 1024);
}

TEST_F(MenuExtras, AchievementOutOfViewDrawsNothing) {
    screens.loadAchievements();
    engine.getAchievementData()->getAchievement(0)->complete();
    UI::AchievementWindow window;
    auto* item = dynamic_cast<UI::AchievementItem*>(window.getList().getElement(0));
    ASSERT_NE(item, nullptr);
    // Cleared by hand, so that the flag can turn true below through the item's own drawing alone.
    quads.setMeshVisible(quadmeshes::ACHIEVEMENT_GLOW, false);
    // The clip is the band from y 500 to 600. Item 0 ends above it at offset 0; moved down by 480
    // it reaches in, provided it is more than 20 px high.
    g->setClip(0, 500, 1024, 100);
    item->render(g, 0, 0);
    EXPECT_FALSE(quads.getMeshVisible(quadmeshes::ACHIEVEMENT_GLOW));
    item->render(g, 480, 0);
    EXPECT_TRUE(quads.getMeshVisible(quadmeshes::ACHIEVEMENT_GLOW));
    EXPECT_EQ(g->getClipY(), 500);
}

TEST_F(MenuExtras, AchievementListScrollsByDragging) {
    screens.loadAchievements();
    UI::AchievementWindow window;
    UI::AchievementsList& list = window.getList();
    ASSERT_NE(list.getVerticalScrollBar(), nullptr);
    EXPECT_TRUE(window.pointerPressed(400, 500, 0));
    EXPECT_TRUE(window.pointerDragged(400, 300, 0));
    EXPECT_TRUE(window.pointerReleased(400, 300, 0));
    EXPECT_LT(list.getClientOffsetY(), 0);
    // This point is left of and above the list, which starts at (96, 194), so the press is not
    // taken.
    EXPECT_FALSE(window.pointerPressed(20, 20, 0));
    run(window, 500);
}

TEST_F(MenuExtras, UnlockablesFollowTheCompletedAchievements) {
    screens.loadAchievements();
    writeDemoUnlockables();
    UI::UnlockableWindow window;
    UI::UnlockablePanel& panel = window.getUnlockablePanel();
    ASSERT_EQ(panel.getItemCount(), 20);
    auto item = [&](int i) { return dynamic_cast<UI::UnlockableItem*>(panel.getItem(i)); };
    // The first needs nothing, the second one achievement, the third two.
    EXPECT_TRUE(item(0)->isUnlocked());
    EXPECT_EQ(item(0)->getQuadId(), 45);
    EXPECT_EQ(item(0)->getSaveImageId(), 238);
    EXPECT_FALSE(item(1)->isUnlocked());
    EXPECT_EQ(item(1)->getQuadId(), quadmeshes::LOCKED_PICTURE);

    // The expected text is built in a shared scratch slot that the next dynamicString call
    // overwrites, so each comparison has to come before the next text is made.
    midp::ReferenceCountedPointer<midp::String> one(midp::String::fromUTF8("1"));
    text.dynamicString(StringConstants::RUNTIME_STRING_SCRATCH,
                       StringConstants::UNLOCK_TEMPLATE_ONE, one.get());
    EXPECT_TRUE(
        item(1)->getDescription()->equals(text.getString(StringConstants::RUNTIME_STRING_SCRATCH)));
    midp::ReferenceCountedPointer<midp::String> two(midp::String::fromUTF8("2"));
    text.dynamicString(StringConstants::RUNTIME_STRING_SCRATCH,
                       StringConstants::UNLOCK_TEMPLATE_MANY, two.get());
    EXPECT_TRUE(
        item(2)->getDescription()->equals(text.getString(StringConstants::RUNTIME_STRING_SCRATCH)));
    // Items that handed out the scratch string itself would pass both comparisons above, but would
    // then return equal texts and fail here.
    EXPECT_FALSE(item(1)->getDescription()->equals(item(2)->getDescription()));

    // The window is not rebuilt, so its items have to follow the achievements as they change. Two
    // completed ones are enough for the second and third items, but not for the fourth.
    completeAchievements(2);
    EXPECT_TRUE(item(1)->isUnlocked());
    EXPECT_TRUE(item(2)->isUnlocked());
    EXPECT_EQ(item(1)->getQuadId(), 46);
    EXPECT_FALSE(item(3)->isUnlocked());
}

TEST_F(MenuExtras, ThumbnailsKeepThePicturesShape) {
    screens.loadAchievements();
    writeDemoUnlockables();
    UI::UnlockableWindow window;
    UI::UnlockablePanel& panel = window.getUnlockablePanel();
    // Row 18 is a landscape picture, row 0 (the third item) a portrait one.
    auto const* landscape = dynamic_cast<UI::UnlockableItem const*>(panel.getItem(0));
    auto const* portrait = dynamic_cast<UI::UnlockableItem const*>(panel.getItem(2));
    int const lw = quads.getMeshWidth(45);
    int const lh = quads.getMeshHeight(45);
    // A landscape picture is fitted to a width of 256 and its height cut to a whole number: 1000
    // by 700 gives 256 by 179.
    ASSERT_LT(lh, lw);
    EXPECT_EQ(landscape->getThumbWidth(), 256);
    EXPECT_EQ(landscape->getThumbHeight(), static_cast<int>(lh * (256.0f / lw)));
    int const pw = quads.getMeshWidth(47);
    int const ph = quads.getMeshHeight(47);
    // A portrait picture is fitted to a height of 192 instead: 768 by 1024 gives 144 by 192. This
    // item is still locked, yet its size is expected from its own mesh 47.
    ASSERT_GE(ph, pw);
    EXPECT_EQ(portrait->getThumbHeight(), 192);
    EXPECT_EQ(portrait->getThumbWidth(), static_cast<int>(pw * (192.0f / ph)));
}

class SavingPictures : public MenuExtras {
protected:
    // The kind of engine is fixed while the fixture is constructed, before a test body runs, so
    // tests that need the photo picker get their own fixture.
    SavingPictures() : MenuExtras(true) {}
};

TEST_F(SavingPictures, UnlockedPictureIsZoomedAndSavedToThePicturesFolder) {
    testsupport::TempDir pictures;
    // Sends the saved picture to a temporary folder. The variable belongs to the whole process, so
    // it is removed again at the end.
    setenv("XDG_PICTURES_DIR", pictures.path().c_str(), 1);
    ASSERT_NE(engine.getPhotoPicker(), nullptr);
    PhotoPicker& picker = *engine.getPhotoPicker();
    screens.loadAchievements();
    writeDemoUnlockables();
    UI::UnlockableWindow window;
    UI::UnlockablePanel& panel = window.getUnlockablePanel();
    window.update(34);
    window.render(g);
    ASSERT_EQ(panel.getSelectedNotch(), 0);
    auto const* shown = dynamic_cast<UI::UnlockableItem const*>(panel.getSelectedItem());
    // An item 304 px wide centred in 664 starts at 180, and its 256 px thumbnail sits 24 px
    // further in, at 204, which leaves 24 px on its right.
    EXPECT_EQ(shown->getThumbX(), panel.getX() + (664 - 304) / 2 + 24);

    // A tap off-centre picks the centre picture.
    int const x = panel.getX() + panel.getWidth() / 2 + 40;
    int const y = panel.getY() + 100;
    EXPECT_TRUE(window.pointerPressed(x, y, 0));
    EXPECT_TRUE(window.pointerReleased(x, y, 0));
    EXPECT_EQ(window.getDisplayState(), UI::UnlockableWindow::ZOOMING_IN);
    EXPECT_EQ(window.getDisplayedItem(), shown);
    // While zooming, touches are ignored and the carousel stands still.
    EXPECT_FALSE(window.pointerPressed(x, y, 0));
    EXPECT_FALSE(window.pointerReleased(x, y, 0));
    // The zoom takes 300 ms: after 150 it is still under way, and the second 150 reaches the full
    // view.
    window.update(150);
    window.render(g);
    EXPECT_EQ(window.getDisplayState(), UI::UnlockableWindow::ZOOMING_IN);
    window.update(150);
    EXPECT_EQ(window.getDisplayState(), UI::UnlockableWindow::FULL_VIEW);
    window.render(g);

    // In the full view a release is enough, without a press before it. It starts the zoom-out at
    // once; the saving and the flash are checked after the next update.
    auto const [sx, sy] = centreOf(window.getSaveButton());
    EXPECT_TRUE(window.pointerReleased(sx, sy, 0));
    EXPECT_EQ(window.getDisplayState(), UI::UnlockableWindow::ZOOMING_OUT);
    window.update(34);
    EXPECT_TRUE(window.isSaved());
    EXPECT_TRUE(engine.isFading());
    // The zoom-out waits for the flash.
    window.update(1000);
    EXPECT_EQ(window.getDisplayState(), UI::UnlockableWindow::ZOOMING_OUT);
    // The timer still reads 300 after 34 + 1000 ms of updates because the fade is running. With
    // the fade stopped, one update of 300 ms completes the zoom-out.
    EXPECT_EQ(window.getTimer(), 300);
    engine.stopFade();
    window.update(300);
    EXPECT_EQ(window.getDisplayState(), UI::UnlockableWindow::BROWSING);
    EXPECT_FALSE(window.isClosed());

    // Three updates have run since the tap on the save button, and still exactly one picture may
    // be in the folder.
    int saved = 0;
    for (auto const& entry : std::filesystem::directory_iterator(pictures.path()))
        saved += entry.path().extension() == ".png" ? 1 : 0;
    EXPECT_EQ(saved, 1);
    EXPECT_FALSE(picker.hasSaveError());
    unsetenv("XDG_PICTURES_DIR");
}

TEST_F(MenuExtras, BackFromTheFullViewZoomsOutAndKeepsTheWindow) {
    testsupport::AdGlue ads;
    screens.loadAchievements();
    writeDemoUnlockables();
    UI::UnlockableWindow window;
    window.update(34);
    window.render(g);
    window.displayUnlockable(
        dynamic_cast<UI::UnlockableItem*>(window.getUnlockablePanel().getSelectedItem()));
    run(window, 340);
    ASSERT_EQ(window.getDisplayState(), UI::UnlockableWindow::FULL_VIEW);
    auto const [bx, by] = centreOf(window.getBackButton());
    EXPECT_TRUE(window.pointerReleased(bx, by, 0));
    EXPECT_EQ(window.getDisplayState(), UI::UnlockableWindow::ZOOMING_OUT);
    EXPECT_EQ(ADManager::GetInstance()->GetCurrentADBannerscreen(), 9);
    // Back saves nothing, so no flash holds the zoom-out up, and 340 ms cover its 300.
    run(window, 340);
    EXPECT_EQ(window.getDisplayState(), UI::UnlockableWindow::BROWSING);
    EXPECT_FALSE(window.isSaved());
    EXPECT_FALSE(window.isClosed());
    // Browsing, back closes the window.
    window.pointerPressed(bx, by, 0);
    window.pointerReleased(bx, by, 0);
    window.update(34);
    EXPECT_TRUE(window.isClosed());
}

TEST_F(MenuExtras, LockedPictureTapDoesNothing) {
    screens.loadAchievements();
    writeDemoUnlockables();
    UI::UnlockableWindow window;
    UI::UnlockablePanel& panel = window.getUnlockablePanel();
    auto const [rx, ry] = centreOf(window.getRightArrow());
    window.pointerPressed(rx, ry, 0);
    window.pointerReleased(rx, ry, 0);
    // Two seconds let the carousel come to rest on the second item, which needs one completed
    // achievement and so is still locked.
    run(window, 2000);
    ASSERT_EQ(panel.getSelectedNotch(), 1);
    window.render(g);
    auto const* locked = dynamic_cast<UI::UnlockableItem const*>(panel.getSelectedItem());
    EXPECT_EQ(locked->getThumbWidth(), 256);
    // A tap at this height opens the unlocked picture in the saving test, so here the lock makes
    // the difference.
    int const x = panel.getX() + panel.getWidth() / 2;
    int const y = panel.getY() + 100;
    window.pointerPressed(x, y, 0);
    window.pointerReleased(x, y, 0);
    EXPECT_EQ(window.getDisplayState(), UI::UnlockableWindow::BROWSING);
    // Dragging and lifting on an unlocked one does not open it either.
    panel.setTargetNotch(0);
    run(window, 2000);
    window.pointerPressed(x, y, 0);
    // Two pixels of movement are enough for the release not to count as a tap.
    window.pointerDragged(x - 2, y, 0);
    window.pointerReleased(x - 2, y, 0);
    EXPECT_EQ(window.getDisplayState(), UI::UnlockableWindow::BROWSING);
}

TEST_F(MenuExtras, MissingOrEmptyUnlockablesShowAnEmptyCarousel) {
    screens.loadAchievements();
    // The pass without the file has to come first, because the file written for the second stays
    // in the fixture's bundle folder. That file is well formed and lists no items.
    for (bool present : {false, true}) {
        SCOPED_TRACE(present);
        if (present) {
            testsupport::writeBundleResource(screens.widgets().folders(), 227,
                                             content::writeUnlockables({}).bytes);
        }
        UI::UnlockableWindow window;
        EXPECT_EQ(window.getUnlockablePanel().getItemCount(), 0);
        // With no items there is no notch to move to, so the arrows and the drag below must leave
        // the selection null.
        for (auto const* arrow : {static_cast<UI::Button const*>(&window.getLeftArrow()),
                                  static_cast<UI::Button const*>(&window.getRightArrow())}) {
            auto const [x, y] = centreOf(*arrow);
            window.pointerPressed(x, y, 0);
            window.pointerReleased(x, y, 0);
        }
        int const cx = window.getUnlockablePanel().getX() + 300;
        window.pointerPressed(cx, 400, 0);
        window.pointerDragged(cx - 100, 400, 0);
        window.pointerReleased(cx - 100, 400, 0);
        run(window, 500);
        window.render(g);
        EXPECT_EQ(window.getUnlockablePanel().getSelectedItem(), nullptr);
        EXPECT_EQ(window.getDisplayState(), UI::UnlockableWindow::BROWSING);
    }
}

TEST_F(MenuExtras, UnlockablesReaderChecksCountsAndRows) {
    using Bytes = std::vector<uint8_t>;
    // The items hold table rows, not ids: row 1 comes back below as quad 46, save image 239 and
    // text 2304. Having two items lets the cases tell one dropped item from a refused file.
    content::Unlockable const good[] = {{18, 18, 18, 0}, {1, 1, 1, 1}};
    Bytes const file = content::writeUnlockables(good).bytes;
    // Opens a new stream for each call, since reading uses a stream up and the same bytes are read
    // several times.
    auto read = [](Bytes const& bytes) {
        midp::ReferenceCountedPointer<midp::InputStream> in(testsupport::byteStream(bytes));
        return UI::readUnlockables(in.get());
    };
    ASSERT_EQ(read(file).size(), 2u);
    EXPECT_EQ(read(file)[1].quadId, 46);
    EXPECT_EQ(read(file)[1].saveImageId, 239);
    EXPECT_EQ(read(file)[1].textId, 2304);
    struct Case {
        char const* what;
        Bytes bytes;
        size_t items;
    };
    // One byte short, and not even the complete first item is kept.
    Bytes shortFile(file.begin(), file.end() - 1);
    Bytes bigCount = file;
    // The count is a signed 32-bit number, high byte first, holding 2. This makes it 0x7F000002,
    // over two billion items in a file of a few bytes.
    bigCount[0] = 0x7F;
    Bytes negative = file;
    // With the top bit set the count becomes 0xFF000002, which is -16777214.
    negative[0] = 0xFF;
    Bytes badRow = file;
    // The count fills the first 4 bytes, hence the offset. Unlike a bad count, a bad row costs its
    // own item alone, so one of the two is left.
    badRow[4 + 1] = 20;  // the first item's quad row
    Bytes const cases_empty;
    Case const cases[] = {
        {"truncated", shortFile, 0},     {"count beyond the bytes", bigCount, 0},
        {"negative count", negative, 0}, {"row outside the tables", badRow, 1},
        {"no bytes", cases_empty, 0},
    };
    for (Case const& c : cases)
        EXPECT_EQ(read(c.bytes).size(), c.items) << c.what;
    EXPECT_TRUE(UI::readUnlockables(nullptr).empty());
    // The writer refuses row 20 as well, which is why the bad file above is made by changing a
    // byte of a good one.
    content::Unlockable const outside[] = {{20, 0, 0, 0}};
    EXPECT_FALSE(content::writeUnlockables(outside));
}

}  // namespace
