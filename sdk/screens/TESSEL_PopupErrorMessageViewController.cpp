/*
 * Builds the error popup, fits its pieces around the texts it is given and passes its presses on.
 * create loads the view at once; viewDidLoad then notes the first button's place and fills in a
 * generic error, so a caller changes only what differs. The setters move views as well as fill
 * them: the title places the icon and the message, and the second button's title decides where the
 * first button stands. Each press goes through answer, which asks the delegate and then tells the
 * popup manager to remove the current error.
 */
#include "sdk/screens/TESSEL_PopupErrorMessageViewController.h"

#include "platform/ui/Font.h"
#include "platform/ui/OutletTable.h"
#include "sdk/screens/TESSEL_PopupLayout.h"
#include "sdk/screens/TESSEL_PopupMessageManager.h"
#include "sdk/screens/TESSEL_StringManager.h"

#include <algorithm>

using platform::ui::Button;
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

constexpr char OUTLET_BUTTON1[] = "mButton1View";
constexpr char OUTLET_BUTTON2[] = "mButton2View";
constexpr char OUTLET_ERROR_IMAGE[] = "mErrorImgView";
constexpr char OUTLET_BACKGROUND[] = "mBGView";

constexpr char ACTION_BUTTON1[] = "button1Pressed:";
constexpr char ACTION_BUTTON2[] = "button2Pressed:";
constexpr char ACTION_DISMISS[] = "dismissPopup:";

// Gap between the error image, the title and the popup's edge.
constexpr float TITLE_GAP = 10;
// Gap below the title row to the message.
constexpr float MESSAGE_GAP = 5;

// The layout has two top views, and their order matters: loadView takes the first as the popup's
// view, while the backdrop is reached through its outlet and joined to that view in viewDidLoad.
void buildPopupErrorMessageLayout(LayoutBuilder& b) {
    Rect const panel{0, 0, 280, 170};
    auto view = std::make_shared<View>(panel);
    b.top(view);
    // The backdrop holds the panel and everything on it; the popup adds it to its view.
    auto backdrop = std::make_shared<View>(panel);
    b.top(backdrop);
    b.outlet(OUTLET_BACKGROUND, backdrop);
    // The panel picture goes in first so that it lies behind everything added to the backdrop
    // after it.
    backdrop->addSubview(
        std::make_shared<ImageView>(panel, platform::ui::imageNamed("popup_error_panel.png")));

    auto image = std::make_shared<ImageView>(Rect{20, 14, 24, 24},
                                             platform::ui::imageNamed("popup_error_icon.png"));
    backdrop->addSubview(image);
    b.outlet(OUTLET_ERROR_IMAGE, image);

    auto title = std::make_shared<Label>(Rect{54, 16, 200, 20});
    title->setFont(platform::ui::Font::boldSystem(16));
    title->setTextColor(platform::ui::Color::white());
    title->setMinimumFontSize(10);
    title->setAdjustsFontSizeToFitWidth(true);
    backdrop->addSubview(title);
    b.outlet(TITLE_OUTLET, title);

    auto message = std::make_shared<Label>(Rect{15, 46, 250, 64});
    message->setTextColor(platform::ui::Color::white());
    message->setAlignment(platform::ui::TextAlignment::Center);
    message->setNumberOfLines(0);
    message->setLineBreakMode(platform::ui::LineBreakMode::WordWrap);
    backdrop->addSubview(message);
    b.outlet(MESSAGE_OUTLET, message);

    auto button1 = TESSEL_PopupLayout::faceButton({25, 122, 105, 34}, "popup_button_blue");
    backdrop->addSubview(button1);
    b.outlet(OUTLET_BUTTON1, button1);
    b.action(*button1, ControlEvent::TouchUpInside, ACTION_BUTTON1);
    auto button2 = TESSEL_PopupLayout::faceButton({150, 122, 105, 34}, "popup_button_blue");
    backdrop->addSubview(button2);
    b.outlet(OUTLET_BUTTON2, button2);
    b.action(*button2, ControlEvent::TouchUpInside, ACTION_BUTTON2);

    auto close = TESSEL_PopupLayout::closeButton({248, 6, 26, 26});
    backdrop->addSubview(close);
    // The close control has an action but no outlet, because the controller never changes it after
    // the layout is built. The outlet check in loadView therefore doesn't cover it.
    b.action(*close, ControlEvent::TouchUpInside, ACTION_DISMISS);
}

}  // namespace

