/*
 * Builds a speech bubble from one of two coded layouts, fits it around its texts and picture, and
 * sets its arrow's tip on a given anchor. Creating a bubble loads its view: loadView runs
 * buildBubble, which hands the views over as outlets, and viewDidLoad measures the untouched
 * layout before initialize fills it. layoutContentView then settles width, height, bubble size and
 * position in that order, since later steps read the frames that earlier ones left. It runs again
 * when a linked picture arrives, with the values the last placement stored. Without a full set of
 * outlets the layout steps return early.
 */
#include "sdk/screens/TESSEL_LogoMessageViewController.h"

#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/OutletTable.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using platform::ui::Button;
using platform::ui::ButtonType;
using platform::ui::Color;
using platform::ui::ControlEvent;
using platform::ui::ControlState;
using platform::ui::ImageView;
using platform::ui::Label;
using platform::ui::LayoutBuilder;
using platform::ui::outletRow;
using platform::ui::OutletTable;
using platform::ui::Point;
using platform::ui::Rect;
using platform::ui::Size;
using platform::ui::Transform;
using platform::ui::View;

namespace {

// The builder and the outlet table both use these constants, so a view reaches its member only
// while the two sides share the same name.
constexpr char OUTLET_CONTENT[] = "mInternalContentView";
constexpr char OUTLET_TITLE[] = "mTitleLblView";
constexpr char OUTLET_MESSAGE[] = "mMessageLblView";
constexpr char OUTLET_BUTTON[] = "mButtonView";
constexpr char OUTLET_CLOSE[] = "mCloseButtonView";
constexpr char OUTLET_IMAGE[] = "mImageView";
constexpr char OUTLET_BACKGROUND[] = "mBackgroundView";
constexpr char OUTLET_TOP[] = "mBkgTopImageView";
constexpr char OUTLET_MIDDLE[] = "mBkgMiddleImageView";
constexpr char OUTLET_BOTTOM[] = "mBkgBottomImageView";
constexpr char OUTLET_ANCHOR[] = "mAnchorButton";

// buildBubble attaches these names to the buttons and performAction compares against them.
constexpr char ACTION_BUTTON[] = "button1Pressed:";
constexpr char ACTION_CLOSE[] = "closeMessage:";

// The bubble's texts are dark on its light face (well above 4.5:1), the button's white on blue.
constexpr Color TITLE_COLOUR = Color::rgb(0x16, 0x36, 0x5C);
constexpr Color MESSAGE_COLOUR = Color::rgb(0x1A, 0x1A, 0x1A);
// The message grows with its text up to this many lines, so a long text cannot fill the screen.
constexpr int MESSAGE_MAX_LINES = 5;

// The room the bubble's edge and arrow take around the content, by arrow style.
constexpr float LANDSCAPE_EXTRA_WIDTH = 36;
constexpr float PORTRAIT_EXTRA_WIDTH = 24;
// Both layouts are drawn to these sums: 236 + 24 = 260 and 264 + 36 = 300 wide, 90 + 30 = 120 and
// 70 + 30 = 100 high. The content is centred, so half of each extra lies on either side of it.
// Change these together with the layouts' content rects.
constexpr float EXTRA_HEIGHT = 30;
// How far the stretched middle slice reaches under the top and bottom slices.
constexpr float SLICE_OVERLAP = 4;

// Where each piece of a bubble layout goes, in the layout's own points.
struct BubbleLayout {
    char const* top;
    char const* middle;
    char const* bottom;
    Size bubble;
    // The end slices keep these heights at every bubble size; only the middle one takes up the
    // difference.
    float topHeight;
    float bottomHeight;
    // The arrow's tip in the bubble picture.
    Point tip;
    // In the bubble's coordinates, while the rects after it are in the content's own, because
    // buildBubble adds those views to the content view.
    Rect content;
    Rect close;
    Rect image;
    Rect title;
    Rect message;
    Rect button;
};

// The portrait bubble: the arrow at the top near the right, for a logo at the top right. Its
// close button sits at the content's left; the load moves it to the right and the texts into
// its room.
constexpr BubbleLayout PORTRAIT{
    "logo_bubble_top.png",
    "logo_bubble_middle.png",
    "logo_bubble_bottom.png",
    {260, 120},
    24,
    12,
    {236, 1},
    {12, 15, 236, 90},
    {0, 0, 22, 22},
    {26, 4, 48, 48},
    {82, 4, 130, 18},
    {82, 22, 148, 20},
    {128, 50, 100, 26},
};

// The landscape bubble: the arrow at the left near the top, for a logo at the top left.
constexpr BubbleLayout LANDSCAPE{
    "logo_bubble_land_top.png",
    "logo_bubble_land_middle.png",
    "logo_bubble_land_bottom.png",
    {300, 100},
    40,
    12,
    {1, 30},
    {18, 15, 264, 70},
    {242, 0, 22, 22},
    {4, 4, 48, 48},
    {60, 4, 170, 18},
    {60, 22, 176, 20},
    {156, 44, 100, 26},
};

// The bubble's root: inside the open UI only its buttons take touches, and its picture and
// texts let them through to the screen under it, whose tabs it may lie over; over the game it
// takes every touch on it, as a view there does.
class BubbleView : public View {
public:
    using View::View;
    // Runs the normal search first, so a button under the finger still wins. With passesTouches
    // set, a hit on a label, a picture or the root itself becomes null, which is also what a miss
    // gives.
    View* hitTest(Point local) override {
        View* const hit = View::hitTest(local);
        if (!passesTouches || dynamic_cast<platform::ui::Control*>(hit))
            return hit;
        return nullptr;
    }
    // Set anew by each placeLogoMessageAtAnchorPoint call, so it follows the bubble between the
    // game and the open UI.
    bool passesTouches = false;
};

Rect rectAround(Point centre, float width, float height) {
    return {centre.x - width / 2, centre.y - height / 2, width, height};
}

// Makes the view tree for one layout: the root holds the background with its slices and arrow
// mark, and beside it the content with texts, picture and buttons. Each view the controller needs
// is also given as an outlet; hasLayout is false if even one of them is absent.
void buildBubble(LayoutBuilder& b, BubbleLayout const& l) {
    Rect const whole{0, 0, l.bubble.width, l.bubble.height};
    auto view = std::make_shared<BubbleView>(whole);
    b.top(view);

    auto background = std::make_shared<View>(whole);
    view->addSubview(background);
    b.outlet(OUTLET_BACKGROUND, background);
    // What the end slices leave over: 120 - 24 - 12 = 84 in the portrait layout, 100 - 40 - 12 =
    // 48 in the landscape one.
    float const middleHeight = l.bubble.height - l.topHeight - l.bottomHeight;
    auto top = std::make_shared<ImageView>(Rect{0, 0, l.bubble.width, l.topHeight},
                                           platform::ui::imageNamed(l.top));
    auto middle = std::make_shared<ImageView>(Rect{0, l.topHeight, l.bubble.width, middleHeight},
                                              platform::ui::imageNamed(l.middle));
    auto bottom = std::make_shared<ImageView>(
        Rect{0, l.topHeight + middleHeight, l.bubble.width, l.bottomHeight},
        platform::ui::imageNamed(l.bottom));
    background->addSubview(top);
    background->addSubview(middle);
    background->addSubview(bottom);
    b.outlet(OUTLET_TOP, top);
    b.outlet(OUTLET_MIDDLE, middle);
    b.outlet(OUTLET_BOTTOM, bottom);
    // Only a mark for the arrow's tip: never seen, never pressed.
    auto anchor = std::make_shared<Button>(ButtonType::Custom, rectAround(l.tip, 2, 2));
    // viewDidLoad reads the mark's centre once to learn where the tip is; for the portrait tip
    // (236, 1) the mark is the 2 by 2 square at (235, 0).
    anchor->setHidden(true);
    anchor->setUserInteractionEnabled(false);
    background->addSubview(anchor);
    b.outlet(OUTLET_ANCHOR, anchor);

    // A sibling of the background, not its child: applyBackgroundViewFlip mirrors the background,
    // and texts inside it would be mirrored too.
    auto content = std::make_shared<View>(l.content);
    view->addSubview(content);
    b.outlet(OUTLET_CONTENT, content);

    auto image = std::make_shared<ImageView>(l.image);
    image->setContentMode(platform::ui::ContentMode::AspectFit);
    content->addSubview(image);
    b.outlet(OUTLET_IMAGE, image);

    auto title = std::make_shared<Label>(l.title);
    title->setFont(platform::ui::Font::boldSystem(14));
    title->setTextColor(TITLE_COLOUR);
    title->setMinimumFontSize(10);
    title->setAdjustsFontSizeToFitWidth(true);
    content->addSubview(title);
    b.outlet(OUTLET_TITLE, title);

    auto message = std::make_shared<TESSEL_AutoSizeLabel>(l.message);
    message->setFont(platform::ui::Font::system(13));
    message->setTextColor(MESSAGE_COLOUR);
    message->setLineBreakMode(platform::ui::LineBreakMode::WordWrap);
    message->setPreserveOriginalWidth(true);
    message->setMaxNumLines(MESSAGE_MAX_LINES);
    content->addSubview(message);
    b.outlet(OUTLET_MESSAGE, message);

    auto button = std::make_shared<Button>(ButtonType::Custom, l.button);
    button->setBackgroundImage(platform::ui::imageNamed("logo_bubble_button.png"));
    button->setBackgroundImage(platform::ui::imageNamed("logo_bubble_button_pressed.png"),
                               ControlState::Highlighted);
    button->setTitleColor(Color::white());
    button->setTitleFont(platform::ui::Font::boldSystem(13));
    content->addSubview(button);
    b.outlet(OUTLET_BUTTON, button);
    b.action(*button, ControlEvent::TouchUpInside, ACTION_BUTTON);

    auto close = std::make_shared<Button>(ButtonType::Custom, l.close);
    close->setImage(platform::ui::imageNamed("logo_bubble_close.png"));
    close->setAccessibilityLabel("Close");
    content->addSubview(close);
    b.outlet(OUTLET_CLOSE, close);
    b.action(*close, ControlEvent::TouchUpInside, ACTION_CLOSE);
}

// Ties each outlet name to its member. The same table gives the names for registration and for
// outletNames and does the storing in setOutlet, so a new outlet needs a row here, a buildBubble
// entry and a place in hasLayout.
constexpr OutletTable LOGO_MESSAGE_VIEW_CONTROLLER_OUTLETS{
    outletRow(OUTLET_CONTENT, &TESSEL_LogoMessageViewController::mInternalContentView),
    outletRow(OUTLET_TITLE, &TESSEL_LogoMessageViewController::mTitleLblView),
    outletRow(OUTLET_MESSAGE, &TESSEL_LogoMessageViewController::mMessageLblView),
    outletRow(OUTLET_BUTTON, &TESSEL_LogoMessageViewController::mButtonView),
    outletRow(OUTLET_CLOSE, &TESSEL_LogoMessageViewController::mCloseButtonView),
    outletRow(OUTLET_IMAGE, &TESSEL_LogoMessageViewController::mImageView),
    outletRow(OUTLET_BACKGROUND, &TESSEL_LogoMessageViewController::mBackgroundView),
    outletRow(OUTLET_TOP, &TESSEL_LogoMessageViewController::mBkgTopImageView),
    outletRow(OUTLET_MIDDLE, &TESSEL_LogoMessageViewController::mBkgMiddleImageView),
    outletRow(OUTLET_BOTTOM, &TESSEL_LogoMessageViewController::mBkgBottomImageView),
    outletRow(OUTLET_ANCHOR, &TESSEL_LogoMessageViewController::mAnchorButton),
};

Rect withX(Rect frame, float x) {
    frame.x = x;
    return frame;
}

Rect withY(Rect frame, float y) {
    frame.y = y;
    return frame;
}

// Shifts the frame sideways; a negative distance moves it left, and a null view is skipped.
void moveRight(View* view, float by) {
    if (view)
        view->setFrame(view->frame().offset(by, 0));
}

}  // namespace

