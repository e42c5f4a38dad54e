// The error popup of the social screens: a title beside an error image, a message, one or two
// buttons and a close control over a black backdrop. Only the popup manager makes and queues
// them; the popup tells its delegate which button was pressed and then the manager drops the
// whole queue, so a burst of failures is answered once.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

class TESSEL_PopupErrorMessageViewController;

// Hears the error popup's buttons: index 0 the first button, 1 the second, 2 the close control.
// Each operation answers whether this delegate handles that form; one that handles neither
// leaves the popup to take itself off the screen.
class TESSEL_PopupErrorMessageDelegate {
public:
    virtual ~TESSEL_PopupErrorMessageDelegate() = default;
    virtual bool errorPopupClickedButtonAtIndex(int /*index*/) { return false; }
    virtual bool errorPopupClickedButtonAtIndex(int /*index*/,
                                                TESSEL_PopupErrorMessageViewController* /*popup*/) {
        return false;
    }
};

class TESSEL_PopupErrorMessageViewController : public platform::ui::ViewController,
                                               public platform::ui::LayoutOwner {
public:
    static std::string getNibName() { return "TESSEL_PopupErrorMessageViewController"; }
    // Registers the popup's layout under its name; done by the first popup made.
    static void registerLayout();
    // A popup with its view loaded at once and priority 1.
    static std::shared_ptr<TESSEL_PopupErrorMessageViewController> create();

    TESSEL_PopupErrorMessageViewController() = default;
    ~TESSEL_PopupErrorMessageViewController() override;

    TESSEL_PopupErrorMessageDelegate* delegate = nullptr;

    std::shared_ptr<platform::ui::Label> mTitleLblView;
    std::shared_ptr<platform::ui::Label> mMessageLblView;
    std::shared_ptr<platform::ui::Button> mButton1View;
    std::shared_ptr<platform::ui::Button> mButton2View;
    std::shared_ptr<platform::ui::ImageView> mErrorImgView;
    std::shared_ptr<platform::ui::View> mBGView;
    // The first button's frame as laid out, where it goes back to beside a second button.
    platform::ui::Rect originalRect;
    int mErrorPriority = 1;
    platform::ui::Rect originalFrameRect;

    void setTitle(std::string const& text);
    void setMessage(std::string const& text);
    std::string getPopupTitle() const;
    // Nothing or an empty title hides the button.
    void setButton1Title(std::optional<std::string> const& text);
    // Nothing or an empty title hides the second button and centres the first.
    void setButton2Title(std::optional<std::string> const& text);
    void setButton1Img(std::shared_ptr<platform::Bitmap const> image);
    void hideErrorImage();
    void setGenericError();
    // Places the popup; the backdrop covers it in black.
    void setFrame(platform::ui::Rect rect);

    void button1Pressed();
    void button2Pressed();
    void dismissPopup();

    // LayoutOwner
    std::vector<std::string> outletNames() const override;
    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;
    void performAction(std::string const& name, platform::ui::View& sender) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    // Sends the press to the delegate's form that answers; the popup goes when none does.
    void answer(int index, bool tryTwoArgumentForm);
};
