// The shared player record, the achievement record and the identity records: made from server
// dictionaries, copied, and archived with and without keys.
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/SequentialCoder.h"
#include "sdk/requests/IdentityInvite.h"
#include "sdk/requests/IdentityRecords.h"
#include "sdk/social/SocialUser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

using platform::KeyedDecoder;
using platform::Value;

// Through a real archive's bytes, as the cache file carries them.
template <typename Record>
std::optional<Record> keyedRoundTrip(Record const& record) {
    // Archiving gives an optional, and so does each later step, so a failure anywhere ends as an
    // empty result. The caller's equality check then fails as a test failure instead of
    // dereferencing nothing.
    std::optional<std::string> const bytes =
        platform::archivedData(record.encodeWithCoder().object());
    std::optional<Value> const root = bytes ? platform::unarchivedRoot(*bytes) : std::nullopt;
    // The record's own class name is the one name accepted here, so the round trip also depends on
    // the encoder having written that name into the object.
    std::optional<KeyedDecoder> const decoder =
        root ? KeyedDecoder::open(*root, {Record::kClassName}) : std::nullopt;
    return decoder ? Record::initWithCoder(*decoder) : std::nullopt;
}

// The form without keys: values are told apart by position alone, so encodeSequential and
// decodeSequential must handle the fields in the same order. Unlike the keyed trip, the values go
// straight to the decoder without becoming bytes.
template <typename Record>
std::optional<Record> sequentialRoundTrip(Record const& record) {
    platform::SequentialEncoder coder;
    record.encodeSequential(coder);
    platform::SequentialDecoder decoder(coder.values());
    return Record::decodeSequential(decoder);
}

// The id is the only field that varies between calls, so it alone tells several avatars apart;
// order stays 3 in each. The other fields hold distinct, non-empty values so that one lost or
// swapped in an archive breaks equality.
IdentityAvatar fullAvatar(int id) {
    IdentityAvatar avatar;
    avatar.avatarId = id;
    avatar.order = 3;
    avatar.imageUrl = "https://img.example/s.png";
    avatar.imageUrlMedium = "https://img.example/m.png";
    avatar.imageUrlLarge = "https://img.example/l.png";
    avatar.isRecent = true;
    avatar.statusName = "ACTIVE";
    avatar.statusId = 1;
    avatar.typeName = "FREE";
    avatar.typeId = 2;
    avatar.galleryId = 7;
    avatar.galleryName = "Runners";
    return avatar;
}

// A user with its fields filled, so that a copy or an archive that drops one compares unequal.
// Tests that expect a loss must clear those fields in their expected value themselves.
SocialUser fullUser() {
    SocialUser user;
    user.displayname = "Ana";
    user.username = "ana_r";
    user.qkmobileUserId = "50001";
    user.quarryId = "q-1";
    user.lastHardwareId = "hw";
    user.facebookId = "fb-9";
    user.pylonApplicationUserId = "50001";
    user.pylonUserId = "py-3";
    user.email = "ana@example.com";
    user.avatar = fullAvatar(11);
    IdentityUserProfile profile = IdentityUserProfile::initBlankValuesWithQuarryId("q-1");
    profile.gender = 1;
    // The setter is used because it also carries the profile's gender to the user, here 1. That
    // differs from the 2 of a user without a profile, so a lost gender is noticed.
    user.setProfile(profile);
    GameInfo game;
    game.m_sellId = 4101;
    game.m_title = "Run";
    user.gamesOwned = std::vector<GameInfo>{game};
    user.is_app_user = 2;
    user.is_friend = 2;
    user.lastLogin = 1304514420.0;
    // Score, rank and metadata are the fields that do not survive everywhere: archives drop all
    // three, while copy() keeps the score and drops the metadata.
    user.score = 99;
    user.rank = 4;
    user.metaData = "ghost";
    user.personaId = "p-1";
    return user;
}