// The function-local static makes the registration run once, however many bubbles call this from
// loadView.
void TESSEL_LogoMessageViewController::registerLayouts() {
    static bool const registered = [] {
        platform::ui::registerLayout(PORTRAIT_LAYOUT, LOGO_MESSAGE_VIEW_CONTROLLER_OUTLETS.names(),
                                     [](LayoutBuilder& b) { buildBubble(b, PORTRAIT); });
        platform::ui::registerLayout(LANDSCAPE_LAYOUT, LOGO_MESSAGE_VIEW_CONTROLLER_OUTLETS.names(),
                                     [](LayoutBuilder& b) { buildBubble(b, LANDSCAPE); });
        return true;
    }();
    (void)registered;
}

char const* TESSEL_LogoMessageViewController::layoutNameForArrowStyle(int arrowStyle) {
    if (arrowStyle == 2)
        return PORTRAIT_LAYOUT;
    if (arrowStyle == 1)
        return LANDSCAPE_LAYOUT;
    return nullptr;
}

std::shared_ptr<TESSEL_LogoMessageViewController>
TESSEL_LogoMessageViewController::createLogoMessageViewController(
    TESSEL_LogoMessageParams const& params) {
    // The parameters must be stored before the first view() call, because that call loads the
    // layout and both loadView and viewDidLoad read mInitParams.
    auto bubble = std::make_shared<TESSEL_LogoMessageViewController>();
    bubble->mInitParams = params;
    if (params.mParentWindow) {
        params.mParentWindow->addSubview(bubble->view());
    } else if (params.mParentView) {
        params.mParentView->addSubview(bubble->view());
        params.mParentView->bringSubviewToFront(bubble->view().get());
    } else {
        // With no parent the call still matters for its effect: it loads the view, so the outlets
        // are filled before the caller gets the bubble.
        bubble->view();
    }
    return bubble;
}

