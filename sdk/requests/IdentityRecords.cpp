/*
 * Converts avatars, avatar galleries and user profiles to and from two stored forms, and builds
 * profiles from server replies. In the keyed form one field table per record pairs archive keys
 * with members and drives both writing and reading. The sequential form has no keys, so each
 * writer and its reader must go through the same fields in the same order. A gallery nests its
 * avatars' own coding in both forms. Decoding gives no record when a part cannot be read, whereas
 * a server reply of the wrong kind still gives a default profile.
 */
#include "sdk/requests/IdentityRecords.h"

#include "sdk/core/RecordCoding.h"

using platform::KeyedDecoder;
using platform::KeyedEncoder;
using platform::SequentialDecoder;
using platform::SequentialEncoder;
using platform::Value;
using sdk::RecordField;

namespace {

// The strings are the keys of the stored archive, so changing one cuts the field off from archives
// written earlier. A member can be renamed without that effect.
RecordField<IdentityAvatar> const AVATAR_FIELDS[] = {
    {"avatarId", &IdentityAvatar::avatarId, true},
    {"order", &IdentityAvatar::order, true},
    {"imageUrl", &IdentityAvatar::imageUrl},
    {"imageUrlMedium", &IdentityAvatar::imageUrlMedium},
    {"imageUrlLarge", &IdentityAvatar::imageUrlLarge},
    {"isRecent", &IdentityAvatar::isRecent, true},
    {"statusName", &IdentityAvatar::statusName},
    {"statusId", &IdentityAvatar::statusId, true},
    {"typeName", &IdentityAvatar::typeName},
    {"typeId", &IdentityAvatar::typeId, true},
    {"galleryId", &IdentityAvatar::galleryId, true},
    {"galleryName", &IdentityAvatar::galleryName},
};

// The avatars are written after these, under "avatars".
RecordField<IdentityAvatarGallery> const GALLERY_FIELDS[] = {
    {"galleryId", &IdentityAvatarGallery::galleryId, true},
    {"galleryName", &IdentityAvatarGallery::galleryName},
    {"galleryText", &IdentityAvatarGallery::galleryText},
    {"statusName", &IdentityAvatarGallery::statusName},
    {"statusId", &IdentityAvatarGallery::statusId, true},
    {"lastUpdateTime", &IdentityAvatarGallery::lastUpdateTime},
};

// The archive's name keys have no underscore, unlike the fields and the server's reply.
RecordField<IdentityUserProfile> const PROFILE_FIELDS[] = {
    {"qkmobileUserId", &IdentityUserProfile::qkmobileUserId},
    {"quarryId", &IdentityUserProfile::quarryId},
    {"gender", &IdentityUserProfile::gender, true},
    {"firstname", &IdentityUserProfile::first_name},
    {"lastname", &IdentityUserProfile::last_name},
    {"mobileNumber", &IdentityUserProfile::mobileNumber},
    {"useRealnameAsDisplayname", &IdentityUserProfile::useRealnameAsDisplayname, true},
};

}  // namespace

KeyedEncoder IdentityAvatar::encodeWithCoder() const {
    return sdk::encodeAs(*this, AVATAR_FIELDS);
}

std::optional<IdentityAvatar> IdentityAvatar::initWithCoder(KeyedDecoder const& decoder) {
    return sdk::decodeAs(decoder, AVATAR_FIELDS);
}

// Values are known by position alone. A field added, removed or moved here needs the same change
// in decodeSequential, or the values after it land in the wrong members.
void IdentityAvatar::encodeSequential(SequentialEncoder& coder) const {
    coder.encodeInt32(avatarId);
    coder.encodeInt32(order);
    coder.encodeText(imageUrl);
    coder.encodeText(imageUrlMedium);
    coder.encodeText(imageUrlLarge);
    coder.encodeBool(isRecent);
    coder.encodeText(statusName);
    coder.encodeInt32(statusId);
    coder.encodeText(typeName);
    coder.encodeInt32(typeId);
    coder.encodeInt32(galleryId);
    coder.encodeText(galleryName);
}

