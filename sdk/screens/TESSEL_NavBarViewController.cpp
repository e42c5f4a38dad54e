/*
 * Runs a navigation bar with a background picture, a centred title, a logo button and a cover
 * picture for the disabled state. loadView registers the layout once and loads it, which fills the
 * outlets through setOutlet. The setters call view() first, so they work before the bar has been
 * shown, and they test their outlet because the fallback view has none. A press on the logo comes
 * in through performAction and goes on to the delegate.
 */
#include "sdk/screens/TESSEL_NavBarViewController.h"

#include "platform/ui/Font.h"
#include "platform/ui/OutletTable.h"
#include "sdk/screens/SocialBarLooks.h"

using platform::ui::outletRow;
using platform::ui::OutletTable;
using platform::ui::Rect;

namespace {

constexpr float BAR_HEIGHT = 44;

constexpr char OUTLET_NAV_TITLE[] = "mTitleLblView";
constexpr char OUTLET_NAV_DISABLED[] = "mDisabledImgView";

constexpr OutletTable NAV_BAR_VIEW_CONTROLLER_OUTLETS{
    outletRow(OUTLET_NAV_TITLE, &TESSEL_NavBarViewController::mTitleLblView),
    outletRow(social_bars::PICTURE_OUTLET, &TESSEL_NavBarViewController::mNavImgView),
    outletRow(social_bars::LOGO_OUTLET, &TESSEL_NavBarViewController::mLogoImgView),
    outletRow(OUTLET_NAV_DISABLED, &TESSEL_NavBarViewController::mDisabledImgView),
};

// The static runs the registration once; the builder inside it makes a new set of views each time
// the layout is loaded.
void registerNavBarLayout() {
    static bool const registered = [] {
        platform::ui::registerLayout(
            "TESSEL_NavBarView", NAV_BAR_VIEW_CONTROLLER_OUTLETS.names(),
            [](platform::ui::LayoutBuilder& b) {
                float const w = TESSEL_NavBarViewController::PANEL_WIDTH;
                auto bar = std::make_shared<platform::ui::View>(Rect{0, 0, w, BAR_HEIGHT});
                auto picture = std::make_shared<platform::ui::ImageView>(
                    Rect{0, 0, w, BAR_HEIGHT}, platform::ui::imageNamed(social_bars::NAV_BAR));
                // Leaves 60 points free at both sides, so the title stays centred and clear of the
                // logo's side even after flipImage moves the logo across.
                auto title = std::make_shared<platform::ui::Label>(Rect{60, 10, w - 120, 24});
                title->setBackgroundColor(platform::ui::Color::clear());
                title->setTextColor(platform::ui::Color::white());
                title->setFont(platform::ui::Font::boldSystem(18));
                title->setAlignment(platform::ui::TextAlignment::Center);
                title->setAdjustsFontSizeToFitWidth(true);
                title->setMinimumFontSize(12);
                float const logo = social_bars::LOGO_SIZE;
                auto logoButton =
                    social_bars::logoButton({w - logo - TESSEL_NavBarViewController::LOGO_MARGIN,
                                             (BAR_HEIGHT - logo) / 2, logo, logo});
                auto disabled = std::make_shared<platform::ui::ImageView>(
                    Rect{0, 0, w, BAR_HEIGHT}, platform::ui::imageNamed(social_bars::NAV_DISABLED));
                disabled->setHidden(true);
                // The order of adding is the stacking order: the picture lies at the back, and the
                // cover, hidden at first, goes over everything else.
                bar->addSubview(picture);
                bar->addSubview(title);
                bar->addSubview(logoButton);
                bar->addSubview(disabled);
                b.top(bar);
                b.outlet(social_bars::PICTURE_OUTLET, picture);
                b.outlet(OUTLET_NAV_TITLE, title);
                b.outlet(social_bars::LOGO_OUTLET, logoButton);
                b.outlet(OUTLET_NAV_DISABLED, disabled);
                // The name must match the one performAction tests, or the press is dropped.
                b.action(*logoButton, platform::ui::ControlEvent::TouchUpInside, "logoPressed:");
            });
        return true;
    }();
    (void)registered;
}

}  // namespace

// If the layout cannot be loaded, the base class supplies the view; the outlets then stay null and
// the setters change nothing.
void TESSEL_NavBarViewController::loadView() {
    registerNavBarLayout();
    if (std::shared_ptr<platform::ui::View> view =
            platform::ui::loadLayoutView("TESSEL_NavBarView", this))
        setView(std::move(view));
    else
        ViewController::loadView();
}

void TESSEL_NavBarViewController::setTitle(std::string const& title) {
    // Called for its effect: it loads the view and with it the outlets. Without it a title set
    // before the bar is first shown would be lost.
    view();
    if (mTitleLblView)
        mTitleLblView->setText(title);
}

void TESSEL_NavBarViewController::setNavImage(std::shared_ptr<platform::Bitmap const> image) {
    view();
    if (mNavImgView)
        mNavImgView->setImage(std::move(image));
}

void TESSEL_NavBarViewController::disableLogoIcon(bool disable) {
    view();
    if (mLogoImgView)
        mLogoImgView->setHidden(disable);
}

// Mirrors the background by a transform but moves the logo by its frame, so the logo itself is not
// drawn reversed.
void TESSEL_NavBarViewController::flipImage(bool flip) {
    view();
    if (mNavImgView)
        mNavImgView->setTransform(social_bars::mirrored(flip));
    if (mLogoImgView) {
        Rect frame = mLogoImgView->frame();
        // Computed from the panel's width and not from the present position, so repeated calls
        // with the same value change nothing. The unflipped result equals the place the layout
        // gave the logo.
        frame.x = flip ? LOGO_MARGIN : PANEL_WIDTH - frame.width - LOGO_MARGIN;
        mLogoImgView->setFrame(frame);
    }
}

// Does nothing without a delegate.
void TESSEL_NavBarViewController::logoPressed(platform::ui::View* /*sender*/) {
    if (mDelegate)
        mDelegate->logoPressed();
}

std::vector<std::string> TESSEL_NavBarViewController::outletNames() const {
    return NAV_BAR_VIEW_CONTROLLER_OUTLETS.names();
}

bool TESSEL_NavBarViewController::setOutlet(std::string const& name,
                                            std::shared_ptr<platform::ui::View> view) {
    return NAV_BAR_VIEW_CONTROLLER_OUTLETS.set(*this, name, std::move(view));
}

// Names other than the logo's action are ignored.
void TESSEL_NavBarViewController::performAction(std::string const& name,
                                                platform::ui::View& sender) {
    if (name == "logoPressed:")
        logoPressed(&sender);
}
