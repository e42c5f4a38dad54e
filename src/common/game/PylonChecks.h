// The game's own checks on what it sends to the leaderboard service and reads back from it:
// ids, names and comments that come from outside (the player's typing, the network, push
// payloads) are checked before they reach a request, and a challenge's stat type code must
// name a level of the table before it is raced.
#pragma once

#include <string>

namespace Pylon {

// A service user id is 1 to 64 letters, digits, '-' or '_'; a display name 1 to 32 bytes and a
// comment up to 140 bytes of valid UTF-8 without control characters.
bool isValidUserId(std::string const& id);
bool isValidDisplayName(std::string const& name);
bool isValidComment(std::string const& comment);

// The stat type codes "highscore_level%d" and "challenge_level%d" (level index + 1).
std::string highscoreStatType(int levelIndex);
std::string challengeStatType(int levelIndex);
// The level index a challenge's stat type code names, checked against the number of levels
// of the table: -1 unless the code is exactly "challenge_level" followed by a number from 1 to
// levelCount.
int levelIndexOfChallenge(std::string const& statTypeCode, int levelCount);

}  // namespace Pylon