std::optional<IdentityAvatar> IdentityAvatar::decodeSequential(SequentialDecoder& decoder) {
    IdentityAvatar avatar;
    // The && chain reads strictly left to right and stops at the first value that fails, so its
    // order is the stored order. The partly filled avatar is then dropped, and the decoder is not
    // moved back to where the avatar began.
    if (decoder.readInt32(avatar.avatarId) && decoder.readInt32(avatar.order) &&
        decoder.readText(avatar.imageUrl) && decoder.readText(avatar.imageUrlMedium) &&
        decoder.readText(avatar.imageUrlLarge) && decoder.readBool(avatar.isRecent) &&
        decoder.readText(avatar.statusName) && decoder.readInt32(avatar.statusId) &&
        decoder.readText(avatar.typeName) && decoder.readInt32(avatar.typeId) &&
        decoder.readInt32(avatar.galleryId) && decoder.readText(avatar.galleryName))
        return avatar;
    return std::nullopt;
}

KeyedEncoder IdentityAvatarGallery::encodeWithCoder() const {
    KeyedEncoder coder = sdk::encodeAs(*this, GALLERY_FIELDS);
    std::vector<KeyedEncoder> coded;
    for (IdentityAvatar const& avatar : avatars)
        coded.push_back(avatar.encodeWithCoder());
    // Written for an empty gallery too, so a new archive has the key even when there are no
    // avatars.
    coder.encodeObjects("avatars", std::move(coded));
    return coder;
}

std::optional<IdentityAvatarGallery> IdentityAvatarGallery::initWithCoder(
    KeyedDecoder const& decoder) {
    std::optional<IdentityAvatarGallery> gallery = sdk::decodeAs(decoder, GALLERY_FIELDS);
    // An archive without the key is accepted as a gallery with no avatars; a key that is there but
    // cannot be decoded fails the whole gallery below.
    if (!gallery || !decoder.contains("avatars"))
        return gallery;
    auto const coded = decoder.decodeObjects("avatars", {IdentityAvatar::kClassName});
    if (!coded)
        return std::nullopt;
    for (KeyedDecoder const& one : *coded) {
        // One unreadable avatar rejects the gallery, so a caller never gets a shortened list that
        // looks complete.
        std::optional<IdentityAvatar> avatar = IdentityAvatar::initWithCoder(one);
        if (!avatar)
            return std::nullopt;
        gallery->avatars.push_back(std::move(*avatar));
    }
    return gallery;
}

void IdentityAvatarGallery::encodeSequential(SequentialEncoder& coder) const {
    coder.encodeInt32(galleryId);
    coder.encodeText(galleryName);
    coder.encodeText(galleryText);
    coder.encodeText(statusName);
    coder.encodeInt32(statusId);
    coder.encodeDate(lastUpdateTime);
    // Each avatar gets an encoder of its own and goes into the list as one element. A gallery with
    // two avatars therefore ends in a single list of two elements, not in 24 loose values, and the
    // reader needs no separate count.
    SequentialEncoder list;
    for (IdentityAvatar const& avatar : avatars) {
        SequentialEncoder one;
        avatar.encodeSequential(one);
        list.encodeValue(one.values());
    }
    coder.encodeValue(list.values());
}

std::optional<IdentityAvatarGallery> IdentityAvatarGallery::decodeSequential(
    SequentialDecoder& decoder) {
    IdentityAvatarGallery gallery;
    if (!decoder.readInt32(gallery.galleryId) || !decoder.readText(gallery.galleryName) ||
        !decoder.readText(gallery.galleryText) || !decoder.readText(gallery.statusName) ||
        !decoder.readInt32(gallery.statusId) || !decoder.readDate(gallery.lastUpdateTime))
        return std::nullopt;
    // Here the list is required, unlike in the keyed form: a sequence that ends before it is
    // rejected, while an empty list gives a gallery without avatars.
    Value const* list = decoder.next();
    if (!list || !list->asArray())
        return std::nullopt;
    for (Value const& one : *list->asArray()) {
        // A separate decoder for each element keeps avatars apart: surplus values at the end of
        // one are left unread and do not shift the next.
        SequentialDecoder inner(one);
        std::optional<IdentityAvatar> avatar = IdentityAvatar::decodeSequential(inner);
        if (!avatar)
            return std::nullopt;
        gallery.avatars.push_back(std::move(*avatar));
    }
    return gallery;
}

