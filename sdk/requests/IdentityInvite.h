// One friend invitation and its two directions. The account module makes the other player's
// record with only the account id set; nothing archives or copies an invitation.
#pragma once

#include "sdk/social/SocialUser.h"

#include <string>

struct IdentityInvite {
    SocialUser user;
};

struct IdentitySentInvite : IdentityInvite {
    static IdentitySentInvite withQuarryId(std::string const& quarryId) {
        IdentitySentInvite invite;
        invite.user.quarryId = quarryId;
        return invite;
    }
};

struct IdentityReceivedInvite : IdentityInvite {
    static IdentityReceivedInvite withQuarryId(std::string const& quarryId) {
        IdentityReceivedInvite invite;
        invite.user.quarryId = quarryId;
        return invite;
    }
};
