/*
 * Checks how orientation, screen size and device kind are reported, by setting chosen device facts
 * and questioning a utilities object. The facts are global state, while the answers drawn from
 * them stay in the object after the first question. Order therefore matters: facts and orientation
 * go in first, then the queries follow. A later change of orientation reaches the size only
 * through updateScreenSize.
 */
#include "sdk/screens/TESSEL_UniversalUtilities.h"

#include "platform/ui/DeviceFacts.h"

#include <gtest/gtest.h>

using platform::ui::DeviceFacts;

namespace {

// Every case runs as its own device and puts the tablet back.
class UniversalUtilities : public testing::Test {
protected:
    // Cases that set no device count on the tablet's 768 by 1024 screen, so a phone left behind
    // here would break them.
    ~UniversalUtilities() override { platform::ui::setDeviceFacts(DeviceFacts::tablet()); }
    // A new object per test, since the shared one would carry over a size or device kind
    // remembered earlier.
    TESSEL_UniversalUtilities utilities;
};

TEST_F(UniversalUtilities, TheSharedInstanceIsOne) {
    EXPECT_NE(TESSEL_UniversalUtilities::sharedInstance(), nullptr);
    EXPECT_EQ(TESSEL_UniversalUtilities::sharedInstance(),
              TESSEL_UniversalUtilities::sharedInstance());
}

struct OrientationCase {
    int orientation;
    bool portrait;
    bool landscape;
    float width;  // on the tablet, first asked in this orientation
    float height;
};

class UniversalOrientation : public UniversalUtilities,
                             public testing::WithParamInterface<OrientationCase> {};

TEST_P(UniversalOrientation, OrientationDecidesTheSenseOfTheScreenSize) {
    OrientationCase const& c = GetParam();
    utilities.setOrientation(c.orientation);
    EXPECT_EQ(utilities.getOrientation(), c.orientation);
    EXPECT_EQ(utilities.isPortrait(), c.portrait);
    EXPECT_EQ(utilities.isLandscape(), c.landscape);
    // First size query on this object, so the size is worked out from the orientation just
    // recorded.
    EXPECT_EQ(utilities.getScreenWidth(), c.width);
    EXPECT_EQ(utilities.getScreenHeight(), c.height);
}

INSTANTIATE_TEST_SUITE_P(Orientations, UniversalOrientation,
                         testing::Values(OrientationCase{1, true, false, 768, 1024},
                                         OrientationCase{2, true, false, 768, 1024},
                                         OrientationCase{3, false, true, 1024, 768},
                                         OrientationCase{4, false, true, 1024, 768},
                                         // Unknown: neither, and sized as a landscape.
                                         OrientationCase{0, false, false, 1024, 768},
                                         OrientationCase{5, false, false, 1024, 768}));

// Recording 0 gives neither sense, as the table above shows, so an untouched object must not
// behave like one set to 0.
TEST_F(UniversalUtilities, BeforeAnyOrientationIsRecordedTheUiIsPortrait) {
    EXPECT_TRUE(utilities.isPortrait());
    EXPECT_FALSE(utilities.isLandscape());
}

TEST_F(UniversalUtilities, TheSizeFirstAskedStaysUntilUpdated) {
    utilities.setOrientation(3);
    EXPECT_EQ(utilities.getScreenWidth(), 1024);
    utilities.setOrientation(1);
    EXPECT_EQ(utilities.getScreenWidth(), 1024);
    // The height was not asked before the change to 1, yet it is still the landscape 768: the
    // first width query fixed both sides.
    EXPECT_EQ(utilities.getScreenHeight(), 768);
    utilities.updateScreenSize();
    EXPECT_EQ(utilities.getScreenWidth(), 768);
    EXPECT_EQ(utilities.getScreenHeight(), 1024);
}

struct DeviceCase {
    char const* name;
    DeviceFacts facts;
    bool ipad;
    bool retina;
};

class UniversalDevice : public UniversalUtilities,
                        public testing::WithParamInterface<DeviceCase> {};

TEST_P(UniversalDevice, IdiomAndDensityAreLookedUpOnceAndKept) {
    DeviceCase const& c = GetParam();
    // The object already exists here, so the device has to be read at the first query and not at
    // construction.
    platform::ui::setDeviceFacts(c.facts);
    EXPECT_EQ(utilities.isDeviceIpad(), c.ipad);
    EXPECT_EQ(utilities.isDeviceIphone(), !c.ipad);
    EXPECT_EQ(utilities.hasRetinaDisplay(), c.retina);
    // Kept: another device later does not change the answers.
    platform::ui::setDeviceFacts(c.ipad ? DeviceFacts::phone() : DeviceFacts::tablet());
    EXPECT_EQ(utilities.isDeviceIpad(), c.ipad);
}

// Starts from the tablet so that clearing the idiom shows: the iPad answer turns from true to
// false.
DeviceFacts withoutAnswers() {
    DeviceFacts facts = DeviceFacts::tablet();
    facts.idiom.reset();
    facts.scale.reset();
    return facts;
}

DeviceFacts highDensityPhone() {
    DeviceFacts facts = DeviceFacts::phone();
    facts.scale = 2.0f;
    return facts;
}

// The name member ends up in the test's name, so it must be unique within this list.
INSTANTIATE_TEST_SUITE_P(
    Devices, UniversalDevice,
    testing::Values(DeviceCase{"Tablet", DeviceFacts::tablet(), true, false},
                    DeviceCase{"Phone", DeviceFacts::phone(), false, false},
                    DeviceCase{"HighDensityPhone", highDensityPhone(), false, true},
                    // A device that cannot tell counts as a phone without high density.
                    DeviceCase{"Silent", withoutAnswers(), false, false}),
    [](auto const& info) { return std::string(info.param.name); });

// No orientation is recorded, so the phone counts as portrait and 320 is its width.
TEST_F(UniversalUtilities, ThePhoneScreenIsTakenFromItsBounds) {
    platform::ui::setDeviceFacts(DeviceFacts::phone());
    EXPECT_EQ(utilities.getScreenWidth(), 320);
    EXPECT_EQ(utilities.getScreenHeight(), 480);
}

}  // namespace
