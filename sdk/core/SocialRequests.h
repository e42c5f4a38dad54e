// The SDK's requests to the leaderboard service for the player platform's social features:
// service users (54, 55, 57), friends and id maps (56, 60, 70), leaderboards and friends'
// stats (58, 59), a stat post (61), achievements (65, 66, 67), any service request (69) and
// the location of the device's address (73). Built from the social-network state
// (sdk/core/SocialInfo.h); replies are XML documents. The request-type table hands these
// types here. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace sdk {

// Queues the record of one of these types under the id; false for any other type.
bool PrepareSocialRequest(int type, int requestId);
// Reads the XML reply of types 54 to 67 and 70 (not 68, 69) and sends its events.
void SocialResponse_CallBack(int type, std::optional<std::string> const& text, int requestId);
// Reads the location reply (type 73).
void IpLocationReply(std::optional<std::string> const& text, int requestId);
// Seconds from the service's "d:h:mm:ss" lifetime text: four ":"-separated numbers; none
// for any other text.
std::optional<int> secondsToExpiration(std::string const& text);
// A stat's value: a whole number in decimal; none for any other text.
std::optional<int64_t> statValue(std::string const& text);
// A stat's rank: its whole number when it fits an int, else 0.
int statRank(std::string const& text);

}  // namespace sdk
