// The logo bubble on its own: its frames with and without title, button and picture in both
// layouts, the mirror for each corner, the arrow's tip at the logo, the turn outside the UI,
// a picture that never loads or arrives late, plain-text messages, the buttons, and a style
// without a layout.
#include "sdk/screens/TESSEL_LogoMessageViewController.h"

#include "content/demo/SocialBubblePictures.h"
#include "support/HeldPictures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using platform::ui::Point;
using platform::ui::Rect;
using platform::ui::Size;
using platform::ui::Transform;
using platform::ui::View;

namespace {

using testsupport::HeldPictures;

// Both callbacks write to one list, so a test can check their order as well as their number.
class RecordingDelegate : public TESSEL_LogoMessageViewControllerDelegate {
public:
    void logoMessageButtonPressed() override { calls.push_back("button"); }
    void logoMessageDismissed() override { calls.push_back("dismissed"); }
    std::vector<std::string> calls;
};

// The picture is only 8 wide, yet the frame table gives a bubble 56 more width for it, 260 against
// 204. The layout reserves a column and does not fit itself to a picture this small.
std::shared_ptr<platform::Bitmap const> smallPicture() {
    auto bitmap = std::make_shared<platform::Bitmap>();
    bitmap->width = 8;
    bitmap->height = 8;
    // The count must stay width times height, 8 by 8, if the size is ever changed.
    bitmap->pixels.assign(64, 0xFF3366CCu);
    return bitmap;
}

class LogoBubble : public ::testing::Test {
protected:
    // A part that is not asked for is left unset in the params and not set to an empty string, so
    // the bubble sees it as missing.
    std::shared_ptr<TESSEL_LogoMessageViewController> make(int style, bool title, bool button,
                                                           bool picture) {
        TESSEL_LogoMessageParams params;
        params.mArrowStyle = style;
        if (title)
            params.mTitle = "New track";
        params.mMessage = "Hi";
        if (button)
            params.mButtonTitle = "Go";
        if (picture)
            params.mImage = smallPicture();
        params.mDelegate = &delegate;
        // The parent is read when make is called, so a test that wants another one replaces the
        // fixture's member first, as the corner test does.
        params.mParentView = parent;
        return TESSEL_LogoMessageViewController::createLogoMessageViewController(params);
    }