TESSEL_LogoMessageViewController::~TESSEL_LogoMessageViewController() {
    // The picture request goes with mPictureAsker: the cache never calls a gone asker.
    delegate = nullptr;
}

std::vector<std::string> TESSEL_LogoMessageViewController::outletNames() const {
    return LOGO_MESSAGE_VIEW_CONTROLLER_OUTLETS.names();
}

bool TESSEL_LogoMessageViewController::setOutlet(std::string const& name,
                                                 std::shared_ptr<View> view) {
    return LOGO_MESSAGE_VIEW_CONTROLLER_OUTLETS.set(*this, name, std::move(view));
}

// The sender is not used, as the name alone tells the buttons apart; an unknown name does nothing.
void TESSEL_LogoMessageViewController::performAction(std::string const& name, View&) {
    if (name == ACTION_BUTTON)
        button1Pressed();
    else if (name == ACTION_CLOSE)
        closeMessage();
}

// True only when all eleven outlets are set. The layout steps test this once and then use the
// members without further null checks.
bool TESSEL_LogoMessageViewController::hasLayout() const {
    return mInternalContentView && mTitleLblView && mMessageLblView && mButtonView &&
           mCloseButtonView && mImageView && mBackgroundView && mBkgTopImageView &&
           mBkgMiddleImageView && mBkgBottomImageView && mAnchorButton;
}

