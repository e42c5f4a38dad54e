// The loading popup of the social screens: a title, an optional message and three lights lit
// in turn, with a cancel control. The panel grows and shrinks with its texts and stays centred
// in the popup. Only the popup manager makes it; the delegate hears a cancel.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

class TESSEL_PopupResultsLoadingDelegate {
public:
    virtual ~TESSEL_PopupResultsLoadingDelegate() = default;
    // The player cancelled; the delegate closes the popup through the manager.
    virtual void resultsLoadingCancelled() = 0;
};

class TESSEL_PopupResultsLoadingViewController : public platform::ui::ViewController,
                                                 public platform::ui::LayoutOwner {
public:
    static std::string getNibName() { return "TESSEL_PopupResultsLoadingViewController"; }
    static void registerLayout();
    // Seconds of one round of the three lights.
    static constexpr double LIGHTS_CYCLE_SECONDS = 1.5;

    // A popup with its view loaded.
    static std::shared_ptr<TESSEL_PopupResultsLoadingViewController> create();

    TESSEL_PopupResultsLoadingViewController() = default;
    ~TESSEL_PopupResultsLoadingViewController() override;

    TESSEL_PopupResultsLoadingDelegate* delegate = nullptr;

    std::shared_ptr<platform::ui::Label> mTitleLblView;
    std::shared_ptr<platform::ui::Label> mMessageLblView;
    std::shared_ptr<platform::ui::ImageView> mActivityIndicatorLeftView;
    std::shared_ptr<platform::ui::ImageView> mActivityIndicatorMiddleView;
    std::shared_ptr<platform::ui::ImageView> mActivityIndicatorRightView;
    std::shared_ptr<platform::ui::Button> mCancelBtn;
    std::shared_ptr<platform::ui::ImageView> mBackgroundMiddle;
    std::shared_ptr<platform::ui::ImageView> mBackgroundBottom;
    // The height the message takes with its gap to the title.
    int mMessageTextPadding = 0;

    void setTitle(std::string const& text);
    void setMessage(std::optional<std::string> const& text);
    // Grows the panel's middle by d and keeps the panel centred.
    void moveBottomElements(int d);
    void cancelPressed();
    // Stops the lights, as the view goes.
    void viewDidUnload();

    // The screen named in the cancel's tracking event, from where the root controller stands.
    static std::string trackingScreenName();

    // LayoutOwner
    std::vector<std::string> outletNames() const override;
    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;
    void performAction(std::string const& name, platform::ui::View& sender) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
};
