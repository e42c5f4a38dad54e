/*
 * Builds social-network users from two kinds of dictionary, the network's own rows and the records
 * toValue writes, and looks after each user's picture. The two kinds use different keys for some
 * fields, such as "uid" and "facebookId" for the id, so each has its own reader. A new picture
 * enters through setPicture, which tells the delegate, so loadPictureWithDelegate stores the
 * delegate before it sets anything.
 */
#include "sdk/social/FacebookUser.h"

#include "platform/ui/ImageView.h"
#include "sdk/core/RecordCoding.h"
#include "sdk/social/PictureImageCache.h"

using platform::Value;

int socialGender(std::optional<std::string> const& text) {
    if (text == "male")
        return 0;
    if (text == "female")
        return 1;
    return 2;
}

namespace {

// The flag as the network may send it: a boolean, or a whole number as a number or text.
int rowInteger(Value const& row, char const* key) {
    // A boolean becomes 0 or 1 here; a missing key or a value of another kind is left to replyInt.
    Value const* value = row.find(key);
    bool const* flag = value ? value->asBoolean() : nullptr;
    return flag ? int(*flag) : sdk::replyInt(row, key);
}

}  // namespace

Value optionalText(std::optional<std::string> const& text) {
    return text ? Value(*text) : Value();
}

std::optional<SocialUser> linkedUserOf(Value const& record) {
    Value const* coded = record.find("socialUser");
    return coded ? SocialUser::fromArchive(*coded) : std::nullopt;
}

FacebookUser FacebookUser::initWithFacebookDictionaryContents(Value const& row) {
    FacebookUser user;
    user.first_name = sdk::replyScalarText(row, "first_name");
    user.is_app_user = rowInteger(row, "is_app_user");
    user.last_name = sdk::replyScalarText(row, "last_name");
    user.full_name = sdk::replyScalarText(row, "name");
    user.pic_square = sdk::replyScalarText(row, "pic_square");
    user.facebookId = sdk::replyScalarText(row, "uid");
    user.gender = socialGender(sdk::replyScalarText(row, "sex"));
    return user;
}

FacebookUser FacebookUser::initWithFacebookUser(FacebookUser const& other) {
    FacebookUser user = other;
    // The copy shares the loaded picture, but without this its own later picture changes would be
    // told to the original's delegate.
    user.pictureDelegate.reset();
    return user;
}

std::shared_ptr<platform::Bitmap const> FacebookUser::picture() const {
    if (m_picture)
        return m_picture;
    return platform::ui::imageNamed("defaultPic.png");
}

void FacebookUser::setPicture(std::shared_ptr<platform::Bitmap const> picture) {
    m_picture = std::move(picture);
    // A null picture clears the old one silently, and picture then falls back to the default.
    if (!m_picture)
        return;
    if (std::shared_ptr<FacebookUserDelegate> const delegate = pictureDelegate.lock())
        delegate->facebookUserDidChangePicture(*this);
}

void FacebookUser::loadPictureWithDelegate(std::weak_ptr<FacebookUserDelegate> delegate) {
    pictureDelegate = std::move(delegate);
    // The early return needs both a loaded picture and a living delegate; with the delegate gone,
    // the load below runs again.
    if (m_picture) {
        if (std::shared_ptr<FacebookUserDelegate> const told = pictureDelegate.lock()) {
            told->facebookUserDidChangePicture(*this);
            return;
        }
    }
    if (!pic_square || pic_square->empty()) {
        setPicture(platform::ui::imageNamed("defaultPic.png"));
        return;
    }
    // The cache's direct answer is set at once and the callback sets a later one. A null direct
    // answer tells the delegate nothing. The callback writes through this, so the user must stay
    // at its address while a load is pending.
    setPicture(sharedPictureImageCache().cachedImageWithID(
        *pic_square + "_thumb", *pic_square, m_asker.weak(),
        [this](PictureReply const& reply) { imageLoadingDone(reply.image); }));
}

Value FacebookUser::toValue() const {
    Value value = Value::dictionary();
    value.set("first_name", optionalText(first_name));
    value.set("last_name", optionalText(last_name));
    value.set("full_name", optionalText(full_name));
    value.set("pic_square", optionalText(pic_square));
    value.set("facebookId", optionalText(facebookId));
    value.set("gender", gender);
    value.set("is_app_user", is_app_user);
    if (socialUser)
        value.set("socialUser", socialUser->encodeWithCoder().object());
    return value;
}

std::optional<FacebookUser> FacebookUser::fromValue(Value const& value) {
    if (!value.asDictionary())
        return std::nullopt;
    FacebookUser user;
    user.first_name = sdk::replyText(value, "first_name");
    user.last_name = sdk::replyText(value, "last_name");
    user.full_name = sdk::replyText(value, "full_name");
    user.pic_square = sdk::replyText(value, "pic_square");
    user.facebookId = sdk::replyText(value, "facebookId");
    Value const* gender = value.find("gender");
    // Gender needs its own check because 0 means male: a missing or non-integer value has to give
    // 2.
    user.gender = gender && gender->asInteger() ? sdk::replyInt(value, "gender") : 2;
    user.is_app_user = sdk::replyInt(value, "is_app_user");
    user.socialUser = linkedUserOf(value);
    return user;
}
