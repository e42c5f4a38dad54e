/*
 * Lays out and drives a loading panel whose height follows its texts. loadView registers the
 * layout, loads it with the controller as owner, and the outlet table puts each named view into
 * its member. viewDidLoad then sets the three lights going and folds away the room kept for a
 * message, so the panel starts without one. From there setTitle and setMessage work out a height
 * change and hand it to moveBottomElements, which does the resizing. Both use the labels
 * unchecked, so the view has to be loaded first, as create sees to. A cancel is logged, the view
 * taken down and the delegate told, in that order.
 */
#include "sdk/screens/TESSEL_PopupResultsLoadingViewController.h"

#include "platform/ui/Font.h"
#include "platform/ui/OutletTable.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreTracking.h"
#include "sdk/screens/TESSEL_PopupLayout.h"
#include "sdk/screens/TESSEL_PopupMessageManager.h"

#include <cmath>

using platform::ui::Button;
using platform::ui::ButtonType;
using platform::ui::ControlEvent;
using platform::ui::ImageView;
using platform::ui::Label;
using platform::ui::LayoutBuilder;
using platform::ui::outletRow;
using platform::ui::OutletTable;
using platform::ui::Rect;
using platform::ui::View;
using TESSEL_PopupLayout::MESSAGE_OUTLET;
using TESSEL_PopupLayout::TITLE_OUTLET;

namespace {

// These names tie the layout builder to the outlet table below. A view added to the panel needs a
// name here, an outlet call in the builder, a row in the table and a place in loadView's check and
// fallback.
constexpr char OUTLET_LIGHT_LEFT[] = "mActivityIndicatorLeftView";
constexpr char OUTLET_LIGHT_MIDDLE[] = "mActivityIndicatorMiddleView";
constexpr char OUTLET_LIGHT_RIGHT[] = "mActivityIndicatorRightView";
constexpr char OUTLET_CANCEL[] = "mCancelBtn";
constexpr char OUTLET_MIDDLE[] = "mBackgroundMiddle";
constexpr char OUTLET_BOTTOM[] = "mBackgroundBottom";
constexpr char ACTION_CANCEL[] = "cancelPressed:";

constexpr char LIGHT_LIT[] = "loading_progress_blue.png";
constexpr char LIGHT_UNLIT[] = "loading_progress_grey.png";

// The cancel's tracking event and its key type.
constexpr int EVENT_LOADING_CANCELLED = 80055;
constexpr int KEY_TYPE_TEXT = 15;

// The registration controller's sign-up screen.
constexpr int REGISTRATION_SIGN_UP_SCREEN = 2;

// The lights differ only in x. Each starts unlit and ends at y 100, where the bottom picture
// begins.
std::shared_ptr<ImageView> light(float x) {
    return std::make_shared<ImageView>(Rect{x, 86, 14, 14}, platform::ui::imageNamed(LIGHT_UNLIT));
}

// The three background pictures stack without a gap: 16 for the top, 84 for the middle and 34 for
// the bottom make the view's 134. Only the middle and the bottom get outlets, as
// moveBottomElements addresses them by member; the top picture is reached only through the view's
// subviews.
void buildPopupResultsLoadingLayout(LayoutBuilder& b) {
    auto view = std::make_shared<View>(Rect{0, 0, 260, 134});
    b.top(view);
    view->addSubview(std::make_shared<ImageView>(
        Rect{0, 0, 260, 16}, platform::ui::imageNamed("popup_loading_top.png")));
    auto middle = std::make_shared<ImageView>(Rect{0, 16, 260, 84},
                                              platform::ui::imageNamed("popup_loading_middle.png"));
    view->addSubview(middle);
    b.outlet(OUTLET_MIDDLE, middle);
    auto bottom = std::make_shared<ImageView>(Rect{0, 100, 260, 34},
                                              platform::ui::imageNamed("popup_loading_bottom.png"));
    view->addSubview(bottom);
    b.outlet(OUTLET_BOTTOM, bottom);

    auto title = std::make_shared<Label>(Rect{20, 22, 220, 22});
    title->setFont(platform::ui::Font::boldSystem(16));
    title->setTextColor(platform::ui::Color::white());
    title->setNumberOfLines(2);
    title->setLineBreakMode(platform::ui::LineBreakMode::WordWrap);
    view->addSubview(title);
    b.outlet(TITLE_OUTLET, title);

    // The message ends at y 78, which leaves 8 points before the lights at 86. The 34 points from
    // the title's end at 44 down to 78 are what viewDidLoad folds away while there is no message.
    auto message = std::make_shared<Label>(Rect{20, 48, 220, 30});
    message->setFont(platform::ui::Font::named("Arial", 12));
    message->setTextColor(platform::ui::Color::white());
    message->setAlignment(platform::ui::TextAlignment::Center);
    message->setNumberOfLines(0);
    message->setLineBreakMode(platform::ui::LineBreakMode::WordWrap);
    view->addSubview(message);
    b.outlet(MESSAGE_OUTLET, message);

    // With 14-point lights 3 points apart the row runs from 106 to 154, so its middle is 130, half
    // the panel's width of 260.
    auto left = light(106);
    auto centre = light(123);
    auto right = light(140);
    for (auto const& each : {left, centre, right})
        view->addSubview(each);
    b.outlet(OUTLET_LIGHT_LEFT, left);
    b.outlet(OUTLET_LIGHT_MIDDLE, centre);
    b.outlet(OUTLET_LIGHT_RIGHT, right);

    auto cancel = std::make_shared<Button>(ButtonType::Custom, Rect{232, 4, 24, 24});
    cancel->setImage(platform::ui::imageNamed("popup_close.png"));
    view->addSubview(cancel);
    b.outlet(OUTLET_CANCEL, cancel);
    // The button knows the action only by name; performAction turns the name back into a call.
    b.action(*cancel, ControlEvent::TouchUpInside, ACTION_CANCEL);
}

// A negative d moves the view up.
void moveDown(View& view, float d) {
    Rect frame = view.frame();
    frame.y += d;
    view.setFrame(frame);
}

}  // namespace