    HeldPictures pictures;
    RecordingDelegate delegate;
    std::shared_ptr<View> parent = std::make_shared<View>(Rect{0, 0, 768, 1024});
};

// The bubble's size is that of the whole, border included, while the positions are measured inside
// the content view.
struct FrameCase {
    int style;
    bool title;
    bool button;
    bool picture;
    // The height is the content's plus 30. With title and message the content is 42 high, giving
    // 72; a picture raises it to at least 52, giving 82; a button ending at 70 gives 100, with or
    // without the picture.
    Size bubble;
    // The message shares this x. It is 4 without a picture and 60 with one, to the right of the
    // picture column.
    float titleX;
    // The message sits at 22 below a title and moves up to 4, the title's own place, when there is
    // none.
    float messageY;
    float closeX;
    // The button's y when it shows.
    float buttonY;
};

// The portrait layout's content is 236 wide with the picture column, 180 without; the
// landscape one's 264 and 208. The bubble adds 24 (portrait) or 36 (landscape) and 30.
constexpr FrameCase FRAMES[] = {
    {2, true, false, false, {204, 72}, 4, 22, 158, 0},
    {2, true, true, false, {204, 100}, 4, 22, 158, 44},
    {2, true, false, true, {260, 82}, 60, 22, 214, 0},
    {2, false, false, true, {260, 82}, 60, 4, 214, 0},
    {2, false, true, false, {204, 82}, 4, 4, 158, 26},
    {2, false, false, false, {204, 54}, 4, 4, 158, 0},
    {1, true, false, false, {244, 72}, 4, 22, 186, 0},
    {1, true, true, true, {300, 100}, 60, 22, 242, 44},
    {1, false, false, true, {300, 82}, 60, 4, 242, 0},
    {1, false, true, false, {244, 82}, 4, 4, 186, 26},
};

// Checks the layout as it stands after creation, before any placing, so the sizes cannot depend on
// a corner or an anchor.
TEST_F(LogoBubble, ShrinksToItsTitleTextButtonAndPicture) {
    for (FrameCase const& c : FRAMES) {
        SCOPED_TRACE(::testing::Message() << "style " << c.style << " title " << c.title
                                          << " button " << c.button << " picture " << c.picture);
        auto const bubble = make(c.style, c.title, c.button, c.picture);
        // Creation alone puts the bubble into the parent given in the params. This is asserted
        // because the rest means little for a bubble that is not there.
        ASSERT_EQ(bubble->view()->superview(), parent.get());
        EXPECT_EQ(bubble->mBackgroundView->boundsSize(), c.bubble);
        EXPECT_EQ(bubble->view()->boundsSize(), c.bubble);
        Size const content = bubble->getInternalContentViewSize();
        // For the portrait bubble without a picture this is 180 + 24 = 204, and for the landscape
        // one 208 + 36 = 244.
        EXPECT_EQ(content.width + (c.style == 1 ? 36 : 24), c.bubble.width);
        EXPECT_EQ(bubble->mTitleLblView->frame().x, c.titleX);
        EXPECT_EQ(bubble->mMessageLblView->frame().x, c.titleX);
        EXPECT_EQ(bubble->mMessageLblView->frame().y, c.messageY);
        EXPECT_EQ(bubble->mCloseButtonView->frame().x, c.closeX);
        // The close button and the texts stay inside the content.
        EXPECT_LE(bubble->mCloseButtonView->frame().right(), content.width);
        // A message reaching under the close button would fail here, also in the narrow bubbles
        // without a picture.
        EXPECT_LE(bubble->mMessageLblView->frame().right(), bubble->mCloseButtonView->frame().x);
        EXPECT_EQ(bubble->isButtonShowing(), c.button);
        if (c.button) {
            Rect const button = bubble->mButtonView->frame();
            EXPECT_EQ(button.y, c.buttonY);
            EXPECT_EQ(button.right(), content.width - 8);
            // The button is the lowest part when it shows, so the content must end exactly where
            // it does: 44 + 26 = 70 with a title.
            EXPECT_EQ(content.height, button.bottom());
        }
        // The three slices cover the bubble from top to bottom, the middle one reaching under its
        // neighbours.
        EXPECT_EQ(bubble->mBkgTopImageView->frame().y, 0);
        // An overlap is allowed here but a gap is not, since a gap would show as a stripe through
        // the bubble's face.
        EXPECT_LE(bubble->mBkgMiddleImageView->frame().y,
                  bubble->mBkgTopImageView->frame().bottom());
        EXPECT_EQ(bubble->mBkgBottomImageView->frame().bottom(), c.bubble.height);
        EXPECT_GE(bubble->mBkgMiddleImageView->frame().bottom(),
                  bubble->mBkgBottomImageView->frame().y);
    }
}

TEST_F(LogoBubble, TextsAreShownAsGivenAndMissingOnesAreEmpty) {
    TESSEL_LogoMessageParams params;
    params.mArrowStyle = 2;
    params.mTitle = "<b>Big</b> & <i>bold</i>";
    // Tags, quotes and percent signs must come through as plain characters; a label that read them
    // as markup or expanded them would hold a different text.
    params.mMessage = "Tap <a href=\"file:///etc/passwd\">here</a> %USERNAME%";
    params.mParentView = parent;
    auto const bubble = TESSEL_LogoMessageViewController::createLogoMessageViewController(params);
    EXPECT_EQ(bubble->mTitleLblView->text(), *params.mTitle);
    EXPECT_EQ(bubble->mMessageLblView->text(), *params.mMessage);
    // In the colours whose contrast on the bubble's face the pictures' tests check.
    auto const colour = [](content::demo::Colour c) {
        return platform::ui::Color::rgb(c.r, c.g, c.b);
    };
    EXPECT_EQ(bubble->mTitleLblView->textColor(), colour(content::demo::social::BUBBLE_TITLE));
    EXPECT_EQ(bubble->mMessageLblView->textColor(), colour(content::demo::social::BUBBLE_TEXT));

    // Only the style and the parent are set, so title, message, button, picture and delegate are
    // all absent at once.
    TESSEL_LogoMessageParams empty;
    empty.mArrowStyle = 2;
    empty.mParentView = parent;
    auto const bare = TESSEL_LogoMessageViewController::createLogoMessageViewController(empty);
    EXPECT_EQ(bare->mTitleLblView->text(), "");
    EXPECT_EQ(bare->mMessageLblView->text(), "");
    EXPECT_FALSE(bare->isButtonShowing());
    // Laid out whole: the text moved to the title's place, the bubble ends below it.
    EXPECT_EQ(bare->mMessageLblView->frame().y, bare->mTitleLblView->frame().y);
    // With no button or picture, the message alone decides the content's height, even when it is
    // empty.
    EXPECT_EQ(bare->getInternalContentViewSize().height, bare->mMessageLblView->frame().bottom());
    EXPECT_FALSE(bare->mBackgroundView->bounds().isEmpty());
}

struct MirrorCase {
    int style;
    int position;
    // The transform expected on the background only. A negative a mirrors left and right, a
    // negative d top and bottom.
    Transform flip;
};

// The two layouts are drawn with the tip at opposite ends, near the right in style 2 and at the
// left in style 1, so they need opposite left-right flips. The result is the same for both: the
// tip is on the left for corners 0 and 3, on the right for 1 and 2, and in the lower part for 2
// and 3.
MirrorCase const MIRRORS[] = {
    {2, 0, Transform::scale(-1, 1)},
    {2, 1, Transform{}},
    {2, 2, Transform::scale(1, -1)},
    {2, 3, Transform::scale(-1, -1)},
    {1, 0, Transform{}},
    {1, 1, Transform::scale(-1, 1)},
    {1, 2, Transform::scale(-1, -1)},
    {1, 3, Transform::scale(1, -1)},
};

// Where the drawn arrow's tip is in the parent: the slices stretch across the bubble, so the
// tip's x scales with its width; it keeps its height within the top slice.
Point drawnTip(TESSEL_LogoMessageViewController const& bubble, Point nibTip, Size nib) {
    Size const size = bubble.mBackgroundView->boundsSize();
    // In a 204 wide bubble the portrait tip at 236 of 260 is drawn at 236 * 204 / 260, about
    // 185.2. Mirrored, it lies at 204 - 185.2, about 18.8.
    float x = nibTip.x * size.width / nib.width;
    float y = nibTip.y;
    Transform const flip = bubble.mBackgroundView->transform();
    if (flip.a < 0)
        x = size.width - x;
    if (flip.d < 0)
        y = size.height - y;
    // The parents used in these tests start at 0, 0, so a position in the window is also one in
    // the parent.
    Rect const frame = bubble.mBackgroundView->windowFrame();
    return {frame.x + x, frame.y + y};
}

TEST_F(LogoBubble, EachCornerMirrorsTheBubbleAndPutsTheArrowPadAwayFromTheLogo) {
    Point const anchor{300, 400};
    float const pad = 20;
    auto window = std::make_shared<View>(Rect{0, 0, 768, 1024});
    // make reads this member, so the bubbles below go into the new view.
    parent = window;
    for (MirrorCase const& c : MIRRORS) {
        // The picture changes the bubble's width and so the tip's stretched x. Placing by the
        // layout's unstretched tip would be right at full width only, and the narrower bubble
        // would show the error.
        for (bool picture : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "style " << c.style << " corner " << c.position
                                              << " picture " << picture);
            auto const bubble = make(c.style, true, true, picture);
            // The tip and the size in the layout before it shrinks, which drawnTip scales to the
            // bubble's real size.
            Point const nibTip = c.style == 2 ? Point{236, 1} : Point{1, 30};
            Size const nib = c.style == 2 ? Size{260, 120} : Size{300, 100};
            bubble->placeLogoMessageAtAnchorPoint(anchor, pad, c.position, 1, true);
            EXPECT_EQ(bubble->mBackgroundView->transform(), c.flip);
            EXPECT_TRUE(bubble->view()->transform().isIdentity());
            Point const tip = drawnTip(*bubble, nibTip, nib);
            // The portrait arrow points up or down, so the pad moves the tip in y: to 420 for
            // corners 0 and 1, to 380 for 2 and 3. The landscape arrow points sideways, so it
            // moves in x: to 320 for corners 0 and 3, to 280 for 1 and 2.
            Point expected = anchor;
            if (c.style == 2)
                expected.y += c.position < 2 ? pad : -pad;
            else
                expected.x += c.position == 0 || c.position == 3 ? pad : -pad;
            EXPECT_NEAR(tip.x, expected.x, 0.01f);
            EXPECT_NEAR(tip.y, expected.y, 0.01f);
            // The content stays upright and inside the bubble.
            Rect const content = bubble->mInternalContentView->frame();
            Rect const whole = bubble->mBackgroundView->frame();
            // Only the background may be mirrored; a flip on the content would turn its texts and
            // buttons round as well.
            EXPECT_TRUE(bubble->mInternalContentView->transform().isIdentity());
            EXPECT_GE(content.x, whole.x);
            EXPECT_LE(content.right(), whole.right());
            EXPECT_GE(content.y, whole.y);
            EXPECT_LE(content.bottom(), whole.bottom());
        }
    }
}

