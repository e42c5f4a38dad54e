// The one way the social screens show an error popup or the loading popup over the social UI:
// error popups wait in a queue by priority (a lower number is more urgent) with only the front
// one shown; at most one loading popup exists and it sits below the error popup on display.
// Both live in the root controller's view. Main thread only.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/View.h"
#include "sdk/screens/TESSEL_PopupErrorMessageViewController.h"
#include "sdk/screens/TESSEL_PopupResultsLoadingViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// What the popups need of the social UI's root controller, which implements it and answers
// the error popups it is delegate of.
class TESSEL_PopupRootController : public TESSEL_PopupErrorMessageDelegate {
public:
    // The container of every popup.
    virtual platform::ui::View* popupContainerView() = 0;
    // Where a popup of that size goes.
    virtual platform::ui::Rect getLoadingPopupRect(platform::ui::Rect popup) = 0;
    // The current screen and the category bar stop taking touches.
    virtual void disableButtonsWhileLoading() = 0;
    // The root ends its loading or error state and takes touches again.
    virtual void closePopupMessage() = 0;
    virtual void closePopupErrorMessage() = 0;
    // The registration UI shows, and the registration controller's current screen.
    virtual bool isRegUIShowing() const = 0;
    virtual int getRegistrationCurrentScreen() const = 0;
    // The root's current screen number.
    virtual int getCurrentScreen() const = 0;
};

// The root the popups use; none until the social UI's root sets itself.
void SetTESSELPopupRootController(TESSEL_PopupRootController* root);
TESSEL_PopupRootController* GetTESSELPopupRootController();

class TESSEL_PopupMessageManager {
public:
    static TESSEL_PopupMessageManager* getSharedInstance();
    // The next getSharedInstance makes a new one.
    static void freeSharedInstance();

    TESSEL_PopupMessageManager() = default;
    ~TESSEL_PopupMessageManager();
    TESSEL_PopupMessageManager(TESSEL_PopupMessageManager const&) = delete;
    TESSEL_PopupMessageManager& operator=(TESSEL_PopupMessageManager const&) = delete;

    using ErrorPopup = std::shared_ptr<TESSEL_PopupErrorMessageViewController>;

    // Button titles: nothing or empty hides that button.
    void showPopupErrorMessage(std::string const& title, std::string const& message,
                               TESSEL_PopupErrorMessageDelegate* delegate,
                               std::optional<std::string> const& cancelButton,
                               std::optional<std::string> const& otherButton, int priority);
    void showPopupErrorMessage(std::string const& title, std::string const& message,
                               TESSEL_PopupErrorMessageDelegate* delegate,
                               std::optional<std::string> const& cancelButton,
                               std::optional<std::string> const& otherButton, bool hideErrorImg,
                               std::shared_ptr<platform::Bitmap const> cancelImage, int priority);
    // The generic error popup.
    void showPopupErrorMessage(int priority);
    // The data layer's custom server error, passed on by the root with its user info.
    void queueError(platform::Value const& userInfo);

    TESSEL_PopupErrorMessageViewController* current() const;
    bool hasErrors() const { return !mErrors.empty(); }
    void queueErrorViewController(ErrorPopup popup);
    // Whether a new popup of that priority waits hidden; a more urgent one hides the current.
    bool prioritizePopupErrorMessage(int priority);
    void displayFirstError();
    // Drops the whole queue, not only the front popup.
    void removeCurrentError();
    void closePopupErrorMessage();

    void showPopupLoadingMessage(std::string const& title,
                                 TESSEL_PopupResultsLoadingDelegate* delegate = nullptr);
    void closePopupMessage();
    TESSEL_PopupResultsLoadingViewController* popupMessageViewController() const {
        return mPopupMessageViewController.get();
    }
    // The queue, front first.
    std::vector<ErrorPopup> const& errors() const { return mErrors; }

private:
    // Shows a popup as both titled forms do; null without a root.
    ErrorPopup addErrorPopup(std::string const& title, std::string const& message,
                             TESSEL_PopupErrorMessageDelegate* delegate,
                             std::optional<std::string> const& cancelButton,
                             std::optional<std::string> const& otherButton, int priority);

    std::vector<ErrorPopup> mErrors;
    std::shared_ptr<TESSEL_PopupResultsLoadingViewController> mPopupMessageViewController;
};

// The queue's order: -1 when a is more urgent than b, 1 when less, 0 when equal.
int ComparePriorities(TESSEL_PopupErrorMessageViewController const& a,
                      TESSEL_PopupErrorMessageViewController const& b, void* context = nullptr);
