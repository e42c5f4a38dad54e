// The own profile as the profile and settings screens show and edit it: the shared user record
// with privacy, discoverability, the three news-posting switches, home and age, and a new
// password typed on the settings screen. The password is held only until the change request
// is built (takePassword) and is wiped then and when the profile goes away; it never reaches
// the keyed object a batch's result carries. Not copyable (a copy of the password would
// outlive the request): profiles are shared, and a copy is made with initFromOtherProfile.
#pragma once

#include "platform/foundation/KeyedArchive.h"
#include "sdk/social/SocialUser.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class TESSEL_MyProfile : public SocialUser {
public:
    static constexpr char kClassName[] = "TESSEL_MyProfile";

    // The user record's defaults, privacy 0, discoverability through the network 0.
    TESSEL_MyProfile() = default;
    // Every field of the user record; the added ones start at zero and none.
    explicit TESSEL_MyProfile(SocialUser const& user) : SocialUser(user) {}
    ~TESSEL_MyProfile();
    TESSEL_MyProfile(TESSEL_MyProfile const&) = delete;
    TESSEL_MyProfile& operator=(TESSEL_MyProfile const&) = delete;

    // Every field becomes the other profile's, except the password: this one is wiped and the
    // other's is not taken. Makes a copy of a fresh profile, and applies an edited copy back.
    void initFromOtherProfile(TESSEL_MyProfile const& other);

    // 0 or 2 as the screens use it.
    void setPrivacy(int32_t privacy) { mMyPrivacy = privacy; }
    int32_t getPrivacy() const { return mMyPrivacy; }

    void setMPassword(std::optional<std::string> password);
    bool hasPassword() const { return mPassword.has_value(); }
    // The typed password for the change request being built; the profile keeps none after.
    std::optional<std::string> takePassword();

    bool emailDiscoverable = false;
    // 0 not known, 1 no one ("NO_ONE"), 2 everyone ("EVERYONE").
    int32_t facebookDiscoverable = 0;
    bool scoresNewsEnabled = false;
    bool achievementsNewsEnabled = false;
    bool gamesPlayedNewsEnabled = false;
    std::optional<std::string> home;
    std::optional<std::string> age;

    // The user record's members and the added fields, under this class; never the password.
    platform::KeyedEncoder encodeWithCoder() const;
    // The profile held in a result value; null when the value is not one.
    static std::shared_ptr<TESSEL_MyProfile> fromValue(platform::Value const& value);

private:
    int32_t mMyPrivacy = 0;
    std::optional<std::string> mPassword;
};