// Picks the layout by the arrow style in mInitParams. An unknown style, a failed load or a missing
// outlet all end in the same empty view.
void TESSEL_LogoMessageViewController::loadView() {
    registerLayouts();
    char const* const name = layoutNameForArrowStyle(mInitParams.mArrowStyle);
    std::shared_ptr<View> const top = name ? platform::ui::loadLayoutView(name, this) : nullptr;
    if (!top || !hasLayout()) {
        // A style without a layout: an empty bubble that nothing lays out or places.
        mInternalContentView.reset();
        // Clearing these two is enough: hasLayout turns false, and the placing methods, which do
        // not ask hasLayout, test exactly this pair.
        mBackgroundView.reset();
        setView(std::make_shared<View>(Rect{}));
        return;
    }
    setView(top);
}

// Records the layout's measures while all frames are still as built, then hands over to
// initialize. The order matters, because initialize ends in layoutContentView, which moves and
// resizes the very views measured here.
void TESSEL_LogoMessageViewController::viewDidLoad() {
    if (!hasLayout()) {
        mArrowStyle = mInitParams.mArrowStyle;
        delegate = mInitParams.mDelegate;
        return;
    }
    // The width of the picture's column, from the picture's left edge to the texts' left edge: 82
    // - 26 = 56 in the portrait layout and 60 - 4 = 56 in the landscape one.
    mLeftShiftWidth = mMessageLblView->frame().x - mImageView->frame().x;
    mCloseButtonLeftShift = 0;
    mAtRight = false;
    ViewController::viewDidLoad();

    Rect const content = mInternalContentView->frame();
    mOriginalCloseButtonRect = mCloseButtonView->frame();
    Rect const button = mButtonView->frame();
    // The gap to keep at the button's right when the content changes width: 236 - (128 + 100) = 8
    // in the portrait layout.
    mButtonOffsetFromEdge = content.width - (button.x + button.width);

    // A bubble from createLogoMessageViewController loads before its first placement, so
    // mLogoPosition is still 0 here and the portrait branch is taken. The close button goes from x
    // 0 to 236 - 22 = 214, and the 22 points it gives up are kept for shrinkFrameRightIfNoImage to
    // close.
    if (mInitParams.mArrowStyle == 2 && (mLogoPosition == 0 || mLogoPosition == 3)) {
        Rect const close = mCloseButtonView->frame();
        mCloseButtonLeftShift = close.x + close.width;
        mCloseButtonView->setFrame(withX(close, content.width - mCloseButtonLeftShift));
    }

    mOriginalBoundsFromXib = mBackgroundView->bounds();
    Point const tip = mAnchorButton->center();
    float const halfWidth = mOriginalBoundsFromXib.width / 2;
    float const halfHeight = mOriginalBoundsFromXib.height / 2;
    // Distances without sign from the bubble's centre to the tip: (106, 59) for the portrait
    // layout, (149, 20) for the landscape one. applyOffsetFromAnchor puts the signs back by logo
    // position.
    mOriginalOffsetToArrow = {std::fabs(halfWidth - tip.x), std::fabs(halfHeight - tip.y)};
    Point const contentCentre = mInternalContentView->center();
    Point const bubbleCentre = mBackgroundView->center();
    mOriginalOffsetToContentCenter = {contentCentre.x - bubbleCentre.x,
                                      contentCentre.y - bubbleCentre.y};

    initialize(mInitParams);
}

