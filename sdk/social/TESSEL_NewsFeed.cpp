/*
 * Turns a news row into its keyed object and back through a single field table. The encoder and
 * initWithCoder both walk that table, while fromValue first opens the value under this class's
 * name and then hands the decoder to initWithCoder.
 */
#include "sdk/social/TESSEL_NewsFeed.h"

#include "sdk/core/RecordCoding.h"

using sdk::RecordField;

namespace {

// A member without a row here would be lost on the way through the keyed object, though the
// defaulted equality would still compare it.
RecordField<TESSEL_NewsFeed> const NEWS_FEED_FIELDS[] = {
    {"mNewsFeedId", &TESSEL_NewsFeed::mNewsFeedId},
    {"mUserName", &TESSEL_NewsFeed::mUserName},
    {"mPictureLink", &TESSEL_NewsFeed::mPictureLink},
    {"mMessage", &TESSEL_NewsFeed::mMessage},
    {"mCreatedTime", &TESSEL_NewsFeed::mCreatedTime},
    {"mFeedType", &TESSEL_NewsFeed::mFeedType, true},
    {"mTargetLink", &TESSEL_NewsFeed::mTargetLink},
    {"mQuarryId", &TESSEL_NewsFeed::mQuarryId},
    {"mMeridianId", &TESSEL_NewsFeed::mMeridianId},
    {"mSellId", &TESSEL_NewsFeed::mSellId},
    {"mProductId", &TESSEL_NewsFeed::mProductId},
    {"mMetadata", &TESSEL_NewsFeed::mMetadata},
    {"mTitle", &TESSEL_NewsFeed::mTitle},
    {"mChallengeable", &TESSEL_NewsFeed::mChallengeable, true},
};

}  // namespace

platform::KeyedEncoder TESSEL_NewsFeed::encodeWithCoder() const {
    return sdk::encodeAs(*this, NEWS_FEED_FIELDS);
}

std::optional<TESSEL_NewsFeed> TESSEL_NewsFeed::initWithCoder(
    platform::KeyedDecoder const& decoder) {
    return sdk::decodeAs(decoder, NEWS_FEED_FIELDS);
}

std::optional<TESSEL_NewsFeed> TESSEL_NewsFeed::fromValue(platform::Value const& value) {
    // A value that does not open gives nothing, before any field is read.
    std::optional<platform::KeyedDecoder> const decoder =
        platform::KeyedDecoder::open(value, {kClassName});
    return decoder ? initWithCoder(*decoder) : std::nullopt;
}
