// The player platform's own window and its floating logo button, as the SDK core drives them:
// the root controller of the social UI (made on first need, always with the game's window),
// the host game's entry points that show, hide and place them, and the logo message calls.
// The social screens' root is the controller unless a factory says otherwise. Main thread only.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/ui/Geometry.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class AppWindow;
}

// Where the logo button sits.
enum CORVID_LOGO_POSITION {
    CORVID_LOGO_TOP_LEFT = 0,
    CORVID_LOGO_TOP_RIGHT = 1,
    CORVID_LOGO_BOTTOM_RIGHT = 2,
    CORVID_LOGO_BOTTOM_LEFT = 3,
    CORVID_LOGO_CUSTOM = 4,
};

// What the core calls on the social UI's root controller.
class CorvidUIRoot {
public:
    virtual ~CorvidUIRoot() = default;

    virtual void setGameWindow(platform::AppWindow* window) = 0;
    virtual void setCustomLogoIcon(std::string const& normalImage,
                                   std::string const& highlightedImage) = 0;
    virtual void changeLogoOrientation(int orientation, bool onlyLogo) = 0;
    virtual void setCustomTextColor(platform::ui::Color color) = 0;
    virtual void setTESSELUIMode(int mode) = 0;
    virtual void showLogoButton(int position) = 0;
    virtual void setLogoOffset(int position, int offsetX, int offsetY) = 0;
    virtual void setLogoPosition(int position) = 0;
    virtual void setShowCorvidUIFirstTimeOrientation(int orientation) = 0;
    virtual void setShowUIFullExpand(bool fullExpand) = 0;
    virtual void tesselLogoPressed() = 0;
    // None lands on the add-friends screen.
    virtual void landOnTESSELScreen(std::optional<std::string> const& deepLink) = 0;
    virtual void hideTesselLogo() = 0;
    virtual void exitAndGoToGamePlay() = 0;
    virtual bool isLogoMessageShowing() const = 0;
    virtual void closeLogoMessage() = 0;
    // The override values' keys are the message's placeholders without their percent signs.
    virtual void triggerLogoMessage(std::string const& messageType,
                                    platform::Value const& overrideValues) = 0;
    virtual bool isLogoButtonShowing() const = 0;
    virtual bool isTESSELUIShowing() const = 0;
    virtual void fetchInvites() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
};

// Makes the root controller in place of the social screens' own (tests install a recording one).
// An empty factory restores the social screens' root. Takes effect for the next controller made.
using CorvidUIFactory = std::function<std::unique_ptr<CorvidUIRoot>()>;
void SetCorvidUIFactory(CorvidUIFactory factory);

// Makes the controller when none exists, with the current game window.
void CheckTESSELUIViewController();
// The controller; none before the first call that needs one.
CorvidUIRoot* GetTESSELUIMainViewController();

// Keeps the application's window for the platform's own screens and hands it to the
// controller when one exists.
void SetGameWindow(platform::AppWindow* window);
platform::AppWindow* GetGameWindow();
// The images of the logo button in its normal and pressed states.
void SetCustomLogoIcon(std::string const& normalImage, std::string const& highlightedImage);
// Places the logo (position 0 to 4, offsets) or, with open set or a screen named, opens the
// platform window (on that screen). Text colour null for grey. With the logo switched off by
// the server and nothing to open: answers 0 and sends event 124; otherwise 1.
int ShowCorvidUI(int logoPosition, int uiMode, platform::ui::Color const* textColor, bool open,
                 char const* screenName, int logoOffsetX, int logoOffsetY);
// Closes the platform window and removes the logo button. Answers 1.
int HideCorvidUI();
// Closes the platform window, back to the game. Answers 1.
int ExitTesselUI();
int SBExitTesselUI();
bool IsLogoMessageDisplaying();
// Closes a showing logo message; 1 when one was showing.
int DismissCorvidMessage();

// Drops the controller and the window (the SDK's globals are released).
void ReleaseCorvidUI();
