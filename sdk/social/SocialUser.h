// The one record of a player that the whole social side shares: the SDK core and its requests
// fill it from server answers, the social cache keeps and archives it, the screens show it.
// Also the record of one achievement type of the leaderboard service, and the dictionary
// look-up with a default that the server answers are read through. Main thread only.
#pragma once

#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/SequentialCoder.h"
#include "platform/foundation/Value.h"
#include "sdk/core/FeedRecords.h"
#include "sdk/requests/IdentityRecords.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// D[K]; the default when D is none or no dictionary, K is absent or the value is null.
platform::Value getObject(platform::Value const* dictionary, std::string const& key,
                          platform::Value const& fallback);

class SocialUser {
public:
    static constexpr char kClassName[] = "SocialUser";
    using Text = std::optional<std::string>;

    Text displayname;
    Text username;
    Text first_name;
    Text last_name;
    Text qkmobileUserId;
    Text quarryId = std::string();
    Text lastHardwareId;
    Text facebookId;
    Text pylonApplicationUserId;
    Text pylonUserId;
    Text email;
    Text mobileNumber;
    // 0 male, 1 female, 2 not given.
    int32_t gender = 2;
    std::optional<IdentityAvatar> avatar;
    std::optional<IdentityUserProfile> profile;
    std::optional<std::vector<GameInfo>> gamesOwned;
    // 0 not known, 1 no, 2 yes.
    int32_t is_app_user = 0;
    int32_t is_friend = 0;
    // Seconds since 1970-01-01 UTC.
    std::optional<double> lastLogin;
    // Leaderboard values; never archived.
    int64_t score = 0;
    int32_t rank = 0;
    Text metaData;
    Text personaId;

    bool operator==(SocialUser const&) const = default;

    // From a server user dictionary; allowField names the one optional field to take
    // ("email" or "facebookId"), none takes both.
    static SocialUser initWithTesselDictionaryContents(platform::Value const& dictionary,
                                                       bool isFriend, Text const& allowField);
    // A copy as the device copies: the leaderboard metadata is not carried over.
    SocialUser copy() const;

    // Stores the profile and takes its gender, names and number (unset without one).
    void setProfile(std::optional<IdentityUserProfile> newProfile);

    bool isIsFriendFetched() const { return is_friend != 0; }
    bool isIsAppUserFetched() const { return is_app_user != 0; }
    bool isAvatarFetched() const { return avatar.has_value(); }
    bool isEmailFetched() const { return email.has_value(); }
    bool isMobileNumberFetched() const { return mobileNumber.has_value(); }
    bool isDisplaynameFetched() const { return displayname.has_value(); }
    bool isUsernameFetched() const { return username.has_value(); }
    bool isFirstNameFetched() const { return first_name.has_value(); }
    bool isLastNameFetched() const { return last_name.has_value(); }
    bool isPylonUserIdFetched() const { return pylonUserId.has_value(); }
    bool isQkmobileUserIdFetched() const { return qkmobileUserId.has_value(); }
    bool isQuarryIdFetched() const { return quarryId.has_value(); }
    bool isFacebookIdFetched() const { return facebookId.has_value(); }
    bool isLastHardwareIdFetched() const { return lastHardwareId.has_value(); }
    bool isGamesOwnedFetched() const { return gamesOwned.has_value(); }
    bool isPersonaIdFetched() const { return personaId.has_value(); }
    bool isRealname() const { return first_name && last_name; }

    // 0 without a games list, 2 when a game has the id, 1 otherwise.
    int ownsSellId(int sellId) const;
    int ownsProductId(int productId) const;
    // Case-insensitive order of the display names (none sorts as empty): <0, 0, >0.
    int compareDisplayname(SocialUser const& other) const;
    std::string description() const;

    platform::KeyedEncoder encodeWithCoder() const;
    // Answers only its own classes (and its avatar, profile and games records).
    static std::optional<SocialUser> initWithCoder(platform::KeyedDecoder const& decoder);
    // The record of an archived record (encodeWithCoder's object); none for anything else.
    static std::optional<SocialUser> fromArchive(platform::Value const& coded);
    void encodeSequential(platform::SequentialEncoder& coder) const;
    static std::optional<SocialUser> decodeSequential(platform::SequentialDecoder& decoder);

    // The record as an event payload.
    platform::Value toValue() const;
};

// One achievement type of the leaderboard service, with the player's count of it.
class SocialAchievement {
public:
    std::optional<std::string> achievementTypeCode;
    std::optional<std::string> displayDescription;
    std::optional<std::string> achievementTypeURI;
    // The URI without its first 18 characters; none for a shorter URI.
    std::optional<std::string> achievementId;
    int32_t count = 0;
    bool userHasAchievement = false;

    static SocialAchievement initWithDictionaryContents(platform::Value const& dictionary);
    // The type as an event payload.
    platform::Value toValue() const;
};
