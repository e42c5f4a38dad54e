// The data manager's answers to the profile screens, as its notifications carry them: a profile
// batch (the player's record and owned games) and a banner fetch, each under the name of the
// operation that asked.
#pragma once

#include "platform/foundation/Value.h"
#include "sdk/core/FeedRecords.h"
#include "sdk/core/MessageRecords.h"
#include "sdk/social/TESSEL_MyProfile.h"
#include "support/AccountScreenStage.h"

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

}  // namespace testsupport
