// The screen the root shows instead of the social UI while the server has switched it off:
// the server's own message, as HTML, over a button back to the game. The page is shown by the
// kit's web view with the bundle folder as the base its pictures are taken from; nothing of
// the page runs, and no link out of it opens a file.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/WebView.h"
#include "sdk/screens/TESSELUIViewController.h"

#include <memory>
#include <string>

// Hears the return button; the root.
class TESSEL_CorvidDisabledDialogDelegate {
public:
    virtual void backToGamePressed() {}

protected:
    ~TESSEL_CorvidDisabledDialogDelegate() = default;
};

class TESSEL_CorvidDisabledDialog : public TESSELUIViewController,
                                    public platform::ui::LayoutOwner {
public:
    static std::string getNibName() { return "TESSEL_CorvidDisabledDialog"; }
    // The message's key in the data layer's notification.
    static constexpr char MESSAGE_KEY[] = "fetchCorvidDisabledMessage";

    // A dialog with its view loaded at once, reporting to the delegate.
    static std::shared_ptr<TESSEL_CorvidDisabledDialog> initFromNib(
        TESSEL_CorvidDisabledDialogDelegate* delegate);

    TESSEL_CorvidDisabledDialog() = default;
    ~TESSEL_CorvidDisabledDialog() override;

    // Not retained: the root owns the dialog.
    TESSEL_CorvidDisabledDialogDelegate* mDelegate = nullptr;
    std::shared_ptr<platform::ui::WebView> mUserFeedbackText;
    std::shared_ptr<platform::ui::Button> mBackToGame;

    // Asks the data layer for the message again each time the dialog shows.
    void viewWillAppear(bool animated) override;
    // The data layer's answer: a non-empty message replaces the page; then the dialog stops
    // listening.
    void handleMessageReceived(platform::Value const& userInfo);
    // The page goes empty, with no base folder.
    void resetDialogContent();
    void backToGamePressed();
    void closingView() override;
    void removeDataManagerObservers();

    // The bundle's files the page may show: plain picture names at the bundle's top.
    static bool lendsPicture(std::string_view name);

    // LayoutOwner
    std::vector<std::string> outletNames() const override;
    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;
    void performAction(std::string const& name, platform::ui::View& sender) override;

protected:
    void loadView() override;
};
