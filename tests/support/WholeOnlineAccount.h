// The account side of the whole online run, from the invitation sent after a sign-up: the
// player logs out from the profile, taps the floating logo again and signs in with the
// password; a rival's friend request waits on News' Invites; then Friends, the own profile and
// its settings. The social UI stays open.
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

// A friend of the player's who does not have the game, made a friend while the player is out.
struct AccountFriendWithoutGame {
    static constexpr char BACKEND_ID[] = "60011";
    static constexpr char EMAIL[] = "harbour@example.com";
    static constexpr char USER_NAME[] = "harbour";
    static constexpr char DISPLAY_NAME[] = "Marit";
};

// email and password: the account signed up earlier in the run. secrets gains every token the
// account servers gave out to the player's account.
void throughTheAccountScreens(WholeOnlineStage& whole, std::string const& email,
                              std::string const& password, std::set<std::string>& secrets);

// Signed in again, the social UI open: Friends' three lists (the rival playing the game, a
// friend without it, the request sent to the player found by name), the own profile with its
// game tiles and its terms of use, and the settings: real name, gender and privacy saved, the
// rows showing the new values.
void throughFriendsAndTheOwnProfile(WholeOnlineStage& whole);

}  // namespace testsupport