// Each row gives a server dictionary, whether the player is a friend, and the one restricted field
// that a non-friend may still show. The row's check looks only at the fields that case is about.
TEST(SocialUser, FromServerDictionary) {
    struct Case {
        char const* name;
        Value dictionary;
        bool isFriend;
        std::optional<std::string> allowField;
        std::function<void(SocialUser const&)> check;
    };
    Case const cases[] = {
        {"name_falls_back_to_the_user_name", Value(Value::Dictionary{{"username", "runner"}}), true,
         std::nullopt, [](SocialUser const& u) { EXPECT_EQ(u.displayname, "runner"); }},
        {"empty_display_name_falls_back_too",
         Value(Value::Dictionary{{"username", "runner"}, {"displayName", ""}}), true, std::nullopt,
         [](SocialUser const& u) { EXPECT_EQ(u.displayname, "runner"); }},
        {"non_text_display_name_is_absent",
         Value(Value::Dictionary{{"username", "runner"}, {"displayName", int64_t{5}}}), true,
         std::nullopt, [](SocialUser const& u) { EXPECT_EQ(u.displayname, "runner"); }},
        {"numeric_uid_becomes_text",
         Value(Value::Dictionary{{"uid", int64_t{123}}, {"quarryId", "q"}}), false, std::nullopt,
         [](SocialUser const& u) {
             // The single uid fills both user ids, and the number 123 is stored as the text "123".
             EXPECT_EQ(u.qkmobileUserId, "123");
             EXPECT_EQ(u.pylonApplicationUserId, "123");
             EXPECT_EQ(u.quarryId, "q");
             // The persona id was not in the dictionary and comes out as empty text, not as none.
             EXPECT_EQ(u.personaId, "");
         }},
        {"null_values_take_the_defaults",
         Value(Value::Dictionary{{"uid", Value()}, {"email", Value()}}), false, std::nullopt,
         [](SocialUser const& u) {
             // A null uid counts as a missing one and gives empty text, while a null email leaves
             // the email not fetched.
             EXPECT_EQ(u.qkmobileUserId, "");
             EXPECT_FALSE(u.isEmailFetched());
         }},
        {"last_login_is_utc", Value(Value::Dictionary{{"lastLogin", "2011-05-04T13:07Z"}}), true,
         std::nullopt, [](SocialUser const& u) { EXPECT_EQ(u.lastLogin, 1304514420.0); }},
        {"malformed_last_login_is_empty", Value(Value::Dictionary{{"lastLogin", "4 May 2011"}}),
         true, std::nullopt, [](SocialUser const& u) { EXPECT_FALSE(u.lastLogin); }},
        {"friend_with_empty_social_id_has_none",
         Value(Value::Dictionary{{"facebookId", ""}, {"lastHardwareId", "hw"}}), true, std::nullopt,
         [](SocialUser const& u) {
             // For a friend the restricted fields are read, so the hardware id arrives. An id that
             // is present but empty still counts as not fetched.
             EXPECT_FALSE(u.isFacebookIdFetched());
             EXPECT_EQ(u.lastHardwareId, "hw");
             EXPECT_EQ(u.is_friend, 2);
             // No profile has been set, so gender keeps the value 2 for not known.
             EXPECT_EQ(u.gender, 2);
         }},
        {"non_friend_allowed_email",
         Value(
             Value::Dictionary{{"facebookId", "fb"}, {"email", "a@b.c"}, {"lastHardwareId", "h"}}),
         false, std::string("email"),
         [](SocialUser const& u) {
             // Only the named field passes for a non-friend: the email is kept, while the social
             // id and hardware id are dropped although the dictionary holds both.
             EXPECT_EQ(u.email, "a@b.c");
             EXPECT_FALSE(u.facebookId);
             EXPECT_FALSE(u.lastHardwareId);
             EXPECT_EQ(u.is_friend, 1);
         }},
        {"non_friend_allowed_social_id",
         Value(Value::Dictionary{{"facebookId", "fb"}, {"email", "a@b.c"}}), false,
         std::string("facebookId"),
         [](SocialUser const& u) {
             // The same rule with the other field named: now the social id passes and the email is
             // dropped.
             EXPECT_EQ(u.facebookId, "fb");
             EXPECT_FALSE(u.email);
         }},
        {"not_a_dictionary", Value("junk"), false, std::nullopt,
         [](SocialUser const& u) {
             // Text in place of a dictionary is read as if each key were missing: no user name,
             // and the empty default for the id.
             EXPECT_FALSE(u.username);
             EXPECT_EQ(u.qkmobileUserId, "");
         }},
    };
    // The device's own zone must not move the parsed time.
    char const* const zone = std::getenv("TZ");
    // The text is copied before the change, because setenv may invalidate the pointer that getenv
    // returned.
    std::string const previous = zone ? zone : "";
    // This zone is five and a half hours ahead of UTC. If 13:07Z were read as local time, the
    // result would be 19800 seconds too small, 1304494620 instead of 1304514420.
    setenv("TZ", "Asia/Kolkata", 1);
    // The C library keeps its own zone state, and tzset makes it read the changed variable.
    tzset();
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(
            SocialUser::initWithTesselDictionaryContents(c.dictionary, c.isFriend, c.allowField));
    }
    // The zone belongs to the whole process, so later tests would inherit it. A variable that was
    // not set is removed again, since an empty TZ does not mean the same as none.
    if (zone)
        setenv("TZ", previous.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

// Ownership has three answers: 0 when the list of games is not known, 1 when it is known and lacks
// the game, and 2 when it holds it.
TEST(SocialUser, ProfileOwnershipAndOrder) {
    SocialUser user;
    EXPECT_TRUE(user.isQuarryIdFetched());
    EXPECT_EQ(user.ownsSellId(5), 0);
    // An empty list is a known list, so the answer moves from 0 to 1.
    user.gamesOwned = std::vector<GameInfo>{};
    EXPECT_EQ(user.ownsSellId(5), 1);
    GameInfo game;
    game.m_sellId = 5;
    game.m_productId = 6;
    user.gamesOwned->push_back(game);
    EXPECT_EQ(user.ownsSellId(5), 2);
    EXPECT_EQ(user.ownsProductId(6), 2);
    // 6 is the game's product id, not its sell id, so the two lookups must not share a match.
    EXPECT_EQ(user.ownsSellId(6), 1);

    IdentityUserProfile profile;
    profile.gender = 0;
    profile.first_name = "A";
    profile.last_name = "B";
    user.setProfile(profile);
    // The user's gender follows the profile: setting one with 0 gives 0, and removing the profile
    // below puts it back to 2. The first name is likewise no longer fetched once the profile is
    // gone.
    EXPECT_EQ(user.gender, 0);
    EXPECT_TRUE(user.isRealname());
    user.setProfile(std::nullopt);
    EXPECT_EQ(user.gender, 2);
    EXPECT_FALSE(user.isFirstNameFetched());

    SocialUser other;
    user.displayname = "bob";
    other.displayname = "Alice";
    // This order would hold even if case counted, as "b" sorts after "A" in both. The "BOB"
    // comparison below is the one that shows case is ignored.
    EXPECT_GT(user.compareDisplayname(other), 0);
    other.displayname = "BOB";
    EXPECT_EQ(user.compareDisplayname(other), 0);
}

TEST(SocialUser, ArchivesKeepTheFieldsButNotTheScores) {
    SocialUser const user = fullUser();
    SocialUser expected = user;
    // The archives carry neither score nor rank, so 99 and 4 come back as 0, and the metadata
    // comes back as none.
    expected.score = 0;
    expected.rank = 0;
    expected.metaData.reset();
    EXPECT_EQ(keyedRoundTrip(user), expected);
    EXPECT_EQ(sequentialRoundTrip(user), expected);

    // A missing key gives none or 0, not the defaults of a new record.
    platform::KeyedEncoder const nothing(SocialUser::kClassName);
    // The object holds its class name and no fields, which is enough for it to open, so the
    // optional can be dereferenced.
    KeyedDecoder const empty = *KeyedDecoder::open(nothing.object(), {SocialUser::kClassName});
    std::optional<SocialUser> const bare = SocialUser::initWithCoder(empty);
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->quarryId);
    // A new user has gender 2, so the 0 here shows that decoding does not start from a new user's
    // defaults.
    EXPECT_EQ(bare->gender, 0);

    // A field of another kind refuses the record rather than half-reading it.
    platform::KeyedEncoder wrong(SocialUser::kClassName);
    // The flag is a number in the record and text here. Missing fields alone are accepted, as
    // shown above, so the wrong kind is what causes the refusal.
    wrong.encodeValue("isAppUser", "2");
    EXPECT_FALSE(
        SocialUser::initWithCoder(*KeyedDecoder::open(wrong.object(), {SocialUser::kClassName})));
}

