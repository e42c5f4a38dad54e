// The one home of the screen's shape: the portrait GL surface the game renders into, the
// landscape picture the player sees (that surface turned a quarter turn), and which display
// orientations are landscape. Everything that sizes, turns or maps the picture asks here.
#pragma once

namespace platform {

// The portrait surface, in GL pixels, whatever the display's logical size.
inline constexpr int SURFACE_WIDTH = 768;
inline constexpr int SURFACE_HEIGHT = 1024;
// The landscape picture: GL pixel (x, y), y up, appears at
// (LANDSCAPE_WIDTH - 1 - y, LANDSCAPE_HEIGHT - 1 - x), y down.
inline constexpr int LANDSCAPE_WIDTH = SURFACE_HEIGHT;
inline constexpr int LANDSCAPE_HEIGHT = SURFACE_WIDTH;

// Display orientations 2 and 3 show the portrait surface turned into landscape; 0 and 1 show
// it upright.
constexpr bool isLandscapeOrientation(int orientation) {
    return orientation == 2 || orientation == 3;
}

// Touch points turn between the landscape screen the player touches (LANDSCAPE_WIDTH x
// LANDSCAPE_HEIGHT, y down) and the portrait view the touches are reported in (y down): the
// view is turned a quarter turn into the screen, so the screen's x runs down the view and its y
// runs right to left. The two are exact inverses; the host uses the first, the view the second.
constexpr void landscapeToView(float lx, float ly, float& vx, float& vy) {
    vx = static_cast<float>(LANDSCAPE_HEIGHT) - ly;
    vy = lx;
}
constexpr void viewToLandscape(float vx, float vy, float& lx, float& ly) {
    lx = vy;
    ly = static_cast<float>(LANDSCAPE_HEIGHT) - vx;
}

}  // namespace platform
