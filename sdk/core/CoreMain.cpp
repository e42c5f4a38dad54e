#include "sdk/core/CoreMain.h"

void SetGameWindow(platform::AppWindow* /*window*/) {}

int StartCorvid(bool /*socialSignIn*/) {
    return 0;
}

void SetGameName(platform::Value const& /*namesByLanguage*/) {}

void SetCustomLogoIcon(std::string const& /*normalImage*/,
                       std::string const& /*highlightedImage*/) {}

bool IsConnectedToNetwork() {
    return false;
}

int ShowCorvidUI(int /*logoPosition*/, int /*uiMode*/, platform::ui::Color const* /*textColor*/,
                 bool /*open*/, char const* /*screenName*/, int /*logoOffsetX*/,
                 int /*logoOffsetY*/) {
    return 0;
}

void GameOrientationChanged(int /*orientation*/) {}

void SendTQMSIntoBackground() {}

void BringTQMSIntoForeground() {}

int PostEventsByCount(int /*count*/) {
    return 0;
}

int CleanTQMS() {
    return 0;
}
