// One row of a friend search (address book, user name, social network, contacts service) as
// the data manager builds it, with its picture: loaded through the picture cache by the
// picture address's "_thumb" id, the bundle's default avatar while there is none. In a batch's
// result it travels as its keyed object (without picture or delegate). Main thread only.
#pragma once

#include "platform/foundation/KeyedArchive.h"
#include "platform/graphics/Bitmap.h"
#include "sdk/social/PictureImageCache.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class TESSEL_SocialUserSearchResult;

// Told when a result's picture changes. Optional: the default does nothing.
class TESSEL_SocialUserSearchResultDelegate {
public:
    virtual ~TESSEL_SocialUserSearchResultDelegate() = default;
    virtual void userDidChangePicture(TESSEL_SocialUserSearchResult& result) { (void)result; }
};

class TESSEL_SocialUserSearchResult {
public:
    static constexpr char kClassName[] = "TESSEL_SocialUserSearchResult";
    static constexpr char kDefaultAvatar[] = "default_avatar_40x40.png";
    using Text = std::optional<std::string>;

    Text mDisplayName;
    // 0 can be added, 1 not a member (can be invited), 2 invitation pending, 3 already a
    // friend, 4 the player themself.
    int32_t mFriendStatus = 0;
    Text mPictureUrl;
    Text mEmail;
    Text mQuarryId;
    Text mFacebookId;
    Text mTwitterId;
    Text mGmailId;
    Text mMobileNo;
    Text mQKMobileId;
    // Held weakly: the row that shows the result is its delegate and holds the result, so a
    // strong reference would keep both alive for ever.
    std::weak_ptr<TESSEL_SocialUserSearchResultDelegate> pictureDelegate;

    // The loaded picture, else the bundle's default avatar (null when that is missing too).
    std::shared_ptr<platform::Bitmap const> mPicture() const;
    std::shared_ptr<platform::Bitmap const> const& loadedPicture() const { return m_picture; }
    // Keeps the picture; a real one is told to the delegate.
    void setMPicture(std::shared_ptr<platform::Bitmap const> picture);
    // A held picture is told to the delegate at once; else the picture comes from the cache
    // (at once from its file, or later from its download), or is the default avatar without
    // an address.
    void loadSocialUserPicture();
    // The picture cache's answer.
    void imageLoadingDone(PictureReply const& reply) { setMPicture(reply.image); }

    platform::KeyedEncoder encodeWithCoder() const;
    static std::optional<TESSEL_SocialUserSearchResult> initWithCoder(
        platform::KeyedDecoder const& decoder);
    // The result held in a result value; nothing when the value is not one.
    static std::optional<TESSEL_SocialUserSearchResult> fromValue(platform::Value const& value);

private:
    std::shared_ptr<platform::Bitmap const> m_picture;
    PictureAskerToken m_asker;
};
