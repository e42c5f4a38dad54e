// The social network make run's game answers from: a player whose friends are the
// leaderboard's rivals (their social ids, names, the game's flag on), every permission held.
// skyvault-peers writes it as "social.json" in its state folder for the game to read.
#pragma once

#include "platform/services/SocialNetworkClient.h"

#include <nlohmann/json.hpp>

namespace peers {

// From the leaderboard's saved users; users without a social id are left out.
platform::SocialNetworkTables socialTablesOfRivals(nlohmann::json const& leaderboardUsers);

}  // namespace peers