TEST(SocialUser, CopiesAreIndependentAndDropTheMetadata) {
    SocialUser const original = fullUser();
    SocialUser copy = original.copy();
    EXPECT_FALSE(copy.metaData);
    // Unlike an archive, a copy keeps the score.
    EXPECT_EQ(copy.score, 99);
    // The avatar and the list of games are changed through the copy; if either were shared, the
    // original's address or its one game would change too.
    copy.avatar->imageUrl = "changed";
    copy.gamesOwned->clear();
    EXPECT_EQ(original.avatar->imageUrl, "https://img.example/s.png");
    EXPECT_EQ(original.gamesOwned->size(), 1u);
}

TEST(SocialAchievement, IdIsTheUriPastItsPrefix) {
    struct Case {
        Value uri;
        std::optional<std::string> id;
    };
    // The prefix is "/py/achievements/x", 18 characters. "x1234" at the end leaves "1234", the
    // bare prefix leaves empty text, and a shorter address or a null gives none, so empty and none
    // stay distinct.
    Case const cases[] = {
        {"/py/achievements/x1234", std::string("1234")},
        {"/py/achievements/x", std::string()},
        {"/py/short", std::nullopt},
        {Value(), std::nullopt},
    };
    for (Case const& c : cases) {
        Value dictionary(Value::Dictionary{
            {"achievementTypeCode", "RUN"}, {"description", "Ran"}, {"achievementTypeURI", c.uri}});
        SocialAchievement const achievement =
            SocialAchievement::initWithDictionaryContents(dictionary);
        EXPECT_EQ(achievement.achievementId, c.id);
        EXPECT_EQ(achievement.displayDescription, "Ran");
        // The dictionary has no count and no ownership flag, so these are the values for missing
        // keys.
        EXPECT_EQ(achievement.count, 0);
        EXPECT_FALSE(achievement.userHasAchievement);
    }
}