// The one list of name and member pairs. Layout registration, outletNames and setOutlet all read
// it, so they can't disagree about which outlets exist.
constexpr OutletTable POPUP_RESULTS_LOADING_VIEW_CONTROLLER_OUTLETS{
    outletRow(TITLE_OUTLET, &TESSEL_PopupResultsLoadingViewController::mTitleLblView),
    outletRow(MESSAGE_OUTLET, &TESSEL_PopupResultsLoadingViewController::mMessageLblView),
    outletRow(OUTLET_LIGHT_LEFT,
              &TESSEL_PopupResultsLoadingViewController::mActivityIndicatorLeftView),
    outletRow(OUTLET_LIGHT_MIDDLE,
              &TESSEL_PopupResultsLoadingViewController::mActivityIndicatorMiddleView),
    outletRow(OUTLET_LIGHT_RIGHT,
              &TESSEL_PopupResultsLoadingViewController::mActivityIndicatorRightView),
    outletRow(OUTLET_CANCEL, &TESSEL_PopupResultsLoadingViewController::mCancelBtn),
    outletRow(OUTLET_MIDDLE, &TESSEL_PopupResultsLoadingViewController::mBackgroundMiddle),
    outletRow(OUTLET_BOTTOM, &TESSEL_PopupResultsLoadingViewController::mBackgroundBottom),
};

void TESSEL_PopupResultsLoadingViewController::registerLayout() {
    // The static's initialiser runs once for the whole program, so loadView can call this for each
    // popup without registering the layout again.
    static bool const registered = [] {
        platform::ui::registerLayout(getNibName(),
                                     POPUP_RESULTS_LOADING_VIEW_CONTROLLER_OUTLETS.names(),
                                     buildPopupResultsLoadingLayout);
        return true;
    }();
    (void)registered;
}

std::shared_ptr<TESSEL_PopupResultsLoadingViewController>
TESSEL_PopupResultsLoadingViewController::create() {
    auto popup = std::make_shared<TESSEL_PopupResultsLoadingViewController>();
    // Asking for the view makes it load, which fills the outlets. Without this a setTitle straight
    // after create would go through a null label.
    popup->view();
    return popup;
}

TESSEL_PopupResultsLoadingViewController::~TESSEL_PopupResultsLoadingViewController() {
    delegate = nullptr;
}

