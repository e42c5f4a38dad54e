// The loading card drawn on Mesa as a level starts: the page drawn into the loading model's
// texture reads the right way up, its title at the top of the card, and the page rolls up as
// the load goes on.
#include "content/BundleBuilder.h"
#include "content/demo/DemoAssets.h"
#include "game/AppEngine.h"
#include "microedition/DataInputStream.h"
#include "microedition/Image.h"
#include "support/BuildPaths.h"
#include "support/GlesScreen.h"
#include "support/ImageProbe.h"
#include "support/MesaGl.h"
#include "support/RecordingApp.h"
#include "support/WidgetEngine.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace {

using Frame = std::vector<uint8_t>;

// A coarse picture of where a text's ink lies: the share of inked pixels in each cell of a
// grid over its ink box, the first row at the top.
constexpr int GRID_ROWS = 10;
constexpr int GRID_COLUMNS = 40;
using Grid = std::array<double, GRID_ROWS * GRID_COLUMNS>;

struct Box {
    int left, top, right, bottom;  // right and bottom one past the last inked pixel
};

Grid gridOf(Box box, std::function<bool(int, int)> const& inked) {
    Grid grid{};
    Grid counts{};
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            int const row = (y - box.top) * GRID_ROWS / (box.bottom - box.top);
            int const column = (x - box.left) * GRID_COLUMNS / (box.right - box.left);
            size_t const cell = static_cast<size_t>(row * GRID_COLUMNS + column);
            grid[cell] += inked(x, y) ? 1 : 0;
            counts[cell] += 1;
        }
    }
    for (size_t i = 0; i < grid.size(); ++i)
        grid[i] = counts[i] > 0 ? grid[i] / counts[i] : 0;
    return grid;
}

Grid upsideDown(Grid const& grid) {
    Grid flipped{};
    for (int row = 0; row < GRID_ROWS; ++row) {
        for (int column = 0; column < GRID_COLUMNS; ++column)
            flipped[static_cast<size_t>(row * GRID_COLUMNS + column)] =
                grid[static_cast<size_t>((GRID_ROWS - 1 - row) * GRID_COLUMNS + column)];
    }
    return flipped;
}

double correlation(Grid const& a, Grid const& b) {
    double ma = 0, mb = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        ma += a[i];
        mb += b[i];
    }
    ma /= a.size();
    mb /= b.size();
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

// The box of the first run of rows, from the top, holding the pixels the test picks; a run
// ends at `gap` rows holding none. Empty when no row holds one.
Box firstBand(int left, int top, int right, int bottom, int gap,
              std::function<bool(int, int)> const& inked) {
    Box box{right, -1, left, -1};
    int empty = 0;
    for (int y = top; y < bottom; ++y) {
        bool any = false;
        for (int x = left; x < right; ++x) {
            if (!inked(x, y))
                continue;
            any = true;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x + 1);
        }
        if (any) {
            if (box.top < 0)
                box.top = y;
            box.bottom = y + 1;
            empty = 0;
        } else if (box.top >= 0 && ++empty >= gap) {
            break;
        }
    }
    return box;
}

bool isWhite(std::array<uint8_t, 4> const& p) {
    return p[0] > 200 && p[1] > 200 && p[2] > 200;
}

// A runtime whose current screen is landscape, as the game's is: the 3D pass is turned onto
// the portrait surface as the program turns it.
class LandscapeRuntime {
public:
    LandscapeRuntime() {
        midp::Runtime::setRuntime(new testsupport::PlainRuntime());
        midp::Runtime::getRuntime()->setMIDlet(m_midlet, m_display);
        midp::Runtime::getRuntime()->startMIDlet();
        m_display->setOrientation(3);
    }
    ~LandscapeRuntime() {
        m_display->setCurrent(nullptr);  // the display and its screen hold each other
        midp::Runtime::getRuntime()->destroyMIDlet(true);
        midp::Runtime::setRuntime(nullptr);
    }

private:
    testsupport::Trace m_trace;
    midp::ReferenceCountedPointer<testsupport::ImmediateDisplay> m_display{
        new testsupport::ImmediateDisplay()};
    midp::ReferenceCountedPointer<testsupport::RecordingMIDlet> m_midlet{
        new testsupport::RecordingMIDlet(m_trace)};
};

