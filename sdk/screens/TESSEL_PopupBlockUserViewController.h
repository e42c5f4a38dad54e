// The popup that asks before a player is blocked: the expanded profile row opens it over its
// screen with itself as delegate and gives the player's name. On the tablet layout it covers
// the screen's full height and dims the navigation bar while it shows.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

class TESSELUIMainViewController;

// Hears the block button; one that leaves it as it is blocks nobody, and the popup still goes.
class TESSEL_PopupBlockUserDelegate {
public:
    virtual void blockUser() {}

protected:
    ~TESSEL_PopupBlockUserDelegate() = default;
};

class TESSEL_PopupBlockUserViewController : public platform::ui::ViewController,
                                            public platform::ui::LayoutOwner {
public:
    static std::string getNibName() { return "TESSEL_PopupBlockUserViewController"; }
    static constexpr float WIDTH = 280;
    static constexpr float HEIGHT = 200;

    // Not retained: the row outlives the popup it opened, or clears this first.
    TESSEL_PopupBlockUserDelegate* delegate = nullptr;
    std::shared_ptr<platform::ui::Label> mTitleLblView;
    std::shared_ptr<platform::ui::Label> mMessageLblView;
    std::shared_ptr<platform::ui::Button> mBlockView;
    std::shared_ptr<platform::ui::Button> mCancelView;
    std::shared_ptr<platform::ui::Button> mCloseView;
    // The root whose layout mode the popup follows; the core's root when none is set.
    TESSELUIMainViewController* mRootController = nullptr;

    // The title asks about this player.
    void setUserName(std::string const& name);

    void blockPressed();
    void cancelPressed();

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // LayoutOwner
    std::vector<std::string> outletNames() const override;
    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;
    void performAction(std::string const& name, platform::ui::View& sender) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void removeItself();
};