// The names registered with the layout and the members setOutlet fills both come from this table,
// so a new outlet needs a row here and a b.outlet call in the builder.
constexpr OutletTable POPUP_ERROR_MESSAGE_VIEW_CONTROLLER_OUTLETS{
    outletRow(TITLE_OUTLET, &TESSEL_PopupErrorMessageViewController::mTitleLblView),
    outletRow(MESSAGE_OUTLET, &TESSEL_PopupErrorMessageViewController::mMessageLblView),
    outletRow(OUTLET_BUTTON1, &TESSEL_PopupErrorMessageViewController::mButton1View),
    outletRow(OUTLET_BUTTON2, &TESSEL_PopupErrorMessageViewController::mButton2View),
    outletRow(OUTLET_ERROR_IMAGE, &TESSEL_PopupErrorMessageViewController::mErrorImgView),
    outletRow(OUTLET_BACKGROUND, &TESSEL_PopupErrorMessageViewController::mBGView),
};

void TESSEL_PopupErrorMessageViewController::registerLayout() {
    // Each popup's loadView comes through here, but a local static is initialised once, so the
    // layout is registered on the first call alone. The language also makes simultaneous first
    // calls wait for that one.
    static bool const registered = [] {
        platform::ui::registerLayout(getNibName(),
                                     POPUP_ERROR_MESSAGE_VIEW_CONTROLLER_OUTLETS.names(),
                                     buildPopupErrorMessageLayout);
        return true;
    }();
    (void)registered;
}

std::shared_ptr<TESSEL_PopupErrorMessageViewController>
TESSEL_PopupErrorMessageViewController::create() {
    auto popup = std::make_shared<TESSEL_PopupErrorMessageViewController>();
    // Loads the view now, so the outlets are filled before the caller uses the setters, which
    // don't check for null.
    popup->view();
    return popup;
}

TESSEL_PopupErrorMessageViewController::~TESSEL_PopupErrorMessageViewController() {
    delegate = nullptr;
}

std::vector<std::string> TESSEL_PopupErrorMessageViewController::outletNames() const {
    return POPUP_ERROR_MESSAGE_VIEW_CONTROLLER_OUTLETS.names();
}

bool TESSEL_PopupErrorMessageViewController::setOutlet(std::string const& name,
                                                       std::shared_ptr<View> view) {
    return POPUP_ERROR_MESSAGE_VIEW_CONTROLLER_OUTLETS.set(*this, name, std::move(view));
}

// No reference is taken here because answer holds its own. That one ends with answer, so the popup
// may be gone when a handler returns, and nothing after these calls may touch a member.
void TESSEL_PopupErrorMessageViewController::performAction(std::string const& name, View&) {
    if (name == ACTION_BUTTON1)
        button1Pressed();
    else if (name == ACTION_BUTTON2)
        button2Pressed();
    else if (name == ACTION_DISMISS)
        dismissPopup();
}

void TESSEL_PopupErrorMessageViewController::loadView() {
    registerLayout();
    std::vector<std::shared_ptr<View>> const top = platform::ui::loadLayout(getNibName(), this);
    // The layout fills every outlet; without it the popup would have nothing to show.
    if (top.empty() || !mTitleLblView || !mMessageLblView || !mButton1View || !mButton2View ||
        !mErrorImgView || !mBGView) {
        // All six are replaced together, so viewDidLoad and the setters find no null outlet even
        // when the layout failed.
        mTitleLblView = std::make_shared<Label>();
        mMessageLblView = std::make_shared<Label>();
        mButton1View = std::make_shared<Button>();
        mButton2View = std::make_shared<Button>();
        mErrorImgView = std::make_shared<ImageView>();
        mBGView = std::make_shared<View>();
        ViewController::loadView();
        return;
    }
    setView(top.front());
}

void TESSEL_PopupErrorMessageViewController::viewDidLoad() {
    // Must be read before setGenericError, which hides the second button and so moves the first
    // from x 25 to (280 - 105) / 2 = 87.5. Read later, it would put the first button at 87.5 to
    // 192.5, over the second one, which starts at 150.
    originalRect = mButton1View->frame();
    originalFrameRect = view()->frame();
    setGenericError();
    mMessageLblView->setFont(platform::ui::Font::named("Arial", 12));
    // The backdrop was loaded as a top view of its own. Until it is added here, the popup's view
    // has nothing in it.
    view()->addSubview(mBGView);
}

// Centres the text in the popup and hangs the icon on its left. A text 100 wide in a popup 280
// wide puts the icon at 90 - 24 - 10 = 56 and the title at 56 + 24 + 10 = 90, the text's centred
// start. The places follow the view's width at the time of the call.
void TESSEL_PopupErrorMessageViewController::setTitle(std::string const& title) {
    float const width = view()->frame().width;
    // Measures with the label's own font, minimum size and width, the limits within which the
    // label shrinks its text.
    platform::ui::OneLineMeasure const measured = platform::ui::measureOneLine(
        title, mTitleLblView->font(), mTitleLblView->minimumFontSize(),
        mTitleLblView->frame().width, platform::ui::LineBreakMode::WordWrap);
    float const textWidth = measured.size.width;

    Rect image = mErrorImgView->frame();
    // A long text would push the icon off the left edge, so it stops at TITLE_GAP. At a width of
    // 200 the sum gives 40 - 34 = 6, the icon stays at 10 and the title starts at 44.
    image.x = std::max(TITLE_GAP, (width - textWidth) / 2 - image.width - TITLE_GAP);
    mErrorImgView->setFrame(image);

    Rect titleFrame = mTitleLblView->frame();
    titleFrame.x = image.x + image.width + TITLE_GAP;
    mTitleLblView->setFrame(titleFrame);
    mTitleLblView->setText(title);

    Rect message = mMessageLblView->frame();
    // The message goes below whichever reaches lower. As laid out, the icon ends at 38 and the
    // title at 36, so the message starts at 43.
    message.y = std::max(image.bottom(), titleFrame.bottom()) + MESSAGE_GAP;
    mMessageLblView->setFrame(message);
}

