// The data manager's answers to the profile screens, as its notifications carry them: a profile
// batch (the player's record and owned games) and a banner fetch, each under the name of the
// operation that asked.
#pragma once

#include "platform/app/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "sdk/core/FeedRecords.h"
#include "sdk/core/MessageRecords.h"
#include "sdk/screens/TESSELUIViewController.h"
#include "sdk/social/TESSEL_DataManager.h"
#include "sdk/social/TESSEL_MyProfile.h"
#include "support/AccountScreenStage.h"
#include "support/SdkStartup.h"

#include <vector>

namespace testsupport {

inline platform::Value profileAnswer(TESSEL_MyProfile const& profile,
                                     std::vector<GameInfo> const& games) {
    platform::Value list = platform::Value::array();
    for (GameInfo const& game : games)
        list.append(game.encodeWithCoder().object());
    return dict(
        {{"fetchUserProfile", profile.encodeWithCoder().object()}, {"fetchOwnedGames", list}});
}

inline platform::Value bannerAnswer(std::vector<Banner> const& banners) {
    platform::Value list = platform::Value::array();
    for (Banner const& banner : banners)
        list.append(banner.encodeWithCoder().object());
    return dict({{"fetchBanner:", list}});
}

// Opens a profile screen that uses the SDK's own calls and ticks the SDK until its banner, the
// last of its loads, was answered; false when it never was.
inline bool openUntilBannerAnswered(SdkStartup& sdk, TESSELUIViewController& screen) {
    bool answered = false;
    platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(
        &answered, DM_BANNER_RETRIEVED,
        [&answered](std::string const&, platform::Value const&) { answered = true; });
    screen.openingView();
    bool const done = sdk.tickUntil([&answered] { return answered; });
    center.removeObserver(&answered);
    return done;
}

}  // namespace testsupport
