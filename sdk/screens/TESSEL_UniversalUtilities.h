// The device questions of the social screens: phone or tablet, high density or not, the
// screen's width and height for the orientation at the first question, and the interface
// orientation the social UI last recorded. Device facts are looked up once and kept.
// Main thread only.
#pragma once

class TESSEL_UniversalUtilities {
public:
    // The one instance, made on first use and never destroyed.
    static TESSEL_UniversalUtilities* sharedInstance();

    // Tests make their own to start from nothing looked up.
    TESSEL_UniversalUtilities() = default;
    TESSEL_UniversalUtilities(TESSEL_UniversalUtilities const&) = delete;
    TESSEL_UniversalUtilities& operator=(TESSEL_UniversalUtilities const&) = delete;

    void setOrientation(int orientation) { mInterfaceOrientation = orientation; }
    int getOrientation() const { return mInterfaceOrientation; }
    bool isLandscape() const { return mInterfaceOrientation == 3 || mInterfaceOrientation == 4; }
    bool isPortrait() const { return mInterfaceOrientation == 1 || mInterfaceOrientation == 2; }

    // 0 phone, 1 tablet; a device that cannot tell counts as a phone.
    int getUserInterfaceIdiom();
    bool isDeviceIpad() { return getUserInterfaceIdiom() == 1; }
    bool isDeviceIphone() { return getUserInterfaceIdiom() == 0; }
    bool hasRetinaDisplay();

    // Taken from the main screen's bounds at the first question, turned for a landscape (or
    // unknown) orientation; a later rotation changes them only through updateScreenSize.
    float getScreenWidth();
    float getScreenHeight();
    void updateScreenSize();

private:
    int mDeviceUIIdiom = -1;
    int mRetinaDisplay = -1;
    float mScreenWidth = 0;
    float mScreenHeight = 0;
    int mInterfaceOrientation = 1;
};
