// The popup in which the player reports another player: a title naming that player, a fixed
// prompt and a box for the player's own words. It sends nothing itself: Report hands whatever
// was typed, nothing included, to its delegate and goes; Cancel and the close mark just go.
// While the keyboard shows the popup moves up out of its way, once however often the keyboard
// is announced; on the tablet layout it stays put, covers its screen's whole height and dims
// the navigation bar while it shows.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

class TESSELUIMainViewController;

// Hears the report; one that leaves it as it is reports nobody, and the popup still goes.
class TESSEL_PopupReportUserDelegate {
public:
    virtual void reportUserWithMessage(std::string const& message) { (void)message; }

protected:
    ~TESSEL_PopupReportUserDelegate() = default;
};

class TESSEL_PopupReportUserViewController : public platform::ui::ViewController,
                                             public platform::ui::LayoutOwner {
public:
    static std::string getNibName() { return "TESSEL_PopupReportUserViewController"; }
    static constexpr float WIDTH = 280;
    static constexpr float HEIGHT = 260;
    // How far the popup moves up while the keyboard shows, off the tablet layout.
    static constexpr float KEYBOARD_SHIFT = 120;

    // Not retained: the row that opens the popup outlives it, or clears this first.
    TESSEL_PopupReportUserDelegate* delegate = nullptr;
    std::shared_ptr<platform::ui::Label> mTitleLblView;
    std::shared_ptr<platform::ui::Label> mMessageLblView;
    std::shared_ptr<platform::ui::Button> mReportView;
    std::shared_ptr<platform::ui::Button> mCancelView;
    std::shared_ptr<platform::ui::Button> mCloseView;
    std::shared_ptr<platform::ui::TextView> mReportText;
    bool mMovedUp = false;
    // The root whose layout mode the popup follows; the core's root when none is set.
    TESSELUIMainViewController* mRootController = nullptr;

    // The title names this player.
    void setUserName(std::string const& name);

    void reportPressed();
    void cancelPressed();
    void hideKeyboard();
    void keyboardWillShow();
    void keyboardWillHide();

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    ~TESSEL_PopupReportUserViewController() override;

    // LayoutOwner
    std::vector<std::string> outletNames() const override;
    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;
    void performAction(std::string const& name, platform::ui::View& sender) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    TESSELUIMainViewController* root() const;
    // The keyboard's shift on the current layout.
    float shift() const;
    void moveBy(float dy);
    void removeItself();
};
