// The account module's small records of a player's identity: an avatar picture, a gallery of
// avatars, the e-mail visibility settings and a profile. The account module and the profile
// requests fill them, the social cache keeps and archives them, the screens read them. Keyed
// decoding answers only the records' own classes and value kinds, so a damaged file gives no
// record rather than a half-read one. Main thread only.
#pragma once

#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/SequentialCoder.h"
#include "platform/foundation/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class IdentityAvatar {
public:
    static constexpr char kClassName[] = "IdentityAvatar";

    int32_t avatarId = 0;
    int32_t order = 0;
    std::optional<std::string> imageUrl;
    std::optional<std::string> imageUrlMedium;
    std::optional<std::string> imageUrlLarge;
    bool isRecent = false;
    std::optional<std::string> statusName;
    int32_t statusId = 0;
    std::optional<std::string> typeName;
    int32_t typeId = 0;
    int32_t galleryId = 0;
    std::optional<std::string> galleryName;

    bool operator==(IdentityAvatar const&) const = default;
    platform::KeyedEncoder encodeWithCoder() const;
    static std::optional<IdentityAvatar> initWithCoder(platform::KeyedDecoder const& decoder);
    void encodeSequential(platform::SequentialEncoder& coder) const;
    static std::optional<IdentityAvatar> decodeSequential(platform::SequentialDecoder& decoder);
};

class IdentityAvatarGallery {
public:
    static constexpr char kClassName[] = "IdentityAvatarGallery";

    int32_t galleryId = 0;
    std::optional<std::string> galleryName;
    std::optional<std::string> galleryText;
    std::optional<std::string> statusName;
    int32_t statusId = 0;
    // Seconds since 1970-01-01 UTC.
    std::optional<double> lastUpdateTime;
    // In gallery order.
    std::vector<IdentityAvatar> avatars;

    bool operator==(IdentityAvatarGallery const&) const = default;
    platform::KeyedEncoder encodeWithCoder() const;
    static std::optional<IdentityAvatarGallery> initWithCoder(
        platform::KeyedDecoder const& decoder);
    void encodeSequential(platform::SequentialEncoder& coder) const;
    static std::optional<IdentityAvatarGallery> decodeSequential(
        platform::SequentialDecoder& decoder);
};

// Neither archived nor copied by anything.
struct IdentityEmailOptInStatus {
    bool discoverableByEmail = false;
    // 4 shows the address to everyone, 1 to nobody else.
    int32_t visibility = 0;
};

class IdentityUserProfile {
public:
    static constexpr char kClassName[] = "IdentityUserProfile";
    static constexpr int32_t GENDER_NOT_SET = 2;

    std::optional<std::string> qkmobileUserId;
    std::optional<std::string> quarryId;
    // 0 male, 1 female, 2 not set.
    int32_t gender = GENDER_NOT_SET;
    std::optional<std::string> first_name;
    std::optional<std::string> last_name;
    std::optional<std::string> mobileNumber;
    // 0 not set, 1 the user name is shown, 2 the first and last name.
    int32_t useRealnameAsDisplayname = 0;

    bool operator==(IdentityUserProfile const&) const = default;
    // The placeholder of a profile the cache does not hold: names and number set but empty.
    static IdentityUserProfile initBlankValuesWithQuarryId(std::string const& quarryId);
    // From the profile request's reply; unset fields without one.
    static IdentityUserProfile initWithServerResponse(platform::Value const* reply);
    platform::KeyedEncoder encodeWithCoder() const;
    static std::optional<IdentityUserProfile> initWithCoder(platform::KeyedDecoder const& decoder);
    void encodeSequential(platform::SequentialEncoder& coder) const;
    static std::optional<IdentityUserProfile> decodeSequential(
        platform::SequentialDecoder& decoder);
};
