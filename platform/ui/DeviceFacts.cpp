/*
 * Keeps one process-wide set of device facts, which setDeviceFacts replaces whole and the other
 * functions read.
 */
#include "platform/ui/DeviceFacts.h"

namespace platform::ui {

namespace {

DeviceFacts& facts() {
    // Built on the first call, so code running during static initialisation can ask too.
    static DeviceFacts current;
    return current;
}

}  // namespace

DeviceFacts const& deviceFacts() {
    return facts();
}

void setDeviceFacts(DeviceFacts const& next) {
    facts() = next;
}

Rect mainScreenBounds() {
    Size const size = facts().screenBounds;
    return {0, 0, size.width, size.height};
}

bool isLandscapeInterface(int orientation) {
    return orientation == ORIENTATION_LANDSCAPE_RIGHT || orientation == ORIENTATION_LANDSCAPE_LEFT;
}

}  // namespace platform::ui