TEST_F(LogoBubble, OutsideTheUiTheBubbleTurnsWithTheGameAndItsOffsetTurnsToo) {
    Point const anchor{400, 500};
    auto const bubble = make(2, true, false, false);
    bubble->placeLogoMessageAtAnchorPoint(anchor, 20, 1, 1, false);
    // The centre for orientation 1 is the baseline. The distance from it to the anchor, dx and dy,
    // is what the other orientations have to turn.
    Point const upright = bubble->view()->center();
    float const dx = anchor.x - upright.x;
    float const dy = anchor.y - upright.y;
    EXPECT_TRUE(bubble->view()->transform().isIdentity());

    struct Turn {
        int orientation;
        int quarters;
        Point offset;
    };
    // A quarter turn takes an offset (x, y) to (-y, x). An offset of (80, -55) thus becomes (55,
    // 80) for orientation 3, (-55, -80) for 4 and (-80, 55) for 2.
    Turn const turns[] = {
        {2, 2, {-dx, -dy}},
        {3, 1, {-dy, dx}},
        {4, -1, {dy, -dx}},
    };
    for (Turn const& t : turns) {
        SCOPED_TRACE(t.orientation);
        // The same bubble is placed again each time, so a turn that added to the one before,
        // instead of replacing it, would fail.
        bubble->placeLogoMessageAtAnchorPoint(anchor, 20, 1, t.orientation, false);
        EXPECT_EQ(bubble->view()->transform(), Transform::rotation(t.quarters));
        Point const centre = bubble->view()->center();
        EXPECT_NEAR(centre.x, anchor.x - t.offset.x, 0.01f);
        EXPECT_NEAR(centre.y, anchor.y - t.offset.y, 0.01f);
    }
    // Inside the UI the orientation turns nothing.
    bubble->placeLogoMessageAtAnchorPoint(anchor, 20, 1, 4, true);
    EXPECT_TRUE(bubble->view()->transform().isIdentity());
    // The centre must be exactly the first one, so the earlier turns have left nothing behind.
    EXPECT_EQ(bubble->view()->center(), upright);
}

