/*
 * Owns the social UI's root controller and forwards the game's show, hide and logo calls to it.
 * Calls that show or style something go through controller(), which makes the root on first need;
 * calls that close, hide or ask use the plain getter and do nothing when there is no root. The
 * game window is remembered separately, so it can be set before or after the controller is made.
 */
#include "sdk/core/CorvidUI.h"

#include "sdk/core/CorvidState.h"
#include "sdk/core/EventDispatch.h"
#include "sdk/screens/TESSELUIMainViewController.h"
#include "sdk/social/QKMTX_TESSELData.h"

namespace {

struct CorvidUI {
    CorvidUIFactory factory;
    std::unique_ptr<CorvidUIRoot> controller;
    // Not owned: it is passed on and forgotten, never deleted here.
    platform::AppWindow* gameWindow = nullptr;
};

// Never destroyed: the root observes notifications and runs timers until ReleaseCorvidUI, and
// at exit those services may already be gone.
CorvidUI& ui() {
    static CorvidUI& corvid = *new CorvidUI;
    return corvid;
}

CorvidUIRoot& controller() {
    CheckTESSELUIViewController();
    return *ui().controller;
}

}  // namespace

void SetCorvidUIFactory(CorvidUIFactory factory) {
    ui().factory = std::move(factory);
}

void CheckTESSELUIViewController() {
    CorvidUI& corvid = ui();
    if (corvid.controller)
        return;
    corvid.controller = corvid.factory ? corvid.factory() : nullptr;
    // Covers both an unset factory and a factory that returned null, so a controller exists after
    // this point.
    if (!corvid.controller)
        corvid.controller = std::make_unique<TESSELUIMainViewController>();
    corvid.controller->setGameWindow(corvid.gameWindow);
}

CorvidUIRoot* GetTESSELUIMainViewController() {
    return ui().controller.get();
}

void SetGameWindow(platform::AppWindow* window) {
    // Stored first, so a controller made later receives it from CheckTESSELUIViewController.
    ui().gameWindow = window;
    if (CorvidUIRoot* const existing = GetTESSELUIMainViewController())
        existing->setGameWindow(window);
}

platform::AppWindow* GetGameWindow() {
    return ui().gameWindow;
}

void SetCustomLogoIcon(std::string const& normalImage, std::string const& highlightedImage) {
    controller().setCustomLogoIcon(normalImage, highlightedImage);
}

int ShowCorvidUI(int logoPosition, int uiMode, platform::ui::Color const* textColor, bool open,
                 char const* screenName, int logoOffsetX, int logoOffsetY) {
    CorvidUIRoot& root = controller();
    root.setCustomTextColor(textColor ? *textColor : platform::ui::Color::gray(0.5f));
    root.setTESSELUIMode(uiMode);
    bool const logoDisabled = IsCorvidLogoDisabled();
    // Only the logo is wanted here. The server's logo switch is consulted in this branch alone, so
    // opening the window or a named screen goes ahead even with the logo switched off.
    if (!open && !screenName) {
        if (logoDisabled) {
            SBSendGameEvent(
                MTXEvent::PlatformUiRefused, 0,
                CreateStandardErrorDictionary(std::nullopt, std::nullopt, std::string("-1012"),
                                              std::string("Corvid has been disabled by the server"),
                                              std::nullopt));
            return 0;
        }
        root.showLogoButton(logoPosition);
        root.setLogoOffset(logoPosition, logoOffsetX, logoOffsetY);
        root.setLogoPosition(logoPosition);
        root.setShowCorvidUIFirstTimeOrientation(GetFirstShowOrientation());
        root.setShowUIFullExpand(false);
        return 1;
    }
    root.setLogoPosition(logoPosition);
    root.setShowCorvidUIFirstTimeOrientation(GetFirstShowOrientation());
    root.setShowUIFullExpand(true);
    // A screen name opens the window even when open is false. The logo press comes first, then the
    // landing on that screen.
    if (screenName) {
        root.tesselLogoPressed();
        // The landing screen asks the server for the friend list anew.
        tesselData().clearCachedAllFriendsIds();
        root.landOnTESSELScreen(std::string(screenName));
        return 1;
    }
    root.tesselLogoPressed();
    return 1;
}

int ExitTesselUI() {
    if (CorvidUIRoot* const root = GetTESSELUIMainViewController())
        root->exitAndGoToGamePlay();
    return 1;
}

int SBExitTesselUI() {
    return ExitTesselUI();
}

int HideCorvidUI() {
    ExitTesselUI();
    // The window is closed before the logo is hidden, and the root is looked up again after that
    // call.
    if (CorvidUIRoot* const root = GetTESSELUIMainViewController())
        root->hideTesselLogo();
    return 1;
}

bool IsLogoMessageDisplaying() {
    CorvidUIRoot const* const root = GetTESSELUIMainViewController();
    return root && root->isLogoMessageShowing();
}

int DismissCorvidMessage() {
    CorvidUIRoot* const root = GetTESSELUIMainViewController();
    if (!root || !root->isLogoMessageShowing())
        return 0;
    root->closeLogoMessage();
    return 1;
}

// The factory is kept, so the next call that needs a controller makes one with it; that controller
// has a null window until SetGameWindow is called again.
void ReleaseCorvidUI() {
    ui().controller.reset();
    ui().gameWindow = nullptr;
}
