/*
 * Shows a server-written HTML page above a button that returns to the game. The views are built in
 * code as a layout whose outlets fill the dialog's fields. Each appearance first registers for the
 * data layer's notification and then asks for the message; the answer is drawn and ends the
 * listening. The observer holds the dialog by bare pointer, so it has to be removed before the
 * dialog goes. A tap on the button arrives by action name in performAction and is passed on to the
 * delegate.
 */
#include "sdk/screens/TESSEL_CorvidDisabledDialog.h"

#include "platform/app/NotificationCenter.h"
#include "platform/foundation/AsciiText.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/OutletTable.h"
#include "sdk/screens/TESSEL_PopupLayout.h"
#include "sdk/screens/TESSEL_PopupMessageManager.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/social/TESSEL_DataManager.h"

using platform::ui::ControlEvent;
using platform::ui::outletRow;
using platform::ui::OutletTable;
using platform::ui::Rect;
using platform::ui::View;

namespace {

constexpr char OUTLET_MESSAGE[] = "mUserFeedbackText";
constexpr char OUTLET_BACK[] = "mBackToGame";
constexpr char ACTION_BACK[] = "backToGamePressed:";

// The dialog's size in the layout; the root gives it the height of the panel's screens.
constexpr float WIDTH = 320;
constexpr float HEIGHT = 480;
constexpr float MARGIN = 10;
constexpr float BUTTON_WIDTH = 200;
constexpr float BUTTON_HEIGHT = 40;

// The dialog's own view: the page above, the return button centred below, whatever height
// the screen it stands in has.
class DialogView : public View {
public:
    explicit DialogView(Rect frame) : View(frame) {}
    // Weak, so these references do not themselves keep the views alive; layoutSubviews skips one
    // that has gone.
    std::weak_ptr<View> page;
    std::weak_ptr<View> button;

    void layoutSubviews() override {
        View::layoutSubviews();
        Rect const area = bounds();
        // At a height of 480 the button stands at 480 - 10 - 40 = 430 and the page gets 430 - 20 =
        // 410. In an area lower than 60 the button stays at 10 and the page's height is held at 0
        // instead of going negative.
        float const buttonY = std::max(MARGIN, area.height - MARGIN - BUTTON_HEIGHT);
        if (auto const shown = button.lock())
            shown->setFrame(
                {(area.width - BUTTON_WIDTH) / 2, buttonY, BUTTON_WIDTH, BUTTON_HEIGHT});
        if (auto const shown = page.lock())
            shown->setFrame({MARGIN, MARGIN, std::max(0.0f, area.width - 2 * MARGIN),
                             std::max(0.0f, buttonY - 2 * MARGIN)});
    }
};

// The frames given here equal what layoutSubviews works out for 320 by 480, so the first layout
// pass at that size moves nothing: page 300 by 410, button at 60, 430.
void buildCorvidDisabledDialogLayout(platform::ui::LayoutBuilder& b) {
    auto view = std::make_shared<DialogView>(Rect{0, 0, WIDTH, HEIGHT});
    view->setBackgroundColor(platform::ui::Color::rgb(0x0B, 0x11, 0x1C));
    b.top(view);
    // The server writes its message in dark text on a light page.
    auto page = std::make_shared<platform::ui::WebView>(
        Rect{MARGIN, MARGIN, WIDTH - 2 * MARGIN, HEIGHT - BUTTON_HEIGHT - 3 * MARGIN});
    page->setBackgroundColor(platform::ui::Color::white());
    view->addSubview(page);
    view->page = page;
    b.outlet(OUTLET_MESSAGE, page);
    auto back = TESSEL_PopupLayout::faceButton(
        {(WIDTH - BUTTON_WIDTH) / 2, HEIGHT - MARGIN - BUTTON_HEIGHT, BUTTON_WIDTH, BUTTON_HEIGHT},
        "disabled_return_button");
    view->addSubview(back);
    view->button = back;
    b.outlet(OUTLET_BACK, back);
    b.action(*back, ControlEvent::TouchUpInside, ACTION_BACK);
}

}  // namespace

std::shared_ptr<TESSEL_CorvidDisabledDialog> TESSEL_CorvidDisabledDialog::initFromNib(
    TESSEL_CorvidDisabledDialogDelegate* delegate) {
    auto dialog = std::make_shared<TESSEL_CorvidDisabledDialog>();
    // Loading now fills the outlets before the caller gets the dialog.
    dialog->view();
    dialog->mDelegate = delegate;
    return dialog;
}

TESSEL_CorvidDisabledDialog::~TESSEL_CorvidDisabledDialog() {
    // The observer's lambda captures a bare this; left registered, a later notification would call
    // into a destroyed dialog.
    removeDataManagerObservers();
}