void TESSEL_PopupErrorMessageViewController::setMessage(std::string const& message) {
    mMessageLblView->setText(message);
}

std::string TESSEL_PopupErrorMessageViewController::getPopupTitle() const {
    return mTitleLblView->text();
}

void TESSEL_PopupErrorMessageViewController::setButton1Title(
    std::optional<std::string> const& title) {
    if (!title || title->empty()) {
        mButton1View->setHidden(true);
        return;
    }
    mButton1View->setTitle(*title);
    mButton1View->setHidden(false);
}

void TESSEL_PopupErrorMessageViewController::setButton2Title(
    std::optional<std::string> const& title) {
    if (title && !title->empty()) {
        mButton2View->setTitle(*title);
        mButton2View->setHidden(false);
        // Undoes the centring from an earlier call without a second title, so that the two buttons
        // stand side by side again.
        mButton1View->setFrame(originalRect);
        return;
    }
    mButton2View->setHidden(true);
    // Only x changes, and it is worked out from the current widths, so repeated calls give the
    // same place.
    Rect centred = mButton1View->frame();
    centred.x = (view()->frame().width - centred.width) / 2;
    mButton1View->setFrame(centred);
}

void TESSEL_PopupErrorMessageViewController::setButton1Img(
    std::shared_ptr<platform::Bitmap const> image) {
    mButton1View->setBackgroundImage(std::move(image));
}

void TESSEL_PopupErrorMessageViewController::hideErrorImage() {
    // The image keeps its frame, so setTitle still places the title beside it.
    mErrorImgView->setHidden(true);
}

void TESSEL_PopupErrorMessageViewController::setGenericError() {
    // Uses the ordinary setters, so the result is laid out like any other error: one visible
    // button, centred because the second has no title.
    setTitle(TESSEL_Text(TESSEL_LOGIN_SOMETHING_WENT_WRONG_STR));
    setMessage(TESSEL_Text(TESSEL_ERROR_UNEXPECTED_ERROR_STR));
    setButton1Title(TESSEL_Text(TESSEL_LOGIN_OK_STR));
    setButton2Title(std::nullopt);
}

void TESSEL_PopupErrorMessageViewController::setFrame(Rect rect) {
    view()->setFrame(rect);
    // The backdrop is a subview, so it covers the popup from the popup's own origin: the
    // rect's position would push it out of the popup.
    mBGView->setFrame({0, 0, rect.width, rect.height});
    mBGView->setAlpha(1.0f);
    // The colour lies behind the backdrop's subviews, so the panel picture and the controls still
    // show over the black.
    mBGView->setBackgroundColor(platform::ui::Color::black());
}

void TESSEL_PopupErrorMessageViewController::answer(int index, bool tryTwoArgumentForm) {
    // The delegate may close the queue, which releases this popup: keep it until done.
    std::shared_ptr<ViewController> const keep = shared_from_this();
    bool answered = false;
    if (delegate && tryTwoArgumentForm)
        answered = delegate->errorPopupClickedButtonAtIndex(index, this);
    // The delegate is tested again because the first call may have cleared it. The one-argument
    // form is asked only if the other form was skipped or returned false.
    if (delegate && !answered)
        answered = delegate->errorPopupClickedButtonAtIndex(index);
    // A delegate that returned true is left to deal with the view; otherwise the popup takes
    // itself off the screen.
    if (!answered)
        view()->removeFromSuperview();
    // Runs whatever the delegate answered, and comes last because it may let go of this popup.
    TESSEL_PopupMessageManager::getSharedInstance()->removeCurrentError();
}

void TESSEL_PopupErrorMessageViewController::button1Pressed() {
    answer(0, true);
}

void TESSEL_PopupErrorMessageViewController::button2Pressed() {
    // The second button goes straight to the one-argument form; the form that carries the popup is
    // not asked for index 1.
    answer(1, false);
}

void TESSEL_PopupErrorMessageViewController::dismissPopup() {
    // Closing has its own index, so a delegate can tell it from either button.
    answer(2, true);
}
