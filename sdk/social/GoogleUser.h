// One contact of the player's web-mail address book, as the contacts import reads it from the
// feed; the contacts chain links the matching player record. Main thread only.
#pragma once

#include "platform/foundation/Value.h"
#include "sdk/social/SocialUser.h"

#include <optional>
#include <string>
#include <vector>

class GoogleUser {
public:
    using Text = std::optional<std::string>;

    Text title;
    Text email;
    Text mobileNumber;
    // 0 male, 1 female, 2 unknown.
    int gender = 2;
    std::optional<SocialUser> socialUser;
    int is_app_user = 0;
    Text profileIcon;

    // From a feed entry: the title, the primary e-mail address and phone number (else the
    // first), the gender. Damaged parts of the entry give the defaults.
    static GoogleUser fromContactEntry(platform::Value const& entry);

    // The record as the contacts' events and the import chain's inputs carry it: the fields by
    // their names, the linked player as an archived record under "socialUser".
    platform::Value toValue() const;
    // The record of toValue's form; none for a value that is no dictionary. Values of other
    // kinds give the defaults.
    static std::optional<GoogleUser> fromValue(platform::Value const& value);
};

// The dictionary entries of a feed, in order, at most maxResults; none when the entries are no
// list.
std::optional<std::vector<GoogleUser>> googleUsersFromFeed(platform::Value const& entries,
                                                           size_t maxResults);
