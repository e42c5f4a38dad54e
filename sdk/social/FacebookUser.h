// One social-network user (the player or a friend) as the network's user rows give it, with
// the matching player record once known and a picture. The agent's delegate and the friend
// import chains make and read them. Main thread only.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/graphics/Bitmap.h"
#include "sdk/social/PictureImageCache.h"
#include "sdk/social/SocialUser.h"

#include <memory>
#include <optional>
#include <string>

class FacebookUser;

// Told when a user's picture changes.
class FacebookUserDelegate {
public:
    virtual ~FacebookUserDelegate() = default;
    virtual void facebookUserDidChangePicture(FacebookUser& user) = 0;
};

class FacebookUser {
public:
    using Text = std::optional<std::string>;

    Text first_name;
    Text last_name;
    Text full_name;
    Text pic_square;
    Text facebookId;
    // 0 male, 1 female, 2 unknown.
    int gender = 2;
    std::optional<SocialUser> socialUser;
    int is_app_user = 0;
    // Held weakly: a delegate that has gone away is never told.
    std::weak_ptr<FacebookUserDelegate> pictureDelegate;

    FacebookUser() = default;
    // From a user row: "first_name", "last_name", "name", "pic_square", "uid", "sex",
    // "is_app_user". An absent, null or wrongly typed value gives the default.
    static FacebookUser initWithFacebookDictionaryContents(platform::Value const& row);
    // Every field but the delegate.
    static FacebookUser initWithFacebookUser(FacebookUser const& user);

    // The record as the friends' events and the import chain's inputs carry it: the fields by
    // their names, the linked player as an archived record under "socialUser".
    platform::Value toValue() const;
    // The record of toValue's form; none for a value that is no dictionary. Values of other
    // kinds give the defaults.
    static std::optional<FacebookUser> fromValue(platform::Value const& value);

    // The loaded picture, else the bundle's "defaultPic.png" (null when that is missing too).
    std::shared_ptr<platform::Bitmap const> picture() const;
    std::shared_ptr<platform::Bitmap const> const& loadedPicture() const { return m_picture; }
    // Keeps the picture; a real one is told to the picture delegate.
    void setPicture(std::shared_ptr<platform::Bitmap const> picture);
    // The picture cache's answer: its "image".
    void imageLoadingDone(std::shared_ptr<platform::Bitmap const> image) {
        setPicture(std::move(image));
    }
    // The delegate is told once a picture is there: at once when one is loaded, else when the
    // square picture comes from its file or download ("<pic_square>_thumb" in the picture
    // cache); without a square picture the bundle's default stands.
    void loadPictureWithDelegate(std::weak_ptr<FacebookUserDelegate> delegate);

private:
    std::shared_ptr<platform::Bitmap const> m_picture;
    // Whom the picture cache answers.
    PictureAskerToken m_asker;
};

// 0 for "male", 1 for "female", else 2.
int socialGender(std::optional<std::string> const& text);
// The text, or null for none: the imported records' fields as their values carry them.
platform::Value optionalText(std::optional<std::string> const& text);
// The archived player record under the imported record's "socialUser"; none when missing or
// no player record.
std::optional<SocialUser> linkedUserOf(platform::Value const& record);
