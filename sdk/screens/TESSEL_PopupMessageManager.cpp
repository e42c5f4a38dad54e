/*
 * Error popups and the loading popup are built here, handed to the root controller's container
 * view and taken out again. A titled, generic or server error takes its place in mErrors after
 * prioritizePopupErrorMessage has compared it with the old front, and that comparison must come
 * before queueing. Closing runs the other way: members are emptied first, then the views leave
 * their container. gRoot is shared by the whole flow, and without it the show methods log and put
 * up nothing.
 */
#include "sdk/screens/TESSEL_PopupMessageManager.h"

#include "sdk/core/CoreLog.h"
#include "sdk/core/CorvidState.h"
#include "sdk/screens/TESSEL_StringManager.h"

#include <algorithm>

namespace {

// Borrowed, not owned: nothing here deletes the root, so whoever set it must set null before the
// root is destroyed.
TESSEL_PopupRootController* gRoot = nullptr;
TESSEL_PopupMessageManager* gSharedInstance = nullptr;

// Where the custom server error's text stands in the notification's user info.
constexpr char CUSTOM_ERROR_OPERATION[] = "notifyCustomServerErrorMessage";
constexpr char CUSTOM_ERROR_MESSAGE[] = "userMessage";

// Logs and returns null when no root is set, with `what` naming the popup in the log line. Callers
// must stop on null before they create or queue anything.
TESSEL_PopupRootController* rootOrLog(char const* what) {
    if (!gRoot)
        sdk::PRINT_LOG("TESSEL_PopupMessageManager: no root controller, %s not shown", what);
    return gRoot;
}

}  // namespace

void SetTESSELPopupRootController(TESSEL_PopupRootController* root) {
    gRoot = root;
}

TESSEL_PopupRootController* GetTESSELPopupRootController() {
    return gRoot;
}

// Compares instead of subtracting, since a difference of two extreme ints could overflow.
// Priorities 0 and 2 give -1, 2 and 0 give 1.
int ComparePriorities(TESSEL_PopupErrorMessageViewController const& a,
                      TESSEL_PopupErrorMessageViewController const& b, void*) {
    if (a.mErrorPriority < b.mErrorPriority)
        return -1;
    if (a.mErrorPriority > b.mErrorPriority)
        return 1;
    return 0;
}

// Made on first use and kept until freeSharedInstance, after which pointers handed out earlier
// dangle.
TESSEL_PopupMessageManager* TESSEL_PopupMessageManager::getSharedInstance() {
    if (!gSharedInstance)
        gSharedInstance = new TESSEL_PopupMessageManager();
    return gSharedInstance;
}

void TESSEL_PopupMessageManager::freeSharedInstance() {
    delete gSharedInstance;
    gSharedInstance = nullptr;
}

// The views sit in the root's container, so releasing the controllers is not enough to take them
// off it. Unlike the close methods, this does not tell the root.
TESSEL_PopupMessageManager::~TESSEL_PopupMessageManager() {
    for (ErrorPopup const& popup : mErrors)
        popup->view()->removeFromSuperview();
    if (mPopupMessageViewController)
        mPopupMessageViewController->view()->removeFromSuperview();
}

// A borrowed pointer, null on an empty queue. The queue's reference keeps it valid, so don't hold
// on to it across removeCurrentError.
TESSEL_PopupErrorMessageViewController* TESSEL_PopupMessageManager::current() const {
    return mErrors.empty() ? nullptr : mErrors.front().get();
}

// Call this before the new popup is queued. Afterwards the front could be the new popup itself,
// which would compare equal to itself and be told to wait. With a front of priority 2, a new 2 or
// 3 waits, while a new 0 hides the front and gets false. An empty queue also gives false, so the
// first popup shows at once.
bool TESSEL_PopupMessageManager::prioritizePopupErrorMessage(int priority) {
    TESSEL_PopupErrorMessageViewController* const front = current();
    if (!front)
        return false;
    if (priority >= front->mErrorPriority)
        return true;
    front->view()->setHidden(true);
    return false;
}

