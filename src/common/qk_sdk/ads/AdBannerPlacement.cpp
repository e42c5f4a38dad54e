/*
 * Maps a banner placement to its corner on the landscape screen and converts that box to and from
 * the portrait window's frame, by arithmetic alone. For one orientation interfaceFrame has to stay
 * the exact inverse of windowFrame, or a round trip would move the banner.
 */
#include "qk_sdk/ads/AdBannerPlacement.h"

namespace adplacement {

namespace {

constexpr float W = platform::ui::SCREEN_WIDTH;
constexpr float H = platform::ui::SCREEN_HEIGHT;

}  // namespace

platform::ui::Point landscapeOrigin(AdBannerScreen screen) {
    switch (screen) {
        case adbanner::MAIN_MENU:
        case adbanner::UPPER_RIGHT:
            return {W - BANNER_WIDTH, H / 3 - BANNER_HEIGHT};
        case adbanner::SETTINGS:
        case adbanner::LEADERBOARDS:
        case adbanner::UNLOCKABLES:
        case adbanner::ACHIEVEMENTS:
            return {0, H - BANNER_HEIGHT};
        case adbanner::NEW_GAME:
        case adbanner::SHARING:
            return {W - BANNER_WIDTH, 0};
        case adbanner::STORY_LEVELS:
            return {W - BANNER_WIDTH, H / 2 - BANNER_HEIGHT};
        case adbanner::RAISED_LEFT:
            return {0, H - 2 * BANNER_HEIGHT};
        case adbanner::LOWER_RIGHT:
            return {W - BANNER_WIDTH, 2 * H / 3};
        default:
            return {(W - BANNER_WIDTH) / 2, H - BANNER_HEIGHT};
    }
}

platform::ui::Rect windowFrame(AdBannerScreen screen, int orientation) {
    platform::ui::Point const at = landscapeOrigin(screen);
    if (orientation == 4)
        return {at.y, W - at.x - BANNER_WIDTH, BANNER_HEIGHT, BANNER_WIDTH};
    // MAIN_MENU starts at (296, 166), so orientation 3 gives x = 768 - 166 - 90 = 512 and y = 296;
    // interfaceFrame turns that back into (296, 166).
    return {H - at.y - BANNER_HEIGHT, at.x, BANNER_HEIGHT, BANNER_WIDTH};
}

platform::ui::Rect interfaceFrame(platform::ui::Rect frame, int orientation) {
    if (orientation == 4)
        return {W - frame.y - BANNER_WIDTH, frame.x, BANNER_WIDTH, BANNER_HEIGHT};
    return {frame.y, H - frame.x - BANNER_HEIGHT, BANNER_WIDTH, BANNER_HEIGHT};
}

}  // namespace adplacement