TEST_F(LogoBubble, APictureThatNeverLoadsKeepsTheLayoutWithoutOne) {
    TESSEL_LogoMessageParams params;
    params.mArrowStyle = 2;
    params.mTitle = "Sale";
    params.mMessage = "Two for one";
    params.mImageLinkUrl = "https://pictures.skyvault.invalid/sale.png";
    params.mParentView = parent;
    auto const bubble = TESSEL_LogoMessageViewController::createLogoMessageViewController(params);
    bubble->placeLogoMessageAtAnchorPoint({100, 100}, 20, 1, 1, true);
    // Creation asks for the picture, and placing the bubble afterwards must not ask a second time.
    ASSERT_EQ(pictures.held.size(), 1u);
    EXPECT_EQ(pictures.held.back().url, *params.mImageLinkUrl);
    // Held: the bubble is the one without picture.
    EXPECT_EQ(bubble->mBackgroundView->boundsSize().width, 204);
    EXPECT_EQ(bubble->mTitleLblView->frame().x, 4);

    // A failed load leaves it so.
    ASSERT_TRUE(pictures.answer(nullptr));
    // The failure was delivered, as asserted above, and must not open the picture column: 204
    // stays the width.
    EXPECT_EQ(bubble->mBackgroundView->boundsSize().width, 204);
    EXPECT_EQ(bubble->mImageView->image(), nullptr);
    EXPECT_EQ(bubble->mTitleLblView->frame().x, 4);
}