// One row for each outlet name the layout builder uses. Both outletNames and setOutlet read this
// table, so another view needs a row here as well as its b.outlet call.
constexpr OutletTable CORVID_DISABLED_DIALOG_OUTLETS{
    outletRow(OUTLET_MESSAGE, &TESSEL_CorvidDisabledDialog::mUserFeedbackText),
    outletRow(OUTLET_BACK, &TESSEL_CorvidDisabledDialog::mBackToGame),
};

std::vector<std::string> TESSEL_CorvidDisabledDialog::outletNames() const {
    return CORVID_DISABLED_DIALOG_OUTLETS.names();
}

bool TESSEL_CorvidDisabledDialog::setOutlet(std::string const& name, std::shared_ptr<View> view) {
    return CORVID_DISABLED_DIALOG_OUTLETS.set(*this, name, std::move(view));
}

void TESSEL_CorvidDisabledDialog::performAction(std::string const& name, View&) {
    // The delegate may let go of the dialog while handling the press; this reference keeps it
    // alive until the call returns. It needs a dialog owned by a shared_ptr, as initFromNib makes
    // it.
    std::shared_ptr<ViewController> const keep = shared_from_this();
    if (name == ACTION_BACK)
        backToGamePressed();
}

void TESSEL_CorvidDisabledDialog::loadView() {
    std::vector<std::shared_ptr<View>> const top =
        platform::ui::loadOwnLayout(getNibName(), this, buildCorvidDisabledDialogLayout);
    // Other methods use both fields without a null check, so a layout that fails to deliver either
    // one is replaced by the base's view and fresh objects. Those objects are not added to that
    // view.
    if (top.empty() || !mUserFeedbackText || !mBackToGame) {
        mUserFeedbackText = std::make_shared<platform::ui::WebView>();
        mBackToGame = std::make_shared<platform::ui::Button>();
        ViewController::loadView();
        return;
    }
    setView(top.front());
}

void TESSEL_CorvidDisabledDialog::viewWillAppear(bool animated) {
    TESSELUIViewController::viewWillAppear(animated);
    // Makes sure the view is loaded, since mBackToGame is null until then.
    view();
    mBackToGame->setTitle(TESSEL_StringManager::getSharedInstance()->getStringWithKey(
        TESSEL_RETURN_RETURN_TO_GAME_STR));
    platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
    // One observation however often the dialog shows.
    center.removeObserver(this, DM_FETCH_CORVID_DISABLED_MSG);
    center.addObserver(this, DM_FETCH_CORVID_DISABLED_MSG,
                       [this](std::string const&, platform::Value const& userInfo) {
                           handleMessageReceived(userInfo);
                       });
    // Asked for only once the observer is in place, so an answer posted before this call returns
    // is still heard.
    TESSEL_DataManager::getSharedInstance().fetchCorvidDisabledMessage();
}

// Judged by the text after the last dot, in any letter case: "logo.PNG" passes, "logo.png.txt" and
// "img/logo.png" do not. Refusing both kinds of slash keeps out any name with a folder in it.
bool TESSEL_CorvidDisabledDialog::lendsPicture(std::string_view name) {
    if (name.empty() || name.find('/') != std::string_view::npos ||
        name.find('\\') != std::string_view::npos)
        return false;
    size_t const dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return false;
    std::string_view const extension = name.substr(dot + 1);
    for (std::string_view picture : {"png", "jpg", "jpeg", "gif"}) {
        if (platform::sameTextIgnoringCase(extension, picture))
            return true;
    }
    return false;
}

void TESSEL_CorvidDisabledDialog::handleMessageReceived(platform::Value const& userInfo) {
    platform::Value const* const found = userInfo.find(MESSAGE_KEY);
    std::string const* const html = found ? found->asString() : nullptr;
    // With no text under the key, or an empty one, the page stays as it was.
    if (html && !html->empty()) {
        // The bundle lends the page its pictures by plain name, and nothing else.
        mUserFeedbackText->loadHTMLString(*html, platform::folders().bundle, lendsPicture);
    }
    // Done after an unusable answer too; the next viewWillAppear registers again.
    removeDataManagerObservers();
}

void TESSEL_CorvidDisabledDialog::resetDialogContent() {
    // The web view is null until the view has loaded, and this may be called before the dialog
    // first shows.
    view();
    mUserFeedbackText->loadHTMLString(std::string());
}

void TESSEL_CorvidDisabledDialog::backToGamePressed() {
    if (mDelegate)
        mDelegate->backToGamePressed();
}

void TESSEL_CorvidDisabledDialog::closingView() {
    TESSELUIViewController::closingView();
    TESSEL_PopupMessageManager::getSharedInstance()->closePopupMessage();
    // Covers a dialog closed before its answer came.
    removeDataManagerObservers();
}

void TESSEL_CorvidDisabledDialog::removeDataManagerObservers() {
    platform::NotificationCenter::defaultCenter().removeObserver(this,
                                                                 DM_FETCH_CORVID_DISABLED_MSG);
}