class LoadingCardMesa : public ::testing::Test {
protected:
    LandscapeRuntime landscape;
    testsupport::GlesScreen screen{platform::GlesApi::ES2_0,
                                   testsupport::GlesScreen::Backing::Mesa};
    testsupport::WidgetEngine setup{true};
    AppEngine& engine = setup.engine();

    void SetUp() override {
        ASSERT_TRUE(screen.ok());
        content::BundleBuilder bundle(testsupport::demoSourcesFolder(),
                                      setup.folders().bundle().path());
        content::demo::writeAssets(bundle);
        ASSERT_TRUE(bundle.errors().empty()) << bundle.errors().front();
        // The widget engine holds a registry of its own: the demo's replaces it.
        midp::ReferenceCountedPointer<midp::DataInputStream> registry(
            new midp::DataInputStream(ResourceManager::loadBinaryFile(202)));
        ASSERT_TRUE(AppEngine::getM3GAssets()->loadData(*registry));
        // The engine's landscape size on a 768 x 1024 surface.
        engine.sizeChanged(768, 1024);
        engine.orientationChanged(3);
        engine.loadLoadingAssets();
        ASSERT_GT(engine.getLoadingScreenCount(), 0);
        screen.graphics()->setClip(0, 0, 1024, 768);
    }
    void TearDown() override { engine.deinitLoadingScreen(); }

    Frame draw() {
        screen.clearToBlack();
        engine.renderLoading(screen.graphics());
        return screen.frame();
    }
};

// The demo's first page is the tutorial's: stars, then its title in white.
TEST_F(LoadingCardMesa, TheTitleReadsTheRightWayUpAtTheTopOfTheCard) {
    ASSERT_TRUE(engine.initLoadingScreen(0));
    Frame const frame = draw();

    // The title as the page holds it, drawn the way the card's texture is.
    UI::LoadingScreen* page = engine.getLoadingScreen(0);
    ASSERT_NE(page, nullptr);
    midp::ReferenceCountedPointer<midp::Image> image(midp::Image::createImage(256, 512));
    {
        midp::ReferenceCountedPointer<midp::Graphics> g(image->getGraphics());
        g->setClip(0, 0, 256, 512);
        page->render(g, 0, 0);
    }
    UI::WindowElement const* title = page->getElement(1);
    ASSERT_NE(title, nullptr);
    auto const pageInk = [&image](int x, int y) {
        uint32_t const p = testsupport::pixelAt(*image, x, y);
        return ((p >> 16) & 255) > 200 && ((p >> 8) & 255) > 200 && (p & 255) > 200;
    };
    Box const written =
        firstBand(0, title->getY(), 256, title->getY() + title->getHeight() + 8, 4, pageInk);
    ASSERT_GE(written.top, 0);
    Grid const expected = gridOf(written, pageInk);

    // On the screen: the first white text inside the card, below its frame.
    auto const screenInk = [&frame](int x, int y) {
        return isWhite(testsupport::landscapePixel(frame, x, y));
    };
    Box const card = firstBand(300, 130, 724, 700, 6, screenInk);
    ASSERT_GE(card.top, 0) << "no white text on the card";
    EXPECT_LT(card.top, 384) << "the title is not in the card's upper half";
    double const upright = correlation(gridOf(card, screenInk), expected);
    double const flipped = correlation(gridOf(card, screenInk), upsideDown(expected));
    EXPECT_GT(upright, 0.6);
    EXPECT_GT(upright, flipped + 0.2) << "upright " << upright << ", upside down " << flipped;
}

TEST_F(LoadingCardMesa, ThePageRollsUpAsTheLoadGoesOn) {
    ASSERT_TRUE(engine.initLoadingScreen(0));
    auto const titleTop = [this] {
        Frame const frame = draw();
        return firstBand(300, 130, 724, 700, 6,
                         [&frame](int x, int y) {
                             return isWhite(testsupport::landscapePixel(frame, x, y));
                         })
            .top;
    };
    int const before = titleTop();
    // Two seconds of loading.
    for (int i = 0; i < 50; ++i)
        engine.updateLoading(40);
    int const after = titleTop();
    ASSERT_GE(before, 0);
    ASSERT_GE(after, 0);
    EXPECT_LT(after, before);
}

}  // namespace