// Fills the views from the parameters, asks for the linked picture and lays the bubble out. A
// missing title or message becomes an empty text, while for the button only a missing title hides
// it: an empty one still shows the button.
void TESSEL_LogoMessageViewController::initialize(TESSEL_LogoMessageParams const& params) {
    delegate = params.mDelegate;
    mArrowStyle = params.mArrowStyle;
    if (!hasLayout())
        return;
    // Texts are shown as given: a label draws characters, never markup.
    mTitleLblView->setText(params.mTitle.value_or(std::string()));
    mMessageLblView->setText(params.mMessage.value_or(std::string()));
    if (params.mButtonTitle) {
        mButtonView->setTitle(*params.mButtonTitle, ControlState::Normal);
        mButtonView->setHidden(false);
    } else {
        mButtonView->setHidden(true);
    }
    if (params.mImage)
        mImageView->setImage(params.mImage);
    // An empty title and a picture column without picture draw nothing, so they are not shown.
    mTitleLblView->setHidden(mTitleLblView->text().empty());
    mImageView->setHidden(!mImageView->image());
    if (params.mImageLinkUrl && !params.mImageLinkUrl->empty()) {
        // The cache keeps to http and https and to its time and size limits.
        PictureImageCache& cache = sharedPictureImageCache();
        // Drops an earlier request of this bubble first, so that an old link's answer cannot
        // replace the picture of the new one.
        cache.cancelDelegate(mPictureAsker.weak());
        cache.getImageWithDelegate(
            mPictureAsker.weak(),
            [this](PictureReply const& reply) { iconUrlDoneLoading(reply.image); },
            *params.mImageLinkUrl);
    }
    layoutContentView();
}

