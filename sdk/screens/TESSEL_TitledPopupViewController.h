// The base of the root's one-button popups (sign in required, account created): a title, a
// message, one button and a close mark on a panel, from a layout registered under the
// subclass's nib name. Subclasses say what the button and the close mark do.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

class TESSEL_TitledPopupViewController : public platform::ui::ViewController,
                                         public platform::ui::LayoutOwner {
public:
    // The panel's size in the layout.
    static constexpr float WIDTH = 280;
    static constexpr float HEIGHT = 190;

    std::shared_ptr<platform::ui::Label> mTitleLblView;
    std::shared_ptr<platform::ui::Label> mMessageLblView;
    std::shared_ptr<platform::ui::Button> mButton1View;

    // The texts on the title label, the message label and the button (normal state); the
    // view loads first when it has not yet.
    void setTitle(std::string const& text);
    void setMessage(std::string const& text);
    void setButton1Title(std::string const& text);

    virtual void button1Pressed() = 0;
    virtual void dismissPopup() = 0;

    // LayoutOwner
    std::vector<std::string> outletNames() const override;
    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;
    void performAction(std::string const& name, platform::ui::View& sender) override;

protected:
    explicit TESSEL_TitledPopupViewController(std::string nibName);
    void loadView() override;

private:
    std::string mNibName;
};
