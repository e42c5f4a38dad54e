// The in-app SDK's entry points that the application host calls at launch and on lifecycle
// changes. Placeholders until the SDK core lands: each does nothing and answers the
// neutral value.
#pragma once

#include "platform/foundation/Value.h"

#include <string>

namespace platform {
class AppWindow;
namespace ui {
struct Color;
}
}  // namespace platform

// Keeps the application's window for the SDK's own screens.
void SetGameWindow(platform::AppWindow* window);
// Starts the social module; answers 1 when started.
int StartCorvid(bool socialSignIn);
// Language code -> the game's display name.
void SetGameName(platform::Value const& namesByLanguage);
void SetCustomLogoIcon(std::string const& normalImage, std::string const& highlightedImage);
// True unless the device has no network connection.
bool IsConnectedToNetwork();
// Places the player platform's logo (position 0 to 4, offsets) and, with open set, opens its
// window over the game (on a screen of it when one is named); text colour null for grey.
// Answers 1 when shown.
int ShowCorvidUI(int logoPosition, int uiMode, platform::ui::Color const* textColor, bool open,
                 char const* screenName, int logoOffsetX, int logoOffsetY);
// The new landscape interface orientation (3 or 4).
void GameOrientationChanged(int orientation);
void SendTQMSIntoBackground();
void BringTQMSIntoForeground();
// Sends at most count stored tracking events now; answers the request id.
int PostEventsByCount(int count);
// Shuts the SDK down; answers 1.
int CleanTQMS();
