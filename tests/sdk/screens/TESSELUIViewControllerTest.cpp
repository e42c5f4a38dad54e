// The social screens' base: a screen that overrides nothing shows an empty title, and leaving
// it takes its view from the root's view while showing it again puts it back.
#include "sdk/screens/TESSELUIViewController.h"

#include <gtest/gtest.h>

using platform::ui::Rect;
using platform::ui::View;

namespace {

// A screen that overrides closingView and still has its view taken away.
class ClosingScreen : public TESSELUIViewController {
public:
    void closingView() override {
        mClosed = true;
        TESSELUIViewController::closingView();
    }
    bool mClosed = false;
};

TEST(TESSELUIViewController, AScreenWithoutOverridesHasAnEmptyTitleAndNoRootYet) {
    auto screen = std::make_shared<TESSELUIViewController>();
    EXPECT_EQ(screen->getNavTitle(), "");
    EXPECT_EQ(screen->rootControllerDelegate(), nullptr);
    // The hooks the root sends leave a plain screen as it was.
    screen->openingView();
    screen->pausingView();
    screen->resumingView();
    screen->updateView();
    screen->reloadData();
    screen->orientationChanged();
    EXPECT_FALSE(screen->isViewLoaded());
}

TEST(TESSELUIViewController, LeavingAScreenTakesItsViewAwayAndShowingItAgainPutsItBack) {
    auto root = std::make_shared<View>(Rect{0, 0, 320, 480});
    auto plain = std::make_shared<TESSELUIViewController>();
    auto overriding = std::make_shared<ClosingScreen>();
    std::shared_ptr<TESSELUIViewController> const screens[] = {plain, overriding};
    for (auto const& screen : screens) {
        // Leaving a screen never shown makes no view for it.
        screen->closingView();
        EXPECT_FALSE(screen->isViewLoaded());
        root->addSubview(screen->view());
        screen->closingView();
        EXPECT_EQ(screen->view()->superview(), nullptr);
        EXPECT_TRUE(root->subviews().empty());
        root->addSubview(screen->view());
        EXPECT_EQ(screen->view()->superview(), root.get());
        screen->closingView();
        EXPECT_TRUE(root->subviews().empty());
    }
    EXPECT_TRUE(overriding->mClosed);
}

}  // namespace