// mErrorPriority must be set before this call, because it decides the place. Null is ignored.
void TESSEL_PopupMessageManager::queueErrorViewController(ErrorPopup popup) {
    if (!popup)
        return;
    if (mErrors.empty()) {
        mErrors.push_back(std::move(popup));
    } else if (popup->mErrorPriority < mErrors.front()->mErrorPriority) {
        // Strictly more urgent than the front means more urgent than the whole sorted queue, so no
        // sort is needed.
        mErrors.insert(mErrors.begin(), std::move(popup));
    } else {
        mErrors.push_back(std::move(popup));
        // Stable, so equal priorities stay in order of arrival. Adding 1 to 0, 2, 2 gives 0, 1, 2,
        // 2 with the two older 2s in their old order.
        std::stable_sort(
            mErrors.begin(), mErrors.end(),
            [](ErrorPopup const& a, ErrorPopup const& b) { return ComparePriorities(*a, *b) < 0; });
    }
    displayFirstError();
}

// Unhides the front but hides nothing else; the previous front was already hidden by
// prioritizePopupErrorMessage.
void TESSEL_PopupMessageManager::displayFirstError() {
    TESSEL_PopupErrorMessageViewController* const front = current();
    if (!front)
        return;
    if (gRoot)
        front->view()->setFrame(gRoot->getLoadingPopupRect(front->view()->frame()));
    front->view()->setHidden(false);
}

TESSEL_PopupMessageManager::ErrorPopup TESSEL_PopupMessageManager::addErrorPopup(
    std::string const& title, std::string const& message,
    TESSEL_PopupErrorMessageDelegate* delegate, std::optional<std::string> const& cancelButton,
    std::optional<std::string> const& otherButton, int priority) {
    TESSEL_PopupRootController* const root = rootOrLog("error popup");
    if (!root)
        return nullptr;
    // Taken against the old front, so it matches the place the queue is about to give: false puts
    // the popup first, true somewhere behind.
    bool const waits = prioritizePopupErrorMessage(priority);
    ErrorPopup popup = TESSEL_PopupErrorMessageViewController::create();
    popup->mErrorPriority = priority;
    queueErrorViewController(popup);
    popup->setTitle(title);
    popup->setMessage(message);
    popup->setButton1Title(cancelButton);
    popup->setButton2Title(otherButton);
    // Set again after queueing, so a waiting popup joins the container hidden.
    popup->view()->setHidden(waits);
    // Without a container the popup still stays in the queue, but its view is attached nowhere.
    if (platform::ui::View* container = root->popupContainerView())
        container->addSubview(popup->view());
    popup->delegate = delegate;
    // displayFirstError placed just the front popup; this also places one that waits.
    popup->setFrame(root->getLoadingPopupRect(popup->view()->frame()));
    return popup;
}

void TESSEL_PopupMessageManager::showPopupErrorMessage(
    std::string const& title, std::string const& message,
    TESSEL_PopupErrorMessageDelegate* delegate, std::optional<std::string> const& cancelButton,
    std::optional<std::string> const& otherButton, int priority) {
    addErrorPopup(title, message, delegate, cancelButton, otherButton, priority);
}

// Adds the image settings after the shared path has built and queued the popup, so they apply to a
// waiting popup too.
void TESSEL_PopupMessageManager::showPopupErrorMessage(
    std::string const& title, std::string const& message,
    TESSEL_PopupErrorMessageDelegate* delegate, std::optional<std::string> const& cancelButton,
    std::optional<std::string> const& otherButton, bool hideErrorImg,
    std::shared_ptr<platform::Bitmap const> cancelImage, int priority) {
    ErrorPopup const popup =
        addErrorPopup(title, message, delegate, cancelButton, otherButton, priority);
    if (!popup)
        return;
    if (hideErrorImg)
        popup->hideErrorImage();
    popup->setButton1Img(std::move(cancelImage));
}

// Differs from the titled forms in that the root itself is the delegate and the screen behind
// stops taking touches, even when this popup has to wait.
void TESSEL_PopupMessageManager::showPopupErrorMessage(int priority) {
    TESSEL_PopupRootController* const root = rootOrLog("error popup");
    if (!root)
        return;
    bool const waits = prioritizePopupErrorMessage(priority);
    ErrorPopup popup = TESSEL_PopupErrorMessageViewController::create();
    popup->mErrorPriority = priority;
    popup->setGenericError();
    popup->view()->setHidden(waits);
    queueErrorViewController(popup);
    if (platform::ui::View* container = root->popupContainerView()) {
        container->addSubview(popup->view());
        container->bringSubviewToFront(popup->view().get());
    }
    popup->delegate = root;
    popup->setFrame(root->getLoadingPopupRect(popup->view()->frame()));
    root->disableButtonsWhileLoading();
}