std::vector<std::string> TESSEL_PopupResultsLoadingViewController::outletNames() const {
    return POPUP_RESULTS_LOADING_VIEW_CONTROLLER_OUTLETS.names();
}

bool TESSEL_PopupResultsLoadingViewController::setOutlet(std::string const& name,
                                                         std::shared_ptr<View> view) {
    return POPUP_RESULTS_LOADING_VIEW_CONTROLLER_OUTLETS.set(*this, name, std::move(view));
}

void TESSEL_PopupResultsLoadingViewController::performAction(std::string const& name, View&) {
    if (name == ACTION_CANCEL)
        cancelPressed();
}

void TESSEL_PopupResultsLoadingViewController::loadView() {
    registerLayout();
    std::vector<std::shared_ptr<View>> const top = platform::ui::loadLayout(getNibName(), this);
    // The layout fills every outlet; without it the popup would have nothing to show.
    if (top.empty() || !mTitleLblView || !mMessageLblView || !mActivityIndicatorLeftView ||
        !mActivityIndicatorMiddleView || !mActivityIndicatorRightView || !mCancelBtn ||
        !mBackgroundMiddle || !mBackgroundBottom) {
        // viewDidLoad, the setters and moveBottomElements use these members without a null check,
        // so one missing outlet means all eight are replaced by blank stand-alone views. They are
        // not added to the base class's plain view; they only keep those calls working.
        mTitleLblView = std::make_shared<Label>();
        mMessageLblView = std::make_shared<Label>();
        mActivityIndicatorLeftView = std::make_shared<ImageView>();
        mActivityIndicatorMiddleView = std::make_shared<ImageView>();
        mActivityIndicatorRightView = std::make_shared<ImageView>();
        mCancelBtn = std::make_shared<Button>();
        mBackgroundMiddle = std::make_shared<ImageView>();
        mBackgroundBottom = std::make_shared<ImageView>();
        ViewController::loadView();
        return;
    }
    setView(top.front());
}

void TESSEL_PopupResultsLoadingViewController::viewDidLoad() {
    // Both pictures are fetched before any light is touched, so a missing one leaves all three
    // lights still rather than some of them running.
    auto const lit = platform::ui::imageNamed(LIGHT_LIT);
    auto const unlit = platform::ui::imageNamed(LIGHT_UNLIT);
    if (lit && unlit) {
        // Each light is lit in its own third of the cycle, so the light runs left to right.
        ImageView* const lights[] = {mActivityIndicatorLeftView.get(),
                                     mActivityIndicatorMiddleView.get(),
                                     mActivityIndicatorRightView.get()};
        for (int index = 0; index < 3; ++index) {
            // For the middle light, index 1, the frames are unlit, lit, unlit. At 1.5 seconds a
            // cycle each frame lasts half a second.
            std::vector<std::shared_ptr<platform::Bitmap const>> frames(3, unlit);
            frames[static_cast<size_t>(index)] = lit;
            lights[index]->setAnimationImages(std::move(frames));
            lights[index]->setAnimationDuration(LIGHTS_CYCLE_SECONDS);
        }
        // Started in a loop of their own once every light has its frames, so that they run in
        // step.
        for (ImageView* each : lights)
            each->startAnimating();
    } else {
        sdk::PRINT_LOG(
            "TESSEL_PopupResultsLoadingViewController: the lights' pictures are "
            "missing, the lights stay still");
    }
    Rect const title = mTitleLblView->frame();
    Rect const message = mMessageLblView->frame();
    // From the bottom of the title to the bottom of the message: 30 + 48 - 22 - 22 = 34 with the
    // layout's frames. It has to be measured here, before any text changes the title's height.
    mMessageTextPadding =
        static_cast<int>(std::trunc(message.height + message.y - title.y - title.height));
    // The message label starts empty, and setMessage takes an empty label to mean that this room
    // is already folded away.
    moveBottomElements(-mMessageTextPadding);
}

// Goes through the light members unchecked, so it may only be called once the view has loaded.
void TESSEL_PopupResultsLoadingViewController::viewDidUnload() {
    for (auto const* light : {&mActivityIndicatorLeftView, &mActivityIndicatorMiddleView,
                              &mActivityIndicatorRightView}) {
        (*light)->stopAnimating();
    }
}

