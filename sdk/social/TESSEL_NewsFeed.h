// One row of the news screen: a story, a challenge or a friend request as the data manager
// builds it from the server's feed records. A plain record; it travels in a batch's result as
// its keyed object.
#pragma once

#include "platform/foundation/KeyedArchive.h"

#include <cstdint>
#include <optional>
#include <string>

class TESSEL_NewsFeed {
public:
    static constexpr char kClassName[] = "TESSEL_NewsFeed";
    using Text = std::optional<std::string>;

    Text mNewsFeedId;
    Text mUserName;
    Text mPictureLink;
    Text mMessage;
    // "MMM dd, yyyy".
    Text mCreatedTime;
    // 5 challenge, 6 friend request, 7 to 12 by category label, 0 other.
    int32_t mFeedType = 0;
    Text mTargetLink;
    Text mQuarryId;
    Text mMeridianId;
    Text mSellId;
    Text mProductId;
    Text mMetadata;
    // News items only.
    Text mTitle;
    bool mChallengeable = false;

    bool operator==(TESSEL_NewsFeed const&) const = default;

    platform::KeyedEncoder encodeWithCoder() const;
    static std::optional<TESSEL_NewsFeed> initWithCoder(platform::KeyedDecoder const& decoder);
    // The item held in a result value; nothing when the value is not one.
    static std::optional<TESSEL_NewsFeed> fromValue(platform::Value const& value);
};