// A null value counts as missing, so callers get the default for it and need no null check of
// their own. The dictionary pointer itself may be null too.
TEST(GetObject, DefaultForNoneMissingOrNull) {
    Value const dictionary(Value::Dictionary{{"a", "x"}, {"n", Value()}});
    EXPECT_EQ(getObject(&dictionary, "a", "d"), Value("x"));
    EXPECT_EQ(getObject(&dictionary, "n", "d"), Value("d"));
    EXPECT_EQ(getObject(&dictionary, "b", "d"), Value("d"));
    EXPECT_EQ(getObject(nullptr, "a", "d"), Value("d"));
}

// Gender is 0 for "MALE", 1 for "FEMALE" and 2 for anything else tried here, lower case included.
// The name switch gives 2 when it is on and 1 when it is zero or missing; the text "3" counts as
// on.
TEST(IdentityUserProfile, FromServerReply) {
    struct Case {
        char const* name;
        Value reply;
        int gender;
        int displaySwitch;
    };
    Case const cases[] = {
        {"lower_case_male_is_not_set", Value(Value::Dictionary{{"gender", "male"}}), 2, 1},
        {"male", Value(Value::Dictionary{{"gender", "MALE"}}), 0, 1},
        {"female_switch_on",
         Value(Value::Dictionary{{"gender", "FEMALE"}, {"displayNameSwitch", int64_t{1}}}), 1, 2},
        {"switch_zero", Value(Value::Dictionary{{"displayNameSwitch", int64_t{0}}}), 2, 1},
        {"switch_as_text", Value(Value::Dictionary{{"displayNameSwitch", "3"}}), 2, 2},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        IdentityUserProfile const profile = IdentityUserProfile::initWithServerResponse(&c.reply);
        EXPECT_EQ(profile.gender, c.gender);
        EXPECT_EQ(profile.useRealnameAsDisplayname, c.displaySwitch);
    }
    Value const numeric(Value::Dictionary{
        {"uid", int64_t{123}}, {"firstName", "A"}, {"lastName", "B"}, {"mobileNumber", "1"}});
    IdentityUserProfile const profile = IdentityUserProfile::initWithServerResponse(&numeric);
    EXPECT_EQ(profile.qkmobileUserId, "123");
    EXPECT_EQ(profile.first_name, "A");
    // No reply at all leaves a plain record with a switch of 0, which differs from the 1 of a
    // reply that lacks the switch.
    EXPECT_EQ(IdentityUserProfile::initWithServerResponse(nullptr), IdentityUserProfile());
    EXPECT_EQ(IdentityUserProfile().useRealnameAsDisplayname, 0);
}