// Works in two steps: the middle is stretched by d with the bottom and the lights following, then
// every subview moves up by half of d. With d = -34 the middle shrinks from 84 to 50 and the
// bottom goes from y 100 to 66; the shift down by 17 then puts the panel between 17 and 117 of
// 134, with 17 points free at either end.
void TESSEL_PopupResultsLoadingViewController::moveBottomElements(int d) {
    Rect middle = mBackgroundMiddle->frame();
    middle.height += static_cast<float>(d);
    mBackgroundMiddle->setFrame(middle);
    for (View* each : {static_cast<View*>(mBackgroundBottom.get()),
                       static_cast<View*>(mActivityIndicatorLeftView.get()),
                       static_cast<View*>(mActivityIndicatorMiddleView.get()),
                       static_cast<View*>(mActivityIndicatorRightView.get())}) {
        moveDown(*each, static_cast<float>(d));
    }
    // Integer halving toward zero keeps the panel centred on whole points.
    float const up = static_cast<float>(d / 2);
    // The division drops the odd point for either sign, 5 giving 2 and -5 giving -2, so a change
    // and its opposite cancel out exactly.
    for (auto const& each : view()->subviews())
        moveDown(*each, -up);
}

void TESSEL_PopupResultsLoadingViewController::setTitle(std::string const& title) {
    Rect frame = mTitleLblView->frame();
    float const previous = frame.height;
    int const lines = mTitleLblView->numberOfLines();
    // The room offered is the label's present height times its line count, so the first title may
    // take up to 22 * 2 = 44 points.
    platform::ui::Size const measured = platform::ui::measureText(
        title, mTitleLblView->font(), {frame.width, frame.height * static_cast<float>(lines)},
        platform::ui::LineBreakMode::WordWrap);
    frame.height = measured.height;
    mTitleLblView->setFrame(frame);
    mTitleLblView->setText(title);
    mTitleLblView->setAlignment(platform::ui::TextAlignment::Center);
    // Only the difference from the height before is passed on. A first title measuring 38 against
    // the layout's 22 grows the panel by 16 and moves it up by 8.
    moveBottomElements(static_cast<int>(std::trunc(measured.height - previous)));
}

void TESSEL_PopupResultsLoadingViewController::setMessage(std::optional<std::string> const& text) {
    // Whether a message is showing is read from the label itself, so this must come before
    // setText. Only a change between none and some moves the panel; swapping one message for
    // another leaves the size alone, and no value counts the same as an empty one.
    bool const showed = !mMessageLblView->text().empty();
    bool const shows = text && !text->empty();
    if (!showed && shows)
        moveBottomElements(mMessageTextPadding);
    else if (showed && !shows)
        moveBottomElements(-mMessageTextPadding);
    mMessageLblView->setText(text.value_or(std::string()));
}

std::string TESSEL_PopupResultsLoadingViewController::trackingScreenName() {
    TESSEL_PopupRootController const* root = GetTESSELPopupRootController();
    if (!root)
        return {};
    // Registration is asked about first: while it shows, its own screen is reported whatever
    // screen the root is on.
    if (root->isRegUIShowing())
        return root->getRegistrationCurrentScreen() == REGISTRATION_SIGN_UP_SCREEN ? "Registration"
                                                                                   : "SignIn";
    switch (root->getCurrentScreen()) {
        case 1:
            return "Newsfeed";
        case 2:
            return "Friends";
        case 3:
        case 5:
            return "Profile";
        case 4:
            return "Friend Profile";
        default:
            return {};
    }
}

void TESSEL_PopupResultsLoadingViewController::cancelPressed() {
    // The delegate closes the popup through the manager, which releases it: keep it until done.
    std::shared_ptr<ViewController> const keep = shared_from_this();
    // Logged before the view goes and the delegate acts, so the screen is read from the root as it
    // stood when the player cancelled. A screen without a name is still logged, with an empty
    // text.
    LogQKServer(EVENT_LOADING_CANCELLED, KEY_TYPE_TEXT, std::string("User Canceled"), KEY_TYPE_TEXT,
                trackingScreenName());
    view()->removeFromSuperview();
    if (delegate)
        delegate->resultsLoadingCancelled();
}
