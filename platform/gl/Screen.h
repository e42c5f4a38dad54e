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

}  // namespace platform