void TESSEL_LogoMessageViewController::layoutContentView() {
    if (!hasLayout())
        return;
    // Width comes first, as the button is set against the content's right edge; then the height
    // from the texts; then the bubble around both. Placing comes last because the tip's offset
    // depends on the final bubble size.
    shrinkFrameRightIfNoImage();
    layoutAutoLabel();
    shrinkToInternalContents();
    placeLogoMessageAtAnchorPoint(mAnchorPoint, mAnchorPointPadDistance, mLogoPosition,
                                  mUIOrientation, mInCorvidUI);
}

// Closes the gap that an absent picture, or the portrait close button moved to the right, leaves
// at the content's left. a is the close button's share of the shift and b the whole shift,
// negative to the left. Portrait without a picture: a = -22 and b = -56 - 22 = -78, so the texts
// go from x 82 to 4.
void TESSEL_LogoMessageViewController::shrinkFrameRightIfNoImage() {
    if (!hasLayout())
        return;
    bool const hasImage = mImageView->image() != nullptr;
    float a = 0;
    float b = 0;
    // False on the first pass, which can only shift left. After that pass it is true, and a
    // picture that has arrived since moves the texts back by mLeftShiftWidth, from x 4 to 60. With
    // still no picture b is 0 and nothing moves.
    if (mAtRight) {
        a = mCloseButtonLeftShift;
        b = hasImage ? mLeftShiftWidth : 0;
        mAtRight = false;
    } else {
        a = -mCloseButtonLeftShift;
        b = hasImage ? 0 : -mLeftShiftWidth;
        mAtRight = true;
    }
    b += a;
    if (b == 0)
        return;
    // The close button's old room is used up now; later passes shift by the picture's column
    // alone.
    mCloseButtonLeftShift = 0;
    Rect content = mInternalContentView->frame();
    // Only the picture's share changes the width, as the close button still needs its room, now at
    // the right: 236 - 56 = 180 without a picture.
    content.width += b - a;
    mInternalContentView->setFrame(content);

    // In the landscape bubble the button moves along with the texts: without a picture from x 242
    // to 186, so that it ends at the new content width of 208.
    Rect const close = mCloseButtonView->frame();
    if (mArrowStyle != 1) {
        // The close button keeps to the content's right edge, where the load put it, also when
        // a picture arrives after the bubble was placed at a right-hand corner.
        mCloseButtonView->setFrame(withX(close, content.width - mOriginalCloseButtonRect.right()));
    } else if (b + close.x > 0) {
        mCloseButtonView->setFrame(withX(close, close.x + b));
    }

    moveRight(mImageView.get(), b);
    moveRight(mMessageLblView.get(), b);
    moveRight(mTitleLblView.get(), b);
    Rect const button = mButtonView->frame();
    mButtonView->setFrame(withX(button, content.width - (button.width + mButtonOffsetFromEdge)));
}

// Stacks the content from the top down and sets its height to the lowest visible piece. With the
// message ending at 42, the button goes to y 44 and the content becomes 44 + 26 = 70 high.
void TESSEL_LogoMessageViewController::layoutAutoLabel() {
    if (!hasLayout())
        return;
    // An empty title is hidden, so the message takes its row.
    if (mTitleLblView->text().empty())
        mMessageLblView->setFrame(withY(mMessageLblView->frame(), mTitleLblView->frame().y));
    float const m = mMessageLblView->frame().bottom();
    float bottom = m;
    // Without a button the picture may reach lower than a short message: a message ending at 42
    // beside a picture ending at 52 gives a height of 52.
    if (mButtonView->isHidden()) {
        if (mImageView->image())
            bottom = std::max(bottom, mImageView->frame().bottom());
    } else {
        mButtonView->setFrame(withY(mButtonView->frame(), m + 2));
        bottom = mButtonView->frame().bottom();
    }
    Rect content = mInternalContentView->frame();
    content.height = bottom;
    mInternalContentView->setFrame(content);
}

