/*
 * Chooses the picture shown for a search result and turns the result into its keyed form and back.
 * A load ends in setMPicture, which stores the picture and, when it is not null, tells the
 * delegate if that is still alive. Encoding and decoding share one field table, so both directions
 * use the same keys.
 */
#include "sdk/social/TESSEL_SocialUserSearchResult.h"

#include "platform/ui/ImageView.h"
#include "sdk/core/RecordCoding.h"

using sdk::RecordField;

namespace {

// A field takes part in encoding and decoding through its row here. The picture and the delegate
// have no row, so a decoded result needs them set again.
RecordField<TESSEL_SocialUserSearchResult> const SEARCH_RESULT_FIELDS[] = {
    {"mDisplayName", &TESSEL_SocialUserSearchResult::mDisplayName},
    {"mFriendStatus", &TESSEL_SocialUserSearchResult::mFriendStatus, true},
    {"mPictureUrl", &TESSEL_SocialUserSearchResult::mPictureUrl},
    {"mEmail", &TESSEL_SocialUserSearchResult::mEmail},
    {"mQuarryId", &TESSEL_SocialUserSearchResult::mQuarryId},
    {"mFacebookId", &TESSEL_SocialUserSearchResult::mFacebookId},
    {"mTwitterId", &TESSEL_SocialUserSearchResult::mTwitterId},
    {"mGmailId", &TESSEL_SocialUserSearchResult::mGmailId},
    {"mMobileNo", &TESSEL_SocialUserSearchResult::mMobileNo},
    {"mQKMobileId", &TESSEL_SocialUserSearchResult::mQKMobileId},
};

}  // namespace

std::shared_ptr<platform::Bitmap const> TESSEL_SocialUserSearchResult::mPicture() const {
    if (m_picture)
        return m_picture;
    return platform::ui::imageNamed(kDefaultAvatar);
}

void TESSEL_SocialUserSearchResult::setMPicture(std::shared_ptr<platform::Bitmap const> picture) {
    m_picture = std::move(picture);
    // Null clears the held picture without telling the delegate; mPicture() then falls back to the
    // default avatar.
    if (!m_picture)
        return;
    if (std::shared_ptr<TESSEL_SocialUserSearchResultDelegate> const delegate =
            pictureDelegate.lock())
        delegate->userDidChangePicture(*this);
}

void TESSEL_SocialUserSearchResult::loadSocialUserPicture() {
    // The early return needs both a held picture and a live delegate; otherwise the load below
    // runs.
    if (m_picture) {
        if (std::shared_ptr<TESSEL_SocialUserSearchResultDelegate> const delegate =
                pictureDelegate.lock()) {
            delegate->userDidChangePicture(*this);
            return;
        }
    }
    if (!mPictureUrl || mPictureUrl->empty()) {
        // The avatar is stored like a loaded picture, so loadedPicture() returns it too from here
        // on.
        setMPicture(platform::ui::imageNamed(kDefaultAvatar));
        return;
    }
    setMPicture(sharedPictureImageCache().cachedImageWithID(
        *mPictureUrl + "_thumb", *mPictureUrl, m_asker.weak(),
        [this](PictureReply const& reply) { imageLoadingDone(reply); }));
}

platform::KeyedEncoder TESSEL_SocialUserSearchResult::encodeWithCoder() const {
    return sdk::encodeAs(*this, SEARCH_RESULT_FIELDS);
}

std::optional<TESSEL_SocialUserSearchResult> TESSEL_SocialUserSearchResult::initWithCoder(
    platform::KeyedDecoder const& decoder) {
    return sdk::decodeAs(decoder, SEARCH_RESULT_FIELDS);
}

std::optional<TESSEL_SocialUserSearchResult> TESSEL_SocialUserSearchResult::fromValue(
    platform::Value const& value) {
    std::optional<platform::KeyedDecoder> const decoder =
        platform::KeyedDecoder::open(value, {kClassName});
    return decoder ? initWithCoder(*decoder) : std::nullopt;
}
