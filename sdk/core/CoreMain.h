// The in-app SDK's entry points that the application host calls at launch and on lifecycle
// changes. Placeholders until the SDK core lands: each says below what the SDK will do and
// what the placeholder does now (nothing, answering 0 or false).
#pragma once

#include "platform/foundation/Value.h"

#include <string>

namespace platform {
class AppWindow;
namespace ui {
struct Color;
}
}  // namespace platform

// Keeps the application's window for the SDK's own screens. Placeholder: keeps nothing.
void SetGameWindow(platform::AppWindow* window);
// Starts the social module and answers 1 when started. Placeholder: starts nothing, answers 0.
int StartCorvid(bool socialSignIn);
// Language code -> the game's display name. Placeholder: ignored.
void SetGameName(platform::Value const& namesByLanguage);
// The images of the SDK's logo button. Placeholder: ignored.
void SetCustomLogoIcon(std::string const& normalImage, std::string const& highlightedImage);
// Whether the device has a network connection. Placeholder: false.
bool IsConnectedToNetwork();
// Places the player platform's logo (position 0 to 4, offsets) and, with open set, opens its
// window over the game (on a screen of it when one is named); text colour null for grey.
// Answers 1 when shown.
int ShowCorvidUI(int logoPosition, int uiMode, platform::ui::Color const* textColor, bool open,
                 char const* screenName, int logoOffsetX, int logoOffsetY);
// The new landscape interface orientation (3 or 4). Placeholder: ignored.
void GameOrientationChanged(int orientation);
// The application went to the background / came back. Placeholders: do nothing.
void SendTQMSIntoBackground();
void BringTQMSIntoForeground();
// Sends at most count stored tracking events now and answers the request id. Placeholder:
// sends nothing, answers 0.
int PostEventsByCount(int count);
// Shuts the SDK down and answers 1. Placeholder: nothing to shut down, answers 0.
int CleanTQMS();