// Expects text under CUSTOM_ERROR_MESSAGE inside the CUSTOM_ERROR_OPERATION entry. If either key
// is absent the lookup ends in null and the fallback text is used, as it is for empty text.
// Priority 0 goes ahead of a front of 1 but waits behind another 0.
void TESSEL_PopupMessageManager::queueError(platform::Value const& userInfo) {
    platform::Value const* const operation = userInfo.find(CUSTOM_ERROR_OPERATION);
    platform::Value const* const found =
        operation ? operation->find(CUSTOM_ERROR_MESSAGE) : nullptr;
    std::string const* const shown = found ? found->asString() : nullptr;
    std::string message;
    if (shown && !shown->empty()) {
        message = *shown;
    } else {
        // An empty panel tells the player nothing: the popup's own message stands in.
        sdk::PRINT_LOG("TESSEL_PopupMessageManager::queueError: the server error has no text");
        message = TESSEL_Text(TESSEL_ERROR_UNEXPECTED_ERROR_STR);
    }
    showPopupErrorMessage(TESSEL_Text(TESSEL_ERROR_ERROR_TITLE_STR), message, gRoot,
                          TESSEL_Text(TESSEL_NEWS_DISMISS_STR), std::nullopt, 0);
}

void TESSEL_PopupMessageManager::removeCurrentError() {
    if (mErrors.empty())
        return;
    // Taken out first, so a popup's release cannot reach back into a queue being emptied.
    std::vector<ErrorPopup> const gone = std::move(mErrors);
    // A moved-from vector has no guaranteed content, so clearing makes hasErrors false before
    // views and root are called. `gone` keeps the popups alive until this method returns.
    mErrors.clear();
    for (ErrorPopup const& popup : gone)
        popup->view()->removeFromSuperview();
    if (gRoot)
        gRoot->closePopupErrorMessage();
}

// The root is told even when nothing is queued. With errors queued it hears the call a second time
// from removeCurrentError.
void TESSEL_PopupMessageManager::closePopupErrorMessage() {
    if (gRoot)
        gRoot->closePopupErrorMessage();
    if (current())
        removeCurrentError();
}

void TESSEL_PopupMessageManager::showPopupLoadingMessage(
    std::string const& title, TESSEL_PopupResultsLoadingDelegate* delegate) {
    TESSEL_PopupRootController* const root = rootOrLog("loading popup");
    if (!root || IsCorvidLogoDisabled())
        return;
    // Removes an earlier loading popup, which keeps the count at one. It must precede
    // disableButtonsWhileLoading, because the root takes touches again on closePopupMessage and
    // would undo the block.
    closePopupMessage();
    mPopupMessageViewController = TESSEL_PopupResultsLoadingViewController::create();
    std::shared_ptr<platform::ui::View> const view = mPopupMessageViewController->view();
    if (platform::ui::View* container = root->popupContainerView()) {
        // Below the error popup on display, so the error stays readable over the load.
        if (TESSEL_PopupErrorMessageViewController* front = current())
            container->insertSubviewBelow(view, front->view().get());
        else
            container->addSubview(view);
    }
    mPopupMessageViewController->setTitle(title);
    mPopupMessageViewController->delegate = delegate;
    view->setFrame(root->getLoadingPopupRect(view->frame()));
    root->disableButtonsWhileLoading();
}

// The root leaves its loading state even if no popup is held here. The member is emptied before
// the view goes, so popupMessageViewController already returns null by then.
void TESSEL_PopupMessageManager::closePopupMessage() {
    if (gRoot)
        gRoot->closePopupMessage();
    if (!mPopupMessageViewController)
        return;
    std::shared_ptr<TESSEL_PopupResultsLoadingViewController> const gone =
        std::move(mPopupMessageViewController);
    mPopupMessageViewController = nullptr;
    gone->view()->removeFromSuperview();
}
