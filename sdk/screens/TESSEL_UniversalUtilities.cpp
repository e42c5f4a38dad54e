/*
 * Answers questions about the device and keeps each answer after the first request. In the cached
 * fields, -1 marks an unknown idiom or display scale and 0 an unknown screen size.
 */
#include "sdk/screens/TESSEL_UniversalUtilities.h"

#include "platform/ui/DeviceFacts.h"

TESSEL_UniversalUtilities* TESSEL_UniversalUtilities::sharedInstance() {
    // Never deleted, so layouts may keep the raw pointer.
    static TESSEL_UniversalUtilities* const shared = new TESSEL_UniversalUtilities();
    return shared;
}

int TESSEL_UniversalUtilities::getUserInterfaceIdiom() {
    if (mDeviceUIIdiom == -1)
        mDeviceUIIdiom = platform::ui::deviceFacts().idiom.value_or(0);
    return mDeviceUIIdiom;
}

bool TESSEL_UniversalUtilities::hasRetinaDisplay() {
    if (mRetinaDisplay == -1) {
        std::optional<float> const scale = platform::ui::deviceFacts().scale;
        mRetinaDisplay = scale && *scale == 2.0f ? 1 : 0;
    }
    return mRetinaDisplay == 1;
}

float TESSEL_UniversalUtilities::getScreenWidth() {
    if (mScreenWidth == 0)
        updateScreenSize();
    return mScreenWidth;
}

float TESSEL_UniversalUtilities::getScreenHeight() {
    if (mScreenHeight == 0)
        updateScreenSize();
    return mScreenHeight;
}

// Stores the size as held upright: bounds of 480 by 320 outside portrait become width 320 and
// height 480.
void TESSEL_UniversalUtilities::updateScreenSize() {
    platform::ui::Rect const bounds = platform::ui::mainScreenBounds();
    if (isPortrait()) {
        mScreenWidth = bounds.width;
        mScreenHeight = bounds.height;
    } else {
        mScreenWidth = bounds.height;
        mScreenHeight = bounds.width;
    }
}
