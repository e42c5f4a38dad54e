// The loading screens: a page's layout from the file (widths, gaps after each kind of text,
// pictures as given), the background each height takes, files that break the format giving
// no pages, the demo bundle's pages, and the engine reading them.
#include "UIWindows/LoadingScreen.h"

#include "content/ByteWriter.h"
#include "content/LoadingScreenWriter.h"
#include "generic/ResourceManager.h"
#include "microedition/DataInputStream.h"
#include "microedition/Image.h"
#include "support/ByteStreams.h"
#include "support/ImageProbe.h"
#include "support/WidgetEngine.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using content::LoadingElement;
using content::LoadingPage;

// The 999 placeholders make a missed layout step visible: the layout case expects x 25 and a width
// of 206 or 222, so a 999 carried through from the file would fail there.
LoadingElement text(int id, int font, int flags = 0) {
    LoadingElement e;
    e.kind = LoadingElement::TEXT;
    e.textId = id;
    e.font = font;
    e.flags = flags;
    e.x = 999;  // replaced by the layout
    e.width = 999;
    return e;
}

// The y given here does not move what follows it: the layout adds a picture's height alone. Flags
// default to 2, the same value that centres a text.
LoadingElement picture(int y, int height, int flags = 2) {
    LoadingElement e;
    e.kind = LoadingElement::PICTURE;
    // The writer accepts this image id; WriterRefusesWhatTheGameCannotRead shows that 235 is
    // refused.
    e.imageId = 234;
    e.x = 0;
    e.y = y;
    e.width = 256;
    e.height = height;
    e.flags = flags;
    return e;
}

// A refused page is reported with EXPECT because ASSERT cannot be used in a function that returns
// a value. The case then goes on with whatever bytes the writer left, so look at this message
// first when later checks fail too.
std::vector<uint8_t> fileOf(std::vector<LoadingPage> const& pages) {
    content::FileBytes const file = content::writeLoadingScreens(pages);
    EXPECT_TRUE(file) << file.error;
    return file.bytes;
}

class LoadingScreens : public ::testing::Test {
protected:
    testsupport::WidgetEngine setup{true};

    // The caller owns the pages. A file that breaks the format comes back as an empty vector, so a
    // case must check the size before it takes screens[0].
    std::vector<std::unique_ptr<UI::LoadingScreen>> read(std::vector<uint8_t> const& bytes) {
        return UI::LoadingScreen::loadScreens(testsupport::byteStream(bytes));
    }
    // Wraps the same text on its own, so the expected heights follow the fonts and strings in use
    // instead of being fixed numbers.
    int wrappedHeight(int id, int font, int width) {
        WrappedString wrapped(&setup.text());
        wrapped.wrapString(id, font, width);
        return wrapped.getWrappedTextHeight();
    }
};

TEST_F(LoadingScreens, PageLaysItsElementsOutTopToBottom) {
    int const title = StringConstants::LOADING_TEXT_01;
    int const tip = StringConstants::LOADING_TEXT_20;
    LoadingPage page;
    page.colour = 1;
    // One text for each gap rule. The title carries flag 2, and centring decides its gap: 10 below
    // it, although 22 is a large font that leaves no gap when left-aligned.
    page.elements = {picture(80, 82), text(title, 22, 2), text(tip, 24),
                     text(tip, 23),   text(tip, 26),      text(tip, 27)};
    auto const screens = read(fileOf({page}));
    ASSERT_EQ(screens.size(), 1u);
    UI::LoadingScreen const& screen = *screens[0];
    EXPECT_EQ(screen.getColour(), 1);
    EXPECT_EQ(screen.getWidth(), 256);
    ASSERT_EQ(screen.getElementCount(), 6);

    // The picture keeps its rectangle and adds its height with no gap.
    UI::WindowElement const& pic = *screen.getElement(0);
    EXPECT_EQ(pic.getY(), 80);
    EXPECT_EQ(pic.getHeight(), 82);
    // Texts at x 25; centred ones 206 wide and 10 below, left-aligned ones 222 wide, with no
    // gap after the large fonts (22, 24, 26) and 25 after the others.
    struct Expected {
        int font, width, gap;
    };
    // Same order as the texts in page.elements; the loop pairs them by position, so a text added
    // there needs its row here.
    Expected const expected[] = {
        {22, 206, 10}, {24, 222, 0}, {23, 222, 25}, {26, 222, 0}, {27, 222, 25}};
    // Starts at the picture's height, 82, and not at its bottom edge, 80 + 82 = 162.
    int y = 82;
    for (int i = 0; i < 5; ++i) {
        // Element 0 is the picture, hence i + 1. The cast is unchecked and holds only while
        // elements 1 to 5 are all texts.
        auto const& element =
            static_cast<UI::LoadingScreenStringElement const&>(*screen.getElement(i + 1));
        int const id = i == 0 ? title : tip;
        EXPECT_EQ(element.getFont(), expected[i].font);
        EXPECT_EQ(element.getTextId(), id);
        EXPECT_EQ(element.getX(), 25) << i;
        EXPECT_EQ(element.getY(), y) << i;
        EXPECT_EQ(element.getWidth(), expected[i].width) << i;
        int const height = wrappedHeight(id, expected[i].font, expected[i].width);
        EXPECT_EQ(element.getHeight(), height) << i;
        y += height + expected[i].gap;
    }
    // The total keeps the gap after the last text, here the 25 below font 27.
    EXPECT_EQ(screen.getTotalHeight(), y);
}

