/*
 * Shows an HTML document from the servers in a panel with a done button, and keeps the web view on
 * that document. displayHTML loads the text and raises a flag while it does so; shouldStartLoad
 * reads the flag to tell the document's own load from later navigation. Clicked web links go to
 * the browser instead. The web view holds this object as its delegate, from viewDidLoad until the
 * destructor.
 */
#include "sdk/screens/HTMLDocumentViewController.h"

#include "platform/foundation/AsciiText.h"
#include "platform/services/Browser.h"
#include "platform/ui/OutletTable.h"
#include "sdk/core/CoreLog.h"
#include "sdk/screens/TESSEL_PopupLayout.h"
#include "sdk/screens/TESSEL_StringManager.h"

using platform::ui::Color;
using platform::ui::ControlEvent;
using platform::ui::outletRow;
using platform::ui::OutletTable;
using platform::ui::Rect;
using platform::ui::View;

namespace {

constexpr char OUTLET_WEB_VIEW[] = "m_wbvWebView";
constexpr char OUTLET_DONE[] = "m_btnDone";
constexpr char ACTION_OK[] = "actionOk";

// The page's height is the whole less three margins and the button, HEIGHT - 66. It ends at HEIGHT
// - 56 and the button starts at HEIGHT - 46, so one margin lies above the page, one between the
// two and one below the button.
constexpr float MARGIN = 10;
constexpr float BUTTON_WIDTH = 200;
constexpr float BUTTON_HEIGHT = 36;

void buildHTMLDocumentLayout(platform::ui::LayoutBuilder& b) {
    using W = HTMLDocumentViewController;
    Rect const whole{0, 0, W::WIDTH, W::HEIGHT};
    auto view = std::make_shared<View>(whole);
    b.top(view);
    view->addSubview(TESSEL_PopupLayout::panel(whole, "account_panel.png"));
    // The servers write their documents in dark text: a light page under the clear web view.
    Rect const page{MARGIN, MARGIN, W::WIDTH - 2 * MARGIN, W::HEIGHT - 3 * MARGIN - BUTTON_HEIGHT};
    auto paper = std::make_shared<View>(page);
    paper->setBackgroundColor(Color::white());
    paper->setCornerRadius(6);
    view->addSubview(paper);
    auto web = std::make_shared<platform::ui::WebView>(page);
    view->addSubview(web);
    b.outlet(OUTLET_WEB_VIEW, web);
    auto done = TESSEL_PopupLayout::faceButton(
        {(W::WIDTH - BUTTON_WIDTH) / 2, W::HEIGHT - MARGIN - BUTTON_HEIGHT, BUTTON_WIDTH,
         BUTTON_HEIGHT},
        "account_button_blue");
    view->addSubview(done);
    b.outlet(OUTLET_DONE, done);
    b.action(*done, ControlEvent::TouchUpInside, ACTION_OK);
}

// The web's own schemes, however the link writes them.
bool isWebLink(std::string const& url) {
    size_t const colon = url.find(':');
    if (colon == std::string::npos)
        return false;
    std::string const scheme = url.substr(0, colon);
    return platform::sameTextIgnoringCase(scheme, "http") ||
           platform::sameTextIgnoringCase(scheme, "https");
}

}  // namespace

// The web view is shared and may outlive this screen, so its pointer back to the screen is cleared
// here.
HTMLDocumentViewController::~HTMLDocumentViewController() {
    if (m_wbvWebView)
        m_wbvWebView->setDelegate(nullptr);
}

constexpr OutletTable H_T_M_L_DOCUMENT_VIEW_CONTROLLER_OUTLETS{
    outletRow(OUTLET_WEB_VIEW, &HTMLDocumentViewController::m_wbvWebView),
    outletRow(OUTLET_DONE, &HTMLDocumentViewController::m_btnDone),
};

std::vector<std::string> HTMLDocumentViewController::outletNames() const {
    return H_T_M_L_DOCUMENT_VIEW_CONTROLLER_OUTLETS.names();
}

bool HTMLDocumentViewController::setOutlet(std::string const& name, std::shared_ptr<View> view) {
    return H_T_M_L_DOCUMENT_VIEW_CONTROLLER_OUTLETS.set(*this, name, std::move(view));
}

void HTMLDocumentViewController::performAction(std::string const& name, View&) {
    // actionOk still writes m_isVisible after taking the view off the screen, so the object must
    // live until it returns.
    std::shared_ptr<ViewController> const keep = shared_from_this();
    if (name == ACTION_OK)
        actionOk();
}

void HTMLDocumentViewController::loadView() {
    std::vector<std::shared_ptr<View>> const top =
        platform::ui::loadOwnLayout(getNibName(), this, buildHTMLDocumentLayout);
    // The later methods use both outlets without null tests, so if either is missing both are
    // replaced by unplaced controls.
    if (top.empty() || !m_wbvWebView || !m_btnDone) {
        m_wbvWebView = std::make_shared<platform::ui::WebView>();
        m_btnDone = std::make_shared<platform::ui::Button>();
        ViewController::loadView();
        return;
    }
    setView(top.front());
}

void HTMLDocumentViewController::viewDidLoad() {
    m_wbvWebView->setDelegate(this);
    m_btnDone->setTitle(TESSEL_Text(TESSEL_GMAIL_DONE_STR));
    m_isVisible = true;
}

void HTMLDocumentViewController::viewWillAppear(bool) {
    m_isVisible = true;
}

void HTMLDocumentViewController::viewWillDisappear(bool) {
    m_isVisible = false;
}

void HTMLDocumentViewController::displayHTML(std::string const& html) {
    // Has to come first: loading the view creates the web view, and viewDidLoad sets the delegate
    // that judges the load below.
    view();
    m_wbvWebView->setBackgroundColor(Color::clear());
    // The flag is up only while loadHTMLString runs, so the web view has to ask shouldStartLoad
    // within that call. A question that comes later is refused.
    m_loadingDocument = true;
    m_wbvWebView->loadHTMLString(html);
    m_loadingDocument = false;
}

void HTMLDocumentViewController::actionOk() {
    view()->removeFromSuperview();
    // Set here too, so that visibility does not depend on viewWillDisappear being called when the
    // view is merely removed.
    m_isVisible = false;
}

bool HTMLDocumentViewController::shouldStartLoad(platform::ui::WebView&, std::string const& url,
                                                 int navigationType) {
    // Returning false after opening the browser leaves the document in place. A clicked link with
    // another scheme falls through to the test below and is refused once the document's load is
    // over.
    if (navigationType == platform::ui::WEB_NAVIGATION_LINK_CLICKED && isWebLink(url)) {
        platform::openUrl(url);
        return false;
    }
    // Only the document itself loads here: a page that moves on to a file, a script, a form
    // or any other address would show what the servers never sent.
    if (m_loadingDocument)
        return true;
    sdk::PRINT_LOG("Refused a navigation of the legal document");
    return false;
}
