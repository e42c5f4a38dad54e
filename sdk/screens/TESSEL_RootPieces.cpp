#include "sdk/screens/TESSEL_RootPieces.h"

#include "platform/ui/Geometry.h"
#include "sdk/screens/RegistrationController.h"
#include "sdk/screens/TESSEL_FriendsViewController.h"
#include "sdk/screens/TESSEL_NewsViewController.h"
#include "sdk/screens/TESSEL_ProfileFriendViewController.h"
#include "sdk/screens/TESSEL_ProfileSettingsViewController.h"
#include "sdk/screens/TESSEL_ProfileViewController.h"

#include <map>

namespace {

// Built on the first call, so a registration that runs during another file's static initialization
// already finds a constructed map.
std::map<std::string, TESSEL_ScreenMaker>& screenMakers() {
    static std::map<std::string, TESSEL_ScreenMaker> makers;
    return makers;
}

// The screens built into the SDK, made by name here rather than registered from their own files,
// which a static library would leave out of a program that never names them.
std::shared_ptr<TESSELUIViewController> makeBuiltInScreen(std::string const& className,
                                                          std::string const& layoutName) {
    if (className == "TESSEL_ProfileViewController")
        return std::make_shared<TESSEL_ProfileViewController>(layoutName);
    if (className == TESSEL_NewsViewController::CLASS_NAME)
        return std::make_shared<TESSEL_NewsViewController>(layoutName);
    if (className == TESSEL_ProfileFriendViewController::CLASS_NAME)
        return std::make_shared<TESSEL_ProfileFriendViewController>(layoutName);
    if (className == TESSEL_FriendsViewController::CLASS_NAME)
        return std::make_shared<TESSEL_FriendsViewController>(layoutName);
    if (className == "TESSEL_ProfileSettingsViewController")
        return std::make_shared<TESSEL_ProfileSettingsViewController>(layoutName);
    return nullptr;
}

TESSEL_RegistrationUIMaker& registrationMaker() {
    static TESSEL_RegistrationUIMaker maker;
    return maker;
}

}  // namespace

void RegisterTESSELScreenClass(std::string const& className, TESSEL_ScreenMaker maker) {
    // Empty makers never enter the map: calling an empty std::function throws, and
    // MakeTESSELScreen calls whatever it finds. A second registration of a name replaces the
    // first.
    if (maker)
        screenMakers()[className] = std::move(maker);
    else
        screenMakers().erase(className);
}

std::shared_ptr<TESSELUIViewController> MakeTESSELScreen(std::string const& className,
                                                         std::string const& layoutName,
                                                         std::string const& title) {
    auto const found = screenMakers().find(className);
    if (found != screenMakers().end()) {
        // A maker may decline by returning null, and the search then goes on to the built-in
        // classes. Because this step comes first, a maker registered as
        // "TESSEL_ProfileViewController" takes the place of the SDK's own screen.
        if (std::shared_ptr<TESSELUIViewController> screen = found->second(layoutName))
            return screen;
    }
    if (std::shared_ptr<TESSELUIViewController> screen = makeBuiltInScreen(className, layoutName))
        return screen;
    // The title is used only on this path; the makers above get just the layout name.
    return std::make_shared<TESSEL_StandInScreen>(className, title);
}

TESSEL_StandInScreen::TESSEL_StandInScreen(std::string className, std::string title)
    : mClassName(std::move(className)), mTitle(std::move(title)) {}

void TESSEL_StandInScreen::loadView() {
    // The panel's size; the root sets the frame it shows the screen in.
    auto view = std::make_shared<platform::ui::View>(platform::ui::Rect{0, 0, 320, 480});
    // The label spans the full 320 width, so centring its text also centres it across the view.
    auto label = std::make_shared<platform::ui::Label>(platform::ui::Rect{0, 200, 320, 40});
    label->setText(mTitle);
    label->setAlignment(platform::ui::TextAlignment::Center);
    view->addSubview(label);
    setView(std::move(view));
}

void SetTESSELRegistrationUIMaker(TESSEL_RegistrationUIMaker maker) {
    registrationMaker() = std::move(maker);
}

std::shared_ptr<TESSEL_RegistrationUI> MakeTESSELRegistrationUI() {
    if (registrationMaker()) {
        // A maker that returns null counts as no maker, so the caller never gets null.
        if (std::shared_ptr<TESSEL_RegistrationUI> made = registrationMaker()())
            return made;
    }
    return std::make_shared<RegistrationController>();
}
