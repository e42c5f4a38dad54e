/*
 * Checks the device facts the kit reports: a landscape tablet at first, and a phone when a test
 * asks for one.
 */
#include "platform/ui/DeviceFacts.h"

#include <gtest/gtest.h>

using platform::ui::deviceFacts;
using platform::ui::DeviceFacts;
using platform::ui::IDIOM_PHONE;
using platform::ui::IDIOM_TABLET;
using platform::ui::isLandscapeInterface;
using platform::ui::mainScreenBounds;
using platform::ui::Rect;

namespace {

TEST(DeviceFacts, TheGameRunsAsALandscapeTabletAtScaleOne) {
    DeviceFacts const& facts = deviceFacts();
    // The bounds stay upright, 768 wide by 1024 high, although both orientations are landscape.
    EXPECT_EQ(mainScreenBounds(), (Rect{0, 0, 768, 1024}));
    EXPECT_EQ(facts.scale, 1.0f);
    EXPECT_EQ(facts.idiom, IDIOM_TABLET);
    EXPECT_TRUE(isLandscapeInterface(facts.statusBarOrientation));
    EXPECT_TRUE(isLandscapeInterface(facts.interfaceOrientation));
}

TEST(DeviceFacts, TestsMayRunAsAPhone) {
    setDeviceFacts(DeviceFacts::phone());
    EXPECT_EQ(mainScreenBounds(), (Rect{0, 0, 320, 480}));
    EXPECT_EQ(deviceFacts().idiom, IDIOM_PHONE);
    // The facts are shared state, so the tablet is put back for the tests that follow.
    setDeviceFacts(DeviceFacts::tablet());
    EXPECT_EQ(mainScreenBounds(), (Rect{0, 0, 768, 1024}));
}

}  // namespace