// A picture given by URL is absent at first, so the bubble is created and placed at its narrow
// width and has to lay itself out again when the answer comes.
TEST_F(LogoBubble, ALatePictureWidensTheBubbleAtItsCorner) {
    TESSEL_LogoMessageParams params;
    params.mArrowStyle = 2;
    params.mTitle = "Sale";
    params.mMessage = "Two for one";
    params.mImageLinkUrl = "https://pictures.skyvault.invalid/sale.png";
    params.mParentView = parent;
    auto const bubble = TESSEL_LogoMessageViewController::createLogoMessageViewController(params);
    bubble->placeLogoMessageAtAnchorPoint({600, 100}, 20, 1, 1, true);
    ASSERT_TRUE(pictures.answer(smallPicture()));
    // The column adds 56 to the earlier 204, and the texts move right by the same amount, from 4
    // to 60.
    EXPECT_EQ(bubble->mBackgroundView->boundsSize().width, 260);
    EXPECT_EQ(bubble->mTitleLblView->frame().x, 60);
    EXPECT_EQ(bubble->mImageView->frame().x, 4);
    EXPECT_EQ(bubble->mCloseButtonView->frame().right(), 236);
    // Still pointing at the logo from the same corner.
    Point const tip = drawnTip(*bubble, {236, 1}, {260, 120});
    // The test does not place the bubble again, so it has to remember its anchor, pad and corner
    // itself. At its full 260 width the tip is drawn at 236 unscaled, and it must still be at 600
    // and 100 + 20.
    EXPECT_NEAR(tip.x, 600, 0.01f);
    EXPECT_NEAR(tip.y, 120, 0.01f);
}

TEST_F(LogoBubble, AGoneBubbleIsNeverToldOfItsPicture) {
    TESSEL_LogoMessageParams params;
    params.mArrowStyle = 1;
    params.mMessage = "Later";
    params.mImageLinkUrl = "https://pictures.skyvault.invalid/late.png";
    // No parent is given, so no view hierarchy holds the bubble and the reset below lets go of it
    // while its picture is still on the way.
    auto bubble = TESSEL_LogoMessageViewController::createLogoMessageViewController(params);
    ASSERT_EQ(pictures.held.size(), 1u);
    bubble.reset();
    EXPECT_FALSE(pictures.answer(smallPicture()));
}

TEST_F(LogoBubble, TheButtonsTellTheDelegate) {
    auto const bubble = make(2, true, true, false);
    // The first two presses go through the action names that the layout's buttons use, the third
    // calls the method directly; both routes must reach the delegate.
    bubble->performAction("button1Pressed:", *bubble->mButtonView);
    bubble->performAction("closeMessage:", *bubble->mCloseButtonView);
    bubble->button1Pressed();
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"button", "dismissed", "button"}));
    // Without a delegate a press does nothing.
    bubble->delegate = nullptr;
    // The count stays at three, so the press was neither passed on nor recorded.
    bubble->closeMessage();
    EXPECT_EQ(delegate.calls.size(), 3u);
}

TEST_F(LogoBubble, AStyleWithoutALayoutMakesAnEmptyBubbleThatPlacesNothing) {
    // Only styles 1 and 2 have a layout, so the values just outside them and a negative one are
    // tried.
    for (int style : {0, 3, -1}) {
        SCOPED_TRACE(style);
        EXPECT_EQ(TESSEL_LogoMessageViewController::layoutNameForArrowStyle(style), nullptr);
        // Every optional part is asked for, so nothing is skipped merely because it was not
        // wanted.
        auto const bubble = make(style, true, true, true);
        EXPECT_EQ(bubble->mInternalContentView, nullptr);
        EXPECT_TRUE(bubble->view()->frame().isEmpty());
        // The next three calls are the ones that would move or resize the views. They have to cope
        // with a bubble whose content view is null.
        bubble->placeLogoMessageAtAnchorPoint({10, 10}, 20, 2, 3, false);
        bubble->layoutContentView();
        bubble->iconUrlDoneLoading(smallPicture());
        EXPECT_FALSE(bubble->isButtonShowing());
        // The corner is remembered even though there was nothing to place.
        EXPECT_EQ(bubble->mLogoPosition, 2);
    }
    // STREQ compares the characters; a plain comparison of these C strings would compare
    // addresses.
    EXPECT_STREQ(TESSEL_LogoMessageViewController::layoutNameForArrowStyle(2),
                 "TESSEL_LogoMessageViewController");
    EXPECT_STREQ(TESSEL_LogoMessageViewController::layoutNameForArrowStyle(1),
                 "TESSEL_LogoMessageViewController_Land");
}

}  // namespace
