// A small popup with a message, a turning activity indicator and a close mark, for a wait
// the player may walk away from. No screen of the social UI opens it at present.
#pragma once

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

// Hears the close mark; one that leaves it as it is makes it do nothing.
class TESSEL_PopupMessageDelegate {
public:
    virtual void popupMessageClosePressed() {}

protected:
    ~TESSEL_PopupMessageDelegate() = default;
};

class TESSEL_PopupMessageViewController : public platform::ui::ViewController,
                                          public platform::ui::LayoutOwner {
public:
    static std::string getNibName() { return "TESSEL_PopupMessageViewController"; }
    static constexpr float WIDTH = 260;
    static constexpr float HEIGHT = 110;

    std::shared_ptr<platform::ui::Label> mMessageLblView;
    std::shared_ptr<platform::ui::ActivityIndicatorView> mActivityIndicatorView;
    std::shared_ptr<platform::ui::Button> mCloseBtnView;
    // Not retained.
    TESSEL_PopupMessageDelegate* delegate = nullptr;

    // Shows the message and starts the indicator.
    void setMessage(std::string const& text);
    void closePressed();

    // LayoutOwner
    std::vector<std::string> outletNames() const override;
    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;
    void performAction(std::string const& name, platform::ui::View& sender) override;

protected:
    void loadView() override;
};
