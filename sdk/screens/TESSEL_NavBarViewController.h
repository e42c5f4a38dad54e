// The social UI's navigation bar: the screen's title over the bar picture and the logo button
// that leads back to the game; mirrored so the logo sits on the floating logo's side. The
// root owns it and is its delegate. Also the delegate both bars report their buttons to.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

// What the bars' buttons ask of their owner; an operation left alone does nothing.
class TESSEL_BarDelegate {
public:
    virtual void logoPressed() {}
    virtual void goToNewsFeed() {}
    virtual void goToFriends() {}
    virtual void goToProfile() {}

protected:
    ~TESSEL_BarDelegate() = default;
};

class TESSEL_NavBarViewController : public platform::ui::ViewController,
                                    public platform::ui::LayoutOwner {
public:
    // The phone layout's width, which the panel of screens keeps in every layout mode.
    static constexpr float PANEL_WIDTH = 320;
    // The logo's distance from the bar's edge.
    static constexpr float LOGO_MARGIN = 10;

    void setTitle(std::string const& title);
    void setNavImage(std::shared_ptr<platform::Bitmap const> image);
    void disableLogoIcon(bool disable);
    // true: the bar picture mirrored and the logo on the left.
    void flipImage(bool flip);
    void logoPressed(platform::ui::View* sender);

    std::vector<std::string> outletNames() const override;
    bool setOutlet(std::string const& name, std::shared_ptr<platform::ui::View> view) override;
    void performAction(std::string const& name, platform::ui::View& sender) override;

    // Not retained: the root outlives its bars.
    TESSEL_BarDelegate* mDelegate = nullptr;
    std::shared_ptr<platform::ui::Label> mTitleLblView;
    std::shared_ptr<platform::ui::ImageView> mNavImgView;
    std::shared_ptr<platform::ui::Button> mLogoImgView;
    // Shown and hidden by the popups that grey the bar out, never by the bar itself.
    std::shared_ptr<platform::ui::ImageView> mDisabledImgView;

protected:
    void loadView() override;
};