// Adds the room for edge and arrow to the content's size. A portrait content of 180 by 70 gives a
// bubble of 204 by 100. The root gets the same size as the background, since applyOffsetFromAnchor
// centres the background in it.
void TESSEL_LogoMessageViewController::shrinkToInternalContents() {
    if (!hasLayout())
        return;
    Size const content = getInternalContentViewSize();
    float const extra = mArrowStyle == 1 ? LANDSCAPE_EXTRA_WIDTH : PORTRAIT_EXTRA_WIDTH;
    Size const bubble{content.width + extra, content.height + EXTRA_HEIGHT};
    mBackgroundView->setBoundsSize(bubble);
    layoutBackgroundSlices();
    applyBackgroundViewFlip();
    view()->setBoundsSize(bubble);
}

void TESSEL_LogoMessageViewController::layoutBackgroundSlices() {
    Size const bubble = mBackgroundView->boundsSize();
    float const top = mBkgTopImageView->frame().height;
    float const bottom = mBkgBottomImageView->frame().height;
    // For a portrait bubble 100 high: 100 - 24 - 12 = 64, which the overlap turns into a slice
    // from y 20 to 92. A bubble lower than its two end slices gets 0 here, not a negative height.
    float const middle = std::max(0.0f, bubble.height - top - bottom);
    mBkgTopImageView->setFrame({0, 0, bubble.width, top});
    // The stretched middle fades at its scaled ends: it reaches under its neighbours' plain
    // rows, so no seam shows.
    float const seam = std::min({SLICE_OVERLAP, top, bottom});
    mBkgMiddleImageView->setFrame({0, top - seam, bubble.width, middle + 2 * seam});
    mBkgBottomImageView->setFrame({0, bubble.height - bottom, bubble.width, bottom});
}

Size TESSEL_LogoMessageViewController::getInternalContentViewSize() const {
    if (!mInternalContentView)
        return {};
    Rect const frame = mInternalContentView->frame();
    return {frame.width, frame.height};
}

// Mirrors the background to the logo's corner. The signs used here and in applyOffsetFromAnchor
// make position 0 the top left, 1 the top right, 2 the bottom right and 3 the bottom left; the two
// switches must agree or the tip misses the anchor.
void TESSEL_LogoMessageViewController::applyBackgroundViewFlip() {
    if (!mBackgroundView)
        return;
    Transform transform;
    // The portrait picture has its arrow at the top right, so position 1 needs no mirroring and
    // falls to the default.
    if (mArrowStyle == 2) {
        switch (mLogoPosition) {
            case 0:
                transform = Transform::scale(-1, 1);
                break;
            case 2:
                transform = Transform::scale(1, -1);
                break;
            case 3:
                transform = Transform::scale(-1, -1);
                break;
            default:
                break;
        }
    } else {
        // The landscape picture has its arrow at the top left, so here position 0 is the
        // unmirrored one.
        switch (mLogoPosition) {
            case 1:
                transform = Transform::scale(-1, 1);
                break;
            case 2:
                transform = Transform::scale(-1, -1);
                break;
            case 3:
                transform = Transform::scale(1, -1);
                break;
            default:
                break;
        }
    }
    mBackgroundView->setTransform(transform);
}

void TESSEL_LogoMessageViewController::placeLogoMessageAtAnchorPoint(Point anchor, float pad,
                                                                     int logoPosition,
                                                                     int interfaceOrientation,
                                                                     bool insideCorvidUI) {
    // All five values are stored before anything can return, because layoutContentView places the
    // bubble again from them when its size changes.
    mAnchorPoint = anchor;
    mAnchorPointPadDistance = pad;
    mLogoPosition = logoPosition;
    mUIOrientation = interfaceOrientation;
    mInCorvidUI = insideCorvidUI;
    if (auto* bubble = dynamic_cast<BubbleView*>(view().get()))
        bubble->passesTouches = insideCorvidUI;
    if (!mInternalContentView || !mBackgroundView)
        return;
    // Inside the UI the bubble is not turned. Over the game the turns must match the rotation of
    // the offset in applyOffsetFromAnchor, case by case.
    int quarterTurns = 0;
    if (!insideCorvidUI) {
        if (interfaceOrientation == 3)
            quarterTurns = 1;
        else if (interfaceOrientation == 4)
            quarterTurns = -1;
        else if (interfaceOrientation == 2)
            quarterTurns = 2;
    }
    view()->setTransform(Transform::rotation(quarterTurns));
    // Needed here too, as the logo position may have changed while the bubble's size did not.
    applyBackgroundViewFlip();
    applyOffsetFromAnchor();
}

