// The account side of the whole online run, from the invitation sent after a sign-up: the
// player logs out from the profile, taps the floating logo again and signs in with the
// password; a rival's friend request waits on News' Invites. The social UI stays open.
#pragma once

#include "support/WholeOnlineStage.h"

#include <set>
#include <string>

namespace testsupport {

// The rival as the account servers know it: the leaderboard's rival with an account and a
// device of its own.
struct AccountRival {
    static constexpr char BACKEND_ID[] = "60009";
    static constexpr char EMAIL[] = "rooftop@example.com";
    static constexpr char USER_NAME[] = "rooftop";
};

// email and password: the account signed up earlier in the run. secrets gains every token the
// account servers gave out to the player's account.
void throughTheAccountScreens(WholeOnlineStage& whole, std::string const& email,
                              std::string const& password, std::set<std::string>& secrets);

}  // namespace testsupport
