/*
 * Checks the rules for inviting a player to sign in and for turning the screen. The invitation
 * tests hand the clock value, launch count and network probe to static functions, so no real time
 * or connection is involved. The rotation tests try the bare rule first, then a controller that
 * owns a view, where asking about an orientation also changes the layout.
 */
#include "microedition/iphone/MyView.h"
#include "microedition/iphone/RuntimeAppDelegate.h"

#include <gtest/gtest.h>

#include <cstdlib>

using midp::RuntimeAppDelegate;

namespace {

// mktime reads the fields in the current time zone, so the same date gives another value after a
// zone switch. Years count from 1900 and months from 0: 3 January 2012 becomes tm_year 112, tm_mon
// 0.
std::time_t localTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    std::tm when{};
    when.tm_year = year - 1900;
    when.tm_mon = month - 1;
    when.tm_mday = day;
    when.tm_hour = hour;
    when.tm_min = minute;
    when.tm_sec = second;
    // A negative flag lets mktime work out daylight saving itself; 0 would put a summer date in
    // Los Angeles an hour off.
    when.tm_isdst = -1;
    return std::mktime(&when);
}

bool connected() {
    return true;
}

}  // namespace

TEST(SignInInvitation, LaunchCountsThatInvite) {
    std::vector<int> inviting;
    for (int n = 1; n <= 45; ++n) {
        if (RuntimeAppDelegate::launchCountInvites(n))
            inviting.push_back(n);
    }
    // 15 invites but 25, 35 and 45 do not.
    EXPECT_EQ(inviting, (std::vector<int>{1, 3, 5, 10, 15, 20, 30, 40}));
    EXPECT_FALSE(RuntimeAppDelegate::launchCountInvites(0));
    EXPECT_TRUE(RuntimeAppDelegate::launchCountInvites(-1));  // signed: negative odd passes
}

TEST(SignInInvitation, DateLimitIsThirdOfJanuary2012LocalTimeInclusive) {
    for (char const* zone : {"UTC", "Pacific/Auckland", "America/Los_Angeles"}) {
        setenv("TZ", zone, 1);
        tzset();
        struct Case {
            std::time_t now;
            bool shown;
        };
        // Built inside the loop, after tzset, because each zone needs its own time values.
        Case const cases[] = {
            {localTime(2012, 1, 2), true},
            {localTime(2012, 1, 3), true},  // equal passes
            {localTime(2012, 1, 3, 0, 0, 1), false},
            {localTime(2013, 6, 1), false},
        };
        for (Case const& c : cases) {
            // Launch count 1 invites and connected() holds, so the date alone decides.
            EXPECT_EQ(RuntimeAppDelegate::shouldShowSoftGate(false, c.now, 1, connected), c.shown)
                << zone << " " << c.now;
        }
    }
    unsetenv("TZ");
    tzset();
}

TEST(SignInInvitation, SignedInPlayersAndOfflineDevicesAreNeverInvited) {
    std::time_t const early = localTime(2012, 1, 1);
    int networkAsked = 0;
    auto network = [&] {
        ++networkAsked;
        return false;
    };
    EXPECT_FALSE(RuntimeAppDelegate::shouldShowSoftGate(true, early, 1, network));
    EXPECT_FALSE(RuntimeAppDelegate::shouldShowSoftGate(false, early, 2, network));
    EXPECT_EQ(networkAsked, 0);  // the network is asked only when everything else holds
    // Launch 5 invites and the date is early enough, so this call is the first to reach the
    // network probe.
    EXPECT_FALSE(RuntimeAppDelegate::shouldShowSoftGate(false, early, 5, network));
    EXPECT_EQ(networkAsked, 1);
}

TEST(RotationRule, OnlyLandscapeTurnsAndNeverDuringATwoPlayerRace) {
    struct Case {
        int orientation;
        bool multiplayer;
        bool allowed;
    };
    Case const cases[] = {{1, false, false}, {2, false, false}, {3, false, true},
                          {4, false, true},  {3, true, false},  {4, true, false}};
    for (Case const& c : cases) {
        EXPECT_EQ(MyView::rotationAllowed(c.orientation, c.multiplayer), c.allowed)
            << c.orientation << " " << c.multiplayer;
    }
}

TEST(RotationRule, AskingLaysTheSubviewsOutInLandscape) {
    MyView controller;
    auto view = std::make_unique<midp::EAGLView>();
    // The portrait frame is centred on (512, 384), the middle of a 1024 by 768 screen.
    view->setFrame({128, -128, 768, 1024});
    // Ownership moves to the controller below; this pointer is only for looking at the view
    // afterwards.
    midp::EAGLView* const raw = view.get();
    controller.addSubview(std::move(view));
    EXPECT_FALSE(controller.shouldAutorotateToInterfaceOrientation(MyView::ORIENTATION_PORTRAIT));
    // The layout happens even though the portrait request was refused.
    EXPECT_EQ(raw->getFrame(), (midp::ViewRect{0, 0, 1024, 768}));
    EXPECT_TRUE(
        controller.shouldAutorotateToInterfaceOrientation(MyView::ORIENTATION_LANDSCAPE_LEFT));
}
