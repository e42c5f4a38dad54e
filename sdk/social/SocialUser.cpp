/*
 * Fills the shared player record from server answers and carries it through two archive forms and
 * an event payload. The keyed form runs on the two field tables plus the avatar, profile and games
 * objects, and reads by key. The sequential form has no keys, so its encoder and decoder must name
 * the same fields in the same order. Both readers build a fresh record and give none at the first
 * part that fails, so a caller never gets a half-read player. Score, rank and metadata are in
 * neither archive form and leave only through toValue.
 */
#include "sdk/social/SocialUser.h"

#include "sdk/core/CoreRequestTable.h"
#include "sdk/core/RecordCoding.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

using platform::KeyedDecoder;
using platform::KeyedEncoder;
using platform::SequentialDecoder;
using platform::SequentialEncoder;
using platform::Value;
using sdk::RecordField;

namespace {

// The avatar, profile and owned games are objects, written after these in table order.
RecordField<SocialUser> const USER_TEXTS[] = {
    {"displayname", &SocialUser::displayname},
    {"username", &SocialUser::username},
    {"first_name", &SocialUser::first_name},
    {"last_name", &SocialUser::last_name},
    {"qkUserId", &SocialUser::qkmobileUserId},
    {"quarryId", &SocialUser::quarryId},
    {"lastHardwareId", &SocialUser::lastHardwareId},
    {"facebookId", &SocialUser::facebookId},
    {"pylonApplicationUserId", &SocialUser::pylonApplicationUserId},
    {"pylonUserId", &SocialUser::pylonUserId},
    {"email", &SocialUser::email},
    {"mobileNumber", &SocialUser::mobileNumber},
    {"gender", &SocialUser::gender, true},
};

// Kept apart from USER_TEXTS so that encodeWithCoder can write these after the three objects;
// initWithCoder must read both tables.
RecordField<SocialUser> const USER_TAIL[] = {
    {"isAppUser", &SocialUser::is_app_user, true},
    {"is_friend", &SocialUser::is_friend, true},
    {"lastLogin", &SocialUser::lastLogin},
    {"personaId", &SocialUser::personaId},
};

// The value as the device's "%@" writes it: texts as they are, numbers in decimal.
std::string described(Value const& value) {
    // A value with no text form becomes an empty string, so a field filled from here is set even
    // when the server sent nothing.
    return value.toText().value_or(std::string());
}

// Takes real strings only: a number gives none here, where described would give its digits.
std::optional<std::string> textOf(Value const& value) {
    if (std::string const* text = value.asString())
        return *text;
    return std::nullopt;
}

// Lowers byte by byte; none becomes an empty string.
std::string lowered(std::optional<std::string> const& text) {
    std::string out = text.value_or(std::string());
    // The unsigned char parameter matters: tolower is undefined for the negative values a plain
    // char can hold in non-ASCII text.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// None prints as "(null)" and an empty text as nothing, so the two can be told apart in a
// description.
std::string shown(std::optional<std::string> const& text) {
    return text ? *text : std::string("(null)");
}

}  // namespace

// An explicit null counts as a missing key, so callers need no null test of their own unless their
// fallback is null.
Value getObject(Value const* dictionary, std::string const& key, Value const& fallback) {
    Value const* found = dictionary ? dictionary->find(key) : nullptr;
    return found && !found->isNull() ? *found : fallback;
}

// First and last name, mobile number, avatar, profile and games are not read here and stay unset;
// the names and the number come later through setProfile.
SocialUser SocialUser::initWithTesselDictionaryContents(Value const& dictionary, bool isFriend,
                                                        Text const& allowField) {
    Value const* const d = &dictionary;
    SocialUser user;
    user.username = textOf(getObject(d, "username", Value()));
    // The username stands in until a non-empty displayName replaces it: username "kit" with
    // displayName "" shows "kit".
    user.displayname = user.username;
    if (std::optional<std::string> shownName = textOf(getObject(d, "displayName", Value()));
        shownName && !shownName->empty())
        user.displayname = std::move(shownName);
    // Ids may arrive as numbers or texts: a uid of 42 is stored as "42". An absent id is stored as
    // an empty string, so isQkmobileUserIdFetched and its like answer true for it.
    user.qkmobileUserId = described(getObject(d, "uid", ""));
    user.quarryId = described(getObject(d, "quarryId", ""));
    user.pylonApplicationUserId = user.qkmobileUserId;
    user.personaId = described(getObject(d, "personaId", ""));
    // Looked up directly, without getObject: a login that is null or not a text reaches the date
    // reader as none, and an absent key leaves lastLogin unset.
    if (Value const* login = dictionary.find("lastLogin"))
        user.lastLogin = GetDateFromMeridianDateTimeStr(textOf(*login));
    // The email follows allowField for friends and strangers alike: "facebookId" leaves it unset.
    if (!allowField || *allowField == "email")
        user.email = textOf(getObject(d, "email", Value()));
    // Neither value is read from the dictionary: the gender stays "not given" until setProfile,
    // and the app-user state stays "not known".
    user.gender = 2;
    user.is_app_user = 0;
    // A friend's Facebook id is taken whatever allowField says, and only a friend gets a
    // lastHardwareId.
    if (isFriend) {
        user.is_friend = 2;
        user.facebookId = textOf(getObject(d, "facebookId", Value()));
        user.lastHardwareId = textOf(getObject(d, "lastHardwareId", Value()));
    } else {
        user.is_friend = 1;
        if (!allowField || *allowField == "facebookId")
            user.facebookId = textOf(getObject(d, "facebookId", Value()));
    }
    // An empty id is turned into none so that isFacebookIdFetched does not report it as present.
    if (user.facebookId && user.facebookId->empty())
        user.facebookId.reset();
    return user;
}

// Only the metadata is dropped; score and rank are carried over. A plain C++ copy or assignment
// keeps all three.
SocialUser SocialUser::copy() const {
    SocialUser copied = *this;
    copied.metaData.reset();
    return copied;
}

// Overwrites all four fields even where the new profile lacks a value, so an earlier name or
// number does not survive. The fields are read from the member, because newProfile has been moved
// from by then.
void SocialUser::setProfile(std::optional<IdentityUserProfile> newProfile) {
    profile = std::move(newProfile);
    gender = profile ? profile->gender : 2;
    first_name = profile ? profile->first_name : std::nullopt;
    last_name = profile ? profile->last_name : std::nullopt;
    mobileNumber = profile ? profile->mobileNumber : std::nullopt;
}

// A list that is present but empty gives 1, "does not own", while 0 means that the games were
// never set.
int SocialUser::ownsSellId(int sellId) const {
    if (!gamesOwned)
        return 0;
    return std::any_of(gamesOwned->begin(), gamesOwned->end(),
                       [&](GameInfo const& game) { return game.m_sellId == sellId; })
               ? 2
               : 1;
}

// Same three answers as ownsSellId, matched on the product id.
int SocialUser::ownsProductId(int productId) const {
    if (!gamesOwned)
        return 0;
    return std::any_of(gamesOwned->begin(), gamesOwned->end(),
                       [&](GameInfo const& game) { return game.m_productId == productId; })
               ? 2
               : 1;
}

// "Bob" and "bob" compare as 0, and so do a missing name and an empty one, so 0 does not mean the
// same player.
int SocialUser::compareDisplayname(SocialUser const& other) const {
    return lowered(displayname).compare(lowered(other.displayname));
}

// Each game is followed by a comma and a space, the last one too: games A and B print as "(A, B,
// )".
std::string SocialUser::description() const {
    std::string games = "(null)";
    if (gamesOwned) {
        games = "(";
        for (GameInfo const& game : *gamesOwned)
            games += game.description() + ", ";
        games += ")";
    }
    return "DisplayName(" + shown(displayname) + ") Uid(" + shown(qkmobileUserId) + ") QuarId(" +
           shown(quarryId) + ") gamesOwned(" + games + ") personaId(" + shown(personaId) + ")";
}

// An object that is none writes no key at all, and initWithCoder relies on that to tell "not set"
// from "damaged".
KeyedEncoder SocialUser::encodeWithCoder() const {
    KeyedEncoder coder(kClassName);
    sdk::encodeRecord(coder, *this, USER_TEXTS);
    if (avatar)
        coder.encodeObject("avatar", avatar->encodeWithCoder());
    if (profile)
        coder.encodeObject("profile", profile->encodeWithCoder());
    // An empty list is still written, so "owns nothing" and "not fetched" remain different after a
    // round trip.
    if (gamesOwned) {
        std::vector<KeyedEncoder> games;
        for (GameInfo const& game : *gamesOwned)
            games.push_back(game.encodeWithCoder());
        coder.encodeObjects("gamesOwned", std::move(games));
    }
    sdk::encodeRecord(coder, *this, USER_TAIL);
    return coder;
}

// A foreign class name is refused before any field is read.
std::optional<SocialUser> SocialUser::initWithCoder(KeyedDecoder const& decoder) {
    if (decoder.className() != kClassName)
        return std::nullopt;
    // A missing key gives none or 0, not the defaults of a new record.
    SocialUser user;
    user.quarryId.reset();
    user.gender = 0;
    if (!sdk::decodeRecord(decoder, user, USER_TEXTS) ||
        !sdk::decodeRecord(decoder, user, USER_TAIL))
        return std::nullopt;
    // An absent key leaves the avatar none and is fine; a key that is there but cannot be decoded
    // fails the whole record. Profile and games follow the same rule.
    if (decoder.contains("avatar")) {
        auto coded = decoder.decodeObject("avatar", {IdentityAvatar::kClassName});
        user.avatar = coded ? IdentityAvatar::initWithCoder(*coded) : std::nullopt;
        if (!user.avatar)
            return std::nullopt;
    }
    if (decoder.contains("profile")) {
        auto coded = decoder.decodeObject("profile", {IdentityUserProfile::kClassName});
        user.profile = coded ? IdentityUserProfile::initWithCoder(*coded) : std::nullopt;
        if (!user.profile)
            return std::nullopt;
    }
    if (decoder.contains("gamesOwned")) {
        auto coded = decoder.decodeObjects("gamesOwned", {GameInfo::kClassName});
        if (!coded)
            return std::nullopt;
        // Created before the loop so that an archived empty list comes back as an empty list and
        // not as none.
        user.gamesOwned.emplace();
        for (KeyedDecoder const& one : *coded) {
            std::optional<GameInfo> game = GameInfo::initWithCoder(one);
            if (!game)
                return std::nullopt;
            user.gamesOwned->push_back(std::move(*game));
        }
    }
    return user;
}

// The order of the writes is the format: twelve texts, gender, avatar, profile, the two flags,
// games, last login, persona id. Every slot is written even when its field is unset; leaving one
// out would shift all later ones for decodeSequential.
void SocialUser::encodeSequential(SequentialEncoder& coder) const {
    for (Text const* text : {&displayname, &username, &first_name, &last_name, &qkmobileUserId,
                             &quarryId, &lastHardwareId, &facebookId, &pylonApplicationUserId,
                             &pylonUserId, &email, &mobileNumber})
        coder.encodeText(*text);
    coder.encodeInt32(gender);
    Value object;
    if (avatar) {
        SequentialEncoder inner;
        avatar->encodeSequential(inner);
        object = inner.values();
    }
    // Without an avatar this writes a null, which holds the slot.
    coder.encodeValue(object);
    // Cleared so that a user without a profile does not get the avatar's values written a second
    // time.
    object = Value();
    if (profile) {
        SequentialEncoder inner;
        profile->encodeSequential(inner);
        object = inner.values();
    }
    coder.encodeValue(object);
    coder.encodeInt32(is_app_user);
    coder.encodeInt32(is_friend);
    // The games keep their keyed form inside the sequence: they have no other.
    object = Value();
    if (gamesOwned) {
        object = Value::array();
        for (GameInfo const& game : *gamesOwned)
            object.append(game.encodeWithCoder().object());
    }
    coder.encodeValue(object);
    coder.encodeDate(lastLogin);
    coder.encodeText(personaId);
}

// Reads the slots in exactly the order encodeSequential writes them; a field added there must be
// added here at the same place.
std::optional<SocialUser> SocialUser::decodeSequential(SequentialDecoder& decoder) {
    SocialUser user;
    for (Text* text :
         {&user.displayname, &user.username, &user.first_name, &user.last_name,
          &user.qkmobileUserId, &user.quarryId, &user.lastHardwareId, &user.facebookId,
          &user.pylonApplicationUserId, &user.pylonUserId, &user.email, &user.mobileNumber}) {
        if (!decoder.readText(*text))
            return std::nullopt;
    }
    if (!decoder.readInt32(user.gender))
        return std::nullopt;
    // A null pointer means that there is no further slot and fails the record; a null value in the
    // slot means that the user has no avatar.
    Value const* object = decoder.next();
    if (!object)
        return std::nullopt;
    if (!object->isNull()) {
        SequentialDecoder inner(*object);
        if (!(user.avatar = IdentityAvatar::decodeSequential(inner)))
            return std::nullopt;
    }
    if (!(object = decoder.next()))
        return std::nullopt;
    if (!object->isNull()) {
        SequentialDecoder inner(*object);
        if (!(user.profile = IdentityUserProfile::decodeSequential(inner)))
            return std::nullopt;
    }
    if (!decoder.readInt32(user.is_app_user) || !decoder.readInt32(user.is_friend))
        return std::nullopt;
    if (!(object = decoder.next()))
        return std::nullopt;
    // Null means the games were never set; anything else must be an array, and one unreadable game
    // rejects the whole user.
    if (!object->isNull()) {
        if (!object->asArray())
            return std::nullopt;
        user.gamesOwned.emplace();
        for (Value const& one : *object->asArray()) {
            auto coded = KeyedDecoder::open(one, {GameInfo::kClassName});
            std::optional<GameInfo> game = coded ? GameInfo::initWithCoder(*coded) : std::nullopt;
            if (!game)
                return std::nullopt;
            user.gamesOwned->push_back(std::move(*game));
        }
    }
    if (!decoder.readDate(user.lastLogin) || !decoder.readText(user.personaId))
        return std::nullopt;
    return user;
}

std::optional<SocialUser> SocialUser::fromArchive(Value const& coded) {
    std::optional<platform::KeyedDecoder> const decoder =
        platform::KeyedDecoder::open(coded, {kClassName});
    return decoder ? initWithCoder(*decoder) : std::nullopt;
}

// Unset texts go out as empty strings, so the payload has the same keys for each user but cannot
// tell none from empty.
Value SocialUser::toValue() const {
    Value out = Value::dictionary();
    out.set("quarryId", quarryId.value_or(std::string()));
    out.set("qkmobileUserId", qkmobileUserId.value_or(std::string()));
    out.set("pylonUserId", pylonUserId.value_or(std::string()));
    out.set("pylonApplicationUserId", pylonApplicationUserId.value_or(std::string()));
    out.set("facebookId", facebookId.value_or(std::string()));
    out.set("displayname", displayname.value_or(std::string()));
    out.set("score", score);
    out.set("rank", static_cast<int64_t>(rank));
    out.set("metaData", metaData.value_or(std::string()));
    return out;
}

// Fills only the type's own texts; count and userHasAchievement keep their defaults of 0 and false
// until a caller sets them.
SocialAchievement SocialAchievement::initWithDictionaryContents(Value const& dictionary) {
    SocialAchievement achievement;
    achievement.achievementTypeCode =
        textOf(getObject(&dictionary, "achievementTypeCode", Value()));
    achievement.displayDescription = textOf(getObject(&dictionary, "description", Value()));
    achievement.achievementTypeURI = textOf(getObject(&dictionary, "achievementTypeURI", Value()));
    constexpr size_t URI_PREFIX = 18;
    // The length test keeps substr from throwing on a short URI. With exactly 18 characters the id
    // is an empty text; with 21 it is the last three.
    if (achievement.achievementTypeURI && achievement.achievementTypeURI->size() >= URI_PREFIX)
        achievement.achievementId = achievement.achievementTypeURI->substr(URI_PREFIX);
    return achievement;
}

// Unlike SocialUser::toValue, unset texts leave their key out, while count and userHasAchievement
// are always present.
Value SocialAchievement::toValue() const {
    Value out = Value::dictionary();
    if (achievementTypeCode)
        out.set("achievementTypeCode", *achievementTypeCode);
    if (displayDescription)
        out.set("description", *displayDescription);
    if (achievementTypeURI)
        out.set("achievementTypeURI", *achievementTypeURI);
    if (achievementId)
        out.set("achievementId", *achievementId);
    out.set("count", static_cast<int64_t>(count));
    out.set("userHasAchievement", userHasAchievement);
    return out;
}
