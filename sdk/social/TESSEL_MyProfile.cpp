/*
 * Carries a profile to and from its keyed object, copies one profile into another, and controls
 * how long a typed password lives. Encoding starts from the user record's members and adds privacy
 * and the table's fields; decoding reads the same object twice, once as a user record and once as
 * this class. The password goes in through setMPassword and out through takePassword, and has no
 * part in either direction of the coding.
 */
#include "sdk/social/TESSEL_MyProfile.h"

#include "sdk/core/RecordCoding.h"
#include "sdk/requests/SignInChains.h"

using platform::KeyedDecoder;
using platform::KeyedEncoder;
using platform::Value;
using sdk::RecordField;

namespace {

constexpr char CLASS_KEY[] = "$class";

// Read by both encodeWithCoder and fromValue, so a row's key serves both directions. Privacy is
// coded by hand in those two methods.
RecordField<TESSEL_MyProfile> const PROFILE_FIELDS[] = {
    {"emailDiscoverable", &TESSEL_MyProfile::emailDiscoverable, true},
    {"facebookDiscoverable", &TESSEL_MyProfile::facebookDiscoverable, true},
    {"scoresNewsEnabled", &TESSEL_MyProfile::scoresNewsEnabled, true},
    {"achievementsNewsEnabled", &TESSEL_MyProfile::achievementsNewsEnabled, true},
    {"gamesPlayedNewsEnabled", &TESSEL_MyProfile::gamesPlayedNewsEnabled, true},
    {"home", &TESSEL_MyProfile::home},
    {"age", &TESSEL_MyProfile::age},
};

// Wiping comes before the reset, since reset alone destroys the string without clearing its bytes.
// Empty optionals pass through unharmed.
void wipeText(std::optional<std::string>& text) {
    if (text)
        wipeSecret(*text);
    text.reset();
}

}  // namespace

TESSEL_MyProfile::~TESSEL_MyProfile() {
    wipeText(mPassword);
    age.reset();
    home.reset();
}

void TESSEL_MyProfile::initFromOtherProfile(TESSEL_MyProfile const& other) {
    // Without this return, copying a profile onto itself would lose its password.
    if (&other == this)
        return;
    // Assigns the user record's part only; this class's own assignment is deleted, so each added
    // field needs its own line below.
    static_cast<SocialUser&>(*this) = static_cast<SocialUser const&>(other);
    wipeText(mPassword);
    mMyPrivacy = other.mMyPrivacy;
    age = other.age;
    home = other.home;
    emailDiscoverable = other.emailDiscoverable;
    facebookDiscoverable = other.facebookDiscoverable;
    scoresNewsEnabled = other.scoresNewsEnabled;
    achievementsNewsEnabled = other.achievementsNewsEnabled;
    gamesPlayedNewsEnabled = other.gamesPlayedNewsEnabled;
}

void TESSEL_MyProfile::setMPassword(std::optional<std::string> password) {
    wipeText(mPassword);
    // Copied, then the argument wiped: a moved short text leaves its bytes behind.
    mPassword = password;
    if (password)
        wipeSecret(*password);
}

std::optional<std::string> TESSEL_MyProfile::takePassword() {
    std::optional<std::string> taken = mPassword;
    wipeText(mPassword);
    return taken;
}

KeyedEncoder TESSEL_MyProfile::encodeWithCoder() const {
    Value const user = SocialUser::encodeWithCoder().object();
    Value::Dictionary members;
    if (Value::Dictionary const* fields = user.asDictionary()) {
        members.reserve(fields->size());
        for (Value::Entry const& entry : *fields) {
            // The user record's class entry is dropped because the new encoder is given this
            // class's name.
            if (entry.first != CLASS_KEY)
                members.push_back(entry);
        }
    }
    KeyedEncoder coder(kClassName, std::move(members));
    coder.encodeValue("mMyPrivacy", Value(mMyPrivacy));
    sdk::encodeRecord(coder, *this, PROFILE_FIELDS);
    return coder;
}

std::shared_ptr<TESSEL_MyProfile> TESSEL_MyProfile::fromValue(Value const& value) {
    std::optional<KeyedDecoder> const decoder = KeyedDecoder::open(value, {kClassName});
    if (!decoder)
        return nullptr;
    // The user record's members are read as the user record's own object.
    Value user = value;
    // Changes a local copy, leaving the caller's value and its class name as they were.
    user.set(CLASS_KEY, SocialUser::kClassName);
    std::optional<KeyedDecoder> const userDecoder =
        KeyedDecoder::open(user, {SocialUser::kClassName});
    std::optional<SocialUser> base =
        userDecoder ? SocialUser::initWithCoder(*userDecoder) : std::nullopt;
    if (!base)
        return nullptr;
    auto profile = std::make_shared<TESSEL_MyProfile>(*base);
    Value const* privacy = decoder->decode("mMyPrivacy", platform::ValueKind::Integer);
    // A missing privacy keeps the default 0, but one present with another kind rejects the whole
    // profile. So does an integer outside 32 bits, such as 2147483648.
    if (!privacy && decoder->contains("mMyPrivacy"))
        return nullptr;
    if (privacy) {
        int64_t const number = *privacy->asInteger();
        if (number < INT32_MIN || number > INT32_MAX)
            return nullptr;
        profile->mMyPrivacy = static_cast<int32_t>(number);
    }
    if (!sdk::decodeRecord(*decoder, *profile, PROFILE_FIELDS))
        return nullptr;
    return profile;
}
