/*
 * Turns the leaderboard's saved users into the game's social tables: a fixed row for the player
 * and one friend row for each user with both a social id and a display name; input that is no
 * array gives no friends.
 */
#include "peers/SocialSeed.h"

namespace peers {

using platform::Value;

namespace {

Value userRow(std::string const& uid, std::string const& name) {
    // Splits at the first space: "Demo Runner" gives "Demo" and "Runner", a single word has no
    // last name.
    size_t const space = name.find(' ');
    Value row = Value::dictionary();
    row.set("uid", uid);
    row.set("name", name);
    row.set("first_name", name.substr(0, space));
    row.set("last_name", space == std::string::npos ? std::string() : name.substr(space + 1));
    row.set("is_app_user", 1);
    return row;
}

}  // namespace

platform::SocialNetworkTables socialTablesOfRivals(nlohmann::json const& leaderboardUsers) {
    platform::SocialNetworkTables tables;
    tables.ownRow = userRow("100000000000099", "Demo Runner");
    if (leaderboardUsers.is_array()) {
        for (nlohmann::json const& user : leaderboardUsers) {
            std::string const socialId = user.value("socialId", std::string());
            std::string const name = user.value("displayName", std::string());
            if (!socialId.empty() && !name.empty())
                tables.friendRows.append(userRow(socialId, name));
        }
    }
    tables.permissions = {{"publish_stream", true}, {"offline_access", true}};
    return tables;
}

}  // namespace peers
