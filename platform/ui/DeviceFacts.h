// Stands in for the device's own facts the screens ask: the main screen's bounds (portrait
// points, as the device reports them whatever the orientation), its scale, the interface idiom
// and the orientations of the status bar and of the game's interface.
// The game runs as a 768x1024 tablet at scale 1 in landscape; tests may set another device (a
// 320x480 phone) or one that cannot tell its idiom or scale. Main thread only.
#pragma once

#include "platform/ui/Geometry.h"

#include <optional>

namespace platform::ui {

// Interface orientations, as the device numbers them.
enum InterfaceOrientation {
    ORIENTATION_PORTRAIT = 1,
    ORIENTATION_PORTRAIT_UPSIDE_DOWN = 2,
    ORIENTATION_LANDSCAPE_RIGHT = 3,
    ORIENTATION_LANDSCAPE_LEFT = 4,
};

// Interface idioms.
enum UserInterfaceIdiom { IDIOM_PHONE = 0, IDIOM_TABLET = 1 };

struct DeviceFacts {
    Size screenBounds{768, 1024};
    // Nothing: the device does not answer the question.
    std::optional<float> scale = 1.0f;
    std::optional<int> idiom = IDIOM_TABLET;
    int statusBarOrientation = ORIENTATION_LANDSCAPE_RIGHT;
    int interfaceOrientation = ORIENTATION_LANDSCAPE_RIGHT;

    static DeviceFacts tablet() { return {}; }
    static DeviceFacts phone() {
        return {{320, 480}, 1.0f, IDIOM_PHONE, ORIENTATION_PORTRAIT, ORIENTATION_PORTRAIT};
    }
};

// The device the process runs as.
DeviceFacts const& deviceFacts();
// For tests: run as another device from now on.
void setDeviceFacts(DeviceFacts const& facts);

// The bounds of the main screen in points: origin (0, 0), portrait size.
Rect mainScreenBounds();
bool isLandscapeInterface(int orientation);

}  // namespace platform::ui