TEST(IdentityUserProfile, BlankAgainstPlainAndArchives) {
    // A blank profile holds empty texts where a plain one holds none. The user id is the exception
    // and stays none in both.
    IdentityUserProfile const blank = IdentityUserProfile::initBlankValuesWithQuarryId("q-1");
    EXPECT_EQ(blank.first_name, "");
    EXPECT_EQ(blank.last_name, "");
    EXPECT_EQ(blank.mobileNumber, "");
    EXPECT_EQ(blank.gender, 2);
    EXPECT_FALSE(blank.qkmobileUserId);
    IdentityUserProfile const plain;
    EXPECT_FALSE(plain.first_name);
    EXPECT_FALSE(plain.quarryId);

    // Starting from the blank profile leaves the last name and mobile number empty, so the round
    // trips also prove that empty text does not turn into none.
    IdentityUserProfile full = blank;
    full.qkmobileUserId = "7";
    full.first_name = "Ana";
    full.useRealnameAsDisplayname = 2;
    EXPECT_EQ(keyedRoundTrip(full), full);
    EXPECT_EQ(sequentialRoundTrip(full), full);
    // The archive's name keys carry no underscore.
    Value const coded = full.encodeWithCoder().object();
    // The key is looked up in the object itself because a round trip cannot see a rename made in
    // both the encoder and the decoder, which would leave older archives unreadable under the new
    // key.
    EXPECT_TRUE(coded.find("firstname"));
    EXPECT_FALSE(coded.find("first_name"));

    IdentityUserProfile copy = full;
    copy.first_name = "Other";
    EXPECT_EQ(full.first_name, "Ana");
}

TEST(IdentityAvatar, ArchivesKeepEveryFieldAndGalleryOrder) {
    IdentityAvatar const avatar = fullAvatar(11);
    EXPECT_EQ(keyedRoundTrip(avatar), avatar);
    EXPECT_EQ(sequentialRoundTrip(avatar), avatar);

    IdentityAvatarGallery gallery;
    gallery.galleryId = 7;
    gallery.galleryName = "Runners";
    gallery.lastUpdateTime = 1700000000.0;
    // The ids 3, 1, 2 are out of order on purpose: a gallery that sorted its avatars while being
    // stored or read would compare unequal.
    gallery.avatars = {fullAvatar(3), fullAvatar(1), fullAvatar(2)};
    EXPECT_EQ(keyedRoundTrip(gallery), gallery);
    EXPECT_EQ(sequentialRoundTrip(gallery), gallery);

    // A gallery holding an object of another class is refused whole.
    platform::KeyedEncoder coder = gallery.encodeWithCoder();
    // The gallery's own class name stays right, so the object still opens, and the refusal comes
    // from reading the list.
    coder.encodeObjects("avatars", {platform::KeyedEncoder("SocialUser")});
    EXPECT_FALSE(IdentityAvatarGallery::initWithCoder(
        *KeyedDecoder::open(coder.object(), {IdentityAvatarGallery::kClassName})));
    // One number cannot fill the twelve fields of an avatar. A sequence that ends early gives
    // none, not an avatar with the remaining fields at their defaults.
    Value const shortSequence(Value::Array{int64_t{1}});
    platform::SequentialDecoder cut(shortSequence);
    EXPECT_FALSE(IdentityAvatar::decodeSequential(cut));
}

TEST(IdentityInvite, HoldsTheOtherPlayerByAccountId) {
    IdentitySentInvite const sent = IdentitySentInvite::withQuarryId("q-5");
    EXPECT_EQ(sent.user.quarryId, "q-5");
    // Only the account id is filled in; the other user id stays none.
    EXPECT_FALSE(sent.user.qkmobileUserId);
    IdentityEmailOptInStatus const status;
    EXPECT_FALSE(status.discoverableByEmail);
}

}  // namespace