// Pages under 512 px use the short background and draw 512 high; from 512 on, the tall one.
TEST_F(LoadingScreens, PageHeightChoosesItsBackground) {
    // 511 and 512 stand on either side of the limit; 100 shows that a much shorter page still
    // draws 512 high.
    for (auto [height, drawn] : {std::pair{511, 512}, std::pair{512, 1024}, std::pair{100, 512}}) {
        LoadingPage page;
        // The y of height - 2 must not count: for 512 the picture sits at 510, yet the total is
        // 512 and not 1022.
        page.elements = {picture(height - 2, height)};
        auto const screens = read(fileOf({page}));
        ASSERT_EQ(screens.size(), 1u);
        UI::LoadingScreen& screen = *screens[0];
        EXPECT_EQ(screen.getTotalHeight(), height);
        midp::ReferenceCountedPointer<midp::Image> image(midp::Image::createImage(256, drawn));
        midp::ReferenceCountedPointer<midp::Graphics> g(image->getGraphics());
        g->setClip(0, 0, 256, drawn);
        screen.render(g.get(), 0, 0);
        EXPECT_EQ(screen.getHeight(), drawn) << height;
        // The background covers the whole image.
        int const covered =
            testsupport::countPixels(*image, [](uint32_t argb) { return (argb >> 24) == 0xFF; });
        // Every pixel must be opaque: 256 * 512 = 131072 for a short page, 262144 for a tall one.
        EXPECT_EQ(covered, 256 * drawn) << height;
    }
}

TEST_F(LoadingScreens, FilesThatBreakTheFormatGiveNoPages) {
    // A valid two-page file, byte by byte, for the cases to spoil.
    auto element = [](content::ByteWriter& out, uint8_t kind, int16_t a, int16_t b, int16_t c,
                      int32_t height) {
        // A record is 25 bytes: kind, then text, image and font index in a, b and c, a fixed 2,
        // and the rectangle as x, y, width and height. The order has to match what loadScreens
        // reads.
        out.u8(kind);
        out.i16(a);
        out.i16(b);
        out.i16(c);
        out.i16(2);
        out.i32(0);
        out.i32(height - 2);
        out.i32(256);
        out.i32(height);
    };
    // Each row after the first changes one thing in the valid file, so a wrong result points at
    // that field. The count and elements fields are only the numbers written; the file body always
    // holds two pages of two elements.
    struct Case {
        char const* what;
        int32_t count;
        uint8_t colour;
        int32_t elements;
        uint8_t kind;
        int16_t textIndex;
        int16_t fontIndex;
        int16_t imageIndex;
        int32_t pictureHeight;
        size_t cut;  // bytes dropped from the end
        size_t pages;
    };
    Case const cases[] = {
        {"valid", 2, 0, 2, 0, 3, 1, 0, 64, 0, 2},
        {"colour 3", 2, 3, 2, 0, 3, 1, 0, 64, 0, 0},
        {"kind 2", 2, 0, 2, 2, 3, 1, 0, 64, 0, 0},
        {"text index 68", 2, 0, 2, 0, 68, 1, 0, 64, 0, 0},
        {"font index -1", 2, 0, 2, 0, 3, -1, 0, 64, 0, 0},
        {"image index 68", 2, 0, 2, 0, 3, 1, 68, 64, 0, 0},
        {"negative picture", 2, 0, 2, 0, 3, 1, 0, -64, 0, 0},
        {"huge picture", 2, 0, 2, 0, 3, 1, 0, 1 << 30, 0, 0},
        {"negative element count", 2, 0, -1, 0, 3, 1, 0, 64, 0, 0},
        {"huge element count", 2, 0, 1 << 20, 0, 3, 1, 0, 64, 0, 0},
        {"negative page count", -1, 0, 2, 0, 3, 1, 0, 64, 0, 0},
        {"more pages than written", 3, 0, 2, 0, 3, 1, 0, 64, 0, 0},
        {"cut short", 2, 0, 2, 0, 3, 1, 0, 64, 7, 0},
        {"no pages", 0, 0, 2, 0, 3, 1, 0, 64, 0, 0},
    };
    for (Case const& c : cases) {
        content::ByteWriter out;
        out.i32(c.count);
        for (int page = 0; page < 2; ++page) {
            // Only the second page is spoiled. The first stays valid, so a result of 0 shows that
            // good pages read before the fault are dropped as well.
            out.u8(page == 1 ? c.colour : 0);
            out.i32(page == 1 ? c.elements : 2);
            element(out, page == 1 ? c.kind : 0, page == 1 ? c.textIndex : 1, 0,
                    page == 1 ? c.fontIndex : 0, 0);
            element(out, 1, 0, page == 1 ? c.imageIndex : 0, 0, page == 1 ? c.pictureHeight : 64);
        }
        std::vector<uint8_t> bytes = out.take();
        // With a count of 0 the file is just its four-byte count, without the two page bodies.
        if (c.count == 0)
            bytes.resize(4);
        // The whole file is 4 + 2 * (5 + 2 * 25) = 114 bytes. Cutting 7 takes the last picture's
        // height and three bytes of its width.
        bytes.resize(bytes.size() - c.cut);
        EXPECT_EQ(read(bytes).size(), c.pages) << c.what;
    }
    EXPECT_TRUE(UI::LoadingScreen::loadScreens(nullptr).empty());
}