// The two names and the mobile number become empty strings; the gender, the display name choice
// and qkmobileUserId keep the defaults of a new record.
IdentityUserProfile IdentityUserProfile::initBlankValuesWithQuarryId(std::string const& quarryId) {
    IdentityUserProfile profile;
    profile.quarryId = quarryId;
    profile.first_name = std::string();
    profile.last_name = std::string();
    profile.mobileNumber = std::string();
    return profile;
}

IdentityUserProfile IdentityUserProfile::initWithServerResponse(Value const* reply) {
    IdentityUserProfile profile;
    // A null reply or one that is no dictionary gives an untouched default profile, so the return
    // value does not tell the caller that the reply was unusable.
    if (!reply || !reply->asDictionary())
        return profile;
    profile.quarryId = sdk::replyText(*reply, "quarryId");
    // The server's switch is stored as 1 or 2, not as a flag: a reply of 1 gives 2, while 0 or a
    // negative number gives 1.
    profile.useRealnameAsDisplayname = sdk::replyInt(*reply, "displayNameSwitch") > 0 ? 2 : 1;
    profile.first_name = sdk::replyText(*reply, "firstName");
    std::optional<std::string> const gender = sdk::replyText(*reply, "gender");
    // The match is exact and in capitals, so "male", another word or no text at all ends as
    // GENDER_NOT_SET.
    profile.gender = gender == "MALE" ? 0 : gender == "FEMALE" ? 1 : GENDER_NOT_SET;
    profile.last_name = sdk::replyText(*reply, "lastName");
    profile.mobileNumber = sdk::replyText(*reply, "mobileNumber");
    profile.qkmobileUserId = sdk::replyScalarText(*reply, "uid");
    return profile;
}

KeyedEncoder IdentityUserProfile::encodeWithCoder() const {
    return sdk::encodeAs(*this, PROFILE_FIELDS);
}

std::optional<IdentityUserProfile> IdentityUserProfile::initWithCoder(KeyedDecoder const& decoder) {
    std::optional<IdentityUserProfile> profile = sdk::decodeAs(decoder, PROFILE_FIELDS);
    // A key missing on reading gives 0, not the unset gender of a new profile.
    if (profile && !decoder.contains("gender"))
        profile->gender = 0;
    return profile;
}

// The order differs from PROFILE_FIELDS, where gender comes before the names; here it follows
// last_name. Only decodeSequential has to agree with it.
void IdentityUserProfile::encodeSequential(SequentialEncoder& coder) const {
    coder.encodeText(qkmobileUserId);
    coder.encodeText(quarryId);
    coder.encodeText(first_name);
    coder.encodeText(last_name);
    coder.encodeInt32(gender);
    coder.encodeText(mobileNumber);
    coder.encodeInt32(useRealnameAsDisplayname);
}

std::optional<IdentityUserProfile> IdentityUserProfile::decodeSequential(
    SequentialDecoder& decoder) {
    IdentityUserProfile profile;
    // The gender is taken as stored, without the keyed reader's fallback to 0: a sequence that
    // lacks it gives no profile.
    if (decoder.readText(profile.qkmobileUserId) && decoder.readText(profile.quarryId) &&
        decoder.readText(profile.first_name) && decoder.readText(profile.last_name) &&
        decoder.readInt32(profile.gender) && decoder.readText(profile.mobileNumber) &&
        decoder.readInt32(profile.useRealnameAsDisplayname))
        return profile;
    return std::nullopt;
}
