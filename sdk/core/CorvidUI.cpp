#include "sdk/core/CorvidUI.h"

#include "sdk/core/CorvidState.h"
#include "sdk/core/EventDispatch.h"
#include "sdk/social/QKMTX_TESSELData.h"

namespace {

// Keeps what the core reads back and draws nothing: the social screens are not part of the
// program yet.
class CorvidUIStandIn : public CorvidUIRoot {
public:
    void setGameWindow(platform::AppWindow*) override {}
    void setCustomLogoIcon(std::string const&, std::string const&) override {}
    void changeLogoOrientation(int, bool) override {}
    void setCustomTextColor(platform::ui::Color) override {}
    void setTESSELUIMode(int) override {}
    void showLogoButton(int) override { m_logoShowing = true; }
    void setLogoOffset(int, int, int) override {}
    void setLogoPosition(int) override {}
    void setShowCorvidUIFirstTimeOrientation(int) override {}
    void setShowUIFullExpand(bool) override {}
    void tesselLogoPressed() override { m_uiShowing = true; }
    void landOnTESSELScreen(std::optional<std::string> const&) override { m_uiShowing = true; }
    void hideTesselLogo() override {
        m_logoShowing = false;
        m_messageShowing = false;
    }
    void exitAndGoToGamePlay() override { m_uiShowing = false; }
    bool isLogoMessageShowing() const override { return m_messageShowing; }
    void closeLogoMessage() override { m_messageShowing = false; }
    void triggerLogoMessage(std::string const&, platform::Value const&) override {}
    bool isLogoButtonShowing() const override { return m_logoShowing; }
    bool isTESSELUIShowing() const override { return m_uiShowing; }
    void fetchInvites() override {}
    void pause() override {}
    void resume() override {}

private:
    bool m_logoShowing = false;
    bool m_uiShowing = false;
    bool m_messageShowing = false;
};

struct CorvidUI {
    CorvidUIFactory factory;
    std::unique_ptr<CorvidUIRoot> controller;
    platform::AppWindow* gameWindow = nullptr;
};

CorvidUI& ui() {
    static CorvidUI corvid;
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
    if (!corvid.controller)
        corvid.controller = std::make_unique<CorvidUIStandIn>();
    corvid.controller->setGameWindow(corvid.gameWindow);
}

CorvidUIRoot* GetTESSELUIMainViewController() {
    return ui().controller.get();
}

void SetGameWindow(platform::AppWindow* window) {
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

void ReleaseCorvidUI() {
    ui().controller.reset();
    ui().gameWindow = nullptr;
}