TEST_F(LoadingScreens, WriterRefusesWhatTheGameCannotRead) {
    LoadingPage page;
    page.colour = 3;
    EXPECT_FALSE(content::writeLoadingScreens({page}));
    // Back to a valid colour, so that each refusal below comes from the element alone.
    page.colour = 0;
    page.elements = {text(2000, 22)};
    EXPECT_FALSE(content::writeLoadingScreens({page}));
    page.elements = {text(StringConstants::LOADING_TEXT_01, 8)};
    EXPECT_FALSE(content::writeLoadingScreens({page}));
    page.elements = {picture(0, -1)};
    EXPECT_FALSE(content::writeLoadingScreens({page}));
    LoadingElement other = picture(0, 10);
    other.imageId = 235;
    page.elements = {other};
    EXPECT_FALSE(content::writeLoadingScreens({page}));
    // The accepted page closes the case: a text id of TEXT_NONE is allowed, and the refusals above
    // are not the writer turning everything down.
    page.elements = {picture(0, 10), text(StringConstants::TEXT_NONE, 27)};
    EXPECT_TRUE(content::writeLoadingScreens({page}));
}

// Every page the game shows by number: the levels' own (levels.json), the end of the story
// (14) and the two two-player modes (15, 16).
TEST_F(LoadingScreens, DemoBundleHasEveryPageTheGameShows) {
    AppEngine& engine = setup.engine();
    EXPECT_EQ(engine.getLoadingScreenCount(), 0);
    engine.loadLoadingScreens();
    ASSERT_EQ(engine.getLoadingScreenCount(), 17);
    // 17 is one past the last page; an index outside the range gives null.
    EXPECT_EQ(engine.getLoadingScreen(17), nullptr);
    EXPECT_EQ(engine.getLoadingScreen(-1), nullptr);
    int tall = 0;
    for (int i = 0; i < 17; ++i) {
        UI::LoadingScreen const* page = engine.getLoadingScreen(i);
        ASSERT_NE(page, nullptr);
        EXPECT_GE(page->getColour(), 0);
        EXPECT_LE(page->getColour(), 2);
        EXPECT_GE(page->getElementCount(), 3) << i;
        // A tall page draws 1024 high, so its content has to stay below that.
        EXPECT_LT(page->getTotalHeight(), 1024) << i;
        tall += page->getTotalHeight() >= 512 ? 1 : 0;
    }
    // Both backgrounds must be in use: at least one page is tall and at least one is short.
    EXPECT_GT(tall, 0);
    EXPECT_LT(tall, 17);
    // Short pages for the tutorials, tall ones for the story's chapters and its end.
    EXPECT_LT(engine.getLoadingScreen(0)->getTotalHeight(), 512);
    EXPECT_GE(engine.getLoadingScreen(2)->getTotalHeight(), 512);
    EXPECT_GE(engine.getLoadingScreen(14)->getTotalHeight(), 512);
    // Reading again replaces them; freeing leaves none.
    engine.loadLoadingScreens();
    // Still 17 and not 34: the second load does not append to the first.
    EXPECT_EQ(engine.getLoadingScreenCount(), 17);
    engine.freeLoadingScreens();
    EXPECT_EQ(engine.getLoadingScreenCount(), 0);
}

}  // namespace