// Works out where the tip lies from the bubble's centre and sets the centre so that tip and anchor
// meet, the pad apart. An empty original size stops it first, which also keeps the divisions below
// from dividing by zero.
void TESSEL_LogoMessageViewController::applyOffsetFromAnchor() {
    if (!mInternalContentView || !mBackgroundView || mOriginalBoundsFromXib.isEmpty())
        return;
    Size const bubble = mBackgroundView->boundsSize();
    Point const s{bubble.width / mOriginalBoundsFromXib.width,
                  bubble.height / mOriginalBoundsFromXib.height};
    // The picture stretches in width, so the tip's distance from the centre scales with it: 204 /
    // 260 * 106 is about 83.
    float dx = s.x * mOriginalOffsetToArrow.x;
    // The end slices do not stretch, so the tip keeps its distance from the near edge instead of
    // scaling. Portrait, 100 high: 50 - (60 - 59) = 49.
    float dy = bubble.height / 2 - (mOriginalBoundsFromXib.height / 2 - mOriginalOffsetToArrow.y);
    // The pad acts along the arrow's direction, sideways for the landscape bubble and up or down
    // for the portrait one, and pushes the bubble away from the anchor.
    if (mArrowStyle == 1)
        dx += mAnchorPointPadDistance;
    else if (mArrowStyle == 2)
        dy += mAnchorPointPadDistance;

    Point offset;
    switch (mLogoPosition) {
        case 0:
            offset = {-dx, -dy};
            break;
        case 1:
            offset = {dx, -dy};
            break;
        case 2:
            offset = {dx, dy};
            break;
        case 3:
            offset = {-dx, dy};
            break;
        default:
            offset = {dx, dy};
            break;
    }
    // The offset so far is in the bubble's upright axes; this turns it as the root was turned. A
    // quarter turn for orientation 3 takes (83, -49) to (49, 83).
    if (!mInCorvidUI) {
        Point const o = offset;
        if (mUIOrientation == 2)
            offset = {-o.x, -o.y};
        else if (mUIOrientation == 3)
            offset = {-o.y, o.x};
        else if (mUIOrientation == 4)
            offset = {o.y, -o.x};
    }

    // At position 1 with no pad the offset is (83, -49), so an anchor at (300, 40) puts the centre
    // at (217, 89): below and to the left of the logo.
    view()->setCenter({mAnchorPoint.x - offset.x, mAnchorPoint.y - offset.y});
    Point const middle = view()->bounds().center();
    mBackgroundView->setCenter(middle);
    mInternalContentView->setCenter({middle.x + s.x * mOriginalOffsetToContentCenter.x,
                                     middle.y + s.y * mOriginalOffsetToContentCenter.y});
}

void TESSEL_LogoMessageViewController::button1Pressed() {
    // The delegate closes the bubble, which may release this controller: keep it until done.
    std::shared_ptr<ViewController> const keep = shared_from_this();
    if (delegate)
        delegate->logoMessageButtonPressed();
}

// Only tells the delegate; taking the bubble off the screen is left to it. The controller is kept
// alive for the call for the same reason as in button1Pressed.
void TESSEL_LogoMessageViewController::closeMessage() {
    std::shared_ptr<ViewController> const keep = shared_from_this();
    if (delegate)
        delegate->logoMessageDismissed();
}

// False also before the view is loaded, since the outlet is still null then.
bool TESSEL_LogoMessageViewController::isButtonShowing() const {
    return mButtonView && !mButtonView->isHidden();
}

// A null picture leaves the image view as it is. The new layout pass widens the content for a
// picture that came after a bubble was laid out without one.
void TESSEL_LogoMessageViewController::iconUrlDoneLoading(
    std::shared_ptr<platform::Bitmap const> const& image) {
    if (image && mImageView) {
        mImageView->setImage(image);
        mImageView->setHidden(false);
    }
    layoutContentView();
}
